// The masked time editor of the data-entry dialogs: hours and minutes as
// "07:30", the bare mask "__:__" while nothing is entered. Its value is the
// number of seconds since midnight, -1 when empty or half typed. Up and Down
// (and the wheel) step the part the caret stands in: positions 0 to 2 the
// hours, 3 to 5 the minutes, further on the seconds.
#pragma once

#include <QLineEdit>

namespace kalvor::ui {

class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kEmpty = -1;

    explicit TimeEdit(QWidget* parent = nullptr);

    // Seconds since midnight, or -1 when empty or not a whole time.
    int Value() const;
    // A negative value empties the editor; others wrap within the day.
    void SetValue(int seconds);
    bool IsEmpty() const { return displayText() == EmptyMask(); }

    // The text as the user sees it: "__:__" when empty.
    QString Text() const { return displayText(); }
    // "HH:MM" or the mask; anything else empties the editor.
    void SetText(const QString& text);
    static QString EmptyMask() { return QStringLiteral("__:__"); }

    // One spin step at the caret: down false adds, true subtracts. An empty
    // editor starts from midnight.
    void Spin(bool down);

Q_SIGNALS:
    void ValueChanged(int seconds);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
};

// The step of a spin at a caret position: 3600, 60 or 1 seconds.
int TimeStepAt(int caret);

} // namespace kalvor::ui
