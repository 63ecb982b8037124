/*
 * Fills a thumbnail strip from the current customer's archive folder and shows the chosen picture
 * large, with zoom and printing. A choice in the strip reaches thumbnailChosen, which records the
 * page number and has show load and fit the picture. FactorZoom is shared by two directions of
 * flow: step changes it and pushes it to the view, while showZoom reads it back after a fit. The
 * register hands over the customer, the page number and an already chosen picture through the
 * shared values, so these must be set before the form loads.
 */
#include "documents/frmArhivaDocumente.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "documents/archive.h"
#include "platform/report/toolpictures.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "platform/view/picturebox.h"
#include "platform/view/printing.h"
#include "platform/view/thumbnailstrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{
const QString kForm = QStringLiteral("frmArhivaDocumente");
} // namespace

frmArhivaDocumente::frmArhivaDocumente() : KalvorForm(12570, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Arhiva documente"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    ToolBar = new ui::ToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar->setIconSize(QSize(16, 16));
    // The buttons in the order of their numbers (btnImprima ... btnUrmatoare).
    using report::ToolPicture;
    const auto add = [this](ToolPicture picture, const char* caption) {
        const QString text = QString::fromLatin1(caption);
        ToolBar->AddButton(text, text, report::ViewerToolPicture(picture));
    };
    add(ToolPicture::Print, "Imprima");
    // A separator takes a number too: Imprima is 1, this one 2, Micsorare 3, which is why the
    // Button values skip 2 and 7. Anything inserted here shifts the numbers ToolbarClick switches
    // on.
    ToolBar->AddSeparator();
    add(ToolPicture::ZoomOut, "Micsorare");
    add(ToolPicture::ZoomIn, "Marire");
    add(ToolPicture::WholePage, "Toata pagina");
    add(ToolPicture::PageWidth, "Latimea pagini");
    ToolBar->AddSeparator();
    add(ToolPicture::PreviousPage, "Pagina anterioara");
    add(ToolPicture::NextPage, "Pagina urmatoare");

    txtPage = new QLineEdit(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    lblMax = new QLabel(QStringLiteral("/ 0"), this);
    lblMax->setObjectName(QStringLiteral("lblMax"));
    txtZoom = new QLineEdit(this);
    txtZoom->setObjectName(QStringLiteral("txtZoom"));
    for (QLineEdit* shown : {txtPage, txtZoom}) {
        shown->setReadOnly(true); // display only
        shown->setMaximumWidth(Px(900));
        shown->setAlignment(Qt::AlignRight);
    }

    ImageKitThumb1 = new view::ThumbnailStrip(this);
    ImageKitThumb1->setObjectName(QStringLiteral("ImageKitThumb1"));
    ImageKitThumb1->SetFilter(kArchiveExtensions);
    ImageKitThumb1->setFlow(QListView::TopToBottom);
    ImageKitThumb1->SetThumbnailSize(QSize(Px(1500), Px(1950)));
    ImageKitThumb1->setFixedWidth(Px(2100));
    ImageKit1 = new view::PictureBox(this);
    ImageKit1->setObjectName(QStringLiteral("ImageKit1"));

    // The captioned tools take the whole width; the page and zoom boxes
    // stand below them, over the view.
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(txtPage);
    bar->addWidget(lblMax);
    bar->addSpacing(12);
    bar->addWidget(txtZoom);
    auto* views = new QHBoxLayout;
    views->addWidget(ImageKitThumb1);
    views->addWidget(ImageKit1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(ToolBar);
    layout->addLayout(bar);
    layout->addLayout(views, 1);

    connect(ToolBar, &ui::ToolBar::ButtonClick, this, [this](int b) {
        ui::Trap(kForm, QStringLiteral("ToolBar_ButtonClick"), [&] { ToolbarClick(b); });
    });
    connect(ImageKitThumb1, &view::ThumbnailStrip::ThumbnailChosen, this, &frmArhivaDocumente::thumbnailChosen);
    // The viewer's own notices step as the buttons do, leaving the focus where it is.
    connect(ImageKit1, &view::PictureBox::ZoomStepRequested, this, [this](int direction) {
        // At a bound step answers false and the percentage is left as it stands.
        if (step(direction)) showZoom();
    });
}

void frmArhivaDocumente::Form_Load()
{
    ui::WaitCursor wait;
    // VbError has its own handler so that its error number reaches the report; other exceptions
    // are reported with number 0.
    try {
        IncarcaDocumente(QString::number(qint64(CurrentCode)));
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), 0, QString::fromLocal8Bit(e.what()));
    }
}

// Opens the archive of customer cod. The number Load answers becomes the total beside the page
// box, as in "/ 12". With no picture chosen in the register the large view is not touched here.
void frmArhivaDocumente::IncarcaDocumente(const QString& cod)
{
    CaleArhiva = ArchiveFolderOf(cod);
    ImageKitThumb1->Clear();
    ImageKitThumb1->SetFolder(CaleArhiva);
    lblMax->setText(QStringLiteral("/ ") + QString::number(ImageKitThumb1->Load()));
    // The two parts are joined without a separator because frmContracte::thumbnailChosen stores
    // the folder with its separator at the end.
    if (ArchiveFileChosen) show(ArchiveFolder + ArchiveFileName);
}

// Loads no picture itself: the view, the page box and ArchivePageIndex change in thumbnailChosen,
// which answers the strip's signal.
void frmArhivaDocumente::IncarcaDupaNumar(int nrImage)
{
    // Before the first or past the last the strip has nothing to choose.
    ImageKitThumb1->Select(nrImage);
}

void frmArhivaDocumente::thumbnailChosen(const QString& folder, const QString& fileName, int number)
{
    txtPage->setText(QString::number(number));
    // The previous and next buttons count from this shared number, so at 3 the next button selects
    // 4. The register sets it too, which lets paging start from the thumbnail chosen there.
    ArchivePageIndex = std::int16_t(number);
    const bool separated = folder.endsWith(u'\\') || folder.endsWith(u'/');
    show(folder + (separated ? QString() : QStringLiteral("\\")) + fileName);
}

// Each picture starts fitted to the whole page, whatever the zoom was before. The fit comes before
// showZoom, which reads the factor the fit produced. The name hides the widget's own show() within
// this class.
void frmArhivaDocumente::show(const QString& path)
{
    ImageKit1->LoadFile(path); // a file that does not load leaves the view empty, untold
    ImageKit1->FitWholePage();
    showZoom();
}

bool frmArhivaDocumente::step(int direction)
{
    // Steps are a tenth of full size, not a tenth of the current zoom: 0.43 goes to 0.53 or 0.33.
    FactorZoom += direction > 0 ? 0.1 : -0.1;
    if (FactorZoom < 0.1) {
        FactorZoom = 0.1;
        return false;
    }
    if (FactorZoom > 5.0) {
        FactorZoom = 5.0;
        return false;
    }
    AplicaZoom();
    return true;
}

void frmArhivaDocumente::AplicaZoom()
{
    ImageKit1->SetZoomFactor(FactorZoom);
}

void frmArhivaDocumente::showZoom()
{
    // FactorZoom keeps the view's exact value and just the text is rounded: 0.4567 shows as 46%,
    // and a step up from there gives 0.5567, shown as 56%.
    FactorZoom = ImageKit1->ZoomFactor();
    const double rounded = CDbl(Round(Variant(FactorZoom), 2));
    txtZoom->setText(QString::number(qRound(rounded * 100)) + u'%');
}

void frmArhivaDocumente::PrintTo(QPrinter& printer)
{
    QPainter painter;
    painter.begin(&printer);
    if (ImageKit1->HasPicture()) {
        // A box of 2100 by 2970 tenths of a millimetre at the page's top left.
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        // An inch has 254 tenths of a millimetre, so at 600 dots per inch a tenth is about 2.36
        // dots and the box about 4961 dots wide.
        const double perTenth = printer.resolution() / 254.0;
        const QSizeF box(2100 * perTenth, 2970 * perTenth);
        const QImage picture = ImageKit1->Picture();
        // The box is first cut to the printable area, side by side, then the picture is scaled to
        // fit inside with its proportions kept. Small pictures grow as well: 1000 by 1000 in a
        // limit of 4700 by 6800 prints as 4700 by 4700.
        const QSizeF size = QSizeF(picture.size()).scaled(box.boundedTo(page.size()), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), size), picture);
    }
    painter.end();
}

void frmArhivaDocumente::ToolbarClick(int button)
{
    switch (button) {
    case btnImprima: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageSize(QPageSize(QPageSize::A4));
        if (view::ChoosePrinter(printer, 1, this)) PrintTo(printer);
        break;
    }
    case btnMicsorare:
    case btnMarire:
        if (!step(button == btnMarire ? 1 : -1)) return;
        break;
    case btnToataPagina:
        ImageKit1->FitWholePage();
        break;
    case btnLatimePagina:
        ImageKit1->FitPageWidth();
        break;
    case btnAnterioara:
        IncarcaDupaNumar(ArchivePageIndex - 1);
        break;
    case btnUrmatoare:
        IncarcaDupaNumar(ArchivePageIndex + 1);
        break;
    default:
        return;
    }
    // Reading the factor back after a fit makes the next step start from the fitted size: when
    // Latimea pagini gives 0.80, Marire goes to 0.90.
    showZoom();
    ImageKit1->setFocus();
}

} // namespace kalvor::documents
