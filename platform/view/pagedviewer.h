// What the PDF view and the picture box share: a document of pages shown
// one at a time on a page canvas, paging, zoom, printing, and a clear message
// in place of the page when the document cannot be read.
#pragma once

#include "platform/view/pagecanvas.h"

#include <QWidget>

class QLabel;
class QPainter;
class QPrinter;
class QStackedWidget;

namespace kalvor::view {

class PagedViewer : public QWidget {
    Q_OBJECT
public:
    explicit PagedViewer(QWidget* parent = nullptr);

    // The path of the last file loaded (also of one that failed).
    QString FilePath() const { return m_path; }
    // Why the last load failed; empty after a good one.
    QString ErrorText() const { return m_error; }

    int PageCount() const { return m_pages; }
    // From 1; 0 with nothing shown. Pages outside 1..PageCount are ignored.
    int CurrentPage() const { return m_pages > 0 ? m_page + 1 : 0; }
    void SetCurrentPage(int page);
    void NextPage() { SetCurrentPage(CurrentPage() + 1); }
    void PreviousPage() { SetCurrentPage(CurrentPage() - 1); }

    // A percentage, ZoomPageWidth or ZoomWholePage.
    void SetZoom(double zoom) { m_canvas->setZoom(zoom); }
    // The percentage in effect, also under the fitted zooms.
    double Zoom() const { return m_canvas->effectiveZoom(); }

    // The print dialog, then the chosen pages; a failure shows a box.
    void Print();
    // The pages the printer asks for, each fitted to the paper from its
    // top-left corner.
    bool PrintTo(QPrinter& printer);

    PageCanvas* canvas() const { return m_canvas; }
    QLabel* messageLabel() const { return m_message; }

Q_SIGNALS:
    void CurrentPageChanged(int page);

protected:
    // The document's page size in typographic points (1/72 inch) and its
    // drawing at a pixel size; index from 0.
    virtual QSizeF pagePoints(int index) const = 0;
    virtual QImage renderPage(int index, QSize size) const = 0;
    virtual QString documentName() const;
    // Over a printed page's picture, its text where it stands, unseen, so
    // that a page printed to a file keeps its text (none by default).
    virtual void drawPageText(QPainter& painter, int index, const QRectF& target) const {}

    // After a load: shows page 1 of `pages` (0: nothing); a failure shows
    // `reason` and the path in the view and answers false.
    bool loaded(const QString& path, int pages, const QString& reason = {});
    void unload();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage();

    QStackedWidget* m_stack = nullptr;
    PageCanvas* m_canvas = nullptr;
    QLabel* m_message = nullptr;
    QString m_path, m_error;
    int m_pages = 0;
    int m_page = 0;
};

} // namespace kalvor::view
