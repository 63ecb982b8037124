// "Arhiva documente": one customer's scanned contract documents, a strip of
// thumbnails and the chosen one large, with zoom steps, fits, paging through
// the documents and printing. It only reads the folder.
#pragma once

#include "platform/ui/kalvorform.h"

class QLabel;
class QLineEdit;
class QPrinter;

namespace kalvor::ui
{
class ToolBar;
}

namespace kalvor::view
{
class PictureBox;
class ThumbnailStrip;
} // namespace kalvor::view

namespace kalvor::documents
{

class frmArhivaDocumente : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button {
        btnImprima = 1,
        btnMicsorare = 3,
        btnMarire = 4,
        btnToataPagina = 5,
        btnLatimePagina = 6,
        btnAnterioara = 8,
        btnUrmatoare = 9
    };

    frmArhivaDocumente();

    view::ThumbnailStrip* ImageKitThumb1;
    view::PictureBox* ImageKit1;
    ui::ToolBar* ToolBar;
    QLineEdit* txtPage;
    QLabel* lblMax;
    QLineEdit* txtZoom;

    QString CaleArhiva;
    // The large view's magnification, 1 = 100 %, kept between 0.1 and 5.0 by the steps.
    double FactorZoom = 1.0;

    void IncarcaDocumente(const QString& cod);
    void IncarcaDupaNumar(int nrImage);
    void ToolbarClick(int button);
    // Prints the shown picture at the page's top left, fitted into an A4 box;
    // the job is opened and ended also with nothing shown.
    void PrintTo(QPrinter& printer);

protected:
    void Form_Load() override;

private:
    // One step up (+1) or down (-1); false when it stopped at a bound.
    bool step(int direction);
    void AplicaZoom();
    void showZoom();
    void show(const QString& path);
    void thumbnailChosen(const QString& folder, const QString& fileName, int number);
};

} // namespace kalvor::documents
