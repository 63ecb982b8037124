/*
 * Builds the controls for picking a customer and turns a typed code into a code with its name. The
 * option buttons set the current class, m_clasa, which decides both the list the search dialog
 * opens on and the table in which Check looks. Check reads the typed text as a number, asks NameOf
 * for its name and answers the two together, so callers go on with the number and not with the
 * text.
 */
#include "collections/customerselection.h"

#include "app/modDB.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace kalvor::collections
{

const std::vector<CustomerClass>& ThreeClasses()
{
    static const std::vector<CustomerClass> classes = {
        {QStringLiteral("Asociatii"), masterdata::abAsociatii, QStringLiteral("NomAsoc")},
        {QStringLiteral("Agenti"), masterdata::abPrivati, QStringLiteral("NomPriv")},
        {QStringLiteral("Locatari"), masterdata::abLocatari, QStringLiteral("Nomloca")},
    };
    return classes;
}

double CodeValue(const QString& text)
{
    return Val(Variant(text));
}

QString PlainNumber(double value)
{
    // Infinity and NaN would print as words in the middle of the SQL, so they become 0.
    if (!std::isfinite(value)) return QStringLiteral("0");
    // The 15 fixed decimals put a point in the text, so the pattern strips zeros of the fraction
    // only: 100 prints as 100.000000000000000 and ends as 100, and 12.5 stays 12.5.
    return QString::number(value, 'f', 15).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString ChosenCustomer::caption() const
{
    return PlainNumber(code) + QStringLiteral(" - ") + name;
}

CustomerSelection::CustomerSelection(QWidget* form, std::vector<CustomerClass> classes, int tipText,
                                     int searchKey)
    : QObject(form), m_form(form), m_classes(std::move(classes)), m_tipText(tipText)
{
    for (std::size_t i = 0; i < m_classes.size(); ++i) {
        auto* o = new QRadioButton(m_classes[i].caption, form);
        o->setObjectName(QStringLiteral("optTip_%1").arg(i));
        // setChecked does not send clicked, so SetClasa called from code neither empties the box
        // nor emits ClassChosen. Here the class is set first, so a listener finds the new class
        // and an empty box.
        connect(o, &QRadioButton::clicked, this, [this, i] {
            SetClasa(int(i));
            txtCod->clear();
            Q_EMIT ClassChosen(int(i));
        });
        optTip.push_back(o);
    }
    // The list must hold at least one class; the first option matches the starting m_clasa of 0.
    optTip.front()->setChecked(true);
    txtCod = new QLineEdit(form);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    cmdCaut = new QToolButton(form);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(form->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Cauta abonat [F12]"));
    connect(cmdCaut, &QToolButton::clicked, this, &CustomerSelection::OpenSearch);
    auto* f12 = new QShortcut(QKeySequence(searchKey), form);
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, &CustomerSelection::OpenSearch);
}

// The index is not checked: it must lie within the classes given to the constructor.
void CustomerSelection::SetClasa(int clasa)
{
    m_clasa = clasa;
    optTip[std::size_t(clasa)]->setChecked(true);
}

void CustomerSelection::OpenSearch()
{
    OpenSearchFor(m_tipText);
}

void CustomerSelection::OpenSearchFor(int tipText)
{
    auto* dialog = new masterdata::frmCautaAbonat;
    dialog->frmApel = m_form;
    dialog->TipText = std::int16_t(tipText);
    dialog->TipAbonat = std::int16_t(Current().tipAbonat);
    dialog->Run();
}

std::optional<QString> CustomerSelection::NameOf(int clasa, double code) const
{
    const Variant name = DLookup(QStringLiteral("Denumire"), Class(clasa).names,
                                 QStringLiteral("Cod = ") + PlainNumber(code), false);
    // An empty name counts as no customer, like a code that is not found.
    if (name.isNull() || name.isEmpty()) return std::nullopt;
    return CStr(name);
}

std::optional<ChosenCustomer> CustomerSelection::Check()
{
    if (txtCod->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus codul abonatului"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        return std::nullopt;
    }
    const double code = CodeValue(txtCod->text());
    const std::optional<QString> name = NameOf(m_clasa, code);
    if (!name) {
        MsgBox(QStringLiteral("Codul tastat nu exista"), vbCritical, QStringLiteral("Eroare"));
        txtCod->setFocus();
        txtCod->setSelection(0, int(txtCod->text().trimmed().size()));
        return std::nullopt;
    }
    return ChosenCustomer{code, *name};
}

} // namespace kalvor::collections
