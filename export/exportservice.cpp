#include "export/exportservice.h"

#include "export/frmDatabaseExport.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"

namespace kalvor {
namespace {
constexpr int kToolExport = 5002;
}

frmDatabaseExport* ExportRecordset(const db::Recordset& recordset)
{
    auto* dialog = new frmDatabaseExport;
    dialog->oRsExport = recordset;
    dialog->Run();
    return dialog;
}

void InstallExportService()
{
    report::SetToolHandler([](report::Report& r, int toolId) {
        if (toolId != kToolExport) return;
        // A report that answers its Export tool itself.
        if (r.property("kalvorOwnExport").toBool()) return;
        const db::Recordset rs = r.exportRecordset();
        if (!rs) {
            MsgBox(QStringLiteral("Raportul nu are date de exportat."), vbInformation, QStringLiteral("Export"));
            return;
        }
        ExportRecordset(rs);
    });
}

} // namespace kalvor
