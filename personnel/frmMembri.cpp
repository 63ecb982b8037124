#include "personnel/frmMembri.h"

#include "app/CJetLinkedTables.h"
#include "app/frmLoad.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "personnel/addendumdocument.h"
#include "personnel/leavedocuments.h"
#include "personnel/staffstore.h"
#include "platform/db/transaction.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace kalvor::personnel
{

namespace
{

const QString kForm = QStringLiteral("frmMembri");
const QColor kLeftGrey(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kSelFocus(255, 188, 104);
const QColor kSelNoFocus(255, 234, 206);
const QColor kSubtotal(120, 164, 216);

int Px(int twips)
{
    return ui::KalvorForm::Px(twips);
}

QFrame* Frame(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setGeometry(Px(left), Px(top), Px(width), Px(height));
    return f;
}

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// The field's grid column (the fields follow the fixed ones), -1 for none.
int ColumnOf(const ui::DataControl* control, const ui::DataGrid* grid, const char* field)
{
    const db::Recordset rs = control->Recordset();
    if (!rs) return -1;
    const int i = rs.Fields().indexOf(QString::fromLatin1(field));
    return i < 0 ? -1 : i + grid->FixedCols();
}

} // namespace

frmMembri::frmMembri() : KalvorForm(12400, 10110)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Personal"));
    QStyle* s = style();

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    Data = new ui::DataControl(this);
    Data->setObjectName(QStringLiteral("Data"));
    DataAct = new ui::DataControl(this);
    DataAct->setObjectName(QStringLiteral("DataAct"));
    DataRaport = new ui::DataControl(this);
    DataRaport->setObjectName(QStringLiteral("DataRaport"));
    DataIncarcaDate = new ui::DataControl(this);
    DataIncarcaDate->setObjectName(QStringLiteral("DataIncarcaDate"));

    // The employees.
    QFrame* left = Frame(this, "ctFrame1", 30, 30, 4305, 7125);
    ctToolBar1 = new ui::ToolBar(left);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ctToolBar1->setGeometry(Px(20), Px(20), Px(4260), Px(885));
    ctToolBar1->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga un nou angajat"),
                          s->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar1->AddButton(QStringLiteral("Modifica"), QStringLiteral("Modifica un angajat"),
                          s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge un angajat"), s->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar1->AddButton(QStringLiteral("Rapoarte"), QString(), s->standardIcon(QStyle::SP_FileDialogContentsView));

    QFrame* filters = Frame(left, "ctFrame2", 90, 930, 4125, 1980);
    auto* lblFormatia = new QLabel(QStringLiteral("Selecteaza o formatie"), filters);
    lblFormatia->setGeometry(Px(90), Px(60), Px(3900), Px(255));
    cmbFormatia = new ui::ComboBox(filters);
    cmbFormatia->setObjectName(QStringLiteral("cmbFormatia"));
    cmbFormatia->setGeometry(Px(90), Px(330), Px(3945), Px(330));
    cmbFormatia->SetColumns({QStringLiteral("Cod"), QStringLiteral("Denumire")}, {40, 320});
    cmbFormatia->SetTextColumn(1);
    auto* lblFind = new QLabel(QStringLiteral("Cauta o persoana  ..."), filters);
    lblFind->setGeometry(Px(90), Px(750), Px(3900), Px(255));
    txtFind = new QLineEdit(filters);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    txtFind->setGeometry(Px(90), Px(1020), Px(3945), Px(330));
    chkPlecati = new QCheckBox(QStringLiteral("Ascunde angajati plecati din intreprindere"), filters);
    chkPlecati->setObjectName(QStringLiteral("chkPlecati"));
    chkPlecati->setGeometry(Px(90), Px(1500), Px(3945), Px(330));

    msGrid = new ui::DataGrid(left);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetRowNumbers(true);
    msGrid->setGeometry(Px(90), Px(2970), Px(4125), Px(4110));
    msGrid->SetDataSource(DataControl);

    // The current employee.
    QFrame* title = Frame(this, "ctFrame4", 4350, 30, 7890, 405);
    lblTitlu = new QLabel(QStringLiteral("ANGAJATI"), title);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    lblTitlu->setGeometry(Px(60), Px(30), Px(7770), Px(345));
    lblTitlu->setAlignment(Qt::AlignCenter);
    QFont big = lblTitlu->font();
    big.setPointSize(11);
    big.setBold(true);
    lblTitlu->setFont(big);

    QFrame* detail = Frame(this, "ctFrame1_1", 4380, 450, 7890, 6705);
    ImageKit1 = new ui::ImageBox(detail);
    ImageKit1->setObjectName(QStringLiteral("ImageKit1"));
    ImageKit1->setGeometry(Px(60), Px(60), Px(2055), Px(2055));
    const char* captions[] = {"Marca :", "Formatia :", "Functia :", "Carte de munca seria:", "Data angajare : ",
                              "BI / CI serie : ", "BI / CI numar : "};
    for (int i = 0; i < 7; ++i) {
        const int top = 90 + i * 285;
        auto* label = new QLabel(QString::fromLatin1(captions[i]), detail);
        label->setGeometry(Px(2250), Px(top), Px(1800), Px(255));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QLineEdit(detail);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setGeometry(Px(4110), Px(top), Px(3660), Px(270));
        if (i == 4) {
            box->setObjectName(QStringLiteral("txtData_0"));
            txtData[0] = box;
        } else {
            const int n = i < 4 ? i : i - 1;
            box->setObjectName(QStringLiteral("txtDate_%1").arg(n));
            txtDate[std::size_t(n)] = box;
        }
    }

    msDataGrid = new ui::DataGrid(detail);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(0);
    msDataGrid->setGeometry(Px(60), Px(2160), Px(7785), Px(3600));
    msDataGrid->SetDataSource(Data);
    msDataGrid->SetBackColorSel(kSelNoFocus);
    // Dark on the pale selection colours (the red of the days taken does not
    // read there).
    msDataGrid->SetForeColorSel(QApplication::palette().color(QPalette::WindowText));
    ctToolBar2 = new ui::ToolBar(detail);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ctToolBar2->setGeometry(Px(30), Px(5790), Px(7845), Px(885));
    ctToolBar2->AddButton(QStringLiteral("&Adauga"), QStringLiteral("Adauga o noua operatiune"),
                          s->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar2->AddButton(QStringLiteral("&Modifica"), QStringLiteral("Modifica datele unui operatiuni"),
                          s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar2->AddButton(QStringLiteral("&Sterge"), QStringLiteral("Sterge o operatiune"),
                          s->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("&Calculeaza"), QStringLiteral("Calculeaza numarul de zile ramase anual"),
                          s->standardIcon(QStyle::SP_BrowserReload));
    ctToolBar2->AddButton(QStringLiteral("&Fisa"), QStringLiteral("Fisa de concediu a angajatului"),
                          s->standardIcon(QStyle::SP_FileIcon));
    ctToolBar2->AddSeparator();
    ctToolBar2->AddButton(QStringLiteral("Nota"), QStringLiteral("Nota de plecare in condediu"),
                          s->standardIcon(QStyle::SP_FileDialogInfoView));

    // The addenda.
    // 15 twips short of the design, which would end a pixel past the window.
    QFrame* bottom = Frame(this, "frameConsultatii", 30, 7200, 12240, 2445);
    auto* header = new QLabel(QStringLiteral("ACTE ADITIONALE"), bottom);
    // Inside the frame's border, which the full width would cover.
    header->setGeometry(bottom->contentsRect().left(), bottom->contentsRect().top(), bottom->contentsRect().width(),
                        Px(300));
    header->setAlignment(Qt::AlignCenter);
    header->setFont(big);
    gridCompletari = new ui::DataGrid(bottom);
    gridCompletari->setObjectName(QStringLiteral("gridCompletari"));
    gridCompletari->SetFixedCols(0);
    gridCompletari->setGeometry(Px(30), Px(330), Px(12195), Px(1245));
    gridCompletari->SetDataSource(DataAct);
    ctToolBar3 = new ui::ToolBar(bottom);
    ctToolBar3->setObjectName(QStringLiteral("ctToolBar3"));
    ctToolBar3->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ctToolBar3->setGeometry(Px(30), Px(1530), Px(12180), Px(885));
    ctToolBar3->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga un act aditional"),
                          s->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar3->AddButton(QStringLiteral("Modifica"), QStringLiteral("Modifica un act aditional"),
                          s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar3->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge un act aditional"),
                          s->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar3->AddButton(QStringLiteral("ActAditional"), QStringLiteral("Tipareste actul aditional"),
                          s->standardIcon(QStyle::SP_FileIcon));

    m_find = new ui::FindBox(txtFind, msGrid, 1);
    txtFind->installEventFilter(this);
    msDataGrid->installEventFilter(this);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmMembri::ToolBar1Click);
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, &frmMembri::ToolBar2Click);
    connect(ctToolBar3, &ui::ToolBar::ButtonClick, this, &frmMembri::ToolBar3Click);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmMembri::employeesLoaded);
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmMembri::leaveLoaded);
    connect(gridCompletari, &ui::DataGrid::AfterDataRefresh, this, &frmMembri::addendaLoaded);
    connect(msGrid, &ui::DataGrid::DblClick, this, [this] { ui::Trap(kForm, QStringLiteral("msGrid_DblClick"), [this] { modifyEmployee(); }); });
    connect(msDataGrid, &ui::DataGrid::DblClick, this, [this] {
        if (verificaLOG() && Data->HasCurrentRecord()) ToolBar2Click(lvModifica);
    });
    connect(gridCompletari, &ui::DataGrid::DblClick, this, [this] {
        if (DataAct->HasCurrentRecord()) ToolBar3Click(acModifica);
    });
    connect(msDataGrid, &ui::DataGrid::GotFocus, this, [this] { msDataGrid->SetBackColorSel(kSelFocus); });
    connect(msDataGrid, &ui::DataGrid::LostFocus, this, [this] { msDataGrid->SetBackColorSel(kSelNoFocus); });
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmMembri::currentEmployee);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmMembri::currentEmployee);
    auto followLeave = [this] { CurrentLeaveId = Data->HasCurrentRecord() ? CDbl(Data->Recordset()(QStringLiteral("ID")).Value()) : 0; };
    connect(Data, &ui::DataControl::Refreshed, this, followLeave);
    connect(Data, &ui::DataControl::Reposition, this, followLeave);
    connect(cmbFormatia, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading) ui::Trap(kForm, QStringLiteral("cmbFormatia_Click"), [this] { applyFilter(); });
    });
    connect(chkPlecati, &QCheckBox::clicked, this, [this] {
        ui::Trap(kForm, QStringLiteral("chkPlecati_Click"), [this] { applyFilter(); });
    });
}

void frmMembri::Form_Load()
{
    ui::WaitCursor wait;
    m_loading = true;
    const QString connect = QStringLiteral("Access 2000;") + LocalDbConnect();
    chkPlecati->setChecked(ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati")) == QLatin1String("Da"));
    for (ui::DataControl* c : {DataControl, Data, DataAct, DataRaport, DataIncarcaDate}) {
        c->SetConnect(connect);
        c->SetRecordsetType(ui::vbRSTypeDynaset);
    }
    DataRaport->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataIncarcaDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    m_sql = RegisterQuery(-1, chkPlecati->isChecked());
    DataControl->SetRecordSource(m_sql);
    ui::LetEventsRun();
    ui::Trap(kForm, QStringLiteral("incarcaFormatii"), [this] { incarcaFormatii(); });
    ActiveazaButoane();
    m_loading = false;
    DataControl->Refresh();
    ui::LetEventsRun();
}

void frmMembri::Form_Activate()
{
    if (cmbFormatia->ListCount() > 0 && cmbFormatia->ListIndex() < 0) cmbFormatia->SetListIndex(0);
    ui::LetEventsRun();
    txtFind->setFocus(Qt::OtherFocusReason);
}

void frmMembri::incarcaFormatii()
{
    ui::WaitCursor wait;
    DataIncarcaDate->SetRecordSource(QStringLiteral("SELECT * FROM NomForm WHERE valabil<>0 ORDER BY Denumire"));
    DataIncarcaDate->Refresh();
    db::Recordset rs = DataIncarcaDate->Recordset();
    cmbFormatia->Clear();
    if (!rs || rs.IsEOF()) {
        MsgBox(QStringLiteral("Nu exista date de incarcat"), vbOKOnly, QStringLiteral("Incarca date"));
        return;
    }
    cmbFormatia->AddItem(QStringLiteral("\n"), QVariant());
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const Variant code = rs(QStringLiteral("cod")).Value();
        cmbFormatia->AddItem(Text(code) + u'\n' + Text(rs(QStringLiteral("Denumire")).Value()).trimmed(),
                             QVariant(qlonglong(CLng(code))));
    }
    cmbFormatia->SetColumns({QStringLiteral("Cod"), QStringLiteral("Denumire")}, {40, 320});
    // The empty entry: every work team, as the load's query has it.
    cmbFormatia->SetListIndex(0);
}

long long frmMembri::chosenTeam() const
{
    const int i = cmbFormatia->ListIndex();
    if (i <= 0) return -1;
    const QVariant code = cmbFormatia->ItemData(i);
    return code.isValid() ? code.toLongLong() : -1;
}

// The work-team box and the switch together choose the query: a click on
// the switch keeps the team the box shows.
void frmMembri::applyFilter()
{
    m_sql = RegisterQuery(chosenTeam(), chkPlecati->isChecked());
    DataControl->SetRecordSource(m_sql);
    DataControl->Refresh();
    txtFind->clear();
}

void frmMembri::employeesLoaded()
{
    msGrid->SetRedraw(false);
    const int cols = msGrid->Cols();
    const int nume = ColumnOf(DataControl, msGrid, "NUME");
    const int prenume = ColumnOf(DataControl, msGrid, "PRENUME");
    if (cols > 0) msGrid->SetColWidth(0, 400);
    for (int c = 1; c < cols; ++c) {
        const bool shown = c == nume || c == prenume;
        msGrid->SetColHidden(c, !shown);
        if (shown) msGrid->SetColWidth(c, 1500);
    }
    if (nume > 0) m_find->SetColumn(nume);
    const db::Recordset rs = DataControl->Recordset();
    if (rs && DataControl->HasCurrentRecord() && nume > 0 && prenume > 0) {
        db::Recordset walk = rs.Clone();
        int row = 1;
        for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext(), ++row) {
            const bool gone = !walk(QStringLiteral("DATA_INCETARE")).Value().isNull();
            if (!gone) continue;
            msGrid->SetCell(ui::flexcpForeColor, row, 1, row, cols - 1, kLeftGrey);
            msGrid->SetCell(ui::flexcpFontStrikethru, row, std::min(nume, prenume), row, std::max(nume, prenume), true);
        }
        walk.Close();
    }
    msGrid->SetRedraw(true);
}

void frmMembri::currentEmployee()
{
    ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] {
        const bool rows = DataControl->HasCurrentRecord();
        // An empty list leaves no employee current: the panes are emptied so
        // that nothing is edited on behalf of an employee no longer listed.
        CurrentEmployeeId = rows ? std::int64_t(CDbl(DataControl->Recordset()(QStringLiteral("ID")).Value())) : 0;
        const db::Recordset rs = DataControl->Recordset();
        lblTitlu->setText(rows ? Text(rs(QStringLiteral("NUME")).Value()) + u' ' + Text(rs(QStringLiteral("PRENUME")).Value())
                               : QStringLiteral("ANGAJATI"));
        // Nobody listed, nothing shown: not even rows a save once left
        // without an employee.
        const QString id = QString::number(CurrentEmployeeId) + (rows ? QString() : QStringLiteral(" AND 1=0"));
        refreshPane(Data, QStringLiteral("SELECT * FROM Concediu ") + QStringLiteral("WHERE IDANGAJAT=") + id + u' ' +
                              QStringLiteral("ORDER BY ANUL DESC,TIP_SOLICITARE,DATA_INCEPUT"));
        afiseazaDetaliiAngajat();
        refreshPane(DataAct, QStringLiteral("SELECT *  ") + QStringLiteral("FROM ACT_ADITIONAL ") +
                                 QStringLiteral("WHERE [ACT_ADITIONAL].MEMBRI_ID=") + id + u' ' +
                                 QStringLiteral("ORDER BY DATA_ACT DESC, DATA_INCEPUT DESC"));
        if (verificaLOG()) {
            if (rows) {
                paneButtons(rs(QStringLiteral("DATA_INCETARE")).Value().isNull());
            } else {
                // No employee to add a leave row or an addendum for.
                ctToolBar2->SetButtonEnabled(lvAdauga, false);
                ctToolBar3->SetButtonEnabled(acAdauga, false);
            }
        }
    });
}

void frmMembri::refreshPane(ui::DataControl* control, const QString& sql)
{
    control->SetRecordSource(sql);
    control->Refresh();
}

void frmMembri::afiseazaDetaliiAngajat()
{
    if (!DataControl->HasCurrentRecord()) {
        ImageKit1->Clear();
        for (QLineEdit* box : txtDate)
            box->clear();
        txtData[0]->clear();
        return;
    }
    const db::Recordset rs = DataControl->Recordset();
    const db::Field poza = rs(QStringLiteral("Poza"));
    const long size = poza.FieldSize();
    if (size < 1) {
        ImageKit1->SetPicture(NoPhoto(IsManCode(Text(rs(QStringLiteral("cnp")).Value()))));
    } else {
        const Variant bytes = poza.GetChunk(0, size);
        ImageKit1->LoadBytes(bytes.isNull() || bytes.isEmpty() ? QByteArray() : bytes.binaryValue());
    }
    txtDate[0]->setText(Text(rs(QStringLiteral("MARCA")).Value()));
    txtDate[1]->setText(TeamName(rs(QStringLiteral("FORMATIE")).Value()));
    const Variant hired = rs(QStringLiteral("DATA_ANGAJARE")).Value();
    txtData[0]->setText(hired.isNull() || hired.isEmpty() ? QString() : FormatText(hired, QStringLiteral("dd.mm.yyyy")));
    txtDate[2]->setText(Text(rs(QStringLiteral("FUNCTIE")).Value()));
    txtDate[3]->setText(Text(rs(QStringLiteral("CARTE_MUNCA")).Value()));
    txtDate[4]->setText(Text(rs(QStringLiteral("BI_SERIE")).Value()));
    txtDate[5]->setText(Text(rs(QStringLiteral("BI_NUMAR")).Value()));
}

void frmMembri::leaveLoaded()
{
    const int cols = msDataGrid->Cols();
    if (cols < 9) return;
    msDataGrid->SetRedraw(false);
    // ID ANUL DATA_INCEPUT NR_ZILE TIP_SOLICITARE NR_CERERE DATA_CERERE
    // COMENTARII IDANGAJAT, as the table keeps them.
    for (int c = 0; c < cols; ++c)
        msDataGrid->SetColHidden(c, c == 0 || c >= 7);
    msDataGrid->SetColFormat(2, QStringLiteral("dd.mm.yyyy"));
    msDataGrid->SetColWidth(3, 1000);
    msDataGrid->SetColFormat(6, QStringLiteral("dd.mm.yyyy"));
    for (int row = 1; row < msDataGrid->Rows(); ++row) {
        const Variant days = msDataGrid->ValueMatrix(row, 3);
        const bool taken = !days.isNull() && !days.isEmpty() && CDbl(days) < 0;
        msDataGrid->SetCell(ui::flexcpForeColor, row, 1, row, 6,
                            QApplication::palette().color(QPalette::WindowText));
        if (taken) msDataGrid->SetCell(ui::flexcpForeColor, row, 3, row, 6, kRed);
    }
    msDataGrid->SetRedraw(true);
}

void frmMembri::addendaLoaded()
{
    const int cols = gridCompletari->Cols();
    if (cols < 6) return;
    gridCompletari->SetRedraw(false);
    // ID MEMBRI_ID NR_ACT DATA_ACT DATA_INCEPUT CONTINUT, then the others.
    for (int c = 0; c < cols; ++c)
        gridCompletari->SetColHidden(c, c <= 1 || c > 5);
    gridCompletari->SetColWidth(2, 1000);
    gridCompletari->SetColWidth(3, 1000);
    gridCompletari->SetColFormat(3, QStringLiteral("dd.mm.yyyy"));
    gridCompletari->SetColWidth(4, 1400);
    gridCompletari->SetColFormat(4, QStringLiteral("dd.mm.yyyy"));
    gridCompletari->SetExtendLastCol(true);
    gridCompletari->SetRedraw(true);
}

void frmMembri::UpdateTotals()
{
    if (msDataGrid->Cols() < 9) return;
    msDataGrid->SetRedraw(false);
    msDataGrid->Subtotal(ui::flexSTClear);
    msDataGrid->SetSubtotalPosition(ui::flexSTBelow);
    msDataGrid->Subtotal(ui::flexSTSum, 1, 3, QStringLiteral("##"), kSubtotal, {}, true,
                         QStringLiteral("ZILE RAMASE %s"));
    msDataGrid->AutoSize(0, msDataGrid->Cols() - 1);
    msDataGrid->SetRedraw(true);
}

bool frmMembri::verificaLOG()
{
    return HasUserRight(14);
}

void frmMembri::ActiveazaButoane()
{
    const bool right = verificaLOG();
    for (int b : {1, 2, 3})
        ctToolBar1->SetButtonEnabled(b, right);
    for (int b : {lvAdauga, lvModifica, lvSterge, lvCalculeaza})
        ctToolBar2->SetButtonEnabled(b, right);
    for (int b : {acAdauga, acModifica, acSterge})
        ctToolBar3->SetButtonEnabled(b, right);
}

void frmMembri::paneButtons(bool active)
{
    for (int b : {lvAdauga, lvModifica, lvSterge, lvCalculeaza, lvNota})
        ctToolBar2->SetButtonEnabled(b, active);
    for (int b : {acAdauga, acModifica, acSterge})
        ctToolBar3->SetButtonEnabled(b, active);
}

bool frmMembri::relX(const QString& strNumeRel, const QString& strTabela1, const QString& strTabela2,
                     const QString& strCamp)
{
    AfiseazaMesaj(QStringLiteral("Personal - Concedii "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se creaza relatiile intre tabele..."));
    struct Closer {
        ~Closer() { UnloadWaitWindow(); }
    } closer;
    LinkedTables = std::make_shared<CJetLinkedTables>();
    LinkedTables->SetDatabase(LocalDb);
    if (!LinkedTables->RelationExist(strNumeRel)) LinkedTables->CreateRelation(strNumeRel, strTabela1, strTabela2, strCamp);
    LinkedTables->CloseDatabase();
    return true;
}

void frmMembri::openNamed(const char* name)
{
    if (FormFactory f = NamedForm(QString::fromLatin1(name)))
        if (ui::KalvorForm* form = f()) form->Run();
}

void frmMembri::ToolBar1Click(int button)
{
    ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [&] {
        switch (button) {
        case 1:
            EditMode = 1;
            openNamed("frmDateMembri");
            break;
        case 2:
            modifyEmployee();
            break;
        case 3:
            deleteEmployee();
            break;
        case 4:
            openNamed("frmSelectPersonal");
            break;
        default:
            break;
        }
    });
}

void frmMembri::modifyEmployee()
{
    if (!DataControl->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly,
                       QStringLiteral("Modificare"));
        return;
    }
    EditMode = 2;
    openNamed("frmDateMembri");
}

// The leave rows and the employee go together or not at all; the addenda stay.
void frmMembri::deleteEmployee()
{
    if (!DataControl->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly,
                       QStringLiteral("Stergere"));
        return;
    }
    const db::Recordset rs = DataControl->Recordset();
    const QString name = Text(rs(QStringLiteral("NUME")).Value()) + u' ' + Text(rs(QStringLiteral("PRENUME")).Value());
    const QString prompt = QStringLiteral("Sigur vrei sa stergi angajatul :") + QStringLiteral("\n\n") + name +
                           QStringLiteral("\n\n") + QStringLiteral("ATENTIE!   Aceasta va sterge si toate") + u'\n' +
                           QStringLiteral("zilele de concediu inregistrate pentru aceast angajat.");
    if (ui::FormMsgBox(this, prompt, vbYesNo | vbDefaultButton2, QStringLiteral("Stergere Inregistare")) != vbYes) {
        txtFind->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString id = QString::number(std::int64_t(CDbl(rs(QStringLiteral("ID")).Value())));
    const bool deleted = ui::Trap(kForm, QStringLiteral("Sterge"), [&] {
        db::Database db = DataControl->Database();
        db::Transaction t(db);
        db.Execute(QStringLiteral("DELETE * FROM CONCEDIU ") + QStringLiteral("WHERE IDANGAJAT=") + id, db::dbFailOnError);
        if (const DeleteSeam& seam = CurrentDeleteSeam()) seam();
        db.Execute(QStringLiteral("DELETE * FROM Membri WHERE ID=") + id, db::dbFailOnError);
        t.Commit();
    });
    // The list shows the table as it is now, whatever the delete found.
    ui::Trap(kForm, QStringLiteral("Sterge"), [this] { DataControl->Refresh(); });
    if (deleted && DataControl->HasCurrentRecord()) txtFind->setFocus(Qt::OtherFocusReason);
}

void frmMembri::ToolBar2Click(int button)
{
    ui::Trap(kForm, QStringLiteral("ctToolBar2_ButtonClick"), [&] {
        switch (button) {
        case lvAdauga:
            EditMode = 1;
            openNamed("frmDateConcediu");
            break;
        case lvModifica:
            modifyRow(Data, "frmDateConcediu");
            break;
        case lvSterge:
            deleteRow(Data);
            break;
        case lvCalculeaza:
            UpdateTotals();
            break;
        case lvFisa:
            PrintLeaveSheet(*this);
            break;
        case lvNota:
            PrintLeaveNote(*this);
            break;
        default:
            break;
        }
    });
}

void frmMembri::ToolBar3Click(int button)
{
    ui::Trap(kForm, QStringLiteral("ctToolBar3_ButtonClick"), [&] {
        switch (button) {
        case acAdauga:
            EditMode = 1;
            openNamed("frmDateActAditional");
            break;
        case acModifica:
            modifyRow(DataAct, "frmDateActAditional");
            break;
        case acSterge:
            deleteRow(DataAct);
            break;
        case acPrint:
            PrintAddendum(*this);
            break;
        default:
            break;
        }
    });
}

void frmMembri::modifyRow(ui::DataControl* control, const char* form)
{
    if (!control->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de modificat."), vbOKOnly,
                       QStringLiteral("Modificare"));
        return;
    }
    EditMode = 2;
    openNamed(form);
}

void frmMembri::deleteRow(ui::DataControl* control)
{
    if (!control->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista nici o inregistrare de sters."), vbOKOnly,
                       QStringLiteral("Stergere"));
        return;
    }
    if (ui::FormMsgBox(this, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"), vbYesNo | vbDefaultButton2,
                       QStringLiteral("Stergere Inregistare")) != vbYes) {
        txtFind->setFocus(Qt::OtherFocusReason);
        return;
    }
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Inregistrarea"), [&]() -> long {
        db::Recordset rs = control->Recordset();
        rs.Delete();
        return 1;
    });
    ui::Trap(kForm, QStringLiteral("Sterge"), [control] { control->Refresh(); });
    if (control->HasCurrentRecord()) txtFind->setFocus(Qt::OtherFocusReason);
}

bool frmMembri::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = ui::IsEnterKey(k);
        if (enter && watched == txtFind) {
            msDataGrid->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (enter && watched == msDataGrid) {
            msGrid->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

bool frmMembri::QueryUnload()
{
    for (ui::DataControl* c : {DataControl, Data, DataRaport, DataAct}) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::personnel
