#include "invoicing/frmArhivaFacturi.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modFiles.h"
#include "app/modIni.h"
#include "app/modUsers.h"
#include "masterdata/frmCautaAbonat.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"
#include "platform/view/pdfview.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace kalvor::invoicing
{

namespace
{

struct KindOf {
    const char* caption;
    const char* folder;
};
constexpr KindOf kKinds[3] = {
    {"Facturi", "facturi"}, {"Ajutoare", "ajutoare"}, {"Supliment", "supliment"}};

const QString kRunTip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");

// A typed page or zoom as a number; false for text that is not one.
bool TypedNumber(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().replace(u',', u'.').toDouble(&ok);
    return ok && std::isfinite(value);
}

QIcon ToolIcon(QWidget* w, const char* theme, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(theme), w->style()->standardIcon(fallback));
}

} // namespace

QString ArchiveFolder(const QString& host, const QString& year, const QString& month, int kind)
{
    const int k = kind >= 0 && kind < 3 ? kind : 0;
    return QStringLiteral("\\\\") + host + QStringLiteral("\\facturi_ostrel\\Downloads\\") + year +
           u'\\' + QString::number(month.trimmed().toInt()) + u'\\' +
           QLatin1String(kKinds[k].folder) + u'\\';
}

QString ArchivePattern(int kind, const QString& month, const QString& year, const QString& code)
{
    const QString mmyyyy =
        QStringLiteral("%1").arg(month.trimmed().toInt(), 2, 10, QLatin1Char('0')) + year;
    const QString c = code.trimmed();
    switch (kind) {
    case docAjutoare:
        return QStringLiteral("ajutoare_") + mmyyyy + QStringLiteral("_*_") + c +
               QStringLiteral(".pdf");
    case docSupliment:
        return QStringLiteral("supliment_") + mmyyyy + QStringLiteral("_*_") + c +
               QStringLiteral(".pdf");
    default:
        return QStringLiteral("factura_*_") + mmyyyy + u'_' + c + QStringLiteral(".pdf");
    }
}

frmArhivaFacturi::frmArhivaFacturi() : KalvorForm(14235, 9795)
{
    setObjectName(QStringLiteral("frmArhivaFacturi"));
    setWindowTitle(QStringLiteral("ArhivaFacturi"));

    fraAbonat = new QGroupBox(QStringLiteral("Selectati abonatul "), this);
    fraAbonat->setObjectName(QStringLiteral("fraAbonat"));
    const char* const tipuri[] = {"Asociatii", "Agenti", "Locatari"};
    auto* tipRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optTip[i] = new QRadioButton(QString::fromLatin1(tipuri[i]), fraAbonat);
        optTip[i]->setObjectName(QStringLiteral("optTip_%1").arg(i));
        tipRow->addWidget(optTip[i]);
    }
    lblCod = new QLabel(QStringLiteral("Cod"), fraAbonat);
    txtCod = new QLineEdit(fraAbonat);
    txtCod->setObjectName(QStringLiteral("txtCod"));
    lblCod->setBuddy(txtCod);
    cmdCod = new QToolButton(fraAbonat);
    cmdCod->setObjectName(QStringLiteral("cmdCod"));
    cmdCod->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    cmdCaut = new QToolButton(fraAbonat);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    for (QToolButton* b : {cmdCod, cmdCaut}) {
        b->setToolTip(kRunTip);
        b->setAutoRaise(true);
    }
    auto* codRow = new QHBoxLayout;
    codRow->addWidget(lblCod);
    codRow->addWidget(txtCod, 1);
    codRow->addWidget(cmdCod);
    codRow->addWidget(cmdCaut);
    auto* abonat = new QVBoxLayout(fraAbonat);
    abonat->addLayout(tipRow);
    abonat->addLayout(codRow);

    fraDoc = new QGroupBox(QStringLiteral("Selectati documentul "), this);
    fraDoc->setObjectName(QStringLiteral("fraDoc"));
    auto* docRow = new QHBoxLayout(fraDoc);
    for (int i = 0; i < 3; ++i) {
        optDoc[i] = new QRadioButton(QString::fromLatin1(kKinds[i].caption), fraDoc);
        optDoc[i]->setObjectName(QStringLiteral("optDoc_%1").arg(i));
        docRow->addWidget(optDoc[i]);
    }

    fraLuna = new QGroupBox(QStringLiteral("Selectati luna si anul "), this);
    fraLuna->setObjectName(QStringLiteral("fraLuna"));
    cmbLuna = new ui::ComboBox(fraLuna);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbAnul = new QComboBox(fraLuna);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    auto* lunaRow = new QHBoxLayout(fraLuna);
    lunaRow->addWidget(new QLabel(QStringLiteral("Luna :"), fraLuna));
    lunaRow->addWidget(cmbLuna, 1);
    lunaRow->addWidget(new QLabel(QStringLiteral("Anul :"), fraLuna));
    lunaRow->addWidget(cmbAnul, 1);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetCols(2);
    msGrid->SetRows(1);
    msGrid->SetColWidth(0, 495);
    msGrid->SetColWidth(1, 2505);
    msGrid->SetExtendLastCol(true);

    ToolBar = new ui::ToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar->AddButton(QStringLiteral("Descarca"),
                       QStringLiteral("Descarca documentul din baza de date"),
                       ToolIcon(this, "document-save", QStyle::SP_DialogSaveButton));
    ToolBar->AddButton(QStringLiteral("Imprima"), QStringLiteral("Imprima"),
                       ToolIcon(this, "document-print", QStyle::SP_FileIcon));
    ToolBar->AddSeparator();
    ToolBar->AddButton(QStringLiteral("-"), QStringLiteral("Micsorare"),
                       ToolIcon(this, "zoom-out", QStyle::SP_ArrowDown));
    ToolBar->AddButton(QStringLiteral("+"), QStringLiteral("Marire"),
                       ToolIcon(this, "zoom-in", QStyle::SP_ArrowUp));
    ToolBar->AddButton(QStringLiteral("Pagina"), QStringLiteral("Toata pagina"),
                       ToolIcon(this, "zoom-fit-best", QStyle::SP_TitleBarNormalButton));
    ToolBar->AddButton(QStringLiteral("Latime"), QStringLiteral("Latimea pagini"),
                       ToolIcon(this, "zoom-fit-width", QStyle::SP_TitleBarMaxButton));
    ToolBar->AddSeparator();
    ToolBar->AddButton(QStringLiteral("<"), QStringLiteral("Pagina anterioara"),
                       ToolIcon(this, "go-previous", QStyle::SP_ArrowLeft));
    ToolBar->AddButton(QStringLiteral(">"), QStringLiteral("Pagina urmatoare"),
                       ToolIcon(this, "go-next", QStyle::SP_ArrowRight));
    ToolBar->AddButton(QStringLiteral("Cauta"), QStringLiteral("Cauta un cuvant"),
                       ToolIcon(this, "edit-find", QStyle::SP_FileDialogContentsView));

    txtPage = new QLineEdit(QStringLiteral("0"), this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    txtPage->setMaximumWidth(48);
    txtPage->setAlignment(Qt::AlignRight);
    lblPage = new QLabel(QStringLiteral("/ 0"), this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    lblPage->setMinimumWidth(40);
    txtZoom = new QLineEdit(this);
    txtZoom->setObjectName(QStringLiteral("txtZoom"));
    txtZoom->setMaximumWidth(48);
    txtZoom->setAlignment(Qt::AlignRight);
    auto* zoomPercent = new QLabel(QStringLiteral("%"), this);

    Viewer = new view::PdfView(this);
    Viewer->setObjectName(QStringLiteral("Viewer"));

    auto* tools = new QHBoxLayout;
    tools->addWidget(ToolBar);
    tools->addStretch(1);
    tools->addWidget(txtPage);
    tools->addWidget(lblPage);
    tools->addSpacing(12);
    tools->addWidget(txtZoom);
    tools->addWidget(zoomPercent);

    auto* left = new QVBoxLayout;
    left->addWidget(fraAbonat);
    left->addWidget(fraDoc);
    left->addWidget(fraLuna);
    left->addWidget(msGrid, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(tools);
    right->addWidget(Viewer, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(left, 0);
    layout->addLayout(right, 1);
    fraAbonat->setFixedWidth(300);
    fraDoc->setFixedWidth(300);
    fraLuna->setFixedWidth(300);
    msGrid->setFixedWidth(300);

    connect(cmdCod, &QToolButton::clicked, this, &frmArhivaFacturi::cmdCod_Click);
    connect(txtCod, &QLineEdit::returnPressed, this, &frmArhivaFacturi::cmdCod_Click);
    connect(cmdCaut, &QToolButton::clicked, this, &frmArhivaFacturi::cmdCaut_Click);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmArhivaFacturi::msGrid_DblClick);
    connect(ToolBar, &ui::ToolBar::ButtonClick, this, &frmArhivaFacturi::ToolBar_ButtonClick);
    connect(txtPage, &QLineEdit::returnPressed, this, &frmArhivaFacturi::txtPage_Enter);
    connect(txtZoom, &QLineEdit::returnPressed, this, &frmArhivaFacturi::txtZoom_Enter);
    connect(Viewer, &view::PdfView::CurrentPageChanged, this, &frmArhivaFacturi::pageChanged);
    connect(cmbLuna, &QComboBox::currentIndexChanged, this,
            [this](int i) { Luna = i < 0 ? QString() : cmbLuna->itemData(i).toString(); });
    connect(cmbAnul, &QComboBox::currentIndexChanged, this,
            [this](int i) { Anul = i < 0 ? QString() : cmbAnul->itemData(i).toString(); });
}

void frmArhivaFacturi::Form_Load()
{
    ui::WaitCursor wait;
    try {
        FillNumberList(cmbAnul, 2020, std::int16_t(Today().year()));
        FillMonthList(cmbLuna);
        // Number and name side by side in the list, the name in the box.
        cmbLuna->SetTextColumn(1);
        // No period chosen yet: the activation proposes one.
        cmbAnul->setCurrentIndex(-1);
        cmbLuna->setCurrentIndex(-1);
        CaleExport = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"));
        optTip[0]->setChecked(true);
        optDoc[0]->setChecked(true);
        Viewer->SetZoom(view::ZoomWholePage);
        ActiveazaButoane();
    } catch (const VbError& e) {
        ReportError(objectName(), QStringLiteral("Form_Load()"), e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(objectName(), QStringLiteral("Form_Load()"), 0,
                    QString::fromLocal8Bit(e.what()));
    }
}

void frmArhivaFacturi::Form_Activate()
{
    const QDate today = Today();
    bool january = false;
    if (cmbLuna->currentIndex() < 0) {
        if (today.month() == 1) {
            january = true;
            cmbLuna->setCurrentIndex(11);
            if (cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - 2021);
        } else {
            cmbLuna->setCurrentIndex(today.month() - 2);
        }
    }
    if (!january && cmbAnul->currentIndex() < 0) cmbAnul->setCurrentIndex(today.year() - 2020);
    Luna = cmbLuna->currentIndex() < 0 ? QString() : cmbLuna->currentData().toString();
    Anul = cmbAnul->currentIndex() < 0 ? QString() : cmbAnul->currentData().toString();
    ui::LetEventsRun();
    txtCod->setFocus();
}

bool frmArhivaFacturi::verificaLOG() const
{
    return HasUserRight(25);
}

void frmArhivaFacturi::ActiveazaButoane()
{
    ToolBar->SetButtonEnabled(tbImprima, verificaLOG());
}

int frmArhivaFacturi::selectedDoc() const
{
    for (int i = 0; i < 3; ++i)
        if (optDoc[i]->isChecked()) return i;
    return docFacturi;
}

void frmArhivaFacturi::cmdCod_Click()
{
    ui::WaitCursor wait;
    if (txtCod->text().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati introdus codul abonatului"), vbCritical,
               QStringLiteral("Eroare"));
        txtCod->setFocus();
        return;
    }
    if (cmbAnul->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati selectat ANUL "), vbCritical,
               QStringLiteral("Eroare selectie"));
        return;
    }
    if (cmbLuna->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Nu ati selectat LUNA"), vbCritical,
               QStringLiteral("Eroare selectie"));
        return;
    }
    const int kind = selectedDoc();
    CaleFolder = ArchiveFolder(ReadIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer")),
                               Anul, Luna, kind);
    msGrid->SetRows(1);
    ui::Trap(QStringLiteral("frmArhivaFacturi"), QStringLiteral("cmdCod_Click"), [&] {
        FillFileList(CaleFolder, ArchivePattern(kind, Luna, Anul, txtCod->text()),
                     [this](const QString& row) {
                         const int r = msGrid->Rows();
                         msGrid->SetRows(r + 1);
                         msGrid->SetTextMatrix(r, 0, row.section(u'\t', 0, 0));
                         msGrid->SetTextMatrix(r, 1, row.section(u'\t', 1));
                     });
    });
}

void frmArhivaFacturi::cmdCaut_Click()
{
    auto* f = new masterdata::frmCautaAbonat;
    f->frmApel = this;
    f->TipText = masterdata::ttCod;
    f->TipAbonat = optTip[0]->isChecked()   ? masterdata::abAsociatii
                   : optTip[1]->isChecked() ? masterdata::abPrivati
                                            : masterdata::abLocatari;
    f->Run();
}

void frmArhivaFacturi::msGrid_DblClick()
{
    const int row = msGrid->Row();
    if (row < 1) return;
    ui::WaitCursor wait;
    const QString name = msGrid->TextMatrix(row, 1);
    const QString path = CaleFolder + name;
    Viewer->CloseFile();
    if (FileExists(path)) {
        Viewer->LoadFile(path);
        CaleFisier = path;
        NumeFisier = name;
        showZoom();
    } else {
        MsgBox(QStringLiteral("Fisierul nu exista!"), vbOKOnly, QStringLiteral("Eroare selectie"));
    }
}

void frmArhivaFacturi::pageChanged()
{
    txtPage->setText(QString::number(Viewer->CurrentPage()));
    lblPage->setText(QStringLiteral(" \\ ") + QString::number(Viewer->PageCount()));
}

void frmArhivaFacturi::showZoom()
{
    txtZoom->setText(QString::number(std::lround(Viewer->Zoom())));
}

void frmArhivaFacturi::txtPage_Enter()
{
    double typed = 0;
    if (txtPage->text().isEmpty() || !TypedNumber(txtPage->text(), typed)) return;
    const double page = std::nearbyint(typed);
    if (std::fabs(page) > 1e9) return;
    if (Viewer->PageCount() >= std::fabs(page)) Viewer->SetCurrentPage(int(page));
}

void frmArhivaFacturi::txtZoom_Enter()
{
    double zoom = 0;
    if (txtZoom->text().trimmed().isEmpty() || !TypedNumber(txtZoom->text(), zoom) || zoom <= 0)
        return;
    Viewer->SetZoom(zoom);
}

void frmArhivaFacturi::ToolBar_ButtonClick(int button)
{
    switch (button) {
    case tbDescarca:
        copyDocument();
        break;
    case tbImprima:
        Viewer->Print();
        break;
    case tbMicsorare:
        Viewer->SetZoom(std::max(Viewer->Zoom() - 10, 1.0));
        showZoom();
        break;
    case tbMarire:
        Viewer->SetZoom(Viewer->Zoom() + 10);
        showZoom();
        break;
    case tbToataPagina:
        Viewer->SetZoom(view::ZoomWholePage);
        showZoom();
        break;
    case tbLatimePagina:
        Viewer->SetZoom(view::ZoomPageWidth);
        showZoom();
        break;
    case tbPaginaAnterioara:
        Viewer->PreviousPage();
        break;
    case tbPaginaUrmatoare:
        Viewer->NextPage();
        break;
    default: // "Cauta un cuvant" has no action
        break;
    }
    Viewer->setFocus();
    ui::LetEventsRun();
}

// The copy is written whole under a temporary name and then takes the
// target's name, so a failed copy never leaves half a file in its place.
void frmArhivaFacturi::copyDocument()
{
    if (CaleFisier.isEmpty()) return;
    const QString target = CaleExport + NumeFisier;
    const auto failed = [&](const QString& reason) {
        MsgBox(QStringLiteral("Documentul nu a putut fi descarcat in:") + u'\n' + target + u'\n' +
                   reason,
               vbCritical, QStringLiteral("Eroare"));
    };
    QFile source(sys::MapPath(CaleFisier));
    if (!source.open(QIODevice::ReadOnly)) {
        failed(QStringLiteral("Fisierul nu mai poate fi citit: ") + source.errorString());
        return;
    }
    const QString hostTarget = sys::MapPath(target);
    if (CaleExport.isEmpty() || !QFileInfo(QFileInfo(hostTarget).absolutePath()).isDir()) {
        failed(QStringLiteral("Folderul de export nu exista."));
        return;
    }
    QSaveFile out(hostTarget);
    if (!out.open(QIODevice::WriteOnly)) {
        failed(QStringLiteral("Fisierul nu poate fi scris: ") + out.errorString());
        return;
    }
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size()) break;
    if (source.error() != QFileDevice::NoError || out.error() != QFileDevice::NoError ||
        !out.commit()) {
        failed(QStringLiteral("Fisierul nu poate fi scris: ") + out.errorString());
        return;
    }
    MsgBox(QStringLiteral("Am descarcat ") + u'\n' + NumeFisier + u'\n' +
               QStringLiteral("in folderul ") + CaleExport,
           vbOKOnly, QStringLiteral("Descarcare efectuata"));
}

} // namespace kalvor::invoicing
