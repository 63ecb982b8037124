#include "technical/frmIpCam.h"

#include "app/modGlobals.h"
#include "platform/db/engine.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "technical/formparts.h"
#include "technical/streamview.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace kalvor::technical
{

namespace
{

const QString kForm = QStringLiteral("frmIpCam");
constexpr int kNameColumn = 1;
const QColor kBarColour(0, 0, 128);

// White text on the bar's blue. The main window's themes colour every
// label in the work area dark through their style sheet, which outweighs a
// palette: the bar says its colours in a style sheet of its own.
void PaintOnBar(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kBarColour);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    const QString blue = kBarColour.name();
    w->setStyleSheet(QStringLiteral("#%1 { background-color: %2; color: white; } "
                                    "QLabel { color: white; background-color: %2; }")
                         .arg(w->objectName(), blue));
}

db::Recordset ServerSnapshot(const QString& sql)
{
    return SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
}

} // namespace

frmIpCam::frmIpCam() : KalvorForm(15375, 5355)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Camere de supraveghere"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/cameras.svg")));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataCam = new ui::DataControl(this);
    DataCam->setObjectName(QStringLiteral("DataCam"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("fraPTCT"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(0, 0, Px(2475), Px(4845));
    lblTitlu = new QLabel(QStringLiteral(" Selecteaza un PT / CT "), panel);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    PaintOnBar(lblTitlu);
    lblTitlu->setGeometry(Px(30), Px(30), Px(2415), Px(300));
    imgCamera = new QLabel(panel);
    imgCamera->setObjectName(QStringLiteral("imgCamera"));
    imgCamera->setPixmap(windowIcon().pixmap(Px(480), Px(480)));
    imgCamera->setGeometry(Px(90), Px(360), Px(480), Px(480));
    txtFind = new QLineEdit(panel);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    txtFind->setGeometry(Px(660), Px(420), Px(1755), Px(285));
    grid = new ui::DataGrid(panel);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetDataSource(DataControl);
    grid->setGeometry(Px(60), Px(930), Px(2355), Px(3855));

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("fraMesaj"));
    PaintOnBar(bar);
    bar->setGeometry(Px(2520), 0, Px(12735), Px(540));
    for (int i = 0; i < 2; ++i) {
        lblMesaj[i] = new QLabel(bar);
        lblMesaj[i]->setObjectName(QStringLiteral("lblMesaj_%1").arg(i));
        lblMesaj[i]->setGeometry(Px(60 + 6390 * i), Px(120), Px(6225), Px(300));
    }
    axRtspClient1 = new StreamView(this);
    axRtspClient1->setObjectName(QStringLiteral("axRtspClient1"));
    axRtspClient1->setGeometry(Px(2520), Px(570), Px(6345), Px(4275));
    axRtspClient2 = new StreamView(this);
    axRtspClient2->setObjectName(QStringLiteral("axRtspClient2"));
    axRtspClient2->setGeometry(Px(8910), Px(570), Px(6345), Px(4275));

    m_find = new ui::FindBox(txtFind, grid, kNameColumn);
    connect(txtFind, &QLineEdit::returnPressed, this, &frmIpCam::openCameras);
    grid->installEventFilter(this);
    connect(grid, &ui::DataGrid::DblClick, this, &frmIpCam::openCameras);
    connect(grid, &ui::DataGrid::AfterDataRefresh, this, &frmIpCam::listLoaded);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmIpCam::rowChanged);
}

QString frmIpCam::StreamAddress(const Variant& user, const Variant& password, const Variant& address,
                                const Variant& port, const Variant& rest)
{
    return QStringLiteral("http://") + ValueText(user) + u':' + ValueText(password) + u'@' + ValueText(address) +
           u':' + ValueText(port) + ValueText(rest);
}

void frmIpCam::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;"));
    DataCam->SetConnect(QStringLiteral("Access 2000;"));
    // Without the server, or when it refuses the list, the list stays empty.
    if (SqlDb.IsNothing()) return;
    ui::Trap(kForm, QStringLiteral("Form_Load"), [this] {
        DataControl->SetRecordset(
            ServerSnapshot(QStringLiteral("SELECT DISTINCT Ipcam.COD,Ipcam.denumire FROM Ipcam ORDER BY Ipcam.denumire")));
    });
    ui::LetEventsRun();
}

void frmIpCam::listLoaded()
{
    grid->SetRedraw(false);
    if (grid->Cols() > kNameColumn) {
        grid->SetColHidden(0, true);
        grid->SetColWidth(kNameColumn, 2300);
    }
    grid->SetRedraw(true);
    rowChanged(); // the list comes standing on its first site
}

QString frmIpCam::currentField(const QString& name) const
{
    return DataControl->HasCurrentRecord() ? ValueText(DataControl->Recordset()(name).Value()) : QString();
}

void frmIpCam::rowChanged()
{
    lblMesaj[0]->setText(currentField(QStringLiteral("Denumire")));
}

void frmIpCam::openCameras()
{
    if (!DataControl->HasCurrentRecord() || SqlDb.IsNothing()) return;
    const Variant code = DataControl->Recordset()(QStringLiteral("COD")).Value();
    if (code.isNull() || code.isEmpty()) return;
    const QString site = currentField(QStringLiteral("Denumire"));
    ui::WaitCursor wait;
    ui::Trap(kForm, QStringLiteral("grid_DblClick"), [&] {
        CloseRecordsets({DataCam});
        // The code as a number: nothing of the list's text reaches the call.
        DataCam->SetRecordset(ServerSnapshot(QStringLiteral("EXEC procIPCam ") + QStringLiteral("@Cod=") +
                                             QString::number(CLng(code))));
        ui::LetEventsRun();
        db::Recordset cams = DataCam->Recordset();
        const std::array<StreamView*, 2> views{axRtspClient1, axRtspClient2};
        int shown = 0;
        if (!cams.IsEOF()) {
            cams.MoveLast();
            cams.MoveFirst();
            for (; shown < 2 && !cams.IsEOF(); ++shown) {
                const auto field = [&](const char* name) { return cams(QString::fromLatin1(name)).Value(); };
                StreamView* view = views[std::size_t(shown)];
                view->SetName(ValueText(field("NumeCamera")));
                view->Stop();
                view->SetMode(ValueText(field("Mod")));
                view->Open(StreamAddress(field("Utilizator"), field("parola"), field("AdresaIP"), field("port"),
                                         field("sirconectare")));
                lblMesaj[std::size_t(shown)]->setText(site + QStringLiteral(" - ") + ValueText(field("NumeCamera")));
                cams.MoveNext();
            }
        }
        // A view without a camera of this site keeps nothing of the last one.
        for (int i = shown; i < 2; ++i) {
            views[std::size_t(i)]->Stop();
            views[std::size_t(i)]->SetName({});
            lblMesaj[std::size_t(i)]->clear();
        }
        if (shown == 0) lblMesaj[0]->setText(site + QStringLiteral(" - nu are camere de supraveghere"));
    });
}

bool frmIpCam::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == grid && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            openCameras();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

bool frmIpCam::QueryUnload()
{
    // Stopping aborts at once; letting events run here could delete the
    // window under its own closing.
    axRtspClient1->Stop();
    axRtspClient2->Stop();
    CloseRecordsets({DataControl, DataCam});
    return true;
}

} // namespace kalvor::technical
