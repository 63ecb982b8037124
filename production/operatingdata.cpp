/*
 * Builds the SQL texts for showing and printing operating data, checks typed values, fills a month
 * from the template and exports a month to dBase. The functions share no changing state: each one
 * that touches data gets its database and table name from the caller. One helper writes the month
 * condition, so the views, the row count and the export select a month in the same way. The view
 * and print texts are only built here and run by the caller. Filling works inside a transaction,
 * while the export writes a temporary table and then swaps it in.
 */
#include "production/operatingdata.h"

#include "app/modDateNumber.h"
#include "platform/dbf/dbfpair.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kalvor::production
{

namespace
{

// The trailing space lets callers append ORDER BY directly; the export ends its statement here and
// trims it. Month 3 of 2024 gives "luna=3 AND an=2024 ".
QString monthWhere(int month, int year)
{
    return QStringLiteral("luna=%1 AND an=%2 ").arg(month).arg(year);
}

// The boiler plants in use, in their list order.
QString boilerPlantsSql(const QString& what, const QString& table, int month, int year)
{
    // `what` has to end in a space, since FROM is appended to it as it stands. A row counts as a
    // boiler plant when DEN_PT starts with C.
    return what + QStringLiteral("FROM [") + table + QStringLiteral("] ") +
           QStringLiteral("WHERE Mid(DEN_PT, 1, 1)='C' ") + QStringLiteral("AND VALABIL=True ") +
           QStringLiteral("AND ") + monthWhere(month, year) + QStringLiteral("ORDER BY NR_CRT");
}

// Unlike the boiler plant query this has no VALABIL condition, so a month's rows are listed
// whatever that flag holds. The grouping in rapORE depends on this order: Sector first, then
// Cod_M.
QString allUnitsSql(const QString& table, int month, int year)
{
    return QStringLiteral("SELECT [") + table + QStringLiteral("].* ") + QStringLiteral("FROM [") + table +
           QStringLiteral("] ") + QStringLiteral("WHERE ") + monthWhere(month, year) +
           QStringLiteral("ORDER BY Sector,Cod_M,Cod_PT");
}

// The host path of a dBase table and of its memo file.
QString hostTable(const QString& folder, const QString& name)
{
    QString f = folder;
    if (!f.endsWith(u'\\')) f += u'\\';
    return sys::MapPath(f + name + QStringLiteral(".dbf"));
}

QString memoOf(const QString& hostDbf)
{
    // completeBaseName drops only the last suffix, so a table name that itself contains a dot
    // still leads to its own memo file.
    const QFileInfo info(hostDbf);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".dbt");
}

void removeTableFiles(const QString& hostDbf)
{
    // The results are ignored on purpose: remove answers false for a file that does not exist, and
    // a table without memo columns has no .dbt.
    QFile::remove(hostDbf);
    QFile::remove(memoOf(hostDbf));
}

[[noreturn]] void raiseFileError(const QString& what, const QString& path)
{
    // Both texts go in through one arg call, so a percent sign and digit inside the path are not
    // taken for a placeholder.
    throw VbError(75, QStringLiteral("Eroare la scrierea fisierului: %1\n%2").arg(QDir::toNativeSeparators(path), what),
                  QStringLiteral("exportDBF"));
}

} // namespace

QString ViewTitle(int view)
{
    static const char* const titles[kViewCount] = {"ORE APA", "ORE INC", "Mc GAZE CT", "RANDAMENT CT",
                                                   "COEFICIENTI GAZE CT"};
    return view >= 1 && view <= kViewCount ? QString::fromLatin1(titles[view - 1]) : QString();
}

QString ViewSql(int view, const QString& table, int month, int year)
{
    switch (view) {
    // Views 1 and 2 read the same rows; only their title and ViewColumn tell them apart.
    case 1:
    case 2:
        return allUnitsSql(table, month, year);
    case 3:
        return boilerPlantsSql(QStringLiteral("SELECT [") + table + QStringLiteral("].* "), table, month, year);
    case 4:
    case 5:
        return boilerPlantsSql(QStringLiteral("SELECT * "), table, month, year);
    default:
        return {};
    }
}

int ViewColumn(int view)
{
    static const int columns[kViewCount] = {colOreApa, colOreInc, colMcGaze, colRandament, colCoefGaze};
    return view >= 1 && view <= kViewCount ? columns[view - 1] : 0;
}

QString PrintSql(int option, const QString& table, const QString& templ, int month, int year)
{
    // Options 0 and 1 read the template, where month and year play no part; options 2 and 3 read
    // the rows of the given month.
    switch (option) {
    case 0:
        return QStringLiteral("SELECT [") + templ + QStringLiteral("].* ") + QStringLiteral("FROM [") + templ +
               QStringLiteral("] WHERE VALABIL=True ") + QStringLiteral("ORDER BY Sector,Cod_M,Cod_PT");
    case 1:
        return QStringLiteral("SELECT [") + templ + QStringLiteral("].* ") + QStringLiteral("FROM [") + templ +
               QStringLiteral("] ") + QStringLiteral("WHERE Mid(DEN_PT, 1, 1)='C' AND VALABIL=True ") +
               QStringLiteral("ORDER BY NR_CRT");
    case 2:
        return boilerPlantsSql(QStringLiteral("SELECT [") + table + QStringLiteral("].* "), table, month, year);
    case 3:
        return allUnitsSql(table, month, year);
    default:
        return {};
    }
}

bool PrintsHours(int option)
{
    return option == 0 || option == 3;
}

double ColumnMaximum(int column)
{
    switch (column) {
    case colOreApa:
    case colOreInc:
        return 744; // hours of a 31-day month
    case colRandament:
        return 99.99;
    case colMcGaze:
        return 999999;
    case colCoefGaze:
        return 1;
    default:
        // With a maximum of 0, ReadOperatingValue accepts nothing but 0 for these columns.
        return 0;
    }
}

bool ReadOperatingValue(int column, const QString& text, double& value, bool* isNumber)
{
    value = 0;
    bool number = true;
    try {
        value = ToDouble(text.trimmed());
    } catch (const VbError&) {
        // The exception comes before the assignment, so `value` still holds the 0 set above.
        number = false;
    }
    // Infinity and NaN are treated as no number, so the caller never gets one back in `value`.
    if (!std::isfinite(value)) {
        value = 0;
        number = false;
    }
    if (isNumber) *isNumber = number;
    // Typing 800 for colOreApa leaves `value` at 800 and `isNumber` true but answers false, as 800
    // exceeds 744. The caller can thus tell a value out of range from unreadable text.
    return number && value >= 0 && value <= ColumnMaximum(column);
}

QString DbfFileName(int month, int year)
{
    return MonthNameRo(std::int16_t(month), false).left(3) + QString::number(year);
}

long MonthRowCount(db::Database db, const QString& table, int month, int year)
{
    // Count(*) yields one row even for a month without data, so N can be read without testing for
    // the end of the set.
    db::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM [") + table +
                                            QStringLiteral("] WHERE ") + monthWhere(month, year),
                                        db::dbOpenSnapshot);
    const long n = CLng(rs("N").Value());
    rs.Close();
    return n;
}

long InitialiseMonth(db::Database db, const QString& table, const QString& templ, int month, int year)
{
    // The two tables have the same columns in the same order: the template's
    // third column onwards goes into the table's, month and year in front.
    QStringList target, source;
    {
        // WHERE False brings back the field list without any rows.
        db::Recordset t = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE False"),
                                           db::dbOpenSnapshot);
        db::Recordset n = db.OpenRecordset(QStringLiteral("SELECT * FROM [") + templ + QStringLiteral("] WHERE False"),
                                           db::dbOpenSnapshot);
        const int count = std::min(t.Fields().Count(), n.Fields().Count());
        for (int i = 0; i < count; ++i) {
            target << u'[' + t.Fields(i).Name() + u']';
            // Columns are paired by position, not by name. For March 2024 the select list starts
            // 3,2024 and goes on with the template's third column, so the template's own first two
            // columns are never copied.
            source << (i == 0   ? QString::number(month)
                       : i == 1 ? QString::number(year)
                                : u'[' + templ + QStringLiteral("].[") + n.Fields(i).Name() + u']');
        }
        t.Close();
        n.Close();
    }
    db::Transaction tx(db);
    // Another workstation may have initialised the month meanwhile.
    if (MonthRowCount(db, table, month, year) > 0) return 0;
    db.Execute(QStringLiteral("INSERT INTO [") + table + QStringLiteral("] (") + target.join(u',') +
                   QStringLiteral(") SELECT ") + source.join(u',') + QStringLiteral(" FROM [") + templ +
                   QStringLiteral("] WHERE VALABIL=True"),
               db::dbFailOnError);
    // This is also 0 when the template has no unit with VALABIL=True, not only when the month was
    // already filled.
    const long added = db.RecordsAffected();
    tx.Commit();
    return added;
}

long ExportMonthToDbf(db::Database db, const QString& table, int month, int year, const QString& folder,
                      const QString& name)
{
    const QString temporary = QStringLiteral("~") + name;
    const QString hostTemp = hostTable(folder, temporary);
    removeTableFiles(hostTemp); // left over from an export that was cut short
    try {
        // SELECT INTO creates its target and fails if the table exists, which is why leftovers are
        // removed first. The statement takes the Windows folder as given, while the file calls use
        // the mapped host path.
        db.Execute(QStringLiteral("SELECT [") + table + QStringLiteral("].* ") + QStringLiteral("INTO [dBase IV;DATABASE=") +
                       folder + QStringLiteral("].[") + temporary + QStringLiteral(".dbf] ") + QStringLiteral("FROM [") +
                       table + QStringLiteral("] ") + QStringLiteral("WHERE ") + monthWhere(month, year).trimmed(),
                   db::dbFailOnError);
    } catch (...) {
        removeTableFiles(hostTemp);
        throw;
    }
    const long written = db.RecordsAffected();
    const QString hostFinal = hostTable(folder, name);
    // An empty memo path tells the swap that the new table has no memo file.
    const bool memo = QFileInfo::exists(memoOf(hostTemp));
    // The table and its memo file go in as a pair: a reader finds the old
    // pair or the new one, never one table with another's memo.
    QString why;
    if (!dbf::ReplaceTablePair(hostTemp, memo ? memoOf(hostTemp) : QString(), hostFinal, memoOf(hostFinal), &why)) {
        removeTableFiles(hostTemp);
        raiseFileError(why, hostFinal);
    }
    return written;
}

} // namespace kalvor::production
