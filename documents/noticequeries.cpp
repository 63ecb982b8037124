#include "documents/noticequeries.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modFiles.h"
#include "documents/customerchoice.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"

#include <algorithm>
#include <array>

#include <QStringList>

namespace kalvor::documents
{

namespace
{

const std::array<NoticeSort, kNoticeSortCount> kSorts = {{
    {"Cod", "ORDER BY COD", " (dupa cod client)"},
    {"Denumire", "ORDER BY DENUMIRE", " (dupa denumire)"},
    {"Sold ramas", "ORDER BY SOLD_ZI DESC", " (dupa sold ramas)"},
    {"Suma notificata", "ORDER BY SOLD DESC", " (dupa sold notificat)"},
    {"Incasari", "ORDER BY INCASARI DESC", " (dupa valoare incasari)"},
    {"Procent (DESC)", "ORDER BY (INCASARI*100)/SOLD DESC", " (dupa procent incasari)"},
    {"Procent (ASC)", "ORDER BY (INCASARI*100)/SOLD ASC", " (dupa procent incasari)"},
}};

QString DateLiteral(VbDate date)
{
    return JetDateLiteralVar(Variant(date));
}

// The first day after the period's month (a stored month past 12 means the
// whole year).
VbDate PeriodEnd(int period)
{
    const int year = period / 100, month = std::min(period % 100, 12);
    return DateSerial(year, month + 1, 1);
}

} // namespace

const NoticeSort& NoticeSortOption(int option)
{
    return kSorts[std::size_t(option >= 0 && option < kNoticeSortCount ? option : 0)];
}

QString NoticeListOrder(int option)
{
    if (option == 2 || option == 3) return QStringLiteral("ORDER BY SOLD DESC");
    if (option >= 4) return QStringLiteral("ORDER BY COD");
    return QString::fromLatin1(NoticeSortOption(option).order);
}

QString NoticeListSql(VbDate date, int option)
{
    return QStringLiteral("SELECT * FROM NOTIFICARI WHERE DATA_DOC=") + DateLiteral(date) + NoticeListOrder(option);
}

QString NoticeExportSql(VbDate date)
{
    return QStringLiteral("SELECT * FROM NOTIFICARI WHERE DATA_DOC=") + DateLiteral(date) +
           QStringLiteral(" ORDER BY DATA_DOC desc,COD ASC");
}

QString DebtTable(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("DebitAsoc");
    case 1:
        return QStringLiteral("DebitPriv");
    case 2:
        return QStringLiteral("DebitLoca");
    default:
        return {};
    }
}

int NoticePeriod(VbDate date)
{
    // Notices entered through the dialog carry no period: one of the same
    // date that has it answers for them.
    const Variant found = DLookup(
        QStringLiteral("TOP 1 (Str(an_notificare) & Format(Str(LUNA_NOTIFICARE),String(2,'0')))"),
        QStringLiteral("NOTIFICARI"),
        QStringLiteral("NOTIFICARI.DATA_DOC=") + DateLiteral(date) +
            QStringLiteral(" AND AN_NOTIFICARE Is Not Null AND LUNA_NOTIFICARE Is Not Null"));
    if (!found.isNull() && !found.isEmpty()) {
        const double period = Val(found);
        if (period >= 100) return int(period);
    }
    const Variant d(date);
    return int(CDbl(Year(d))) * 100 + int(CDbl(Month(d)));
}

QString NoticeDebtRows(int period)
{
    // Each type's unpaid invoices up to the period, only of that type's own
    // customers, so that a batch mixing the types reads each notice's debt
    // from its own file.
    const QString upTo = DateLiteral(PeriodEnd(period));
    QStringList parts;
    for (int type = 0; type < 3; ++type)
        parts << QStringLiteral("SELECT d.[COD_ABO_RN], d.[DATA_FACT], d.RST FROM ") + DebtTable(type) +
                     QStringLiteral(" As d WHERE d.[DATA_FACT] < ") + upTo +
                     QStringLiteral(" AND d.[COD_ABO_RN] IN (SELECT cod FROM ") + CustomerTable(type) + u')';
    return u'(' + parts.join(QStringLiteral(" UNION ALL ")) + u')';
}

QString NoticeBalanceSql(const QString& debtTable, int period, VbDate date, int option)
{
    QString sql;
    sql += QStringLiteral("SELECT T.* FROM ( ");
    sql += QStringLiteral("Select ");
    sql += QStringLiteral("    A.COD, A.DENUMIRE, A.[DATA_DOC], A.[DATA_PRIMIRE], A.[REFUZ_PRIMIRE], ");
    sql += QStringLiteral("    A.[DATA_DEBRANSARE],A.[DATA_REBRANSARE],A.SOLD, ");
    sql += QStringLiteral("    IIF(ISNULL(C.[SOLD_ZI]),A.SOLD,A.SOLD - C.[SOLD_ZI]) AS INCASARI, ");
    sql += QStringLiteral("    C.[SOLD_ZI], ");
    sql += QStringLiteral("    A.[DEN_M] ");
    sql += QStringLiteral("From ");
    sql += QStringLiteral("    Notificari As A Left Join ");
    sql += QStringLiteral("      (Select ");
    sql += QStringLiteral("           B.[COD_ABO_RN], ");
    sql += QStringLiteral("           Sum(b.RST) As SOLD_ZI ");
    sql += QStringLiteral("       From ");
    sql += QString(11, u' ') + debtTable;
    sql += QStringLiteral(" As b ");
    sql += QStringLiteral("       Where ");
    // The invoices of months up to the period: those dated before the first
    // day of the month after it (a stored month past 12 means the whole
    // year). A range, not each debt row's month built as text, so the link
    // compares dates and reads no more than it must.
    sql += QStringLiteral("           b.[DATA_FACT] < ");
    sql += DateLiteral(PeriodEnd(period));
    sql += u' ';
    sql += QStringLiteral("       Group By ");
    sql += QStringLiteral("           b.[COD_ABO_RN] ");
    sql += QStringLiteral("       ) C ");
    sql += QStringLiteral("     On A.COD = C.[COD_ABO_RN] ");
    sql += QStringLiteral("Where a.DATA_DOC = ");
    sql += DateLiteral(date);
    sql += QStringLiteral(") T ");
    sql += QString::fromLatin1(NoticeSortOption(option).order);
    return sql;
}

QString DebtFilePath(int type)
{
    const QString key = DebtTable(type);
    if (key.isEmpty()) return {};
    return BalanceFolder(key) + QStringLiteral("/SoldZi.dbf");
}

QList<int> NoticeTypes(VbDate date)
{
    QList<int> types;
    for (int type = 0; type < 3; ++type) {
        const Variant found = DLookup(QStringLiteral("cod"), QStringLiteral("NOTIFICARI"),
                                      QStringLiteral("DATA_DOC=") + DateLiteral(date) +
                                          QStringLiteral(" AND cod IN (SELECT cod FROM ") + CustomerTable(type) + u')');
        if (!found.isNull() && !found.isEmpty()) types << type;
    }
    return types;
}

QString NoticeBalanceDate(VbDate date)
{
    QList<int> types = NoticeTypes(date);
    if (types.isEmpty()) types = {0, 1, 2};
    QDateTime oldest;
    for (int type : types) {
        const QDateTime t = FileModifiedTime(DebtFilePath(type));
        // A file without a time dates none of its rows.
        if (!t.isValid()) return FileTimeText(t);
        if (!oldest.isValid() || t < oldest) oldest = t;
    }
    return FileTimeText(oldest);
}

} // namespace kalvor::documents
