// clsDatabaseExport: writes every record of a recordset as comma-separated
// text, an HTML page with one table, a spreadsheet workbook or a DBF table.
//
// The owner sets DAORecordset, ProgressBar and FilePath, then calls one
// export method. The CSV, HTML and spreadsheet exports report through three
// signals: ExportStarted first, ExportError for each failing step (a handler
// that clears the error lets the export go on with the next step; otherwise
// the export stops, nothing is left on disk and ExportComplete is not
// raised), ExportComplete last. The DBF export raises no signal: its failures
// reach the caller as a VbError.
//
// The export walks a clone of the recordset, so the caller's current record
// (and the grid that follows it) stays where it was. Files are written under
// a temporary name and replace the old one only when complete.
//
// While an export runs, pending window events are let run every few tens of
// milliseconds (the owner refuses a second export and closing meanwhile).
#pragma once

#include "platform/db/recordset.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressBar;

namespace kalvor {

// The run-time error handed to ExportError; a handler clears it to go on.
struct ExportErrorObject {
    int Number = 0;
    QString Description;
    QString Source;
    void Clear()
    {
        Number = 0;
        Description.clear();
        Source.clear();
    }
};

// How a file reaches the desktop's program for its type. canOpen answers
// whether a program is registered for the file's kind; open hands the file
// over and answers false when that failed. Tests replace it.
struct DesktopOpener {
    std::function<bool(const QString& hostPath)> canOpen;
    std::function<bool(const QString& hostPath)> open;
};
// Installs an opener and answers the previous one.
DesktopOpener SetDesktopOpener(DesktopOpener opener);
const DesktopOpener& CurrentDesktopOpener();

class clsDatabaseExport : public QObject {
    Q_OBJECT
public:
    // ExportingFormat codes carried by the signals.
    enum Format : int { FormatCSV = 0, FormatHTML = 1, FormatExcel = 2 };

    explicit clsDatabaseExport(QObject* parent = nullptr);
    ~clsDatabaseExport() override;

    // The recordset to export; an empty one releases it.
    void setDAORecordset(const db::Recordset& recordset) { m_rs = recordset; }
    void setProgressBar(QProgressBar* bar);
    QString FilePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }

    bool isRunning() const { return m_running; }

    void ExportToCSV(bool PrintHeader, bool PrintQuote);
    void ExportToHTML(const QString& TitleOfHTML, const QString& TitleFont, const QString& HeaderFont,
                      int TitleFontSize, int HeaderFontSize, int TableBorder, int CellPadding,
                      int CellSpacing, const QString& hexBodyBackground,
                      const QString& hexTitleBackground, const QString& hexTitleForeground,
                      const QString& hexHeaderBackground, const QString& hexHeaderForeground,
                      const QString& hexRecordsForeground, const QString& hexTableBackground,
                      const QString& hexTableForeground, const QString& hexBorderColor);
    // SaveFile writes the workbook to FilePath; VisibleInstance hands it to
    // the desktop's spreadsheet program (a temporary file unless saved).
    // Without such a program the workbook is kept at FilePath instead, and
    // KeptWorkbook names it. The passwords and the read-only recommendation
    // are accepted but the workbook writer cannot apply them.
    void ExportToExcel(bool SaveFile, bool VisibleInstance, const QString& Password,
                       const QString& WriteResPassword, bool ReadOnlyRecommended,
                       const QString& HeaderFont, int HeaderFontSize);
    // A FoxPro 2.x table in DOS 866 (type 0x03 when it has no memo field).
    void ExportToDBF();
    // FilePath when the last spreadsheet export found no program to show its
    // workbook and kept it there; empty otherwise.
    QString KeptWorkbook() const { return m_keptWorkbook; }

    // The text of a value in the CSV and HTML files: CStr under the regional
    // settings; Null is empty.
    static QString ValueText(const Variant& value);
    // Encodes text for the workstation's ANSI page (Windows-1250); the comma
    // -below letters of Romanian become their cedilla forms, which it holds.
    static QByteArray AnsiBytes(const QString& text);

Q_SIGNALS:
    void ExportStarted(int ExportingFormat);
    void ExportError(kalvor::ExportErrorObject& Error, int ExportingFormat);
    void ExportComplete(bool Success, int ExportingFormat);

private:
    friend class ExportRun;

    db::Recordset m_rs;
    QPointer<QProgressBar> m_bar;
    QString m_filePath;
    QString m_keptWorkbook;
    bool m_running = false;
};

} // namespace kalvor
