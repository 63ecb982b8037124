// The four device sheets, one landscape layout: the calculator and the flow
// sensor of one connection, and the calculators and flow sensors verified
// with one bulletin. What differs per sheet (captions, title, the header's
// three captions and values, the two device columns) is a row of a table.
#pragma once

#include "platform/report/report.h"

namespace kalvor::meterdevices
{

enum class Sheet { Calculator, Debitmetru, BVKET, BVDEM };

class rapFisa : public report::Report
{
    Q_OBJECT
public:
    explicit rapFisa(Sheet sheet);
    Sheet sheet() const { return m_sheet; }

private:
    Sheet m_sheet;
};

// The default instance of each sheet, made on first use.
rapFisa& RapFisa(Sheet sheet);

// The rows of a sheet: for the two device sheets the operations of a
// connection, for the bulletin sheets those verified with the bulletin.
QString SheetSql(Sheet sheet, const QString& connection, const QString& bulletin);

} // namespace kalvor::meterdevices
