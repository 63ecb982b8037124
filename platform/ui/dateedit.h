// The masked date editor of the data-entry dialogs. It holds a day number
// (days since 30.12.1899) and has an empty state: the day number -1, shown as
// the bare mask "__.__.____". A Null date is shown by setting -1 and an empty
// editor gives -1 back, so a dialog stores Null for it. Dates show as
// Romanian offices write them, "28.03.2020", whatever the desktop's locale.
#pragma once

#include <QLineEdit>

namespace kalvor::ui {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kEmpty = -1;

    explicit DateEdit(QWidget* parent = nullptr, QChar separator = u'.');

    // The day number shown, or -1 when the editor is empty or its text is not
    // a whole date (while the user is still typing one).
    int Value() const;
    // -1 (or any negative day number) empties the editor.
    void SetValue(int dayNumber);
    bool IsEmpty() const { return Value() == kEmpty; }
    // False while the text is neither the bare mask nor a date that exists
    // ("31.02.2024", "15.03.20__"): such a text stays as typed, so that the
    // dialog's save can name the box instead of storing no date.
    bool IsValid() const { return Value() != kEmpty || displayText() == EmptyMask(); }

    // The text as the user sees it: the mask when empty.
    QString Text() const { return displayText(); }
    // Sets the text as typed: a date in the editor's form or the bare mask;
    // "/" stands for the editor's separator ("__/__/____" empties it).
    void SetText(const QString& text);
    // The empty mask, "__.__.____".
    QString EmptyMask() const;

Q_SIGNALS:
    // A new whole date, or the editor emptied (-1).
    void ValueChanged(int dayNumber);

private:
    void report();

    QChar m_separator;
    int m_lastValid = kEmpty; // the last whole date reported, or -1
};

// Day number of a calendar date and back; -1 and an invalid date meet.
int DayNumberOf(int year, int month, int day);
bool CalendarDateOf(int dayNumber, int* year, int* month, int* day);

} // namespace kalvor::ui
