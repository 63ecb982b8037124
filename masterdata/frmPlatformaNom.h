// "Acces platforma clienti": the accounts the customers hold on the web
// platform, their contact data and the documents they uploaded, read from
// the platform's own server through its procedures over a connection that
// lives as long as the window (PlatformDb). An archived document can be
// copied into the export folder.
#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/rowload.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

// The connect text of the platform's server, from section [Platforma] of the
// options file (Server, Port, Baza, Utilizator, Parola; the platform's own
// values where a key is missing).
QString PlatformConnectText();
// "host" or "host:port", as the boxes name the server.
QString PlatformServerName();

// Where the archive keeps a document:
// "\\<SQLServer>\facturi\Uploads\<year>\<first part>\<file>", the year
// being the first four characters of the file name's third part ("_"
// separates the parts). Empty for a name of fewer than three parts: such a
// document is not archived.
QString PlatformArchivePath(const QString& sqlServer, const QString& numepdf);

class frmPlatformaNom : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmPlatformaNom();

    ui::DataControl* DataControl;
    ui::DataControl* DataInfo;
    ui::DataControl* DataUpload;
    ui::DataGrid* msGrid;
    ui::DataGrid* msDataGrid;
    std::array<QRadioButton*, 2> optFind;
    QLineEdit* txtFind;
    QLineEdit* txtInput;
    QToolButton* cmdCaut;
    QLabel* lblTitlu;
    std::array<QLineEdit*, 11> txtDate;
    QPushButton* cmdDescarca;

    // The current document's archive path (empty: none).
    QString ArchivePath() const { return m_archivePath; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    // Runs a call on the platform; false after telling the user why.
    bool runCall(const QString& call, ui::DataControl* target);
    void orderChosen(int index);
    void search();
    void customerLaidOut();
    void customerChanged();
    void documentsLaidOut();
    void documentChanged();
    void download();
    void enableControls(bool on);

    ui::FindBox* m_find;
    QString m_exportFolder;
    QString m_fileName, m_archivePath;
    // The list and row the boxes show.
    db::Recordset m_shownList;
    long m_shownPosition = -1;
    ui::RowLoads m_loads;
};

} // namespace kalvor::masterdata
