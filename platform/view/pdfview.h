// The PDF viewer of the module windows: one page at a time, paging, zoom as
// a percentage, the page's width or the whole page, and printing. A file
// that is missing or is no readable PDF leaves a clear message in the view.
#pragma once

#include "platform/view/pagedviewer.h"

class QPdfDocument;

namespace kalvor::view {

class PdfView : public PagedViewer {
    Q_OBJECT
public:
    explicit PdfView(QWidget* parent = nullptr);
    ~PdfView() override;

    // Shows the file's first page at the whole-page zoom set before; a
    // failure empties the view, shows the reason in it and answers false.
    bool LoadFile(const QString& path);
    void CloseFile();
    bool HasDocument() const { return PageCount() > 0; }

protected:
    QSizeF pagePoints(int index) const override;
    QImage renderPage(int index, QSize size) const override;
    void drawPageText(QPainter& painter, int index, const QRectF& target) const override;

private:
    QPdfDocument* m_doc = nullptr;
};

} // namespace kalvor::view
