#include "export/frmDatabaseExport.h"

#include "app/cMsgBox.h"
#include "app/modErrors.h"
#include "app/modIni.h"
#include "export/clsDatabaseExport.h"
#include "export/exportfile.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor {
namespace {

const QString kTitle = QStringLiteral("Kalvor - export date");

const char* const kFormats[] = {"CSV", "HTML", "Excel", "DBF"};
const char* const kFileNames[] = {"\\Export.csv", "\\Export.html", "\\Export.xlsx", "\\Export.dbf"};

// The dialog's pictures: a sheet with a table and an arrow leaving it.
QPixmap ExportPicture(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0x3A, 0x5F, 0x8F), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 3.5, 19, 25));
    p.setPen(QPen(QColor(0x7A, 0x9C, 0xC6), 1));
    for (double y = 9.5; y < 27; y += 4) p.drawLine(QPointF(6, y), QPointF(20, y));
    p.drawLine(QPointF(12.5, 7), QPointF(12.5, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x8B, 0x3E));
    const QPointF arrow[] = {{17, 15}, {24, 15}, {24, 11}, {31, 18}, {24, 25}, {24, 21}, {17, 21}};
    p.drawPolygon(arrow, 7);
    return pm;
}

} // namespace

frmDatabaseExport::frmDatabaseExport(QWidget* parent) : ui::KalvorForm(5505, 3525, parent)
{
    setObjectName(QStringLiteral("frmDatabaseExport"));
    setWindowTitle(QStringLiteral("Export"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(ExportPicture(16)));
    setEscCloses(false); // Esc is answered below, refused during an export

    auto* image4 = new QLabel(this);
    image4->setObjectName(QStringLiteral("Image4"));
    image4->setPixmap(ExportPicture(48));
    auto* label2 = new QLabel(QStringLiteral("Selectati in ce exportati "), this);
    label2->setObjectName(QStringLiteral("Label2"));
    m_imgIco = new QLabel(this);
    m_imgIco->setObjectName(QStringLiteral("imgIco"));
    m_imgIco->setPixmap(ExportPicture(32));
    m_imgIco->hide();

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("ctFrame5"));
    auto* grid = new QGridLayout(frame);
    const char* captions[] = {"Text delimitat (*.csv)", "HTML (*.html)", "Excel (*.xls)", "dBase IV (*.dbf)"};
    for (int i = 0; i < 4; ++i) {
        m_options[i] = new QRadioButton(QString::fromUtf8(captions[i]), frame);
        m_options[i]->setObjectName(QStringLiteral("optTipExport_%1").arg(i));
        grid->addWidget(m_options[i], i % 2, i / 2);
        connect(m_options[i], &QRadioButton::clicked, this, [this, i] { optTipExport_Click(i); });
    }
    m_chkIgnore = new QCheckBox(QStringLiteral("Ignora erorile"), this);
    m_chkIgnore->setObjectName(QStringLiteral("chkIgnore"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setTextVisible(true);
    m_progress->setFormat(QString());
    m_progress->setVisible(false);
    m_cmdExportNow = new QPushButton(QStringLiteral("Exporta"), this);
    m_cmdExportNow->setObjectName(QStringLiteral("cmdExportNow"));
    m_cmdCancel = new QPushButton(QStringLiteral("Anulare"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdExportNow, &QPushButton::clicked, this, &frmDatabaseExport::cmdExportNow_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmDatabaseExport::cmdCancel_Click);

    auto* top = new QHBoxLayout;
    top->addWidget(image4);
    top->addWidget(label2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_chkIgnore);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdExportNow);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(frame);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    layout->addLayout(buttons);

    m_msgBoxEx1 = new cMsgBox(this);
    m_msgBoxEx1->setObjectName(QStringLiteral("MsgBoxEx1"));
    m_msgBoxEx1->setButtonYes(QStringLiteral("Da"));
    m_msgBoxEx1->setButtonNo(QStringLiteral("Nu"));

    // The dialog sees keys before its controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

frmDatabaseExport::~frmDatabaseExport() = default;

clsDatabaseExport* frmDatabaseExport::exporter() const { return m_ex; }

void frmDatabaseExport::Form_Load()
{
    // A failure here only gives the pointer back; no message.
    ui::WaitCursor hourglass;
    try {
        m_ex = new clsDatabaseExport(this);
        m_ex->setDAORecordset(oRsExport);
        m_ex->setProgressBar(m_progress);
        connect(m_ex, &clsDatabaseExport::ExportStarted, this, &frmDatabaseExport::ex_ExportStarted);
        connect(m_ex, &clsDatabaseExport::ExportError, this, &frmDatabaseExport::ex_ExportError);
        connect(m_ex, &clsDatabaseExport::ExportComplete, this, &frmDatabaseExport::ex_ExportComplete);
        m_tipExport.clear();
        m_options[2]->setChecked(true);
        optTipExport_Click(2);
    } catch (...) {
    }
}

void frmDatabaseExport::optTipExport_Click(int index)
{
    if (index < 0 || index > 3) return;
    m_tipExport = QString::fromLatin1(kFormats[index]);
}

void frmDatabaseExport::cmdExportNow_Click()
{
    if (m_exporting) return;
    if (m_tipExport.isEmpty()) {
        MsgBox(QStringLiteral("Nu ai selectat in ce exporti"), vbOKOnly, QStringLiteral("Eroare"));
        return;
    }
    if (!m_ex) return;
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    m_progress->setVisible(true);
    const int kind = int(std::find_if(std::begin(kFormats), std::end(kFormats),
                                      [this](const char* f) { return m_tipExport == QLatin1String(f); }) -
                         std::begin(kFormats));
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    m_ex->setFilePath(folder + QString::fromLatin1(kFileNames[kind]));

    m_exporting = true;
    switch (kind) {
    case 0: m_ex->ExportToCSV(true, false); break;
    case 1:
        m_ex->ExportToHTML(kTitle, QStringLiteral("Tahoma,Verdena,Times New Roman"),
                           QStringLiteral("Tahoma,Verdena,'Times New Roman'"), 5, 2, 0, 0, 5,
                           QStringLiteral("3366CC"), QStringLiteral("800000"), QStringLiteral("FFFFFF"),
                           QStringLiteral("FFFFEF"), QStringLiteral("111111"), QStringLiteral("maroon"),
                           QStringLiteral("FFFFEF"), QStringLiteral("111111"), QStringLiteral("111111"));
        break;
    case 2:
        m_ex->ExportToExcel(false, true, QString(), QString(), false, QStringLiteral("Tahoma"), 9);
        break;
    case 3:
        // The DBF export raises no events: its failures come back here.
        try {
            m_ex->ExportToDBF();
        } catch (const VbError& e) {
            ExportErrorObject error{e.number(), e.description(), e.source()};
            ex_ExportError(error, 3);
        } catch (const std::exception& e) {
            // Not a file that could not be written: the program's own fault.
            ReportError(objectName(), QStringLiteral("cmdExportNow_Click"), 0,
                        QString::fromLocal8Bit(e.what()));
        }
        break;
    }
    m_exporting = false;
    m_progress->setVisible(false);
    close();
}

void frmDatabaseExport::cmdCancel_Click() { requestClose(); }

void frmDatabaseExport::requestClose()
{
    if (m_exporting) return;
    close();
}

bool frmDatabaseExport::QueryUnload() { return !m_exporting; }

void frmDatabaseExport::Form_Unload()
{
    if (m_ex) {
        m_ex->setDAORecordset({});
        delete m_ex;
    }
    oRsExport = {};
}

bool frmDatabaseExport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        requestClose();
        return true;
    }
    return ui::KalvorForm::eventFilter(watched, event);
}

void frmDatabaseExport::ex_ExportStarted(int)
{
    setCursor(Qt::WaitCursor);
}

void frmDatabaseExport::ex_ExportError(ExportErrorObject& error, int)
{
    if (m_chkIgnore->isChecked() && m_tipExport != QLatin1String("DBF")) {
        error.Clear();
        return;
    }
    if (error.Number == 424)
        MsgBox(QStringLiteral("Excel s-a inchis din cauza unei erori!"), vbCritical + vbOKOnly,
               ApplicationTitle());
    else
        MsgBox(QStringLiteral("Eroare : ") + QString::number(error.Number) + u'\n' + error.Description,
               vbCritical + vbOKOnly, QStringLiteral("Eroare la export1"));
    unsetCursor();
    m_progress->setValue(0);
}

void frmDatabaseExport::ex_ExportComplete(bool success, int format)
{
    if (!success) {
        MsgBox(QStringLiteral("Exportul datelor s-a incheiat!") + u'\n' +
                   QStringLiteral("Au aparut erori dar au fost ingnorate"),
               vbInformation, kTitle);
    } else if (format != clsDatabaseExport::FormatExcel) {
        const int answer = m_msgBoxEx1->Show(QStringLiteral("Vrei sa deschizi fisierul exportat?"), kTitle,
                                             vbYesNo, vbDefaultButton2, vbQuestion,
                                             QIcon(m_imgIco->pixmap()));
        if (answer == vbYes) {
            const DesktopOpener& opener = CurrentDesktopOpener();
            if (opener.open) opener.open(ExportFile::HostPath(m_ex->FilePath()));
        }
    }
    if (format == clsDatabaseExport::FormatExcel && !m_ex->KeptWorkbook().isEmpty()) {
        // The folder and the name meet with one separator, as the user types paths.
        QString file = m_ex->KeptWorkbook();
        const qsizetype from = file.startsWith(QStringLiteral("\\\\")) ? 2 : 0; // a share's leading pair stays
        for (qsizetype i = file.indexOf(QStringLiteral("\\\\"), from); i >= 0; i = file.indexOf(QStringLiteral("\\\\"), from))
            file.remove(i, 1);
        MsgBox(QStringLiteral("Pe acest calculator nu exista un program pentru foi de calcul.") + u'\n' +
                   QStringLiteral("Datele exportate au fost pastrate in fisierul:") + u'\n' + file,
               vbInformation, kTitle);
    }
    unsetCursor();
}

} // namespace kalvor
