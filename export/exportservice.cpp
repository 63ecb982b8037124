#include "export/exportservice.h"

#include "export/frmDatabaseExport.h"

namespace kalvor {

frmDatabaseExport* ExportRecordset(const db::Recordset& recordset)
{
    auto* dialog = new frmDatabaseExport;
    dialog->oRsExport = recordset;
    dialog->Run();
    return dialog;
}

} // namespace kalvor
