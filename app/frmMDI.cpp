#include "app/frmMDI.h"

#include "app/HTMLHelp.h"
#include "app/RibbonDispatcher.h"
#include "app/frmLogin.h"
#include "app/frmPaneInfo.h"
#include "app/frmSPlash.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modUtil.h"
#include "app/ribbonLayout.h"
#include "app/themes.h"
#include "platform/db/recordset.h"
#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/objectkind.h"
#include "platform/ui/ribbon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace kalvor {
namespace {
QPointer<frmMDI> g_main;

// Beside the pane and under the ribbon, the work area at this size holds the
// program's largest child windows whole (the widest, the balances, is 16995
// twips; the tallest, the coefficients, 9825). On a smaller screen the work
// area scrolls to them.
constexpr QSize kDesignedSize(1344, 860);

QString localDbPath() { return sys::ProgramFolder() + QStringLiteral("\\BazeDate\\DB.mdb"); }
} // namespace

frmMDI* MainWindow() { return g_main.data(); }

frmMDI::frmMDI()
{
    g_main = this;
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("Kalvor"));
    // Sized before the login centres itself in it.
    fitToScreen();
    // The users check and the login belong to the window's creation: the
    // user meets them before the window appears, not after.
    CheckUsers();

    m_ribbon = new ui::Ribbon(QStringLiteral("The Ribbon"), this);
    setMenuWidget(m_ribbon);
    try {
        LoadRibbonIcons(m_ribbon);
    } catch (const std::exception&) {
        // Without the icon library the ribbon still works, with captions only.
    }
    BuildRibbon(m_ribbon);
    m_commands = new RibbonDispatcher(this, m_ribbon);
    m_commands->setRightsLookup([](int n) -> Variant { return UserRight(n); });
    m_commands->setOnlineFlags({SqlServerOnline, DbfServerOnline});
    m_commands->setHelpHandler([this] { ShowHelpContents(m_help); });
    setWindowIcon(m_ribbon->icon(1200).isNull() ? QIcon(QStringLiteral(":/kalvor/splash.svg"))
                                                : m_ribbon->icon(1200));

    SetupStatusBar();
    SetupInfoPane();
    AddRibbonKeyBindings(m_ribbon);
    m_ribbon->executeCommand(2896);
    CloseSplash();
    m_ribbon->setMinimized(ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("RibonMinimizat")) ==
                           QStringLiteral("Da"));
    qApp->installEventFilter(this);
}

frmMDI::~frmMDI()
{
    qApp->removeEventFilter(this);
}

void frmMDI::CheckButton(int nButton, int nButton2) { m_commands->CheckButton(nButton, nButton2); }

QString frmMDI::statusText() const { return m_computer ? m_computer->text() : QString(); }

void frmMDI::SetupStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setVisible(true);
    const QString name = ComputerName();
    m_computer = new QLabel(name + QStringLiteral(" [") + HostToIP(name) + u']', bar);
    m_computer->setObjectName(QStringLiteral("panouCalculator"));
    bar->addWidget(m_computer, 1);
    auto indicator = [bar](const QString& text, int id) {
        auto* l = new QLabel(text, bar);
        l->setObjectName(QStringLiteral("indicator%1").arg(id));
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(44);
        bar->addPermanentWidget(l);
        return l;
    };
    m_caps = indicator(QStringLiteral("CAPS"), 59137);
    m_num = indicator(QStringLiteral("NUM"), 59138);
    m_scroll = indicator(QStringLiteral("SCRL"), 59139);
    updateIndicators();
}

void frmMDI::updateIndicators()
{
    auto paint = [](QLabel* l, bool on) { l->setEnabled(on); };
    paint(m_caps, m_capsOn);
    paint(m_num, m_numOn);
    paint(m_scroll, m_scrollOn);
}

bool frmMDI::eventFilter(QObject* watched, QEvent* e)
{
    // The lock keys cannot be asked of every windowing system; their presses
    // inside the program toggle the indicators.
    const QWidget* to = e->type() == QEvent::KeyPress ? ui::AsWidget(watched) : nullptr;
    if (to && !static_cast<QKeyEvent*>(e)->isAutoRepeat() && to->window() == QApplication::activeWindow()) {
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_CapsLock: m_capsOn = !m_capsOn; updateIndicators(); break;
        case Qt::Key_NumLock: m_numOn = !m_numOn; updateIndicators(); break;
        case Qt::Key_ScrollLock: m_scrollOn = !m_scrollOn; updateIndicators(); break;
        default: break;
        }
    }
    return ui::MdiHost::eventFilter(watched, e);
}

void frmMDI::SetupInfoPane()
{
    m_dock = new QDockWidget(QStringLiteral("Info"), this);
    m_dock->setObjectName(QStringLiteral("Info"));
    m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_dock->setWindowIcon(m_ribbon->icon(InfoPaneIcon));
    m_pane = new frmPaneInfo(m_dock);
    m_pane->setThemeColor(CurrentThemeColor());
    m_dock->setWidget(m_pane);
    m_dock->setMinimumWidth(168);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);
}

void frmMDI::CheckUsers()
{
    const QString path = localDbPath();
    const QString restart = u'\n' + path + u'\n' + QStringLiteral(" si reporniti programul.");
    if (!TableQueryExists(path, QStringLiteral("Utilizatori"), LocalDbConnect())) {
        CloseSplash();
        MsgBox(QStringLiteral("Nu exista tabela de utilizatori. Stergeti fisierul :") + restart,
               vbInformation, QStringLiteral("Eroare"));
        return;
    }
    Variant name, pass;
    bool any = false;
    try {
        db::Recordset rs =
            LocalDb.OpenRecordset(QStringLiteral("SELECT Denumire, parola FROM Utilizatori"), db::dbOpenSnapshot);
        if (!rs.IsEOF()) {
            any = true;
            name = rs(QStringLiteral("Denumire")).Value();
            pass = rs(QStringLiteral("parola")).Value();
        }
        rs.Close();
    } catch (const std::exception&) {
        any = false;
    }
    if (!any) {
        CloseSplash();
        MsgBox(QStringLiteral("Nu exista nici un utilizator in baza de date. Stergeti fisierul :") + restart,
               vbInformation, QStringLiteral("Eroare"));
        return;
    }
    auto emptyText = [](const Variant& v) {
        return v.type() == VarType::String && v.stringValue().isEmpty();
    };
    if (emptyText(name) && emptyText(pass)) {
        Get_User(QString(), QString());
        ui::LetEventsRun();
        return;
    }
    ui::SharedForm<frmLogin>()->Run();
    ui::LetEventsRun();
}

void frmMDI::fitToScreen()
{
    const QScreen* s = screen();
    if (!s || isMaximized() || isFullScreen()) return;
    const QRect free = s->availableGeometry();
    // The frame's margins are known once the windowing system framed the
    // window; until then they count as none.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                           outer.bottom() - inner.bottom());
    resize(kDesignedSize.boundedTo(free.size().shrunkBy(margins)));
    if (!isVisible()) return; // the window system places it as it shows
    // A frame that reaches beyond the free area is moved inside it.
    const QSize whole = size().grownBy(margins);
    const QPoint at(std::max(free.left(), std::min(outer.left(), free.right() + 1 - whole.width())),
                    std::max(free.top(), std::min(outer.top(), free.bottom() + 1 - whole.height())));
    if (at != outer.topLeft()) move(at);
}

void frmMDI::moveEvent(QMoveEvent* e)
{
    ui::MdiHost::moveEvent(e);
    // A window manager frames the window after it showed: the first time
    // the frame has a size, the window is fitted again with it.
    if (m_shown && !m_frameKnown && frameGeometry() != geometry()) {
        m_frameKnown = true;
        fitToScreen();
    }
}

void frmMDI::showEvent(QShowEvent* e)
{
    ui::MdiHost::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    m_frameKnown = frameGeometry() != geometry();
    fitToScreen();
    // A form loaded during creation (the login) was centred before the work
    // area had its size.
    for (QWidget* w : childForms())
        if (auto* f = qobject_cast<ui::KalvorForm*>(w); f && f->isLoaded())
            ui::SizeAndCenterForm(f->designWidth(), f->designHeight(), f, this);
}

void frmMDI::closeEvent(QCloseEvent* e)
{
    // The other forms go first, while the databases are open: what a form
    // writes as it unloads is written, and no window paints or looks anything
    // up over a closed database.
    if (!UnloadForms()) {
        // A form busy with a run of its own (a check under way) has stopped
        // it and goes once the run returns; the closing goes on then.
        e->ignore();
        QTimer::singleShot(50, this, [this] { close(); });
        return;
    }
    if (m_dock) m_dock->close();
    CloseProgramDatabases();
    e->accept();
    // The close button ends the program as "Iesire" does, whichever window
    // of its own another part of the program left open.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

bool frmMDI::UnloadForms()
{
    // The most recently opened first; none of the others is activated again
    // on the way (its activation would read its data anew, boxes included).
    const QSignalBlocker quiet(mdiArea());
    const QList<QMdiSubWindow*> subs = mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (QWidget* w = (*it)->widget()) w->setAttribute(Qt::WA_DeleteOnClose);
        (*it)->close();
    }
    for (QMdiSubWindow* s : mdiArea()->subWindowList())
        if (s->isVisible()) return false;
    return true;
}

} // namespace kalvor
