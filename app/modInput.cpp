#include "app/modInput.h"

#include "app/modDateNumber.h"
#include "platform/db/field.h"
#include "platform/db/recordset.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/timeedit.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include <cmath>
#include <cstdint>
#include <limits>

namespace kalvor {

namespace {

constexpr const char* kNumberKind = "kalvorNumberBox";
constexpr const char* kFieldSize = "kalvorFieldSize";

QString Bare(QString caption)
{
    caption.remove(u'&');
    caption = caption.trimmed();
    while (caption.endsWith(u':'))
        caption = caption.chopped(1).trimmed();
    return caption;
}

QLayout* LayoutHolding(QLayout* layout, const QWidget* box)
{
    if (!layout) return nullptr;
    if (layout->indexOf(const_cast<QWidget*>(box)) >= 0) return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = LayoutHolding(layout->itemAt(i)->layout(), box)) return inner;
    return nullptr;
}

QLabel* LabelOf(QLayoutItem* item)
{
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// The label before the box in the layout that holds it.
QLabel* LayoutLabel(const QWidget* box)
{
    QWidget* parent = box->parentWidget();
    QLayout* layout = parent ? LayoutHolding(parent->layout(), box) : nullptr;
    if (!layout) return nullptr;
    const int index = layout->indexOf(const_cast<QWidget*>(box));
    if (auto* form = qobject_cast<QFormLayout*>(layout))
        return qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(box)));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row, col, rows, cols;
        grid->getItemPosition(index, &row, &col, &rows, &cols);
        QLabel* best = nullptr;
        int bestCol = -1;
        for (int i = 0; i < grid->count(); ++i) {
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            QLabel* label = LabelOf(grid->itemAt(i));
            if (label && r <= row && row < r + rs && c + cs <= col && c > bestCol) {
                best = label;
                bestCol = c;
            }
        }
        return best;
    }
    if (qobject_cast<QBoxLayout*>(layout) && index > 0) return LabelOf(layout->itemAt(index - 1));
    return nullptr;
}

// The nearest label on the box's left on its row, else the nearest above it.
QLabel* PlacedLabel(const QWidget* box)
{
    QWidget* parent = box->parentWidget();
    if (!parent) return nullptr;
    const QRect b = box->geometry();
    QLabel* left = nullptr;
    QLabel* above = nullptr;
    for (QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text().trimmed().isEmpty()) continue;
        const QRect l = label->geometry();
        const int mid = l.center().y();
        if (mid >= b.top() && mid <= b.bottom() && l.right() <= b.left()) {
            if (!left || l.right() > left->geometry().right()) left = label;
        } else if (l.bottom() <= b.top() && l.right() >= b.left() && l.left() <= b.right()) {
            if (!above || l.bottom() > above->geometry().bottom()) above = label;
        }
    }
    return left ? left : above;
}

void Refuse(QWidget* box, const QString& text)
{
    MsgBox(text, vbCritical + vbOKOnly, QStringLiteral("Eroare"));
    box->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
}

QString TextOf(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box)) return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(box)) return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(box)) return rich->toPlainText();
    return {};
}

bool IsNumber(const QString& typed, NumberBox kind)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return true;
    if (kind == NumberBox::Whole) {
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,10}$"));
        if (!whole.match(text).hasMatch()) return false;
        const qlonglong v = text.toLongLong();
        return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    }
    try {
        return std::isfinite(ToDouble(text));
    } catch (const VbError&) {
        return false;
    }
}

} // namespace

void MarkNumberBox(QWidget* box, NumberBox kind)
{
    box->setProperty(kNumberKind, int(kind));
}

void LimitTextBox(QWidget* box, int size)
{
    if (!box || size <= 0) return;
    box->setProperty(kFieldSize, size);
    if (auto* line = qobject_cast<QLineEdit*>(box); line && line->inputMask().isEmpty()) line->setMaxLength(size);
}

void LimitToFieldSize(const db::Recordset& rs, QWidget* box, const QString& field)
{
    if (!rs) return;
    try {
        const db::Field& f = rs(field);
        if (f.Type() == db::dbText) LimitTextBox(box, int(f.Size()));
    } catch (const std::exception&) {
        // A field the table lacks leaves its box unlimited.
    }
}

void LimitToFieldSizes(const db::Recordset& rs, std::initializer_list<std::pair<QWidget*, QString>> boxes)
{
    for (const auto& [box, name] : boxes)
        LimitToFieldSize(rs, box, name);
}

QString FieldCaption(const QWidget* box)
{
    if (const QVariant own = box->property("caption"); own.isValid()) return Bare(own.toString());
    if (QWidget* window = box->window()) {
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == box) return Bare(label->text());
    }
    if (QLabel* label = LayoutLabel(box)) return Bare(label->text());
    if (QLabel* label = PlacedLabel(box)) return Bare(label->text());
    return Bare(box->accessibleName());
}

bool CheckTypedInput(QWidget* form)
{
    for (QWidget* box : form->findChildren<QWidget*>()) {
        if (!box->isVisibleTo(form) || !box->isEnabled()) continue;
        if (auto* date = qobject_cast<ui::DateEdit*>(box)) {
            if (!date->IsValid()) {
                Refuse(box, QStringLiteral("Data din caseta \"%1\" nu este o data valida.").arg(FieldCaption(box)));
                return false;
            }
        } else if (auto* time = qobject_cast<ui::TimeEdit*>(box)) {
            if (!time->IsEmpty() && time->Value() == ui::TimeEdit::kEmpty) {
                Refuse(box, QStringLiteral("Ora din caseta \"%1\" nu este o ora valida.").arg(FieldCaption(box)));
                return false;
            }
        }
        if (const QVariant kind = box->property(kNumberKind); kind.isValid()) {
            if (!IsNumber(TextOf(box), NumberBox(kind.toInt()))) {
                Refuse(box, (NumberBox(kind.toInt()) == NumberBox::Whole
                                 ? QStringLiteral("Valoarea din caseta \"%1\" nu este un numar intreg.")
                                 : QStringLiteral("Valoarea din caseta \"%1\" nu este un numar."))
                                .arg(FieldCaption(box)));
                return false;
            }
        }
        if (const QVariant size = box->property(kFieldSize); size.isValid()) {
            const QString text = TextOf(box);
            if (text.size() > size.toInt()) {
                Refuse(box, QStringLiteral("Textul din caseta \"%1\" are %2 caractere; campul tine cel mult %3.")
                                .arg(FieldCaption(box))
                                .arg(text.size())
                                .arg(size.toInt()));
                return false;
            }
        }
    }
    return true;
}

} // namespace kalvor
