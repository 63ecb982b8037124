/*
 * Lets the user pick a customer type, then lists, filters and searches the customers of that type.
 * A click on a type sets the table name, announces the type and loads the list; the filter box
 * loads it again with a name condition. Both loads go through load(), which gives the data control
 * its statement and refreshes it, and the grid shows the result. The data control's signals are
 * passed on as CustomerMoved, on which the owner can ask Current() for the code and name. Open()
 * must set the connection before the first load.
 */
#include "documents/customerchoice.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "platform/db/recordset.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/findbox.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::documents
{

QString CustomerTable(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("nomasoc");
    case 1:
        return QStringLiteral("nompriv");
    case 2:
        return QStringLiteral("nomloca");
    default:
        return {};
    }
}

CustomerChoice::CustomerChoice(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomerChoice"));
    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    lblCaption = new QLabel(QStringLiteral("Selectati abonatul "), this);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    const char* captions[] = {"Asociatii", "Agenti", "Locatari"};
    auto* types = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optTip[std::size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        optTip[std::size_t(i)]->setObjectName(QStringLiteral("optTip_%1").arg(i));
        types->addWidget(optTip[std::size_t(i)]);
        // clicked comes only from the user, not from setChecked, so checking a button in code does
        // not load the list again.
        connect(optTip[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseType(i); });
    }
    types->addStretch(1);

    lblFind = new QLabel(QStringLiteral("Denumire ..."), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    lblFind->setBuddy(txtFind);
    auto* lblInput = new QLabel(QStringLiteral("Filtreaza"), this);
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setToolTip(QStringLiteral("Textul cautat"));
    lblInput->setBuddy(txtInput);
    cmdCaut = new QToolButton(this);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));

    auto* finds = new QGridLayout;
    finds->addWidget(lblFind, 0, 0);
    finds->addWidget(txtFind, 0, 1, 1, 2);
    finds->addWidget(lblInput, 1, 0);
    finds->addWidget(txtInput, 1, 1);
    finds->addWidget(cmdCaut, 1, 2);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetDataSource(DataControl);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblCaption);
    layout->addLayout(types);
    layout->addLayout(finds);
    layout->addWidget(msGrid, 1);

    // The name is the grid's second data column, after cod.
    m_find = new ui::FindBox(txtFind, msGrid, 2);
    // The widths are set again after each refresh of the grid's data. Column 0 is the fixed one,
    // column 1 holds cod, and the name takes the remaining width. Redraw is held back meanwhile so
    // that the steps do not show.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, [this] {
        msGrid->SetRedraw(false);
        msGrid->SetColWidth(0, 250);
        msGrid->SetColWidth(1, 900);
        msGrid->SetExtendLastCol(true);
        msGrid->SetRedraw(true);
    });
    // The button and the Enter key run the same filter, on whichever table is chosen at that
    // moment.
    connect(cmdCaut, &QToolButton::clicked, this, [this] { FiltreazaAbonati(TabelAbonati); });
    connect(txtInput, &QLineEdit::returnPressed, this, [this] { FiltreazaAbonati(TabelAbonati); });
    // Moves and reloads both reach the owner as CustomerMoved, but only with a current record. An
    // empty list sends nothing, so the owner must not count on the signal to clear its own view.
    connect(DataControl, &ui::DataControl::Reposition, this, [this] {
        if (DataControl->HasCurrentRecord()) Q_EMIT CustomerMoved();
    });
    connect(DataControl, &ui::DataControl::Refreshed, this, [this] {
        if (DataControl->HasCurrentRecord()) Q_EMIT CustomerMoved();
    });
}

void CustomerChoice::Open()
{
    DataControl->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
}

// The order matters: the type and table are set before TypeChosen, so its receivers can read them,
// and the list is loaded last, so the CustomerMoved of the new list comes after TypeChosen.
void CustomerChoice::chooseType(int type)
{
    m_type = type;
    SelectedType = std::int16_t(type);
    TabelAbonati = CustomerTable(type);
    if (!optTip[std::size_t(type)]->isChecked()) optTip[std::size_t(type)]->setChecked(true);
    Q_EMIT TypeChosen(type);
    IncarcaAbonati(TabelAbonati);
}

bool CustomerChoice::IncarcaAbonati(const QString& table)
{
    return load(QStringLiteral("SELECT cod,denumire from ") + table + QStringLiteral(" ORDER BY UCASE (Denumire)"));
}

bool CustomerChoice::FiltreazaAbonati(const QString& table)
{
    // The typed text stands in the pattern as text: a quote, a * or a [ is found as typed.
    return load(QStringLiteral("SELECT cod,denumire from ") + table + QStringLiteral(" WHERE denumire LIKE ") +
                JetLikeQuote(txtInput->text().trimmed()) + QStringLiteral(" ORDER BY UCASE (Denumire)"));
}

// Answers true only if the refresh worked and left a current record. Errors from both callers are
// reported under the name IncarcaAbonati, with the enclosing window as the form.
bool CustomerChoice::load(const QString& sql)
{
    ui::WaitCursor wait;
    DataControl->SetRecordSource(sql);
    try {
        DataControl->Refresh();
    } catch (const VbError& e) {
        // The wait window goes first, so that it does not stand beside the message.
        UnloadWaitWindow();
        ReportError(window()->objectName(), QStringLiteral("IncarcaAbonati"), e.number(), e.description());
        return false;
    }
    if (!DataControl->HasCurrentRecord()) {
        UnloadWaitWindow();
        ui::FormMsgBox(window(), QStringLiteral("Nu exista date in tabela Abonati"), vbOKOnly,
                       QStringLiteral("Incarca Abonati"));
        return false;
    }
    // The old search text belonged to the previous list. After an error or an empty result it
    // stays.
    txtFind->clear();
    return true;
}

// Either pointer may be null if that value is not wanted. A null cod gives 0 and a null denumire
// an empty name; without a current record both targets are left untouched.
bool CustomerChoice::Current(double* code, QString* name) const
{
    if (!DataControl->HasCurrentRecord()) return false;
    db::Recordset rs = DataControl->Recordset();
    const Variant cod = rs(QStringLiteral("cod")).Value();
    const Variant den = rs(QStringLiteral("denumire")).Value();
    if (code) *code = cod.isNull() ? 0 : CDbl(cod);
    if (name) *name = den.isNull() ? QString() : CStr(den);
    return true;
}

} // namespace kalvor::documents
