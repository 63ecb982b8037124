/*
 * Scans paper into a page file and a viewer, then saves the result as a TIFF or JPEG under a name
 * the user picks. Listing the scanners and scanning each run on a thread of their own; both use
 * one shared device object and report back through calls queued to the window, so widgets are
 * touched only on its thread. Loading the form opens the device and starts the listing, which
 * holds the scan button disabled until the names arrive. A scan posts its pages, which are written
 * and shown one by one, and then its end, which frees the thread and emits the finished signal.
 */
#include "documents/frmScanare.h"

#include "platform/sys/beep.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/scanner.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/filedialogs.h"
#include "platform/view/picturebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QVBoxLayout>

#include <map>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmScanare");
const QString kPageFile = QStringLiteral("scanat2.tif");

// One fixed file serves all scans: pageAcquired writes it and save copies it, so a feeder scan not
// yet saved is lost once the first page of the next scan arrives.
QString PageFile()
{
    return QDir(sys::ProgramFolder()).filePath(kPageFile);
}

// The viewer with its drop shadow a few pixels down and to the right.
class ShadowedViewer : public QWidget
{
public:
    // Both widgets come in without a parent and belong to this one from here on. The shadow is
    // lowered so that the viewer covers all of it but the offset edge.
    ShadowedViewer(QWidget* viewer, QWidget* shadow, QWidget* parent)
        : QWidget(parent), m_viewer(viewer), m_shadow(shadow)
    {
        shadow->setParent(this);
        viewer->setParent(this);
        shadow->lower();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Both children are d pixels smaller than this widget. At a width of 400 the viewer spans
        // 0 to 396 and the shadow 4 to 400, which leaves a 4 pixel strip showing on the right, and
        // likewise at the bottom.
        const int d = 4;
        m_viewer->setGeometry(0, 0, width() - d, height() - d);
        m_shadow->setGeometry(d, d, width() - d, height() - d);
    }

private:
    QWidget* m_viewer;
    QWidget* m_shadow;
};

// Writes the bytes whole under a temporary name, then puts them in place.
bool WriteWhole(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    // Until commit succeeds, a file already at this path keeps its old content, so a failed write
    // never leaves half a document there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!write(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

frmScanare::frmScanare() : KalvorForm(10020, 8460)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Scanare documente"));

    auto* options = new QGroupBox(QStringLiteral("OPTIUNI SCANARE"), this);
    auto* pick = new QLabel(QStringLiteral("Selecteaza scanerul ..."), options);
    cmbScaner = new ui::ComboBox(options);
    cmbScaner->setObjectName(QStringLiteral("cmbScaner"));
    cmbScaner->setEditable(true);
    cmbScaner->SetColumns({QStringLiteral("Denumire driver scaner")});
    Feeder_List = new QListWidget(options);
    Feeder_List->setObjectName(QStringLiteral("Feeder_List"));
    Feeder_List->setFixedHeight(Px(600));
    chkInterfata = new QCheckBox(QStringLiteral("Scanare cu interfata"), options);
    chkInterfata->setObjectName(QStringLiteral("chkInterfata"));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(pick);
    optionsLayout->addWidget(cmbScaner);
    optionsLayout->addWidget(Feeder_List);
    optionsLayout->addWidget(chkInterfata);

    auto* scanning = new QGroupBox(QStringLiteral("SCANARE"), this);
    const QString tip = QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare");
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), scanning);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setMinimumHeight(Px(420));
        return b;
    };
    cmdScan = button("cmdScan", "Scaneaza");
    cmdPrint = button("cmdPrint", "Imprimara");
    cmdSalveaza = button("cmdSalveaza", "Salveaza");
    Text_Cnt = new QLineEdit(scanning);
    Text_Cnt->setObjectName(QStringLiteral("Text_Cnt"));
    Text_Cnt->setReadOnly(true);
    Text_Cnt->setAlignment(Qt::AlignRight);
    Text_Cnt->setFixedWidth(Px(700));
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Pagini scanate :"), scanning));
    count->addWidget(Text_Cnt);
    count->addStretch(1);
    auto* scanLayout = new QVBoxLayout(scanning);
    scanLayout->addWidget(cmdScan);
    scanLayout->addWidget(cmdPrint);
    scanLayout->addWidget(cmdSalveaza);
    scanLayout->addLayout(count);

    auto* document = new QGroupBox(QStringLiteral("DOCUMENT"), this);
    // Viewer and shadow are made without a parent because ShadowedViewer adopts them below. Both
    // stay hidden until scanEnded shows them together.
    ImageKit1 = new view::PictureBox;
    ImageKit1->setObjectName(QStringLiteral("ImageKit1"));
    ImageKit1->setVisible(false);
    shpShadow = new QFrame;
    shpShadow->setObjectName(QStringLiteral("shpShadow"));
    shpShadow->setStyleSheet(QStringLiteral("background: #808080"));
    shpShadow->setVisible(false);
    auto* docLayout = new QVBoxLayout(document);
    docLayout->addWidget(new ShadowedViewer(ImageKit1, shpShadow, document));

    auto* left = new QVBoxLayout;
    left->addWidget(options);
    left->addWidget(scanning);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    options->setFixedWidth(Px(3300));
    scanning->setFixedWidth(Px(3300));
    layout->addLayout(left);
    layout->addWidget(document, 1);

    connect(cmdScan, &QPushButton::clicked, this, [this] { ui::Trap(kForm, QStringLiteral("cmdScan_Click"), [this] { scan(); }); });
    connect(cmdPrint, &QPushButton::clicked, this,
            [this] { ui::Trap(kForm, QStringLiteral("cmdPrint_Click"), [this] { ImageKit1->Print(); }); });
    connect(cmdSalveaza, &QPushButton::clicked, this,
            [this] { ui::Trap(kForm, QStringLiteral("cmdSalveaza_Click"), [this] { save(); }); });
}

// Both threads hold a pointer to this window, and destroying a running QThread aborts the program,
// so each is waited for first. The lister can still be running here, since QueryUnload holds the
// window only for a scan. Calls still queued to the window are dropped with it.
frmScanare::~frmScanare()
{
    if (m_lister) {
        m_lister->wait();
        delete m_lister;
    }
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

// Gives an empty string for a code not in the table, such as 25, which noScanner relies on to
// leave the detail out. Code 22 is also used by this form itself when its own file writes fail.
QString frmScanare::codEroare(int code)
{
    static const std::map<int, const char*> texts = {
        {0, "Nu a aparut nicio eroare"},
        {1, "Procesul a fost anulat"},
        {2, "A aparut o eroare nespecificata"},
        {3, "A aparut o eroare de memorie"},
        {4, "Aceasta functie nu este acceptata"},
        {5, "A fost setata o valoare incorecta"},
        {6, "Fisierul este incorect sau corupt"},
        {7, "Imaginea este incorecta sau corupta"},
        {8, "Twain_32.dll nu se poate incarca"},
        {9, "A aparut o eroare la desenarea sau afisarea unei imagini"},
        {10, "Acest format de imagine nu este acceptat"},
        {11, "Ordinea de executie este incorecta"},
        {12, "Nu exista hartie in ADF (numai cu User Interface suprimata)"},
        {13, "Nu exista imagini in camera digitala (numai cu User Interface suprimata)"},
        {14, "DLL-ul nu este incarcat"},
        {15, "Eroare de transmisie"},
        {16, "Nu se poate gasi fisierul"},
        {17, "Fisierul este corupt"},
        {18, "A aparut un timp de expirare. Procesul a fost anulat"},
        {19, "Numele de utilizator si/sau parola sunt incorecte. Acces interzis."},
        {20, "Nu pot deschide fisierul"},
        {21, "Nu se poate crea fisierul"},
        {22, "Nu se poate salva fisierul"},
        {23, "Nu se poate incarca fisierul"},
        {24, "Nu exista imagine care sa fie afisata"},
        {101, "Nu exista niciun punct de intrare pentru Twain_32.dll"},
        {102, "Managerul sursei de date si sursa de date nu au fost deschise sau nu pot fi deschise."},
        {103, "Nu exista nicio sursa de date"},
        {104, "Sursa de date este deja conectata la numarul maxim de aplicatii"},
        {105, "A aparut o eroare in sursa de date sau in managerul de surse de date"},
        {106, "Un eroare tripla neconfirmata a aparut (TWAIN - DG_XXX / DAT_XXX / MSG_XXX)"},
        {107, "Verificati conectarea sau sursa de alimentare a dispozitivului de scanare"},
        {108, "Hartia este blocata in alimentator"},
        {109, "In feeder au fost introduse mai multe coli de hartie"},
        {110, "Rezolutia este incorecta"},
    };
    const auto it = texts.find(code);
    return it == texts.end() ? QString() : QString::fromLatin1(it->second);
}

// A failed open is reported but the form still loads, with an empty scanner list. The user can
// then type a name, and the scan tries to open the device again.
void frmScanare::Form_Load()
{
    ui::WaitCursor wait;
    m_device = sys::NewScanner();
    const int code = m_device->Open();
    if (code == sys::scanOk) {
        IncarcaScanere();
    } else {
        Beep();
        MsgBox(QStringLiteral("Eroare INITIALIZARE (") + QString::number(code) + QStringLiteral(")\r\n") + codEroare(code),
               vbCritical, QStringLiteral("Eroare"));
    }
    Feeder_List->clear();
    // The order matters: feeder() takes row 1 as the document feeder, and any other row as the
    // flatbed.
    Feeder_List->addItems({QStringLiteral("Platan"), QStringLiteral("ADF")});
    Feeder_List->setCurrentRow(0);
}

// Listing the devices probes every driver, seconds on a machine without a
// scanner: it runs beside the open window, which takes the names when they
// come; Scan waits for them.
void frmScanare::IncarcaScanere()
{
    if (m_lister) return;
    // With the button off, no scan can start using the device while the listing thread is still
    // probing it. scannersListed turns it on again whatever the outcome.
    cmdScan->setEnabled(false);
    // The thread's own shared pointer keeps the device alive for as long as the probing lasts.
    std::shared_ptr<sys::ScannerDevice> device = m_device;
    m_lister = QThread::create([this, device] {
        QString names;
        const int code = device->Sources(names);
        QMetaObject::invokeMethod(this, [this, code, names] { scannersListed(code, names); }, Qt::QueuedConnection);
    });
    m_lister->start();
}

// Runs on the window's thread. The lister posts this call as its last step, so the wait is short,
// but the thread must have ended before it is deleted.
void frmScanare::scannersListed(int code, const QString& names)
{
    if (m_lister) {
        m_lister->wait();
        delete m_lister;
        m_lister = nullptr;
    }
    cmdScan->setEnabled(true);
    if (names.isEmpty() || code != sys::scanOk) return;
    // The first name is the default; every later name followed by a comma is
    // listed, up to the first that is not (or an empty one).
    QString fallback, rest = names;
    // With "A,A,B," the default is A and the loop lists A and B from the remaining "A,B,". The
    // default itself is not listed unless it appears again among the later names.
    const qsizetype first = names.indexOf(u',');
    if (first > 0) {
        fallback = names.left(first);
        rest = names.mid(first + 1);
    }
    for (;;) {
        const qsizetype comma = rest.indexOf(u',');
        if (comma <= 0) break;
        cmbScaner->AddItem(rest.left(comma));
        rest = rest.mid(comma + 1);
    }
    cmbScaner->SetText(fallback);
    m_device->Select(cmbScaner->Text().trimmed());
}

bool frmScanare::feeder() const
{
    return Feeder_List->currentRow() == 1;
}

// Told when "Scaneaza" finds no scanner to use, rather than doing nothing.
void frmScanare::noScanner(int code)
{
    QString text = QStringLiteral("Nu a fost gasit niciun scaner.");
    if (!codEroare(code).isEmpty() && code != sys::scanOk)
        text += QStringLiteral("\r\n(") + QString::number(code) + QStringLiteral(") ") + codEroare(code);
    MsgBox(text, vbExclamation, QStringLiteral("Scanare documente"));
}

void frmScanare::scan()
{
    // One scan at a time: m_worker stays set until scanEnded clears it.
    if (m_worker) return;
    if (cmbScaner->Text().trimmed().isEmpty() && cmbScaner->count() == 0) {
        noScanner(sys::scanOk);
        return;
    }
    // Paired with the restore in scanEnded, which both paths of the worker post.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Text_Cnt->clear();
    m_pageWriteFailed = false;
    sys::ScanSettings settings;
    // Fixed for the whole scan, so picking another source while pages arrive does not change how
    // they are added to the page file.
    m_scanFeeder = feeder();
    settings.source = m_scanFeeder ? sys::PaperSource::Feeder : sys::PaperSource::Flatbed;
    // Read here because the worker must not touch widgets; it gets copies of the name and
    // settings.
    const QString name = cmbScaner->Text().trimmed();
    if (!m_device) m_device = sys::NewScanner();
    std::shared_ptr<sys::ScannerDevice> device = m_device;
    m_worker = QThread::create([this, device, name, settings] {
        const int opened = device->Open();
        if (opened != sys::scanOk) {
            QMetaObject::invokeMethod(this, [this, opened] { scanEnded(opened, false); }, Qt::QueuedConnection);
            return;
        }
        // A step the device refuses is passed over; the acquisition says whether the scan failed.
        device->Select(name);
        device->Configure(settings);
        // Queued calls posted from one thread arrive in order, so the pages posted here are
        // handled before the scanEnded posted below.
        const int code = device->Acquire([this](const QImage& page, int number) {
            QMetaObject::invokeMethod(this, [this, page, number] { pageAcquired(page, number); }, Qt::QueuedConnection);
        });
        // The device is closed after a failed acquisition too, and before the window hears that
        // the scan is over.
        device->End();
        QMetaObject::invokeMethod(this, [this, code] { scanEnded(code, true); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void frmScanare::pageAcquired(const QImage& page, int number)
{
    Text_Cnt->setText(QString::number(number));
    // The first page of a scan starts the file afresh, so a feeder scan holds
    // only its own pages.
    if (!sys::WriteTiffPage(PageFile(), page, m_scanFeeder && number > 1)) m_pageWriteFailed = true;
    // The viewer holds just the latest page; the earlier pages of a feeder scan are found only in
    // the page file.
    ImageKit1->SetPages(view::PicturePages{{page}, {}});
}

// Ends every scan that got as far as starting its thread. Clearing m_worker is what allows another
// scan and lets the window close. An opened of false means the device never opened, so the viewer
// is left as it was.
void frmScanare::scanEnded(int code, bool opened)
{
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    if (opened) {
        // A scanner error takes precedence over a failed page write. The write failure was only
        // noted as pages came in, so it gives one message rather than one for each page.
        if (code != sys::scanOk) {
            Beep();
            MsgBox(QStringLiteral("Eroare scanare (") + QString::number(code) + QStringLiteral(")\r\n") + codEroare(code),
                   vbCritical, QStringLiteral("Eroare"));
        } else if (m_pageWriteFailed) {
            MsgBox(codEroare(22) + QStringLiteral(": ") + QDir::toNativeSeparators(PageFile()), vbCritical,
                   QStringLiteral("Eroare"));
        }
        ImageKit1->setVisible(true);
        shpShadow->setVisible(true);
    }
    QApplication::restoreOverrideCursor();
    if (!opened) noScanner(code);
    Q_EMIT ScanFinished();
}

void frmScanare::save()
{
    if (!ImageKit1->HasPicture()) return;
    // A customer's first documents: the dialog opens in the customer's
    // archive folder, made now, rather than somewhere the archive never looks.
    if (!m_saveFolder.trimmed().isEmpty()) QDir().mkpath(sys::MapPath(m_saveFolder.trimmed()));
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Salveaza");
    request.filter = QStringLiteral("Toate fisierele (*.*)|*.*|JPG (*.jpg)|*.jpg|TIFF (*.tif)|*.tif");
    // The index counts the filters from 1: 2 is JPG for a flatbed page, 3 is TIFF, which can hold
    // the many pages of a feeder scan.
    request.filterIndex = feeder() ? 3 : 2;
    request.initDir = m_saveFolder;
    request.save = true;
    const ui::FileDialogResult chosen = ui::ShowSave(request);
    if (!chosen.ok()) return;
    bool ok;
    if (feeder()) {
        // All the pages of the feeder scan, as the page file holds them.
        QFile pages(PageFile());
        // A page file that is missing or holds no pages counts as a failed save.
        ok = pages.open(QIODevice::ReadOnly) && sys::TiffPageCount(PageFile()) > 0;
        if (ok) {
            const QByteArray bytes = pages.readAll();
            // A short write returns fewer bytes than asked, which makes WriteWhole cancel.
            ok = WriteWhole(chosen.path, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); });
        }
    } else {
        const QImage page = ImageKit1->Picture();
        ok = WriteWhole(chosen.path, [&](QIODevice& out) {
            // The format is named because the writer works on an open device, with no file name to
            // take it from.
            QImageWriter writer(&out, "jpg");
            writer.setQuality(100);
            return writer.write(page);
        });
    }
    if (!ok) {
        MsgBox(codEroare(22) + QStringLiteral(": ") + QDir::toNativeSeparators(chosen.path), vbCritical,
               QStringLiteral("Eroare"));
        return;
    }
    // Emitted only once the file is in place, so a receiver can open it at this path.
    Q_EMIT DocumentSaved(chosen.path);
}

bool frmScanare::QueryUnload()
{
    // The worker reports to the window: it stays until the scan ends.
    return m_worker == nullptr;
}

void frmScanare::Form_Unload()
{
    // While a scan runs the worker is using the device and ends it itself.
    if (m_device && !m_worker) m_device->End();
}

} // namespace kalvor::documents
