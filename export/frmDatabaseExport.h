// frmDatabaseExport: the export dialog every window opens to export the
// recordset behind one of its grids or reports. The caller creates a new
// dialog, sets oRsExport and shows it with RunForm (ExportRecordset in
// exportservice.h does the three). The user picks a format, may ignore
// errors, and starts the export into the folder CaleExport of the options
// file; the dialog reports the outcome and closes itself.
//
// While an export runs, "Exporta", "Anulare", Esc and closing are refused.
#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/kalvorform.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kalvor {

class cMsgBox;
class clsDatabaseExport;
struct ExportErrorObject;

class frmDatabaseExport : public ui::KalvorForm {
    Q_OBJECT
public:
    explicit frmDatabaseExport(QWidget* parent = nullptr);
    ~frmDatabaseExport() override;

    // The recordset to export, set before the dialog is shown.
    db::Recordset oRsExport;

    // "CSV", "HTML", "Excel", "DBF", or empty before a choice.
    QString TipExport() const { return m_tipExport; }
    bool isExporting() const { return m_exporting; }
    clsDatabaseExport* exporter() const;

    // The handlers, as the controls call them.
    void optTipExport_Click(int index);
    void cmdExportNow_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ex_ExportStarted(int format);
    void ex_ExportError(ExportErrorObject& error, int format);
    void ex_ExportComplete(bool success, int format);
    void requestClose();

    QRadioButton* m_options[4] = {};
    QCheckBox* m_chkIgnore = nullptr;
    QPushButton* m_cmdExportNow = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_imgIco = nullptr;
    cMsgBox* m_msgBoxEx1 = nullptr;
    QPointer<clsDatabaseExport> m_ex;
    QString m_tipExport;
    bool m_exporting = false;
};

} // namespace kalvor
