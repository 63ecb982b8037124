#include "disconnections/frmBloc.h"

#include "app/frmLoad.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "disconnections/frmInfoDebransari.h"
#include "disconnections/frmPersMicro.h"
#include "disconnections/rapBlocDebransari.h"
#include "export/exportservice.h"
#include "masterdata/frmGPSWebKit.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/web/mappoints.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmBloc");
// The grid column of nombloc's fourth column (after the fixed one).
constexpr int kSearchCol = 4;
const QColor kSubtotalBack(247, 92, 70);
const QColor kGrandTotalBack(128, 0, 0);
const QColor kRamas(113, 206, 113);
const QColor kDebransat(255, 80, 24);

const char* const kDetailCaptions[13] = {"", "", "", "", "Numar scari", "Numar apart.", "S.E.T.", "Total cam.",
                                         "Ap. 1 cam.", "Ap. 2 cam.", "Ap. 3 cam.", "Ap. 4 cam.", "Ap. 5 cam."};
const char* const kDetailFields[13] = {"cod_pt", "", "COD_ASOC", "ASOCIATIA", "NR_SC", "NR_AP", "Set",
                                       "NR_CAM", "AP_1CAM", "AP_2CAM", "AP_3CAM", "AP_4CAM", "AP_5CAM"};

std::int32_t WholeOrZero(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0 : CLng(v);
}

} // namespace

frmBloc::frmBloc() : KalvorForm(11100, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Blocuri"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataMicro = new ui::DataControl(this);
    DataMicro->setObjectName(QStringLiteral("DataMicro"));
    DataControlInfo = new ui::DataControl(this);
    DataControlInfo->setObjectName(QStringLiteral("DataControlInfo"));

    QStyle* st = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("Imprima"), QStringLiteral("Listare / Vizualizare raport"),
                          st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddButton(QStringLiteral("Export"), QStringLiteral("Exporta datele "),
                          st->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("Asociatie"), QStringLiteral("Debransari pe asociatie"),
                          st->standardIcon(QStyle::SP_DirHomeIcon));
    ctToolBar1->AddButton(QStringLiteral("Debransati"), QStringLiteral("Cauta o persoana debransata"),
                          st->standardIcon(QStyle::SP_FileDialogContentsView));
    ctToolBar1->AddButton(QStringLiteral("Localizare"),
                          QStringLiteral("Localizeaza blocul pe harta (necesita conexiune internet)"),
                          st->standardIcon(QStyle::SP_DriveNetIcon));

    // The block list.
    lblFind = new QLabel(QStringLiteral("Cauta un bloc ..."), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetDataSource(DataControl);
    auto* left = new QVBoxLayout;
    left->addWidget(lblFind);
    left->addWidget(txtFind);
    left->addWidget(msGrid, 1);

    // The current staircase.
    lblTitlu = new QLabel(QStringLiteral("Blocul "), this);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = lblTitlu->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    lblTitlu->setFont(big);
    lblTitlu->setStyleSheet(QStringLiteral("color: #1F3B63"));

    auto* fraDate = new QGroupBox(this);
    auto* d = new QGridLayout(fraDate);
    for (int i = 0; i < 13; ++i) {
        txtDate[std::size_t(i)] = new QLineEdit(fraDate);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[std::size_t(i)]->setReadOnly(true);
        txtDate[std::size_t(i)]->setFocusPolicy(Qt::NoFocus);
    }
    auto* lblPT = new QLabel(QStringLiteral("PT / CT"), fraDate);
    auto* lblAsoc = new QLabel(QStringLiteral("Asociatia"), fraDate);
    d->addWidget(lblPT, 0, 0);
    d->addWidget(txtDate[0], 0, 1);
    d->addWidget(txtDate[1], 0, 2, 1, 4);
    d->addWidget(lblAsoc, 1, 0);
    d->addWidget(txtDate[2], 1, 1);
    d->addWidget(txtDate[3], 1, 2, 1, 4);
    for (int i = 4; i < 13; ++i) {
        const int k = i - 4;
        auto* caption = new QLabel(QString::fromLatin1(kDetailCaptions[i]), fraDate);
        caption->setObjectName(QStringLiteral("lblInfoBloc_%1").arg(i));
        d->addWidget(caption, 2 + k / 3, (k % 3) * 2);
        d->addWidget(txtDate[std::size_t(i)], 2 + k / 3, (k % 3) * 2 + 1);
    }
    d->setColumnStretch(2, 1);

    auto statFrame = [this](const QString& title, int first) {
        auto* f = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(f);
        for (int i = first; i < first + 2; ++i) {
            lblStatistica[std::size_t(i)] = new QLabel(f);
            lblStatistica[std::size_t(i)]->setObjectName(QStringLiteral("lblStatistica_%1").arg(i));
            QFont mono(QStringLiteral("Courier New"));
            mono.setPointSize(9);
            lblStatistica[std::size_t(i)]->setFont(mono);
            lblStatistica[std::size_t(i)]->setMinimumWidth(Px(2400));
            l->addWidget(lblStatistica[std::size_t(i)]);
        }
        return f;
    };
    auto* stats = new QVBoxLayout;
    stats->addWidget(statFrame(QStringLiteral("Apartamente"), 0));
    stats->addWidget(statFrame(QStringLiteral("SET"), 2));
    stats->addStretch(1);
    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
    auto* statRow = new QHBoxLayout;
    statRow->addLayout(stats);
    statRow->addWidget(TChart1, 1);

    auto* right = new QVBoxLayout;
    right->addWidget(lblTitlu);
    right->addWidget(fraDate);
    right->addLayout(statRow, 1);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addLayout(right, 3);

    msDataGrid = new ui::DataGrid(this);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(1);
    msDataGrid->SetDataSource(DataMicro);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addWidget(ctToolBar1);
    all->addLayout(top, 3);
    all->addWidget(msDataGrid, 2);

    m_find = new ui::FindBox(txtFind, msGrid, kSearchCol);
    // After the find box, so that Enter is seen here first.
    txtFind->installEventFilter(this);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmBloc::buttonClicked);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmBloc::blockMoved);
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmBloc::blockMoved);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmBloc::formatBlockGrid);
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmBloc::formatFlatsGrid);
    enableButtons();
}

void frmBloc::Form_Load()
{
    ui::WaitCursor wait;
    try {
        for (ui::DataControl* c : {DataMicro, DataControlInfo}) {
            c->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
            c->SetRecordsetType(ui::vbRSTypeSnapShot);
            c->SetReadOnly(true);
        }
        DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
        if (SqlDb.IsNothing()) {
            // A server out of reach is the user's to know, not an error of the program.
            QApplication::restoreOverrideCursor();
            ui::FormMsgBox(this, QStringLiteral("Serverul principal nu este conectat."), vbCritical,
                           QStringLiteral("Eroare"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
        LoadBlocks();
    } catch (const VbError& e) {
        UnloadWaitWindow();
        QApplication::restoreOverrideCursor();
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

void frmBloc::Form_Activate()
{
    txtFind->setFocus();
}

void frmBloc::LoadBlocks()
{
    AfiseazaMesaj(QStringLiteral("Debransari blocuri "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se creaza nomenclatorul de blocuri..."));
    ui::WaitCursor wait;
    if (SqlDb.IsNothing()) throw VbError(91, QStringLiteral("Serverul principal nu este conectat."));
    msGrid->SetRedraw(false);
    db::Recordset rs;
    try {
        rs = SqlDb.OpenRecordset(QStringLiteral("SELECT A.*,B.denumire as ASOCIATIA FROM nombloc AS A,"
                                                "JetNomenclatoare...nomasoc AS B ") +
                                     QStringLiteral("WHERE A.cod_asoc=B.cod ORDER BY A.bloc,A.scara"),
                                 db::dbOpenSnapshot, db::dbSQLPassThrough);
    } catch (...) {
        msGrid->SetRedraw(true);
        throw;
    }
    db::Recordset old = DataControl->Recordset();
    DataControl->SetRecordset(rs);
    if (old) old.Close();
    if (rs.IsEOF()) {
        UnloadWaitWindow();
        msGrid->SetRedraw(true);
        QApplication::restoreOverrideCursor();
        ui::FormMsgBox(this, QStringLiteral("Nu exista date de incarcat"), vbOKOnly, QStringLiteral("Incarca date"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    msGrid->SetRedraw(true);
    UnloadWaitWindow();
}

void frmBloc::formatBlockGrid()
{
    msGrid->SetRedraw(false);
    const int last = msGrid->Cols() - 1;
    for (int c = 0; c <= last; ++c)
        msGrid->SetColHidden(c, c <= 2 || (c >= 5 && c < last));
    msGrid->SetRedraw(true);
}

void frmBloc::blockMoved()
{
    m_hasBlock = DataControl->HasCurrentRecord();
    if (!m_hasBlock) {
        enableButtons();
        return;
    }
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    const Variant bloc = rs(QStringLiteral("BLOC")).Value();
    const Variant scara = rs(QStringLiteral("SCARA")).Value();
    ReportTitle = FieldText(bloc) + (scara.isNull() ? QString() : QStringLiteral(" sc.") + FieldText(scara));
    lblTitlu->setText(QStringLiteral("Blocul ") + ReportTitle);
    ShowBlockDetails();
    loadFlats();
    const db::Recordset flats = DataMicro->Recordset();
    if (flats && flats.RecordCount() > 0) UpdateTotals();
    Statistica();
    enableButtons();
}

void frmBloc::ShowBlockDetails()
{
    db::Recordset rs = DataControl->Recordset();
    const auto v = [&rs](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    for (int i = 0; i < 13; ++i) {
        if (i == 1) continue;
        txtDate[std::size_t(i)]->setText(FieldText(v(kDetailFields[i])));
    }
    const Variant pt = v("cod_pt");
    txtDate[1]->setText(pt.isNull() || pt.isEmpty()
                            ? QString()
                            : FieldText(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomPTCT"),
                                                QStringLiteral("Cod=") + QString::number(CLng(pt)))));
    BlocNrScari = WholeOrZero(v("NR_SC"));
    BlocApInitiale = WholeOrZero(v("NR_AP"));
    BlocSetInitial = WholeOrZero(v("Set"));
    BlocCodPT = WholeOrZero(pt);
    CurrentCode = WholeOrZero(v("COD_ASOC"));
}

void frmBloc::loadFlats()
{
    db::Recordset row = DataControl->Recordset();
    const BoundSql q = BlockFlatsSql(WholeOrZero(row(QStringLiteral("COD_ASOC")).Value()),
                                     row(QStringLiteral("BLOC")).Value(), row(QStringLiteral("SCARA")).Value());
    db::Recordset flats;
    ui::Trap(kForm, QStringLiteral("DataControl_Reposition"),
             [&] { flats = LocalDb.OpenRecordset(q.sql, db::dbOpenSnapshot, 0, q.params); });
    // The earlier flats stay open: a block sheet shown from them still reads them.
    DataMicro->SetRecordset(flats);
}

void frmBloc::formatFlatsGrid()
{
    msDataGrid->SetRedraw(false);
    msDataGrid->SetColWidth(0, 0);
    if (msDataGrid->Cols() > 9) {
        msDataGrid->SetColWidth(1, 1200);
        msDataGrid->SetMergeCells(ui::flexMergeFree);
        msDataGrid->SetMergeCol(1, true);
        msDataGrid->SetMergeCol(2, false);
        msDataGrid->SetColFormat(5, QStringLiteral("mmm yyyy"));
        for (int c : {7, 8, 9}) msDataGrid->SetColHidden(c, true);
    }
    msDataGrid->SetRedraw(true);
}

void frmBloc::UpdateTotals()
{
    msDataGrid->Subtotal(ui::flexSTClear);
    msDataGrid->SetSubtotalPosition(ui::flexSTBelow);
    msDataGrid->SetColFormat(4, QStringLiteral("### ###"));
    msDataGrid->Subtotal(ui::flexSTSum, 1, 4, {}, kSubtotalBack, Qt::white, false, QStringLiteral("Total scara %s"));
    msDataGrid->Subtotal(ui::flexSTSum, -1, 4, {}, kGrandTotalBack, Qt::white);
    const int last = msDataGrid->Rows() - 1;
    if (last >= 1) {
        msDataGrid->SetTextMatrix(last, 1, QStringLiteral("Total bloc"));
        msDataGrid->ShowCell(last, 1);
    }
}

void frmBloc::Statistica()
{
    const db::Recordset flats = DataMicro->Recordset();
    BlocApDebransate = flats ? std::int32_t(flats.RecordCount()) : 0;
    if (BlocApDebransate < 1) {
        for (QLabel* l : lblStatistica) l->clear();
        TChart1->RemoveAllSeries();
        return;
    }
    db::Recordset row = DataControl->Recordset();
    const BoundSql q =
        DisconnectedSetSql(BlockFlatsSql(WholeOrZero(row(QStringLiteral("COD_ASOC")).Value()),
                                         row(QStringLiteral("BLOC")).Value(), row(QStringLiteral("SCARA")).Value()));
    ui::Trap(kForm, QStringLiteral("Statistica"), [&] {
        db::Recordset set = LocalDb.OpenRecordset(q.sql, db::dbOpenSnapshot, 0, q.params);
        if (!set.IsEOF()) BlocSetDebransat = WholeOrZero(set(QStringLiteral("SetDebransate")).Value());
        set.Close();
    });
    lblStatistica[0]->setText(QStringLiteral("Initial   : ") + QString::number(BlocApInitiale));
    lblStatistica[1]->setText(QStringLiteral("Debransate: ") + QString::number(BlocApDebransate));
    lblStatistica[2]->setText(QStringLiteral("Initiala  : ") + QString::number(BlocSetInitial));
    lblStatistica[3]->setText(QStringLiteral("Debransata: ") + QString::number(BlocSetDebransat));
    DrawSetChart();
}

void frmBloc::DrawSetChart()
{
    TChart1->RemoveAllSeries();
    TChart1->SetView3D(true);
    TChart1->SetChart3DPercent(25);
    TChart1->SetLegendVisible(false);
    chart::ChartSeries& pie = TChart1->AddSeries(chart::SeriesKind::Pie);
    pie.SetMarksVisible(true);
    pie.SetMarksStyle(chart::MarksStyle::LabelPercent);
    if (BlocSetInitial < BlocSetDebransat) {
        pie.Add(100, QStringLiteral("Debransat"), kDebransat);
    } else {
        pie.Add(double(BlocSetInitial) - BlocSetDebransat, QStringLiteral("Ramas"), kRamas);
        pie.Add(BlocSetDebransat, QStringLiteral("Debransat"), kDebransat);
    }
}

bool frmBloc::salveazaGrafic()
{
    ui::WaitCursor wait;
    return TChart1->SaveBitmap(ChartFilePath(), 370, 200);
}

void frmBloc::enableButtons()
{
    const db::Recordset flats = DataMicro->Recordset();
    const bool rows = m_hasBlock && flats && flats.RecordCount() > 0;
    ctToolBar1->SetButtonEnabled(btnImprima, rows);
    ctToolBar1->SetButtonEnabled(btnExport, rows);
    ctToolBar1->SetButtonEnabled(btnAsociatie, m_hasBlock);
    bool located = false;
    if (m_hasBlock) located = !DataControl->Recordset()(QStringLiteral("latlng")).Value().isNull();
    ctToolBar1->SetButtonEnabled(btnLocalizare, located);
}

void frmBloc::buttonClicked(int button)
{
    switch (button) {
    case btnImprima:
        printSheet();
        break;
    case btnExport:
        ExportRecordset(DataMicro->Recordset());
        break;
    case btnAsociatie:
        ShowAssociationDisconnections();
        break;
    case btnDebransati:
        ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [] { ui::SharedForm<frmPersMicro>()->Run(); });
        break;
    case btnLocalizare:
        showMap();
        break;
    default:
        break;
    }
}

void frmBloc::printSheet()
{
    if (!m_hasBlock) return;
    // A sheet without flats would have no pages.
    db::Recordset flats = DataMicro->Recordset();
    if (!flats || flats.RecordCount() == 0) return;
    ui::WaitCursor wait;
    salveazaGrafic();
    rapBlocDebransari& r = RapBlocDebransari();
    r.TakeSheetValues();
    r.setRowSource(std::make_shared<report::RecordsetSource>(flats));
    SetupReportToolbar(r, 100);
    r.show();
}

void frmBloc::ShowAssociationDisconnections()
{
    if (!m_hasBlock) return;
    ui::WaitCursor wait;
    db::Recordset row = DataControl->Recordset();
    const std::int32_t cod = WholeOrZero(row(QStringLiteral("COD_ASOC")).Value());
    DataControlInfo->SetRecordSource(AssociationFlatsSql(cod));
    if (!ui::Trap(kForm, QStringLiteral("ShowAssociationDisconnections"), [this] { DataControlInfo->Refresh(); }))
        return;
    const QString name = FieldText(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"),
                                           QStringLiteral("Cod=") + QString::number(cod)));
    const QString association = QString::number(cod) + QStringLiteral(" - ASOCIATIA ") + name;
    if (!DataControlInfo->HasCurrentRecord()) {
        QApplication::restoreOverrideCursor();
        ui::FormMsgBox(this, QStringLiteral("Nu exista debransari pentru asociatia") + u'\n' + association, vbOKOnly,
                       QStringLiteral("ATENTIE!"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    frmInfoDebransari* info = ui::SharedForm<frmInfoDebransari>();
    info->lblInfo->setText(association);
    info->DataControlInfo->SetRecordset(DataControlInfo->Recordset());
    info->UpdateTotals();
    QApplication::restoreOverrideCursor();
    info->Run();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void frmBloc::showMap()
{
    if (!m_hasBlock) return;
    db::Recordset row = DataControl->Recordset();
    const Variant latlng = row(QStringLiteral("latlng")).Value();
    if (latlng.isNull()) return;
    const std::vector<web::MapPoint> points{
        {latlng, web::MapPointIconBloc, row(QStringLiteral("BLOC")).Value(), row(QStringLiteral("Comment")).Value()}};
    QString error;
    if (!web::WriteMapPoints(web::MapPointsText(points, web::MapPointsForm::C), &error)) {
        ui::FormMsgBox(this, error, vbCritical, QStringLiteral("Localizare"));
        return;
    }
    ui::LetEventsRun();
    ui::SharedForm<masterdata::frmGPSWebKit>()->Run();
}

bool frmBloc::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtFind && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            msGrid->setFocus();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

void frmBloc::Form_Unload()
{
    for (ui::DataControl* c : {DataControl, DataMicro, DataControlInfo}) {
        db::Recordset rs = c->Recordset();
        c->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::disconnections
