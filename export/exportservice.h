// The one way a window or a report exports its data: a new export dialog
// with the recordset, shown through the main window. The caller does not
// wait; the dialog walks a clone, so the caller's current record stays put.
#pragma once

#include "platform/db/recordset.h"

namespace kalvor {

class frmDatabaseExport;

// Creates the dialog, sets its oRsExport and runs it; answers the dialog
// (gone once it closes).
frmDatabaseExport* ExportRecordset(const db::Recordset& recordset);

} // namespace kalvor
