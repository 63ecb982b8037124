/*
 * Shows one start-up window that reports progress while the program's own code keeps the event
 * loop busy. ShowSplash creates or reuses the window held in g_splash, callers send lines through
 * AfiseazaInfo, and CloseSplash closes it. Closing also destroys the window, and the guarded
 * pointer then turns null by itself, so SplashWindow callers must expect null.
 */
#include "app/frmSPlash.h"

#include "app/modGlobals.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace kalvor {
namespace {
QPointer<frmSPlash> g_splash;
}

frmSPlash::frmSPlash()
{
    setObjectName(QStringLiteral("frmSPlash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Nobody deletes the window by hand; g_splash relies on this.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 300);
    // The labels are light: the dark ground under them is painted by the
    // window itself (paintEvent), whatever style sheets are about.
    setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(QIcon(QStringLiteral(":/kalvor/splash.svg")).pixmap(96, 96));
    lblAppName = new QLabel(QStringLiteral("Kalvor"), this);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    lblAppName->setStyleSheet(QStringLiteral("font-size: 30pt; font-weight: bold;"));
    lblAppVersion = new QLabel(AppVersion, this);
    lblAppVersion->setObjectName(QStringLiteral("lblAppVersion"));
    lblAppVersion->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    lblInformatii = new QLabel(this);
    lblInformatii->setObjectName(QStringLiteral("lblInformatii"));
    auto* notice = new QLabel(QStringLiteral("Sistem de gestiune pentru furnizorul de energie termica"), this);
    notice->setStyleSheet(QStringLiteral("font-size: 8pt; color: #c8d6ee;"));

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(28, 24, 28, 16);
    l->addWidget(picture);
    l->addWidget(lblAppName);
    l->addWidget(lblAppVersion);
    // The stretch takes the spare height, which keeps the progress line and the notice at the
    // bottom.
    l->addStretch(1);
    l->addWidget(lblInformatii);
    l->addWidget(notice);
}

void frmSPlash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor(0x2b, 0x57, 0x97));
    ground.setColorAt(1, QColor(0x1b, 0x3a, 0x6b));
    p.fillRect(rect(), ground);
    p.setPen(QColor(0x14, 0x2c, 0x52));
    // One pixel less each way, because a one-pixel outline is drawn on the far edge and would fall
    // outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSPlash::AfiseazaInfo(const QString& Mesaj)
{
    lblInformatii->setText(Mesaj);
    // Setting the text merely schedules painting, so the window is painted at once here, before
    // the caller goes on with its work.
    repaint();
    ui::LetEventsRun();
}

frmSPlash* SplashWindow() { return g_splash.data(); }

frmSPlash* ShowSplash()
{
    if (!g_splash) g_splash = new frmSPlash;
    // Without a screen the window stays where it is. On a free area of 1920 by 1040 at the origin
    // it goes to (959 - 259, 519 - 149) = (700, 370).
    if (QScreen* s = QApplication::primaryScreen())
        g_splash->move(s->availableGeometry().center() - g_splash->rect().center());
    g_splash->show();
    ui::LetEventsRun();
    return g_splash.data();
}

void CloseSplash()
{
    if (g_splash) g_splash->close();
}

} // namespace kalvor
