#include "meterdevices/frmCautaDateKet.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modMain.h"
#include "meterdevices/ketparts.h"
#include "meterdevices/rapFisa.h"
#include "app/modReport.h"
#include "platform/report/recordsetsource.h"
#include "platform/db/jetdialect.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::meterdevices
{

namespace
{

const QString kForm = QStringLiteral("frmCautaDateKet");
const char* const kColumns[] = {"SERIE_KET",   "SERIE_DEM", "SERIE_TTR",    "BVSERIE_KET",
                                "BVSERIE_DEM", "BVSERIE_TTR", "AVIZ_PIF",   "OBSERVATII",
                                "DATA_OPERARE", "DATA_MONTARE", "DATA_PIF"};
constexpr int kFirstDate = 8;

// The pane: caption, then the field of each value (a date when marked).
struct PaneRow {
    const char* caption;
    const char* field;
    bool date;
};
// Values 0..22 in this order; the names beside codes are looked up.
const PaneRow kPane[] = {
    {"PT / CT :", "cod_pt", false},   {"", nullptr, false}, // the PT/CT's name
    {"Asociatia :", "COD_ASOC", false}, {"", nullptr, false}, // the association's name
    {"Bloc :", "BLOC", false},        {"Agent :", "TIP_AG", false},
    {"Serie KET :", "SERIE_KET", false}, {"Tip :", "TIP_KET", false},
    {"Serie DEM :", "SERIE_DEM", false}, {"Dn :", "DN", false},
    {"Serie TTR :", "SERIE_TTR", false}, {"UM :", "UM_KET", false},
    {"BV KET :", "BVSERIE_KET", false}, {"data :", "BVDATA_KET", true},
    {"BV DEM :", "BVSERIE_DEM", false}, {"data :", "BVDATA_DEM", true},
    {"BV TTR :", "BVSERIE_TTR", false}, {"data :", "BVDATA_TTR", true},
    {"Aviz PIF :", "AVIZ_PIF", false}, {"Data preluare :", "DATA_PIF", true},
    {"Montator :", "MONTATOR", false}, {"data :", "DATA_MONTARE", true},
    {"Observatii :", "OBSERVATII", false},
};

QString Shown(const Variant& v, bool date)
{
    if (v.isNull() || v.isEmpty()) return {};
    return date ? FormatText(v, QStringLiteral("dd.mm.yyyy")) : CStr(v);
}

} // namespace

QString DeviceSearchSql(int column, const QString& typed, int dayNumber)
{
    const QString T = QStringLiteral("OperatiiKet");
    const QString N = QStringLiteral("NomBrans");
    const QString name = QString::fromLatin1(kColumns[column]);
    QString condition, ordering;
    if (column >= kFirstDate) {
        condition = T + u'.' + name + u'=' + JetDateLiteral(dayNumber) + u' ';
        ordering = QStringLiteral("ORDER BY Bloc;");
    } else {
        // The typed text is matched as written: a quote, *, ? or # is no wildcard.
        condition = T + u'.' + name + QStringLiteral(" LIKE ") + db::JetLikeQuote(typed, db::LikeMatch::Start) + u' ';
        ordering = QStringLiteral("ORDER BY Bloc,Data_operare;");
    }
    return QStringLiteral("SELECT ") + T + QStringLiteral(".cod,") + T + QStringLiteral(".id,") + T +
           QStringLiteral(".Data_operare,") + N + QStringLiteral(".Bloc,") + T + u'.' + name + u' ' +
           QStringLiteral("FROM ") + T + u',' + N + u' ' + QStringLiteral("WHERE ") + condition + QStringLiteral("AND ") +
           T + QStringLiteral(".cod=") + N + QStringLiteral(".cod ") + ordering;
}

frmCautaDateKet::frmCautaDateKet() : KalvorForm(10980, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Cautare avansata informatii contorizare"));
    QStyle* st = style();

    DataControl = new ui::DataControl(this);
    DataContori = new ui::DataControl(this);
    DataRaport = new ui::DataControl(this);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const std::pair<const char*, const char*> sheets[] = {
        {"KET", "Fisa contorului de energie termica"},
        {"DEM", "Fisa traductorului de debit"},
        {"BV-KET", "Contori verificati cu acelasi buletin"},
        {"BV-DEM", "Debitmetre verificate cu acelasi buletin"},
    };
    for (auto [caption, tip] : sheets)
        ctToolBar1->AddButton(QString::fromLatin1(caption), QString::fromLatin1(tip), st->standardIcon(QStyle::SP_FileIcon));

    txtCautare = new QLineEdit(this);
    txtCautare->setObjectName(QStringLiteral("txtCautare"));
    cmbDate[0] = new ui::ComboBox(this);
    cmbDate[0]->setObjectName(QStringLiteral("cmbDate_0"));
    cmbDate[0]->setMinimumWidth(cmbDate[0]->fontMetrics().horizontalAdvance(QStringLiteral("DATA_MONTARE")) + 40);
    cmbCautaData = new ui::DropDate(this);
    cmbCautaData->setObjectName(QStringLiteral("cmbCautaData"));
    cmbCautaData->setMinimumWidth(96);
    cmbCautaData->SetValue(ui::DateEdit::kEmpty); // no date until the user picks one
    cmbCautaData->hide();
    cmdCautare = new QPushButton(QStringLiteral("Cauta"), this);
    cmdCautare->setObjectName(QStringLiteral("cmdCautare"));
    cmdCautare->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    cmdCautare->setAutoDefault(false);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);

    auto* pane = new QGroupBox(this);
    lblInfoKET = new QLabel(pane);
    lblInfoKET->setObjectName(QStringLiteral("lblInfoKET"));
    QFont big = lblInfoKET->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    lblInfoKET->setFont(big);
    auto* p = new QGridLayout(pane);
    p->addWidget(lblInfoKET, 0, 0, 1, 4);
    for (int i = 0; i < kPaneValues; ++i) {
        lblDate[i] = new QLabel(pane);
        lblDate[i]->setObjectName(QStringLiteral("lblDate_%1").arg(i));
        QFont f = lblDate[i]->font();
        f.setBold(true);
        lblDate[i]->setFont(f);
    }
    // The two codes with their names, then the pairs two to a row.
    int row = 1;
    for (int i : {0, 2}) {
        p->addWidget(new QLabel(QString::fromLatin1(kPane[i].caption), pane), row, 0);
        p->addWidget(lblDate[i], row, 1);
        p->addWidget(lblDate[i + 1], row, 2, 1, 2);
        ++row;
    }
    for (int i = 4; i < 22; i += 2, ++row) {
        p->addWidget(new QLabel(QString::fromLatin1(kPane[i].caption), pane), row, 0);
        p->addWidget(lblDate[i], row, 1);
        p->addWidget(new QLabel(QString::fromLatin1(kPane[i + 1].caption), pane), row, 2);
        p->addWidget(lblDate[i + 1], row, 3);
    }
    p->addWidget(new QLabel(QString::fromLatin1(kPane[22].caption), pane), row, 0);
    lblDate[22]->setWordWrap(true);
    p->addWidget(lblDate[22], row, 1, 1, 3);
    p->setRowStretch(row + 1, 1);
    p->setColumnStretch(1, 1);
    p->setColumnStretch(3, 1);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Cauta :"), this));
    search->addWidget(txtCautare, 1);
    search->addWidget(new QLabel(QStringLiteral("in coloana :"), this));
    search->addWidget(cmbDate[0]);
    search->addWidget(cmbCautaData);
    search->addWidget(cmdCautare);
    auto* body = new QHBoxLayout;
    body->addWidget(msGrid, 1);
    body->addWidget(pane, 1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 4, 6, 6);
    all->addWidget(ctToolBar1);
    all->addLayout(search);
    all->addLayout(body, 1);

    txtCautare->installEventFilter(this);
    cmbCautaData->installEventFilter(this);
    msGrid->installEventFilter(this);
    connect(cmdCautare, &QPushButton::clicked, this, &frmCautaDateKet::Cauta);
    connect(cmbDate[0], &QComboBox::currentIndexChanged, this, &frmCautaDateKet::columnChosen);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmCautaDateKet::formatGrid);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmCautaDateKet::AfiseazaDetalii);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmCautaDateKet::PrintSheet);
}

void frmCautaDateKet::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* d : {DataControl, DataContori, DataRaport}) {
        d->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        d->SetRecordsetType(ui::vbRSTypeSnapShot);
        d->SetReadOnly(true);
    }
    cmbDate[0]->Clear();
    for (const char* c : kColumns) cmbDate[0]->AddItem(QString::fromLatin1(c));
    for (int b = btnKET; b <= btnBVDEM; ++b) ctToolBar1->SetButtonEnabled(b, false);
    m_searched = false;
}

void frmCautaDateKet::Form_Activate()
{
    cmbDate[0]->SetListIndex(0);
    txtCautare->setFocus();
}

void frmCautaDateKet::columnChosen(int index)
{
    const bool date = index >= kFirstDate;
    cmbCautaData->setVisible(date);
    if (date)
        cmbCautaData->setFocus();
    else
        txtCautare->setFocus();
}

void frmCautaDateKet::Cauta()
{
    ui::WaitCursor wait;
    const int column = std::max(0, cmbDate[0]->ListIndex());
    int day = 0;
    if (column >= kFirstDate) {
        day = cmbCautaData->Value();
        if (day == ui::DateEdit::kEmpty || day == ui::DropDate::kInitial) {
            MsgBox(QStringLiteral("Nu ati introdus data dupa care cautati"), vbCritical, QStringLiteral("Eroare"));
            txtCautare->setFocus();
            return;
        }
    } else if (txtCautare->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus nimic de cautat"), vbCritical, QStringLiteral("Eroare"));
        txtCautare->setFocus();
        return;
    }
    const QString sql = DeviceSearchSql(column, txtCautare->text(), day);
    AfiseazaMesaj(QStringLiteral("Cautare avansata ... "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se selecteaza informatiile ..."));
    ui::LetEventsRun();
    m_searched = true;
    m_column = column;
    DataControl->SetRecordSource(sql);
    ui::Trap(kForm, QStringLiteral("cmdCautare_Click"), [this] { DataControl->Refresh(); });
    const int sheet = column == 0 ? btnKET : column == 1 ? btnDEM : column == 3 ? btnBVKET : column == 4 ? btnBVDEM : 0;
    if (sheet)
        for (int b = btnKET; b <= btnBVDEM; ++b) ctToolBar1->SetButtonEnabled(b, b == sheet);
    UnloadWaitWindow();
    ui::LetEventsRun();
    txtCautare->setSelection(0, txtCautare->text().trimmed().size());
}

void frmCautaDateKet::formatGrid()
{
    msGrid->SetRedraw(false);
    // A date searched by the operation's own date comes twice, each headed
    // "OperatiiKET.Data_operare": the headings name the field alone.
    for (int c = 0; c < msGrid->Cols(); ++c) {
        const QString heading = msGrid->TextMatrix(0, c);
        if (heading.contains(u'.')) msGrid->SetTextMatrix(0, c, heading.section(u'.', -1));
    }
    if (msGrid->Cols() >= 5) {
        msGrid->SetColHidden(0, true);
        msGrid->SetColHidden(1, true);
        msGrid->SetColFormat(2, QStringLiteral("dd.mm.yyyy"));
        if (m_column >= kFirstDate) msGrid->SetColFormat(4, QStringLiteral("dd.mm.yyyy"));
    }
    msGrid->SetRedraw(true);
}

void frmCautaDateKet::AfiseazaDetalii()
{
    ui::WaitCursor wait;
    if (!m_searched || msGrid->Row() < 1) return;
    const QString cod = CodeText(Val(Variant(msGrid->TextMatrix(msGrid->Row(), 0).trimmed())));
    const QString id = CodeText(Val(Variant(msGrid->TextMatrix(msGrid->Row(), 1).trimmed())));
    // Of the connection only what the pane reads, so that no name is met twice.
    DataContori->SetRecordSource(QStringLiteral("SELECT OperatiiKET.*,NomBRANS.Bloc,NomBRANS.cod_pt,NomBRANS.denumire "
                                                "FROM OperatiiKET,NomBRANS WHERE OperatiiKET.cod=NomBRANS.Cod "
                                                "AND OperatiiKET.cod=") +
                                 cod + QStringLiteral(" AND OperatiiKET.id=") + id);
    if (!ui::Trap(kForm, QStringLiteral("msGrid_DblClick"), [this] { DataContori->Refresh(); })) return;
    if (!DataContori->HasCurrentRecord()) return;
    const db::Recordset rs = DataContori->Recordset();
    auto value = [&rs](const char* f) { return rs(QString::fromLatin1(f)).Value(); };
    lblInfoKET->setText(Shown(value("BLOC"), false));
    for (int i = 0; i < kPaneValues; ++i)
        if (kPane[i].field) lblDate[i]->setText(Shown(value(kPane[i].field), kPane[i].date));
    lblDate[1]->setText(PlantName(lblDate[0]->text()));
    lblDate[3]->setText(lblDate[2]->text().isEmpty()
                            ? QString()
                            : ValueText(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomASOC"),
                                                QStringLiteral("Cod=") + lblDate[2]->text())));
}

void frmCautaDateKet::PrintSheet(int button)
{
    // An empty result has nothing to print from.
    if (button < btnKET || button > btnBVDEM || !ctToolBar1->ButtonEnabled(button) || msGrid->Row() < 1 ||
        !DataControl->HasCurrentRecord())
        return;
    ui::WaitCursor wait;
    const Sheet sheet = Sheet(button - 1);
    const QString cod = CodeText(Val(Variant(msGrid->TextMatrix(msGrid->Row(), 0).trimmed())));
    const QString id = CodeText(Val(Variant(msGrid->TextMatrix(msGrid->Row(), 1).trimmed())));
    QString bulletin;
    if (sheet == Sheet::BVKET || sheet == Sheet::BVDEM) {
        // The result rows hold only the column searched: the bulletin is the
        // operation's own, read by its code and number.
        bulletin = ValueText(DLookup(sheet == Sheet::BVKET ? QStringLiteral("BVSERIE_KET") : QStringLiteral("BVSERIE_DEM"),
                                     QStringLiteral("OperatiiKET"),
                                     QStringLiteral("cod=") + cod + QStringLiteral(" AND id=") + id));
    }
    DataRaport->SetRecordSource(SheetSql(sheet, cod, bulletin));
    if (!ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [this] { DataRaport->Refresh(); })) return;
    if (!DataRaport->HasCurrentRecord()) {
        MsgBox(QStringLiteral("Nu exista inregistrari") + u'\n' + QStringLiteral("pentru aceasta fisa."), vbInformation,
               QStringLiteral("Lipsa date"));
        return;
    }
    ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [this, sheet] {
        db::Recordset rs = DataRaport->Recordset();
        rs.MoveFirst();
        rapFisa& r = RapFisa(sheet);
        r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
        SetupReportToolbar(r, 100);
        r.show();
    });
}

bool frmCautaDateKet::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            if (watched == txtCautare || watched == cmbCautaData) {
                Cauta();
                return true;
            }
            if (watched == msGrid) {
                AfiseazaDetalii();
                return true;
            }
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

void frmCautaDateKet::Form_Unload()
{
    for (ui::DataControl* d : {DataControl, DataContori, DataRaport}) {
        db::Recordset rs = d->Recordset();
        d->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::meterdevices
