// "Scanare documente": scans paper documents, shows the last page acquired,
// prints it and saves it as a picture file. Every page acquired is also
// written to "scanat2.tif" in the program folder: the one page of a flatbed
// scan, all the pages of a feeder scan. The scan runs on a worker thread;
// its pages reach the window in order on the window's thread.
#pragma once

#include "platform/ui/kalvorform.h"

#include <memory>

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThread;

namespace kalvor::sys
{
class ScannerDevice;
}

namespace kalvor::ui
{
class ComboBox;
}

namespace kalvor::view
{
class PictureBox;
}

namespace kalvor::documents
{

class frmScanare : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmScanare();
    ~frmScanare() override;

    // The text explaining a scanning error code; "" for an unknown code.
    static QString codEroare(int code);

    // The folder the save dialog starts in (a customer's archive folder),
    // made when a page is saved and it is missing.
    void SetSaveFolder(const QString& folder) { m_saveFolder = folder; }
    bool Scanning() const { return m_worker != nullptr; }
    // The scanners are being listed (Scan waits for the list).
    bool Listing() const { return m_lister != nullptr; }

    ui::ComboBox* cmbScaner;
    QListWidget* Feeder_List;
    QCheckBox* chkInterfata;
    QPushButton* cmdScan;
    QPushButton* cmdPrint;
    QPushButton* cmdSalveaza;
    QLineEdit* Text_Cnt;
    view::PictureBox* ImageKit1;
    QFrame* shpShadow;

Q_SIGNALS:
    // A page or the pages were saved to this file.
    void DocumentSaved(const QString& path);
    void ScanFinished();

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    void Form_Unload() override;

private:
    void IncarcaScanere();
    void scannersListed(int code, const QString& names);
    void noScanner(int code);
    void scan();
    void pageAcquired(const QImage& page, int number);
    void scanEnded(int code, bool opened);
    void save();
    bool feeder() const;

    std::shared_ptr<sys::ScannerDevice> m_device;
    QThread* m_worker = nullptr;
    QThread* m_lister = nullptr;
    QString m_saveFolder;
    bool m_pageWriteFailed = false;
    bool m_scanFeeder = false;
};

} // namespace kalvor::documents
