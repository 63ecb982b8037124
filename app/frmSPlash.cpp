#include "app/frmSPlash.h"

#include "app/modGlobals.h"

#include <QApplication>
#include <QLabel>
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
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 300);
    setStyleSheet(QStringLiteral(
        "frmSPlash { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b5797, stop:1 #1b3a6b); }"
        "QLabel { color: white; }"));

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
    l->addStretch(1);
    l->addWidget(lblInformatii);
    l->addWidget(notice);
}

void frmSPlash::AfiseazaInfo(const QString& Mesaj)
{
    lblInformatii->setText(Mesaj);
    repaint();
    QApplication::processEvents();
}

frmSPlash* SplashWindow() { return g_splash.data(); }

frmSPlash* ShowSplash()
{
    if (!g_splash) g_splash = new frmSPlash;
    if (QScreen* s = QApplication::primaryScreen())
        g_splash->move(s->availableGeometry().center() - g_splash->rect().center());
    g_splash->show();
    QApplication::processEvents();
    return g_splash.data();
}

void CloseSplash()
{
    if (g_splash) g_splash->close();
}

} // namespace kalvor
