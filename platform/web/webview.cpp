#include "platform/web/webview.h"

#include "platform/sys/winpath.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/mdihost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QOpenGLWidget>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <memory>
#include <unistd.h>

namespace kalvor::web {

namespace {
// The engine reads its flags when the first view starts it.
void noSandboxForRoot()
{
    if (::geteuid() != 0) return;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--no-sandbox")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
}
} // namespace

void PrepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    noSandboxForRoot();
    // The browser draws through OpenGL, and Qt makes a window that was made
    // without it anew when the first browser lands in it: a new native window
    // that forgets its place and its maximised state. The main window is made
    // ready for one from the start by a hidden OpenGL child, where the
    // platform shows OpenGL at all: elsewhere (offscreen, minimal, VNC) the
    // browser draws without it, and such a child ends the program at the
    // window's first paint.
    ui::MdiHost::SetPreparer([](ui::MdiHost* host) {
        if (!PlatformDrawsOpenGL()) return;
        auto* ready = new QOpenGLWidget(host);
        ready->setObjectName(QStringLiteral("webReady"));
        ready->setAttribute(Qt::WA_DontShowOnScreen);
        ready->hide();
    });
}

bool PlatformDrawsOpenGL()
{
    // Qt's OpenGL widgets reach the screen through the platform's RHI: the
    // offscreen platform says it has OpenGL, yet cannot show them.
    const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    return platform && platform->hasCapability(QPlatformIntegration::OpenGL) &&
           platform->hasCapability(QPlatformIntegration::RhiBasedRendering);
}

QUrl LocalUrl(const QString& target)
{
    const QUrl url(target);
    // "C:\..." parses as a URL with the scheme "c": only real schemes count.
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(QFileInfo(sys::MapPath(target)).absoluteFilePath());
}

WebView::WebView(QWidget* parent) : QWidget(parent)
{
    m_channel = new QWebChannel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebView::~WebView() = default;

QWebEngineView* WebView::view()
{
    if (m_view) return m_view;
    noSandboxForRoot();
    m_view = new QWebEngineView(this);
    layout()->addWidget(m_view);
    if (isVisible()) m_view->show();
    setFocusProxy(m_view);
    QWebEngineSettings* settings = m_view->settings();
    // The map page reads its data files beside it; it reaches nothing outside.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    if (!m_language.isEmpty()) m_view->page()->profile()->setHttpAcceptLanguage(m_language);
    m_view->page()->setWebChannel(m_channel);
    connect(m_view, &QWebEngineView::loadStarted, this, [this] { m_loaded = false; });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_loaded = ok;
        Q_EMIT LoadFinished(ok);
    });
    return m_view;
}

void WebView::SetLanguage(const QString& language)
{
    m_language = language;
    if (m_view) m_view->page()->profile()->setHttpAcceptLanguage(language);
}

void WebView::Navigate(const QString& target)
{
    m_loaded = false;
    view()->load(LocalUrl(target));
}

QUrl WebView::Url() const
{
    return m_view ? m_view->url() : QUrl();
}

bool WebView::WaitForLoad(int milliseconds)
{
    if (m_loaded) return true;
    ui::WaitLoop wait;
    const auto done = connect(this, &WebView::LoadFinished, this, [&wait] { wait.Quit(); });
    const bool finished = wait.Run(milliseconds);
    disconnect(done);
    return finished && m_loaded;
}

void WebView::RunScript(const QString& script, std::function<void(const QVariant&)> answer)
{
    if (answer)
        view()->page()->runJavaScript(script, [answer = std::move(answer)](const QVariant& v) { answer(v); });
    else
        view()->page()->runJavaScript(script);
}

QVariant WebView::CallScript(const QString& script, int milliseconds, bool* ok)
{
    // The answer arrives later through the event loop; the shared state
    // outlives this call in case it comes after the time is up.
    struct Pending {
        QVariant value;
        bool arrived = false;
        ui::WaitLoop loop;
    };
    auto pending = std::make_shared<Pending>();
    std::weak_ptr<Pending> weak = pending;
    view()->page()->runJavaScript(script, [weak](const QVariant& v) {
        if (auto p = weak.lock()) {
            p->value = v;
            p->arrived = true;
            p->loop.Quit();
        }
    });
    if (!pending->arrived) pending->loop.Run(milliseconds);
    if (ok) *ok = pending->arrived;
    return pending->value;
}

void WebView::ExposeObject(const QString& name, QObject* object)
{
    m_channel->registerObject(name, object);
}

QImage WebView::Capture()
{
    return (m_view ? static_cast<QWidget*>(m_view) : this)->grab().toImage();
}

} // namespace kalvor::web
