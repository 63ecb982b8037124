#include "technical/frmLocalizare.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/report/report.h"
#include "platform/sys/codepage.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "platform/web/mappoints.h"
#include "platform/web/webview.h"
#include "technical/mapimage.h"
#include "technical/maplines.h"
#include "technical/rapHarta.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace kalvor::technical
{

namespace
{

const QString kForm = QStringLiteral("frmLocalizare");
const QString kTitle = QStringLiteral("Localizare");
constexpr int kNameColumn = 2;

QString BmpPath()
{
    return sys::ProgramFolder() + QStringLiteral("\\hartaAvarie.bmp");
}

db::Recordset ServerSnapshot(const QString& sql, bool passThrough)
{
    return SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, passThrough ? db::dbSQLPassThrough : 0);
}

// The procedure's rows of one table for the plant.
db::Recordset Localizare(const char* table, const char* field, const QString& code)
{
    return ServerSnapshot(QStringLiteral("EXEC procLocalizare ") + QStringLiteral("@numeDataBase=") +
                              QString::fromLatin1(table) + u',' + QStringLiteral("@numeCamp=") +
                              QString::fromLatin1(field) + u',' + QStringLiteral("@CodPT=") + code,
                          true);
}

} // namespace

frmLocalizare::frmLocalizare() : KalvorForm(16590, 9585)
{
    setObjectName(kForm);
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/map.svg")));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    QStyle* s = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ctToolBar1->AddButton(QStringLiteral("Blocuri"), QStringLiteral("Vizualizare rblocuri arondate"),
                          s->standardIcon(QStyle::SP_FileDialogListView));
    ctToolBar1->AddButton(QStringLiteral("Retele"), QStringLiteral("Vizualizare retele PT/CT"),
                          s->standardIcon(QStyle::SP_DriveNetIcon));
    ctToolBar1->AddButton(QStringLiteral("Imprima"), QStringLiteral("Imprima imaginea"),
                          QIcon(QStringLiteral(":/kalvor/icons/pdf.svg")));
    ctToolBar1->SetButtonPressed(btnBlocuri, false); // a two-state button

    ctFrame1 = new QGroupBox(this);
    ctFrame1->setObjectName(QStringLiteral("ctFrame1"));
    lblFind = new QLabel(QStringLiteral("Cauta un PT/CT..."), ctFrame1);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    txtFind = new QLineEdit(ctFrame1);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    lblFind->setBuddy(txtFind);
    msGrid = new ui::DataGrid(ctFrame1);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetDataSource(DataControl);
    auto* list = new QVBoxLayout(ctFrame1);
    list->setContentsMargins(4, 4, 4, 4);
    list->addWidget(lblFind);
    list->addWidget(txtFind);
    list->addWidget(msGrid, 1);
    ctFrame1->setFixedWidth(Px(3400));

    ctFrame2 = new QGroupBox(this);
    ctFrame2->setObjectName(QStringLiteral("ctFrame2"));
    SBrowser1 = new web::WebView(ctFrame2);
    SBrowser1->setObjectName(QStringLiteral("SBrowser1"));
    lblFaraPozitie = new QLabel(ctFrame2);
    lblFaraPozitie->setObjectName(QStringLiteral("lblFaraPozitie"));
    lblFaraPozitie->setAlignment(Qt::AlignCenter);
    lblFaraPozitie->setWordWrap(true);
    lblFaraPozitie->hide();
    auto* map = new QVBoxLayout(ctFrame2);
    map->setContentsMargins(2, 2, 2, 2);
    map->addWidget(SBrowser1);
    map->addWidget(lblFaraPozitie);
    // The page reaches Retele, Blocuri and ClickMarkerEvent under this name.
    SBrowser1->ExposeObject(QStringLiteral("harta"), new LocalizareBridge(this));

    auto* body = new QHBoxLayout;
    body->addWidget(ctFrame1);
    body->addWidget(ctFrame2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(ctToolBar1);
    layout->addLayout(body, 1);

    m_find = new ui::FindBox(txtFind, msGrid, kNameColumn);
    connect(txtFind, &QLineEdit::returnPressed, msGrid, [this] { msGrid->setFocus(); });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmLocalizare::listLoaded);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmLocalizare::rowChanged);
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmLocalizare::ToolbarClick);
}

void frmLocalizare::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;"));
    listLoaded(); // empty until the list is read
    QString failure;
    if (SqlDb.IsNothing()) {
        failure = QStringLiteral("Serverul SQL nu este conectat.");
    } else {
        try {
            DataControl->SetRecordset(
                ServerSnapshot(QStringLiteral("SELECT * FROM JetNomenclatoare...Nomptct ORDER BY Denumire"), true));
        } catch (const VbError& e) {
            failure = masterdata::ServerFailure(e);
        }
    }
    if (!failure.isEmpty())
        MsgBox(QStringLiteral("Lista PT/CT nu poate fi citita:\n") + failure, vbExclamation, kTitle);
    ui::LetEventsRun();
}

void frmLocalizare::listLoaded()
{
    masterdata::ShowFindBoxState(lblFind, txtFind, DataControl->HasCurrentRecord());
    msGrid->SetRedraw(false);
    for (int c = 1; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, c != kNameColumn);
    msGrid->SetExtendLastCol(true);
    msGrid->SetRedraw(true);
}

void frmLocalizare::rowChanged()
{
    // A new row does what button 1 does.
    if (DataControl->HasCurrentRecord()) ToolbarClick(btnBlocuri);
}

void frmLocalizare::ToolbarClick(int button)
{
    switch (button) {
    case btnBlocuri:
        if (ctToolBar1->Button(btnBlocuri)->isChecked())
            ui::Trap(kForm, QStringLiteral("ShowPTCTMap"), [this] { ShowPTCTMap(); });
        break;
    case btnImprima:
        ui::Trap(kForm, QStringLiteral("Imprima"), [this] { print(); });
        break;
    default:
        break;
    }
}

QString frmLocalizare::currentField(const QString& name) const
{
    if (!DataControl->HasCurrentRecord()) return {};
    const Variant v = DataControl->Recordset()(name).Value();
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

QString frmLocalizare::currentCode() const
{
    if (!DataControl->HasCurrentRecord()) return {};
    const Variant v = DataControl->Recordset()(QStringLiteral("cod")).Value();
    // A number, so the statements can take it as it is.
    return v.isNull() || v.isEmpty() ? QString() : QString::number(CLng(v));
}

void frmLocalizare::ShowPTCTMap()
{
    const QString code = currentCode();
    if (code.isEmpty() || SqlDb.IsNothing()) return;
    std::vector<web::MapPoint> points;
    db::Recordset plant = ServerSnapshot(QStringLiteral("SELECT * FROM nomptct WHERE nomptct.cod=") + code, false);
    if (plant.IsEOF() || plant(QStringLiteral("latlng")).Value().isNull()) {
        plant.Close();
        // No file is written and the page stays as it was, but the map of
        // the PT/CT shown before is not left under this one's name.
        showMap(false);
        return;
    }
    points.push_back({plant(QStringLiteral("latlng")).Value(), web::MapPointIconPTCT,
                      plant(QStringLiteral("Denumire")).Value(), plant(QStringLiteral("adresa")).Value()});
    plant.Close();
    db::Recordset blocks = ServerSnapshot(QStringLiteral("SELECT * FROM nombloc WHERE nombloc.cod_pt=") + code, false);
    for (; !blocks.IsEOF(); blocks.MoveNext())
        points.push_back({blocks(QStringLiteral("latlng")).Value(), web::MapPointIconBloc,
                          blocks(QStringLiteral("BLOC")).Value(), blocks(QStringLiteral("Comment")).Value()});
    blocks.Close();
    QString error;
    if (!web::WriteMapPoints(web::MapPointsText(points, web::MapPointsForm::C), &error)) {
        ReportError(kForm, QStringLiteral("ShowPTCTMap"), 75, error);
        return;
    }
    showMap(true);
    ui::LetEventsRun();
    SBrowser1->SetLanguage(QStringLiteral("en-US"));
    SBrowser1->Navigate(sys::ProgramFolder() + QStringLiteral("/Resurse/map.html"));
}

void frmLocalizare::showMap(bool placed)
{
    if (!placed)
        lblFaraPozitie->setText(currentField(QStringLiteral("Denumire")) +
                                QStringLiteral(" nu are pozitie pe harta."));
    lblFaraPozitie->setVisible(!placed);
    SBrowser1->setVisible(placed);
}

bool frmLocalizare::Retele()
{
    ui::WaitCursor wait;
    bool result = false;
    const QString code = currentCode();
    if (code.isEmpty() || SqlDb.IsNothing()) return false;
    ui::Trap(kForm, QStringLiteral("Retele"), [&] {
        db::Recordset rs = Localizare("etape", "cod", code);
        ui::LetEventsRun();
        if (!rs.IsEOF()) {
            ReportTitle = currentField(QStringLiteral("Denumire"));
            std::vector<NetworkLine> lines;
            for (; !rs.IsEOF(); rs.MoveNext())
                lines.push_back({rs(QStringLiteral("ReteaColor")).Value(), rs(QStringLiteral("ReteaInfo")).Value(),
                                 rs(QStringLiteral("Retea")).Value()});
            QString error;
            if (web::WriteWholeFile(NetworkLinesPath(), sys::Encode(NetworkLinesText(lines), sys::CodePage::Cp1250),
                                    &error))
                result = true;
            else
                ReportError(kForm, QStringLiteral("Retele"), 75, error);
            ui::LetEventsRun();
        }
        rs.Close();
    });
    return result;
}

bool frmLocalizare::Blocuri()
{
    ui::WaitCursor wait;
    bool result = false;
    const QString code = currentCode();
    if (code.isEmpty() || SqlDb.IsNothing()) return false;
    ui::Trap(kForm, QStringLiteral("Blocuri"), [&] {
        // The plant comes last; with no position it stays out of the file.
        web::MapPoint plantPoint{Variant::Null(), web::MapPointIconPTCT, {}, {}};
        db::Recordset own = Localizare("nomRetele", "cod", code);
        ui::LetEventsRun();
        if (!own.IsEOF() && !own(QStringLiteral("latlng")).Value().isNull()) {
            ReportTitle = currentField(QStringLiteral("Denumire"));
            const Variant address = DataControl->Recordset()(QStringLiteral("adresa")).Value();
            const Variant info = address.isNull() ? own(QStringLiteral("Comment")).Value() : address;
            plantPoint = {own(QStringLiteral("latlng")).Value(), web::MapPointIconPTCT,
                          own(QStringLiteral("Denumire")).Value(), info.isNull() ? Variant(QString()) : info};
        }
        own.Close();
        db::Recordset blocks = Localizare("nombloc", "cod_pt", code);
        ui::LetEventsRun();
        if (!blocks.IsEOF()) {
            std::vector<web::MapPoint> points;
            for (; !blocks.IsEOF(); blocks.MoveNext())
                points.push_back({blocks(QStringLiteral("latlng")).Value(), web::MapPointIconBloc,
                                  blocks(QStringLiteral("BLOC")).Value(), blocks(QStringLiteral("Comment")).Value()});
            points.push_back(plantPoint);
            QString error;
            if (web::WriteMapPoints(web::MapPointsText(points, web::MapPointsForm::B), &error))
                result = true;
            else
                ReportError(kForm, QStringLiteral("Blocuri"), 75, error);
            ui::LetEventsRun();
        }
        blocks.Close();
    });
    return result;
}

void frmLocalizare::ClickMarkerEvent(double, double) {}

void frmLocalizare::print()
{
    // The print is titled by the PT/CT it shows, whatever ran before it.
    ReportTitle = currentField(QStringLiteral("Denumire"));
    // The view's size in twips, back to whole pixels (halves to even).
    const double tpp = ui::TwipsPerPixel;
    // What stands in the map's place is what prints: no earlier map under
    // this PT/CT's name.
    QWidget* shown = SBrowser1->isVisible() ? static_cast<QWidget*>(SBrowser1) : lblFaraPozitie;
    const int width = int(std::nearbyint(shown->width() * tpp / tpp));
    const int height = int(std::nearbyint(shown->height() * tpp / tpp));
    const QImage shot =
        (shown == SBrowser1 ? SBrowser1->Capture() : lblFaraPozitie->grab().toImage()).copy(0, 0, width, height);
    QByteArray bmp;
    if (!shot.isNull()) {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        shot.save(&buffer, "BMP");
    }
    QString error;
    if (bmp.isEmpty()) {
        MsgBox(QStringLiteral("Harta nu poate fi capturata."), vbExclamation, kTitle);
        return;
    }
    if (!web::WriteWholeFile(BmpPath(), bmp, &error)) {
        ReportError(kForm, QStringLiteral("Imprima"), 75, error);
        return;
    }
    const bool converted = ConvertMapToJpeg();
    QFile::remove(sys::MapPath(BmpPath()));
    ui::LetEventsRun();
    // An earlier map would print under this PT/CT's name.
    if (!converted) return;
    rapHartaRetea& r = RapHartaRetea();
    SetupReportToolbar(r, report::ZoomWholePage);
    r.show();
}

bool frmLocalizare::ConvertMapToJpeg()
{
    QFile bmp(sys::MapPath(BmpPath()));
    QByteArray source;
    if (bmp.open(QIODevice::ReadOnly)) source = bmp.readAll();
    QByteArray jpeg;
    if (!ResizeImageToJpeg(source, jpeg, 900, 100)) {
        MsgBox(QStringLiteral("Error!"), vbOKOnly);
        return false;
    }
    QString error;
    if (!web::WriteWholeFile(MapPicturePath(), jpeg, &error)) {
        ReportError(kForm, QStringLiteral("ConvertMapToJpeg"), 75, error);
        return false;
    }
    return true;
}

bool frmLocalizare::QueryUnload()
{
    db::Recordset rs = DataControl->Recordset();
    DataControl->SetRecordset({});
    if (rs) rs.Close();
    return true;
}

} // namespace kalvor::technical
