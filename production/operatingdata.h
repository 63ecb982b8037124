// The monthly operating data of the substations and boiler plants, as the
// operating data window and its reports read and write them: the SQL texts
// of the views and print lists, the edit ranges of the value columns, the
// initialisation of a month from the template and the dBase file for the
// billing department.
#pragma once

#include "platform/db/database.h"

#include <QString>

namespace kalvor::production
{

// The two links of the local database.
inline const QString kOperatingTable = QStringLiteral("DateFacturare");
inline const QString kTemplateTable = QStringLiteral("NomFacturare");

// Grid columns of the table's columns (column 0 is the grid's row header).
enum OperatingColumn : int {
    colLuna = 1,
    colAn = 2,
    colSector = 3,
    colCodM = 4,
    colDenM = 5,
    colCodPT = 6,
    colDenPT = 7,
    colOreApa = 8,
    colOreInc = 9,
    colRandament = 10,
    colMcGaze = 11,
    colCoefGaze = 12,
    colCalculator = 16,
    colDataOperare = 17,
};

inline constexpr int kViewCount = 5;

// View 1 to 5: the title over the grid, the record source, the value column shown.
QString ViewTitle(int view);
QString ViewSql(int view, const QString& table, int month, int year);
int ViewColumn(int view);

// Print option 0 to 3: the record source handed to the report.
QString PrintSql(int option, const QString& table, const QString& templ, int month, int year);
// True for the options printed by the hours list (0 and 3), false for the
// efficiency list.
bool PrintsHours(int option);

// The largest value a value column (8 to 12) takes; 0 for other columns.
double ColumnMaximum(int column);

// The typed text of a value column read as a number (either decimal
// separator). False when it is no number or lies outside 0 to the column's
// maximum; `value` then holds what could be read (0 for no number), and
// `isNumber` whether there was one.
bool ReadOperatingValue(int column, const QString& text, double& value, bool* isNumber = nullptr);

// "Mar2024": the first three letters of the month's name and the year.
QString DbfFileName(int month, int year);

// The number of rows of a month.
long MonthRowCount(db::Database db, const QString& table, int month, int year);

// Fills an empty month from the template's units in use, in one statement
// that carries the month and the year, so rows of other months (or rows
// without a month) are never touched. Answers the rows added: 0 when the
// month had rows already (another workstation was first).
long InitialiseMonth(db::Database db, const QString& table, const QString& templ, int month,
                     int year);

// Writes the month's rows, every column in the table's order, into the dBase
// IV table `name`.dbf of `folder` (a Windows path such as "C:\"). The table
// is written whole under a temporary name first and then takes the place of
// an existing file of that name, so a failure (raised as VbError) leaves the
// old file as it was. Answers the rows written.
long ExportMonthToDbf(db::Database db, const QString& table, int month, int year,
                      const QString& folder, const QString& name);

} // namespace kalvor::production
