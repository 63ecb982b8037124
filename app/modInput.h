// The checks of what the user typed into a data-entry dialog's boxes, made
// before its save writes anything: a date or a time that does not exist, a
// number box holding letters, a text longer than its field. The first box at
// fault is named in a box ("Eroare") and gets the focus; nothing is saved.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QWidget;

namespace kalvor {

namespace db {
class Recordset;
}

enum class NumberBox {
    Whole,   // a whole number (a code, a count), an optional sign and digits
    Decimal, // a number with "," or "." as its decimal separator
};

// Marks a text box (QLineEdit) whose text, when not blank, must be a number.
void MarkNumberBox(QWidget* box, NumberBox kind);

// Limits each text box to the declared size of its text field in `rs`: a line
// box takes no more characters, a multi-line box is refused at the save.
// Fields that are not text (memo included) leave their box as it is.
void LimitToFieldSizes(const db::Recordset& rs, std::initializer_list<std::pair<QWidget*, QString>> boxes);
void LimitToFieldSize(const db::Recordset& rs, QWidget* box, const QString& field);
// The same with a size already known.
void LimitTextBox(QWidget* box, int size);

// The caption the user reads for a box: its "caption" property when set,
// the label it is the buddy of, the label before it in its layout, or the
// label on its left; without the trailing colon.
QString FieldCaption(const QWidget* box);

// Checks every visible date box, time box, marked number box and limited text
// box of `form` in the order they were made; false after the box naming the
// first one at fault.
bool CheckTypedInput(QWidget* form);

} // namespace kalvor
