// The browser of the map windows, over Qt WebEngine: opens a local page,
// calls the page's script functions and hands their answers back, lets the
// page call a window's object, and captures what it shows as a picture.
//
// Starting the engine costs about half a second, so the browser inside is
// made at the first page or script, not with the view: a window that may
// show a map opens at once.
#pragma once

#include <QImage>
#include <QVariant>
#include <QWidget>

#include <functional>

class QWebChannel;
class QWebEngineView;

namespace kalvor::web {

// Before the QApplication of a program that shows web views: shares the
// OpenGL contexts as the engine needs. Run as root, where the engine's
// sandbox cannot start, the sandbox is turned off (the first view does that
// too).
void PrepareApplication();

// Whether the platform Qt runs on shows OpenGL drawing in its windows (an X
// server or Wayland: yes; offscreen, minimal, VNC: no). After the
// QApplication exists.
bool PlatformDrawsOpenGL();

class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
    ~WebView() override;

    // The language the page is asked in ("en-US"); kept until the browser is made.
    void SetLanguage(const QString& language);
    // A file (a Windows path, one of this machine, or a file URL) or a URL.
    void Navigate(const QString& target);
    QUrl Url() const;
    // Whether the last navigation finished and succeeded.
    bool IsLoaded() const { return m_loaded; }
    // Runs the event loop until the page has loaded (true) or the time is up.
    bool WaitForLoad(int milliseconds = 15000);

    // Runs the script; `answer` gets its value (numbers, texts, lists and
    // objects as QVariant) once the page has run it.
    void RunScript(const QString& script, std::function<void(const QVariant&)> answer = {});
    // Runs the script and waits for its value; `ok` false when none came in
    // time.
    QVariant CallScript(const QString& script, int milliseconds = 5000, bool* ok = nullptr);

    // Offers `object` to the page's scripts under `name` (its slots and
    // invokable members; through qwebchannel.js).
    void ExposeObject(const QString& name, QObject* object);

    // What the view shows, pixel for pixel (blank before any page).
    QImage Capture();

    // Whether the browser inside has been made.
    bool HasEngine() const { return m_view != nullptr; }

Q_SIGNALS:
    void LoadFinished(bool ok);

private:
    QWebEngineView* view();

    QWebEngineView* m_view = nullptr;
    QWebChannel* m_channel = nullptr;
    QString m_language;
    bool m_loaded = false;
};

// The file URL of a Windows path or a path of this machine; a text that is
// already a URL stays as it is.
QUrl LocalUrl(const QString& target);

} // namespace kalvor::web
