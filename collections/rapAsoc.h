// The associations' collection centralisers of the "Rapoarte" window: one
// line per association with its total and one column per day of a month
// (A3), per month of a year or per month of a period (A4), with the grand
// totals at the end. Each reads at its start ReportTitle (the period),
// SelectedKind (energy or penalties) and, for the month, SelectedMonth and
// SelectedYear; the PDF tool is the only one that acts.
#pragma once

#include "collections/dayframe.h"
#include "platform/db/recordset.h"

namespace kalvor::collections
{

class rapAsocLuna : public DayCentraliser
{
    Q_OBJECT
public:
    rapAsocLuna();
};

// Twelve columns bound to the query's columns "1" ... "12"; the grand total
// of a column the query lacks shows nothing.
class MonthCentraliser : public report::Report
{
    Q_OBJECT
public:
    report::Control& txtData(int column);
    report::Control& txtNume(int column);
    report::Control& txtIncas(int column);

protected:
    // caption, and the prefix of the period label ("in anul ").
    MonthCentraliser(const QString& caption, const QString& periodPrefix);
};

class rapAsocAnual : public MonthCentraliser
{
    Q_OBJECT
public:
    rapAsocAnual();
};

class rapAsocPerioada : public MonthCentraliser
{
    Q_OBJECT
public:
    rapAsocPerioada();
    // For a period across years: each column takes the query's pivot column
    // of its rank (the first twelve), cells, lower heading and grand total;
    // columns past the last pivot column stay blank.
    void puneNumeDate(const db::Recordset& rs);
};

} // namespace kalvor::collections
