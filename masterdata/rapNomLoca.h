// "FISA LOCATAR": the sheet of one tenant, printed from the tenant editor.
// It shows the tenant the browser's list stands on, as stored; the list
// itself is not moved (the sheet takes that one row's values).
#pragma once

#include "platform/db/recordset.h"
#include "platform/report/report.h"

namespace kalvor::masterdata
{

class rapNomLoca : public report::Report
{
    Q_OBJECT
public:
    rapNomLoca();

    // The tenant: the current row of the list (nothing when it has none).
    void SetTenant(const db::Recordset& list);

    // The rooms table's value field txtData<index> (1 to 56).
    report::Control& oData(int index);

private:
    void toolbarClicked(int tool);
    Variant m_codAsoc;
};

} // namespace kalvor::masterdata
