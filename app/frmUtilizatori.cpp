/*
 * Lists the users in a grid and starts adding, changing and deleting them. Form_Load points the
 * data control at the local database and binds the grid to it; after a refresh the grid's signal
 * leads to msGrid_AfterDataRefresh, which hides columns and sets the toolbar. Adding and changing
 * are left to frmDateUtilizatori, which is told which of the two by EditMode, while Sterge deletes
 * the current row itself after its checks. QueryUnload closes the recordset and leaves the data
 * control without one.
 */
#include "app/frmUtilizatori.h"

#include "app/cMsgBox.h"
#include "app/frmDateUtilizatori.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <exception>

namespace kalvor
{
namespace
{

// Column positions in the grid: the row numbers, then the fields in the
// table's order (cod, Denumire, parola, Poza, M1 ... M25).
constexpr int colNumber = 0;
// Field positions are one higher than in the table, as the row numbers take column 0: parola is
// the third field and stands in column 3. A change in the table's field order must be followed
// here.
constexpr int colCod = 1;
constexpr int colParola = 3;
constexpr int colPoza = 4;

// The password column shows one mask character per character, as the
// editor's password field does.
class MaskedColumn : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Changes just the text that is painted: a value of five characters shows five masks and an
    // empty one shows nothing, while the model keeps the real value.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        const QChar mask(QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
        return QString(value.toString().size(), mask);
    }
};

} // namespace

frmUtilizatori::frmUtilizatori() : KalvorForm(5475, 4995)
{
    setObjectName(QStringLiteral("frmUtilizatori"));
    setWindowTitle(QStringLiteral("Access Utilizatori"));
    imgIco = QIcon(QStringLiteral(":/kalvor/icons/users.svg"));
    setWindowIcon(imgIco);

    Data1 = new ui::DataControl(this);
    Data1->setObjectName(QStringLiteral("DataControl"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    // The order of these three calls has to match btnAdauga = 1, btnModifica = 2 and btnSterge =
    // 3, by which clicks and enabling are addressed.
    ctToolBar1->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga un nou utilizator"),
                          QIcon(QStringLiteral(":/kalvor/icons/useradd.svg")));
    ctToolBar1->AddButton(QStringLiteral("Modifica"),
                          QStringLiteral("Modifica datele unui utilizator"),
                          QIcon(QStringLiteral(":/kalvor/icons/useredit.svg")));
    ctToolBar1->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge un utilizator"),
                          QIcon(QStringLiteral(":/kalvor/icons/userdelete.svg")));

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetRowNumbers(true);
    msGrid->SetExtendLastCol(true);
    msGrid->setItemDelegateForColumn(colParola, new MaskedColumn(msGrid));

    MsgBoxEx1 = new cMsgBox(this);
    MsgBoxEx1->setObjectName(QStringLiteral("MsgBoxEx1"));
    // The captions for the Yes and No answers that Sterge asks for.
    MsgBoxEx1->setButtonYes(QStringLiteral("Da"));
    MsgBoxEx1->setButtonNo(QStringLiteral("Nu"));
    MsgBoxEx1->sethWndOwner(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addWidget(msGrid, 1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmUtilizatori::ctToolBar1_ButtonClick);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this,
            &frmUtilizatori::msGrid_AfterDataRefresh);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmUtilizatori::msGrid_DblClick);
}

db::Recordset frmUtilizatori::Recordset() const
{
    return Data1->Recordset();
}

void frmUtilizatori::Form_Load()
{
    ui::WaitCursor wait;
    Data1->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    Data1->SetDatabaseName(sys::ProgramFolder() + QStringLiteral("\\BazeDate\\DB.mdb"));
    Data1->SetRecordsetType(ui::vbRSTypeDynaset);
    // Sorting by the upper-case name keeps "ana" and "Ana" together. SELECT * is what gives the
    // grid the column order the constants above count on.
    Data1->SetRecordSource(QStringLiteral("SELECT * FROM Utilizatori ORDER BY UCase(denumire)"));
    // Bound before Refresh, when the source has been fully described.
    msGrid->SetDataSource(Data1);
    Data1->Refresh();
}

void frmUtilizatori::msGrid_AfterDataRefresh()
{
    // Redrawing is off while the columns change, so the grid does not show the steps in between;
    // it must be switched on again below.
    msGrid->SetRedraw(false);
    msGrid->SetColWidth(colNumber, 500);
    msGrid->SetColHidden(colCod, true);
    // Hides everything from Poza to the last column, however many fields follow, which leaves the
    // row number, the name and the masked password.
    for (int c = colPoza; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, true);
    msGrid->SetRedraw(true);
    const db::Recordset rs = Recordset();
    // Missing and empty recordsets count alike: nothing to change or delete. Adauga stays enabled,
    // so the first user can be entered.
    const bool any = rs && rs.RecordCount() > 0;
    ctToolBar1->SetButtonEnabled(btnModifica, any);
    ctToolBar1->SetButtonEnabled(btnSterge, any);
}

void frmUtilizatori::ctToolBar1_ButtonClick(int position)
{
    switch (position) {
    case btnAdauga:
        Adauga();
        break;
    case btnModifica:
        Modifica();
        break;
    case btnSterge:
        Sterge();
        break;
    default:
        break;
    }
}

void frmUtilizatori::Adauga()
{
    // Set before Run, so the editor starts in the right mode: 1 adds, while Modifica and a double
    // click use 2.
    EditMode = 1;
    ui::SharedForm<frmDateUtilizatori>()->Run();
}

void frmUtilizatori::Modifica()
{
    // Checked again although the toolbar button is disabled for an empty list.
    const db::Recordset rs = Recordset();
    if (!rs || rs.RecordCount() == 0) {
        MsgBoxEx1->Show(QStringLiteral("Nu exista nici o inregistrare de modificat."),
                        QStringLiteral("Modificare"), vbOKOnly, 0, vbInformation, imgIco);
        return;
    }
    EditMode = 2;
    ui::SharedForm<frmDateUtilizatori>()->Run();
}

void frmUtilizatori::msGrid_DblClick()
{
    // Unlike Modifica this stays silent, since a double click can land where there is no row.
    if (!Data1->HasCurrentRecord()) return;
    EditMode = 2;
    ui::SharedForm<frmDateUtilizatori>()->Run();
}

// Reads the current row without checking for one, so Sterge calls it only after making sure that
// the recordset has a current record.
QString frmUtilizatori::deletionRefusal() const
{
    const db::Recordset rs = Recordset();
    // Either deletion would leave nobody able to log in at the next start.
    if (rs.RecordCount() == 1)
        return QStringLiteral("Ultimul utilizator nu poate fi sters:") + u'\n' +
               QStringLiteral("la pornirea urmatoare nimeni nu s-ar mai putea conecta.");
    // Name and password must both match, ignoring case: a second user of the same name with
    // another password can still be deleted.
    const bool own = FormatText(rs(QStringLiteral("Denumire")).Value())
                             .compare(CurrentUserName, Qt::CaseInsensitive) == 0 &&
                     FormatText(rs(QStringLiteral("parola")).Value())
                             .compare(CurrentUserPassword, Qt::CaseInsensitive) == 0;
    if (own)
        return QStringLiteral("Utilizatorul cu care lucrati nu poate fi sters:") + u'\n' +
               QStringLiteral("la pornirea urmatoare nu v-ati mai putea conecta.");
    return {};
}

// The checks run from the cheapest to the question: no rows, no current row, a refusal with its
// reason, and last the user's consent.
void frmUtilizatori::Sterge()
{
    db::Recordset rs = Recordset();
    if (!rs || rs.RecordCount() == 0) {
        MsgBoxEx1->Show(QStringLiteral("Nu exista nici o inregistrare de sters."),
                        QStringLiteral("Stergere"), vbOKOnly, 0, vbInformation, imgIco);
        return;
    }
    if (!Data1->HasCurrentRecord()) return;
    if (const QString refusal = deletionRefusal(); !refusal.isEmpty()) {
        MsgBoxEx1->Show(refusal, QStringLiteral("Stergere"), vbOKOnly, 0, vbExclamation, imgIco);
        return;
    }
    // The second button, "Nu", is the default, so pressing Enter by habit deletes nothing.
    const int answer = MsgBoxEx1->Show(QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"),
                                       QStringLiteral("Stergere Inregistare"), vbYesNo,
                                       vbDefaultButton2, vbQuestion, imgIco);
    if (answer != vbYes) return;
    // A user another workstation deleted meanwhile is said so in a box.
    QString name;
    // The name is read while the row still exists, for the text passed to GuardedWrite below. A
    // value that is not a string, such as Null, leaves it empty.
    ui::Trap(objectName(), QStringLiteral("Sterge"), [&] {
        const Variant v = rs(QStringLiteral("Denumire")).Value();
        if (v.type() == VarType::String) name = v.stringValue();
    });
    GuardedWrite(objectName(), QStringLiteral("Sterge"), QStringLiteral("Utilizatorul ") + name, [&]() -> long {
        rs.Delete();
        return 1;
    });
    // The list is read again whatever the delete did, so it shows the table.
    ui::Trap(objectName(), QStringLiteral("Refresh"), [&] { Data1->Refresh(); });
}

bool frmUtilizatori::QueryUnload()
{
    db::Recordset rs = Recordset();
    if (rs) {
        // An error while closing is dropped on purpose of leaving: the window goes away in any
        // case, and the reset below still runs.
        try {
            rs.Close();
        } catch (const std::exception&) {
        }
        // From here Recordset() answers an empty one, which the other methods test for.
        Data1->SetRecordset(db::Recordset());
    }
    return true;
}

} // namespace kalvor
