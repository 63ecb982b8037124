#include "platform/report/reportpreview.h"

#include "platform/report/export.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/toolpictures.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/mdihost.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::report {
namespace {

constexpr int PageGap = 16; // pixels of desk around the page
constexpr int SliceMs = 25; // layout time per event-loop turn
const int ZoomSteps[] = {10, 25, 50, 75, 100, 125, 150, 200, 300, 400, 500};

// A percentage typed into the zoom box ("150", "150%"), within the steps'
// range; 0 for any other text.
int TypedZoom(const QString& typed)
{
    static const QRegularExpression percent(QStringLiteral("^\\s*(\\d{1,3})\\s*%?\\s*$"));
    const QRegularExpressionMatch m = percent.match(typed);
    if (!m.hasMatch()) return 0;
    const int z = m.captured(1).toInt();
    return z >= ZoomSteps[0] && z <= ZoomSteps[std::size(ZoomSteps) - 1] ? z : 0;
}

PreviewHost& host()
{
    static PreviewHost h;
    return h;
}

// The viewer's own small pictures; a tool without one shows its caption.
QIcon viewerIcon(int id)
{
    switch (id) {
    case ToolPrint: return ViewerToolPicture(ToolPicture::Print);
    case ToolZoomOut: return ViewerToolPicture(ToolPicture::ZoomOut);
    case ToolZoomIn: return ViewerToolPicture(ToolPicture::ZoomIn);
    case ToolPreviousPage:
    case ToolBack: return ViewerToolPicture(ToolPicture::PreviousPage);
    case ToolNextPage:
    case ToolForward: return ViewerToolPicture(ToolPicture::NextPage);
    default: return {};
    }
}

} // namespace

// The page on the desk, drawn at the preview's zoom.
class PageView : public QWidget {
public:
    explicit PageView(ReportPreview* preview) : QWidget(preview), m_preview(preview)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
    }

    void setPage(int index)
    {
        m_index = index;
        resize(sizeHint());
        update();
    }

    QSize paperSize() const
    {
        const Report* r = m_preview->report();
        if (!r) return {};
        const Document& doc = r->document();
        return m_index < doc.pageCount() ? doc.pages()[m_index].size : r->pageSetup().size();
    }

    double scale() const
    {
        return m_preview->effectiveZoom() / 100.0 * logicalDpiX() / TwipsPerInch;
    }

    QSize sizeHint() const override
    {
        const QSize twips = paperSize();
        return QSize(int(twips.width() * scale()) + 2 * PageGap,
                     int(twips.height() * scale()) + 2 * PageGap);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const double s = scale();
        const QSize twips = paperSize();
        const QRect paper(std::max(PageGap, (width() - int(twips.width() * s)) / 2), PageGap,
                          int(twips.width() * s), int(twips.height() * s));
        p.fillRect(paper.translated(4, 4), QColor(0x50, 0x50, 0x50));
        p.fillRect(paper, Qt::white);
        const Report* r = m_preview->report();
        if (!r || m_index >= r->document().finishedPages()) return;
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        p.scale(s, s);
        RenderPage(p, r->document(), m_index);
    }

private:
    ReportPreview* m_preview;
    int m_index = 0;
};

ReportPreview::ReportPreview(Report& report, QWidget* parent) : QWidget(parent), m_report(&report)
{
    setWindowTitle(report.caption());
    m_zoom = report.zoom() == 0 ? 100 : report.zoom();

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ReportToolbar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_scroll, 1);
    buildToolBar();

    // The preview goes with its report, frame and all.
    connect(&report, &QObject::destroyed, this, &ReportPreview::closeWindow);
    connect(&report, &Report::closeRequested, this, &ReportPreview::closeWindow);
    // Keys typed while the pages or a tool have the focus reach the report too.
    m_scroll->installEventFilter(this);
    m_toolBar->installEventFilter(this);
    // A fit setting follows the room the pages have, however it changes.
    m_scroll->viewport()->installEventFilter(this);
    connect(&report, &Report::pagesAdded, this, &ReportPreview::refresh);

    m_pump = new QTimer(this);
    m_pump->setInterval(0);
    connect(m_pump, &QTimer::timeout, this, &ReportPreview::layOutSome);
    if (!report.isRunning()) report.start(); // shown again: laid out afresh on the current rows
    m_pump->start();
    refresh();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::buildToolBar()
{
    const ReportToolbar& tools = m_report->toolbar();
    for (int pos = 0; pos < tools.count(); ++pos) {
        const ReportTool& t = tools.tool(pos);
        QAction* action = nullptr;
        switch (t.kind) {
        case ReportTool::Kind::Separator: action = m_toolBar->addSeparator(); break;
        case ReportTool::Kind::ZoomBox: {
            m_zoomBox = new QComboBox(m_toolBar);
            m_zoomBox->setEditable(true);
            // Typed text is a zoom to take or to refuse, never an item of the list.
            m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
            m_zoomBox->setObjectName(QStringLiteral("zoomBox"));
            for (int z : {500, 200, 150, 100, 75, 50, 25})
                m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
            m_zoomBox->addItem(QStringLiteral("Latimea paginii"), ZoomPageWidth);
            m_zoomBox->addItem(QStringLiteral("Pagina intreaga"), ZoomWholePage);
            m_zoomBox->setToolTip(t.tooltip);
            connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
                bool ok = false;
                const int z = m_zoomBox->itemData(i).toInt(&ok);
                if (ok && z != 0) setZoom(z);
            });
            // Enter takes an item's text or a percentage; the box then shows
            // the zoom in effect, refused text or not.
            connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
                const QString typed = m_zoomBox->currentText();
                const int item = m_zoomBox->findText(typed.trimmed(), Qt::MatchFixedString);
                const int z = item >= 0 ? m_zoomBox->itemData(item).toInt() : TypedZoom(typed);
                if (z != 0) setZoom(z);
                const int i = m_zoomBox->findData(m_zoom);
                if (i >= 0) m_zoomBox->setCurrentIndex(i);
                m_zoomBox->setEditText(i >= 0 ? m_zoomBox->itemText(i) : QStringLiteral("%1%").arg(m_zoom));
            });
            action = m_toolBar->addWidget(m_zoomBox);
            break;
        }
        case ReportTool::Kind::PageBox: {
            auto* box = new QWidget(m_toolBar);
            box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(2, 0, 2, 0);
            m_pageBox = new QLineEdit(box);
            m_pageBox->setObjectName(QStringLiteral("pageBox"));
            m_pageBox->setValidator(new QIntValidator(1, 999999, m_pageBox));
            m_pageBox->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")));
            m_pageBox->setAlignment(Qt::AlignRight);
            m_pageCount = new QLabel(box);
            row->addWidget(m_pageBox);
            row->addWidget(m_pageCount);
            box->setToolTip(t.tooltip);
            m_pageBox->setToolTip(t.tooltip);
            connect(m_pageBox, &QLineEdit::returnPressed, this,
                    [this] { setCurrentPage(m_pageBox->text().toInt()); });
            action = m_toolBar->addWidget(box);
            break;
        }
        case ReportTool::Kind::Button: {
            QIcon icon =
                t.picture.isNull() ? viewerIcon(t.id) : QIcon(QPixmap::fromImage(t.picture));
            action = m_toolBar->addAction(icon, t.caption);
            const int id = t.id;
            connect(action, &QAction::triggered, this, [this, id] { toolClicked(id); });
            if (auto* button = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
                const bool caption = t.style == ReportTool::PictureAndCaption || icon.isNull();
                button->setToolButtonStyle(caption ? Qt::ToolButtonTextBesideIcon
                                                   : Qt::ToolButtonIconOnly);
            }
            break;
        }
        }
        action->setData(t.id);
        if (!t.tooltip.isEmpty()) action->setToolTip(t.tooltip);
        action->setVisible(t.visible);
    }
}

void ReportPreview::toolClicked(int id)
{
    if (!m_report) return;
    Q_EMIT m_report->toolbarClick(id);
    if (!m_report) return;
    switch (id) {
    case ToolPrint: print(); break;
    case ToolZoomOut: stepZoom(-1); break;
    case ToolZoomIn: stepZoom(+1); break;
    case ToolPreviousPage: setCurrentPage(currentPage() - 1); break;
    case ToolNextPage: setCurrentPage(currentPage() + 1); break;
    default: break;
    }
}

void ReportPreview::layOutSome()
{
    bool more = false;
    // An error of the report's code ends the layout with the pages made so
    // far and goes to the error report.
    if (m_report)
        ui::Trap(m_report->caption(), QStringLiteral("Layout"), [&] { more = m_report->step(SliceMs); });
    if (!more) {
        m_pump->stop();
        refresh();
    }
}

void ReportPreview::refresh()
{
    if (!m_report) return;
    const int finished = m_report->document().finishedPages();
    if (finished > 0) m_current = std::clamp(m_current, 0, finished - 1);
    m_view->setPage(m_current);
    if (m_pageBox) m_pageBox->setText(finished > 0 ? QString::number(m_current + 1) : QString());
    if (m_pageCount) m_pageCount->setText(QStringLiteral(" / %1").arg(finished));
    if (m_zoomBox) {
        const int i = m_zoomBox->findData(m_zoom);
        if (i >= 0)
            m_zoomBox->setCurrentIndex(i);
        else
            m_zoomBox->setEditText(QStringLiteral("%1%").arg(m_zoom));
    }
}

void ReportPreview::setCurrentPage(int page)
{
    if (!m_report) return;
    const int finished = m_report->document().finishedPages();
    if (page < 1 || page > finished) {
        refresh();
        return;
    }
    m_current = page - 1;
    refresh();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(int zoom)
{
    m_zoom = zoom;
    refresh();
}

double ReportPreview::effectiveZoom() const
{
    if (m_zoom > 0) return m_zoom;
    const QSize twips = m_view->paperSize();
    if (twips.isEmpty()) return 100;
    const double perPercent = logicalDpiX() / double(TwipsPerInch) / 100.0;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageGap, 2 * PageGap);
    double z = room.width() / (twips.width() * perPercent);
    if (m_zoom == ZoomWholePage) z = std::min(z, room.height() / (twips.height() * perPercent));
    return std::clamp(z, 5.0, 500.0);
}

void ReportPreview::stepZoom(int direction)
{
    const double now = effectiveZoom();
    int next = direction > 0 ? ZoomSteps[std::size(ZoomSteps) - 1] : ZoomSteps[0];
    for (int z : ZoomSteps) {
        if (direction > 0 && z > now + 0.5) {
            next = z;
            break;
        }
        if (direction < 0 && z < now - 0.5) next = z;
    }
    setZoom(next);
}

void ReportPreview::print()
{
    if (!m_report) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (!ui::Trap(m_report->caption(), QStringLiteral("Print"), [this] { m_report->finish(); })) return;
    dialog.setMinMax(1, m_report->document().pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    ui::WaitCursor wait; // restored however printing ends
    PrintDocument(m_report->document(), printer);
}

bool ReportPreview::reportTookKey(QKeyEvent* event)
{
    if (m_delivering || !m_report || !m_report->onKeyDown) return false;
    int key = event->key();
    m_report->onKeyDown(key, event->modifiers());
    return key == 0;
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport()) {
        if (event->type() == QEvent::Resize && m_zoom <= 0) m_view->setPage(m_current);
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || m_delivering)
        return QWidget::eventFilter(watched, event);
    if (reportTookKey(static_cast<QKeyEvent*>(event))) return true;
    // The child and then this window act on it as usual, without asking the
    // report a second time.
    struct Delivering {
        bool& flag;
        ~Delivering() { flag = false; }
    } delivering{m_delivering};
    m_delivering = true;
    QCoreApplication::sendEvent(watched, event);
    event->accept();
    return true;
}

void ReportPreview::closeWindow()
{
    // In the main window the preview sits in a frame of its own.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void ReportPreview::keyPressEvent(QKeyEvent* event)
{
    if (reportTookKey(event)) return;
    switch (event->key()) {
    case Qt::Key_PageDown: setCurrentPage(currentPage() + 1); break;
    case Qt::Key_PageUp: setCurrentPage(currentPage() - 1); break;
    default: QWidget::keyPressEvent(event);
    }
}

PreviewHost SetPreviewHost(PreviewHost h)
{
    std::swap(host(), h);
    return h;
}

namespace {
void showOwnWindow(ReportPreview* preview)
{
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->resize(900, 700);
    preview->show();
}
} // namespace

void ShowInMainWindow(ReportPreview* preview)
{
    ui::MdiHost* main = ui::MdiHost::instance();
    if (!main) {
        showOwnWindow(preview);
        return;
    }
    main->RunForm(preview);
    // The pages get the whole work area, not the strip the toolbar asks for.
    if (QMdiSubWindow* frame = main->subWindowOf(preview))
        frame->setGeometry(QRect(QPoint(0, 0), main->mdiArea()->viewport()->size()));
}

ReportPreview* ShowReport(Report& report)
{
    auto* preview = new ReportPreview(report);
    if (host()) {
        host()(preview);
    } else {
        showOwnWindow(preview);
    }
    return preview;
}

} // namespace kalvor::report
