/*
 * Carries a form from first showing to closing, with the errors of its load and activation
 * handlers turned into reports. Run has the MDI host frame and show the form, or shows it as its
 * own window, and the first call then loads it. Loading disables the sibling windows, runs
 * Form_Load and only then starts following the frame's activation. Framed forms are activated by
 * the MDI area's signal, standalone ones by window events, and both paths end in the same trapped
 * handler. Closing asks QueryUnload first and then undoes the disabling.
 */
#include "platform/ui/kalvorform.h"

#include "platform/sys/vberror.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/mdihost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>

#include <exception>

namespace kalvor::ui {
namespace {
ErrorReporter g_reporter;
}

void SetErrorReporter(ErrorReporter reporter) { g_reporter = std::move(reporter); }

bool HasErrorReporter() { return bool(g_reporter); }

void ReportFormError(const QString& module, const QString& procedure, int number,
                     const QString& description)
{
    // With no reporter installed the error is dropped here, yet Trap still answers false.
    if (g_reporter) g_reporter(module, procedure, number, description);
}

bool Trap(const QString& module, const QString& procedure, const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const VbError& e) {
        ReportFormError(module, procedure, e.number(), e.description());
    } catch (const std::exception& e) {
        // These exceptions carry no number of their own, so they are reported as number 0.
        ReportFormError(module, procedure, 0, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

QFont ProgramFont()
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8.25);
    return f;
}

void MapFontFamilies()
{
    // The static initialiser runs the mapping once per process, so later calls cost nothing.
    static const bool mapped = [] {
        const QString sans = QStringLiteral("Liberation Sans");
        for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "Arial", "Helvetica"})
            QFont::insertSubstitution(QString::fromLatin1(name), sans);
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    (void)mapped;
}

void UseProgramFont()
{
    MapFontFamilies();
    QApplication::setFont(ProgramFont());
}

KalvorForm::KalvorForm(int widthTwips, int heightTwips, QWidget* parent)
    : QWidget(parent), m_widthTwips(widthTwips), m_heightTwips(heightTwips)
{
    // Closing deletes the form, so it must be created with new; the shared slot's QPointer then
    // becomes null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
}

KalvorForm::~KalvorForm() = default;

// Integer division: a part of a pixel is dropped, not rounded.
int KalvorForm::Px(int twips) { return twips / TwipsPerPixel; }

void KalvorForm::Run()
{
    MdiHost* host = MdiHost::instance();
    if (!m_loaded) {
        if (host) {
            // Sized and centred on its frame before it shows: it shows first
            // where it stays.
            host->RunForm(this, [this, host] { SizeAndCenterForm(m_widthTwips, m_heightTwips, this, host); });
        } else {
            show();
        }
        load();
        return;
    }
    if (host) host->RunForm(this);
    else {
        show();
        raise();
    }
}

QString KalvorForm::procedureModule() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

void KalvorForm::load()
{
    // Set before Form_Load runs, so a Run called from inside that handler only brings the form
    // forward and does not load it twice.
    m_loaded = true;
    MdiHost* host = MdiHost::instance();
    if (host) host->ChildModal(this, true, true, false);
    SizeAndCenterForm(m_widthTwips, m_heightTwips, this, host);
    Trap(procedureModule(), QStringLiteral("Form_Load()"), [this] { Form_Load(); });
    followFrame();
}

void KalvorForm::followFrame()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    if (!area) return;
    connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow* w) {
        if (w == frame) activate();
    });
    // The frame may have become active before the load ended.
    QMetaObject::invokeMethod(
        this,
        [this, frame, area] {
            // A count above 0 means the signal already activated the form before this queued call
            // ran, and Form_Activate must not run twice for one opening.
            if (m_activations == 0 && area->activeSubWindow() == frame) activate();
        },
        Qt::QueuedConnection);
}

void KalvorForm::activate()
{
    ++m_activations;
    Trap(procedureModule(), QStringLiteral("Form_Activate()"), [this] { Form_Activate(); });
}

bool KalvorForm::event(QEvent* e)
{
    // A form inside a frame is no window and is left to followFrame. For a standalone form, a box
    // opening over it sets m_lostToBox, and the activation after the box closes only clears the
    // flag; the next return from another window runs Form_Activate.
    if (isWindow()) {
        if (e->type() == QEvent::WindowDeactivate) {
            m_lostToBox = QApplication::activeModalWidget() != nullptr;
        } else if (e->type() == QEvent::WindowActivate) {
            if (m_lostToBox)
                m_lostToBox = false;
            else if (m_loaded)
                activate();
        }
    }
    return QWidget::event(e);
}

void KalvorForm::closeEvent(QCloseEvent* e)
{
    if (!QueryUnload()) {
        e->ignore();
        return;
    }
    Form_Unload();
    // A form that never loaded disabled no windows, so it has none to enable again.
    if (m_loaded) {
        if (MdiHost* host = MdiHost::instance()) host->ChildModal(this, false, true, false);
    }
    e->accept();
}

void KalvorForm::keyPressEvent(QKeyEvent* e)
{
    if (m_escCloses && e->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so QueryUnload can still keep the form open.
        close();
        return;
    }
    // A field that does not use Enter itself passes it up here.
    if (m_enterAsTab && IsEnterKey(e)) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Override cursors stack, so nested objects each push one and pop their own.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

} // namespace kalvor::ui
