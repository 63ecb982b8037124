/*
 * Builds the Jet SQL text behind the balance, history, foreman and sector reports, together with
 * their titles; nothing here runs a query. The balance queries share kJoin and its aliases A, B
 * and C, while the history queries name their tables in full, so each side has its own kind
 * filter. Periods travel as six-digit bounds that PeriodBound makes, PeriodFilter compares with
 * the rows and PeriodSubtitle prints. The fragments are simply strung together, so their leading
 * "AND" and their spaces are part of the contract between them. The reports bind to the column
 * aliases, so an alias can't be renamed here alone.
 */
#include "production/lossqueries.h"

namespace kalvor::production
{

namespace
{

// An inner join: a row whose unit, or whose unit's foreman, is not found drops out. The foreman is
// the one on the unit's own record, not the cod_m stored with the row that ForemenTotalsSql uses.
// The text ends inside the WHERE clause, so callers go on with "AND".
const QString kJoin = QStringLiteral("FROM Diferente AS A,NomPTCT AS B,NomMaist AS C "
                                     "WHERE A.cod_pt=B.cod "
                                     "AND B.Maistru=C.Cod ");

// Year and month as one text that sorts by date. String() adds a zero to a one-digit month and
// nothing to a two-digit one: month 3 of 2023 ends in "202303", month 12 in "202312". Str puts a
// space before a positive number, so the text begins with one.
const QString kYearMonth =
    QStringLiteral("(Str(Diferente.an)+(String(2-Len(Diferente.luna),'0') & Diferente.luna))");

} // namespace

// Needs the alias B for NomPTCT, as in kJoin. Any kind but 1 and 2 adds no condition and so takes
// all units.
QString BalanceKindFilter(int kind)
{
    if (kind == 1) return QStringLiteral("AND LEFT(B.Denumire,1)='P' ");
    if (kind == 2) return QStringLiteral("AND LEFT(B.Denumire,1)='C' ");
    return {};
}

// The same test for queries without aliases. It also starts with a space, so it can follow text
// that does not end in one.
QString HistoryKindFilter(int kind)
{
    if (kind == 1) return QStringLiteral(" AND LEFT(NomPTCT.Denumire,1)='P' ");
    if (kind == 2) return QStringLiteral(" AND LEFT(NomPTCT.Denumire,1)='C' ");
    return {};
}

// One row per valid unit for the month, sorted by sector, foreman and code, in step with the
// groups of LossReport.
QString MonthlyBalanceSql(int kind, int month, int year)
{
    // The balance of all units also carries the year and the month.
    const QString select =
        kind == 0 ? QStringLiteral("SELECT A.P, A.An, A.Luna,A.GCAL_PRIMAR,A.GCAL_DE_VANDUT,A.GCAL_DE_FACTURAT,"
                                   "A.GCAL_DIFERENTA,A.GCAL_REGULARIZARE,")
                  : QStringLiteral("SELECT A.P, A.GCAL_PRIMAR,A.GCAL_DE_VANDUT,A.GCAL_DE_FACTURAT,A.GCAL_DIFERENTA,"
                                   "A.GCAL_REGULARIZARE,");
    // The billed percentage and the loss share one numerator, the amount to bill plus the
    // regularization. With 200 primary, 150 to bill and 10 regularized, FactEfectiv is 160,
    // Facturat 80 and Pierdere 20. A primary amount of 0 gives 0 for both percentages, which
    // avoids the division.
    return select + QStringLiteral("B.sector,B.Cod,B.denumire,B.Maistru,C.Denumire AS DenMaist, "
                                   "(A.GCAL_DE_FACTURAT+A.GCAL_REGULARIZARE) AS FactEfectiv, "
                                   "IIF(A.GCAL_PRIMAR<>0,((A.GCAL_DE_FACTURAT+A.GCAL_REGULARIZARE)*100)/"
                                   "A.GCAL_PRIMAR,0) AS Facturat, "
                                   "IIF(A.GCAL_PRIMAR<>0,100-((A.GCAL_DE_FACTURAT+A.GCAL_REGULARIZARE)*100)/"
                                   "A.GCAL_PRIMAR,0) AS Pierdere ") +
           kJoin + QStringLiteral("AND A.luna=%1 AND A.an=%2 ").arg(month).arg(year) + BalanceKindFilter(kind) +
           QStringLiteral("AND B.Valabil=True ORDER BY B.sector,B.Maistru,B.cod");
}

// One row per unit for the year. Jet lets the percentages use the aliases of the sums in the same
// SELECT, so they come from the yearly totals and are not an average of months. Months of 50
// billed from 100 and 270 from 300 give 320 / 400, which is 80 percent, where the average would be
// 70.
QString AnnualBalanceSql(int kind, int year)
{
    return QStringLiteral("SELECT A.An, SUM(A.GCAL_PRIMAR) AS Gcal_Produs, "
                          "SUM(A.GCAL_DE_VANDUT) AS Gcal_pentru_vandut, "
                          "SUM(A.GCAL_DE_FACTURAT) AS Gcal_pentru_facturat, "
                          "SUM(A.GCAL_DIFERENTA) AS Gcal_dif, "
                          "SUM(A.GCAL_REGULARIZARE) AS Gcal_Reg, "
                          "SUM(A.GCAL_FACTURAT_EFECTIV) AS Gcal_Fact_efectiv, "
                          "B.sector,B.Cod,B.denumire,B.Maistru,C.Denumire AS DenMaist, "
                          "IIf(Gcal_Produs=0,0,((Gcal_pentru_facturat+Gcal_Reg)/Gcal_Produs)*100) AS "
                          "PROCENT_FACTURAT, "
                          "IIf(Gcal_Produs = 0, 0, 100 - ((Gcal_pentru_facturat + Gcal_Reg) / Gcal_Produs) * 100) "
                          "As PROCENT_PIERDERE ") +
           kJoin + QStringLiteral("AND A.an=%1 ").arg(year) + BalanceKindFilter(kind) +
           QStringLiteral("AND B.Valabil=True GROUP BY B.SECTOR, B.Maistru,C.Denumire, B.Cod, B.DENUMIRE, A.An;");
}

// One row per sector, foreman and month, which is why the report shows year and month in its first
// two columns. The foreman is the one stored with the row, and alias B stands for NomMaist here,
// not for the units.
QString ForemenTotalsSql(int year)
{
    return QStringLiteral("SELECT A.An, A.Luna, A.SECTOR, A.COD_M, B.DENUMIRE, "
                          "SUM(A.GCAL_PRIMAR) AS Gcal_Produs, "
                          "SUM(A.GCAL_DE_VANDUT) AS Gcal_pentru_vandut, "
                          "SUM(A.GCAL_DE_FACTURAT) AS Gcal_pentru_facturat, "
                          "SUM(A.GCAL_DIFERENTA) AS Gcal_dif, "
                          "SUM(A.GCAL_REGULARIZARE) AS Gcal_Reg, "
                          "SUM(A.GCAL_FACTURAT_EFECTIV) AS Gcal_Facturat, "
                          "IIf(Gcal_Produs=0,0,((Gcal_pentru_facturat+Gcal_Reg)/Gcal_Produs)*100) AS "
                          "PROCENT_FACTURAT, "
                          "IIf(Gcal_Produs = 0, 0, 100 - ((Gcal_pentru_facturat + Gcal_Reg) / Gcal_Produs) * 100) "
                          "As PROCENT_PIERDERE "
                          "FROM diferente AS A, NomMaist AS B "
                          "WHERE An = %1 And A.cod_m = B.cod "
                          "GROUP BY A.sector, A.Cod_m, B.DENUMIRE, A.An, A.Luna;")
        .arg(year);
}

// Month 3 of 2023 gives "202303". The zero keeps the length at six, so that numeric order is date
// order and PeriodSubtitle can cut by position.
QString PeriodBound(int month, int year)
{
    return QString::number(year) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Both bounds are included. The fragment starts with "AND" and ends with a space, and it names
// Diferente in full, so it fits HistorySql and EvolutionSql but not the aliased balance queries.
QString PeriodFilter(const QString& first, const QString& last)
{
    return QStringLiteral("AND ") + kYearMonth + QStringLiteral(">=") + first + QStringLiteral(" AND ") + kYearMonth +
           QStringLiteral("<=") + last + u' ';
}

// Cuts by position, so it relies on bounds of exactly six characters from PeriodBound.
QString PeriodSubtitle(const QString& first, const QString& last)
{
    return first.right(2) + u'.' + first.left(4) + QStringLiteral(" - ") + last.right(2) + u'.' + last.left(4);
}

// Two shapes of history: summed gives one row per month over all chosen units, otherwise one row
// per unit and month. The group clause stays empty in the second shape.
QString HistorySql(int kind, bool summed, const QString& first, const QString& last)
{
    QString columns, group, order;
    if (summed) {
        // The loss is worked out from the sums: 400 produced and 320 billed give a Gcal_Pierdere
        // of 80 and a Procent_Pierdere of 20. A month with nothing produced gives 0 for both.
        columns = QStringLiteral(
            "Diferente.Luna,Diferente.An, "
            "SUM(Diferente.GCAL_PRIMAR) AS [Gcal_Produs], "
            "SUM(Diferente.GCAL_FACTURAT_EFECTIV) AS [Gcal_Facturat], "
            "SUM(Diferente.GCAL_FACTURAT_APA) AS [Gcal_Apa], "
            "SUM(Diferente.GCAL_FACTURAT_INC) AS [Gcal_Inc], "
            "SUM(Diferente.GCAL_REGULARIZARE) AS [Gcal_Reg], "
            "IIF(SUM(Diferente.GCAL_PRIMAR)=0,0,SUM(Diferente.GCAL_PRIMAR)-SUM(Diferente.GCAL_FACTURAT_EFECTIV)) AS "
            "[Gcal_Pierdere], "
            "IIF(SUM(Diferente.GCAL_PRIMAR)=0,0,(100-(SUM(Diferente.GCAL_FACTURAT_EFECTIV)/"
            "SUM(Diferente.GCAL_PRIMAR))*100)) AS [Procent_Pierdere] ");
        group = QStringLiteral("GROUP BY Diferente.Luna,Diferente.An ");
        order = QStringLiteral("ORDER BY Diferente.An,Diferente.Luna ");
    } else {
        // Here Procent_Pierdere is the value stored with the row, not worked out. The order puts a
        // unit's months together and in sequence, as the groups of the Pierderi report need.
        columns = QStringLiteral("[Diferente].[luna], [Diferente].[an],[Diferente].[Sector], [Diferente].[Cod_m], "
                                 "[NomPTCT].[cod], [NomPTCT].[denumire], "
                                 "[Diferente].[GCAL_PRIMAR] AS [Gcal_Produs], "
                                 "[Diferente].[GCAL_FACTURAT_EFECTIV] AS [Gcal_Facturat], "
                                 "[Diferente].[GCAL_FACTURAT_APA] AS [Gcal_Apa], "
                                 "[Diferente].[GCAL_FACTURAT_INC] AS [Gcal_Inc], "
                                 "[Diferente].[GCAL_REGULARIZARE] AS [Gcal_Reg], "
                                 "[Diferente].[Procent_Pierdere] ");
        order = QStringLiteral("ORDER BY [Diferente].[Sector], [Diferente].[Cod_m],[NomPTCT].[cod],"
                               "[Diferente].[an],[Diferente].[luna];");
    }
    // The clauses have to come in this order: both filters extend the WHERE, then grouping, then
    // sorting.
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Diferente,NomPTCT "
                                                                "WHERE [Diferente].[cod_pt]=[NomPTCT].[cod] ") +
           HistoryKindFilter(kind) + PeriodFilter(first, last) + group + order;
}

// The filter lands right behind the unit code, so it must begin with "AND" and end with a space.
// An empty filter is valid too and gives the unit's whole history.
QString EvolutionSql(int unit, const QString& filter)
{
    return QStringLiteral("SELECT [Diferente].[luna], [Diferente].[an], [Diferente].[sector], [Diferente].[cod_m], "
                          "[NomPTCT].[cod], [NomPTCT].[denumire],[Diferente].[GCAL_PRIMAR] AS [Gcal_Produs],"
                          "[Diferente].[GCAL_FACTURAT_EFECTIV] AS [Gcal_Facturat],[Diferente].[Procent_Pierdere] "
                          "FROM Diferente,NomPTCT "
                          "WHERE [Diferente].[cod_pt]=[NomPTCT].[cod] "
                          "AND [Diferente].[cod_pt]=") +
           QString::number(unit) + u' ' + filter + QStringLiteral("ORDER BY [Diferente].[an],[Diferente].[luna];");
}

// The foreman's name comes out as Maistru, the column ChartLossReport prints at its head. The
// markers are filled in the order month, year, foreman.
QString ForemanMonthSql(int month, int year, int foreman)
{
    return QStringLiteral("SELECT [Diferente].[luna], [Diferente].[an], [Diferente].[sector], [Diferente].[cod_m],"
                          "[NomMaist].[denumire] AS Maistru, [NomPTCT].[Cod], [NomPTCT].[denumire] AS Denumire,"
                          "[Diferente].[GCAL_PRIMAR] AS [Gcal_Produs],"
                          "[Diferente].[GCAL_FACTURAT_EFECTIV] AS [Gcal_Facturat],[Diferente].[Procent_Pierdere] "
                          "FROM Diferente,NomPTCT,NomMaist "
                          "WHERE [Diferente].[cod_pt]=[NomPTCT].[cod] "
                          "AND [Diferente].[cod_m]=[NomMaist].[cod] "
                          "AND [Diferente].[luna]=%1 "
                          "AND [Diferente].[an]=%2 "
                          "AND [Diferente].[cod_m]=%3 "
                          "ORDER BY [NomPTCT].[cod];")
        .arg(month)
        .arg(year)
        .arg(foreman);
}

// The two extra columns are the ones SectorLossReport binds in its water and heating form; the
// rest of the query is the same for both forms.
QString SectorMonthSql(bool waterHeating, int month, int year)
{
    QString columns = QStringLiteral(
        "SELECT [diferente].[luna], [diferente].[an], [diferente].[sector], [diferente].[cod_m], [NomPTCT].[cod], "
        "[NomPTCT].[denumire], [diferente].[procent_pierdere],[diferente].[GCAL_FACTURAT_EFECTIV],"
        "[diferente].[GCAL_PRIMAR]");
    if (waterHeating) columns += QStringLiteral(",[diferente].[GCAL_FACTURAT_APA],[diferente].[GCAL_FACTURAT_INC]");
    return columns + QStringLiteral(" FROM diferente,NomPTCT "
                                    "WHERE [diferente].[cod_pt]=[NomPTCT].[cod] "
                                    "AND [Diferente].[luna]=%1 "
                                    "AND [Diferente].[an]=%2 "
                                    "ORDER BY [diferente.sector], [diferente].[cod_m], [NomPTCT].[cod], "
                                    "[diferente].[an],[diferente].[luna];")
                         .arg(month)
                         .arg(year);
}

QString BalanceTitleFor(int kind, bool annual)
{
    static const char* const titles[2][3] = {
        {"Bilant energetic lunar PT / CT ", "Bilant energetic lunar Puncte Termice",
         "Bilant energetic lunar Centrale Termice"},
        {"Bilant energetic anual PT / CT ", "Bilant energetic anual Puncte Termice",
         "Bilant energetic anual Centrale Termice"}};
    // The first index picks monthly or annual, the second the kind. A kind outside 0 to 2 takes
    // the title for all units and so can't read past the table.
    return QString::fromLatin1(titles[annual ? 1 : 0][kind < 0 || kind > 2 ? 0 : kind]);
}

QString HistoryTitle(int kind)
{
    if (kind == 1) return QStringLiteral("ISTORIC PIERDERI PT");
    if (kind == 2) return QStringLiteral("ISTORIC PIERDERI CT");
    return QStringLiteral("ISTORIC PIERDERI PT/CT");
}

} // namespace kalvor::production
