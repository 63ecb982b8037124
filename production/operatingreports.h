// The operating data reports: rapORE (hours of hot water and heating, sector
// by sector and foreman by foreman) and rapRandament (efficiency and gas of
// the boiler plants with the gas total). The window creates a new instance
// for every print, gives it the database and the record source, and shows it.
#pragma once

#include "platform/db/database.h"
#include "platform/report/report.h"

namespace kalvor::production
{

class OperatingDataReport : public report::Report
{
public:
    ~OperatingDataReport() override;

    // The database file of the record source (a Windows path).
    void setDBName(const QString& sName);
    // The record source; opens it on the database.
    void setSQLstring(const QString& sSql);

protected:
    OperatingDataReport();
    // The heading's picture and the month label, at the top of `section`.
    void addHeading(report::Section& section, const char* title, int titleTop);
    void addPageFooter(const char* pageText);
    // "Noiembrie 2026": the month the window chose.
    static QString MonthText();

private:
    QString m_dbName;
    db::Database m_db;
    db::Recordset m_rs;
};

class rapORE : public OperatingDataReport
{
public:
    rapORE();
};

class rapRandament : public OperatingDataReport
{
public:
    rapRandament();
};

} // namespace kalvor::production
