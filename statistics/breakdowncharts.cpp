// The charts of a class's collections broken down (cashiers, cash desks
// and bank), its payers, and the centralisers over the classes with their
// balances.
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "app/modUtil.h"
#include "app/savedqueries.h"
#include "app/frmLoad.h"
#include "platform/chart/chart.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "statistics/chartrows.h"
#include "statistics/frmGraficeIncasari.h"

#include <QApplication>

namespace kalvor::statistics
{

namespace
{

const QColor kGreen(0, 202, 0);
const QColor kOrange(255, 80, 24);

QString Where(const ChartPeriod& p, const QString& column)
{
    return QStringLiteral("WHERE ") + PeriodCondition(p, column) + u' ';
}

// A balance of the local database: the sum, or 0 for an empty table.
double LocalSum(const QString& sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    const double sum = rs.IsEOF() ? 0.0 : NumberOf(rs, QStringLiteral("Sold"));
    rs.Close();
    return sum;
}

} // namespace

void frmGraficeIncasari::DrawCashierCollections()
{
    const ChartPeriod p = Period();
    const QString sql =
        QStringLiteral("SELECT FORMAT(data_doc,'dd.mm.yyyy') AS Data, Casier, Sum(s_deb) AS Incasari FROM ") +
        ReceiptsTable + u' ' + Where(p, QStringLiteral("data_doc")) + QStringLiteral("GROUP BY data_doc, Casier;");
    ReportSubtitle = PeriodText(p);
    if (!runChart(QStringLiteral("DrawCashierCollections"), QStringLiteral("Incasari pe casieri "), sql,
                  [this] { UpdateTotalsCasieri(); }))
        return;
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        bars.Add(NumberOf(row, QStringLiteral("Incasari")), TextOf(row, QStringLiteral("Casier")), kGreen);
    });
}

void frmGraficeIncasari::DrawCashBankShare()
{
    const ChartPeriod p = Period();
    const QString where = Where(p, QStringLiteral("data_doc"));
    const QString sql = QStringLiteral("SELECT 'BANCA' AS Tip,Sum(s_deb) AS Incasari FROM ") + ReceiptsTable + u' ' +
                        where + QStringLiteral("AND Casier='-BANCA-' GROUP BY Casier UNION ALL "
                                               "SELECT 'CASIERI' AS Tip,Sum(s_deb) AS Incasari FROM ") +
                        ReceiptsTable + u' ' + where + QStringLiteral("AND Casier<>'-BANCA-' ");
    ReportSubtitle = PeriodText(p);
    if (!runChart(QStringLiteral("DrawCashBankShare"), QStringLiteral("Comparatie incasari Casa - Banca "), sql,
                  [this] { UpdateTotals(1); }))
        return;
    chart::ChartSeries& pie = TChart1->AddSeries(chart::SeriesKind::Pie);
    pie.SetMarksVisible(true);
    pie.SetMarksStyle(chart::MarksStyle::LabelPercent);
    db::Recordset rs = DataControl->Recordset();
    // Each slice by its kind: without bank receipts there is no bank row, and
    // a kind without an amount has no slice.
    ForEachRow(rs, [&](const db::Recordset& row) {
        if (IsEmptyIn(row, QStringLiteral("Incasari"))) return;
        const QString tip = TextOf(row, QStringLiteral("Tip"));
        pie.Add(NumberOf(row, QStringLiteral("Incasari")), tip, tip == u"BANCA" ? kGreen : kOrange);
    });
}

bool frmGraficeIncasari::rebuildQueries(const QString& procedure, const std::vector<std::pair<QString, QString>>& queries,
                                        const QString& probe)
{
    // The probe names the new queries' columns but reads no rows: the chart
    // reads them once, on its own connection.
    const bool rebuilt = ui::Trap(objectName(), procedure, [&] { RebuildSavedQueries(LocalDb, queries, probe); });
    if (!rebuilt) m_chartKept = true;
    return rebuilt;
}

QString frmGraficeIncasari::balancesSql() const
{
    const QString& n = CustomersTable;
    const QString& d = DebtsTable;
    return QStringLiteral("SELECT ") + n + QStringLiteral(".Cod,") + n + QStringLiteral(".Denumire,SUM(") + d +
           QStringLiteral(".RST) AS Sold FROM ") + d + QStringLiteral(", ") + n + QStringLiteral(" WHERE ") + d +
           QStringLiteral(".Cod_Abo_rn = ") + n + QStringLiteral(".Cod AND ") + n +
           QStringLiteral(".Valabil=True GROUP BY ") + n + QStringLiteral(".Cod,") + n + QStringLiteral(".Denumire;");
}

void frmGraficeIncasari::DrawNonPayers()
{
    ui::WaitCursor wait;
    AfiseazaMesaj(QStringLiteral("Abonati Fara plati "), QStringLiteral("Asteptati !"),
                  QStringLiteral("Se prelucreaza datele ..."));
    const ChartPeriod p = Period();
    const QString& r = ReceiptsTable;
    const QString& n = CustomersTable;
    const QString payers = QStringLiteral("SELECT DISTINCT ") + r + QStringLiteral(".codpart AS Cod FROM ") + r +
                           u' ' + Where(p, QStringLiteral("data_doc")) + QStringLiteral("AND codpart<8000000;");
    const QString nonPayers = QStringLiteral("SELECT ") + n + QStringLiteral(".COD, ") + n +
                              QStringLiteral(".DENUMIRE FROM ") + n + QStringLiteral(" LEFT JOIN iCoduriPlatitoare ON ") +
                              n + QStringLiteral(".COD=iCoduriPlatitoare.Cod WHERE (((iCoduriPlatitoare.Cod) Is Null)) AND ") +
                              n + QStringLiteral(".Valabil=True;");
    const QString sql = QStringLiteral("SELECT iCoduriNeplatitoare.*,0 AS Incasari,iSolduri.Sold FROM "
                                       "iCoduriNeplatitoare,iSolduri WHERE iCoduriNeplatitoare.cod=iSolduri.cod");
    ReportSubtitle = PeriodText(p);
    if (rebuildQueries(QStringLiteral("DrawNonPayers"),
                       {{QStringLiteral("iCoduriPlatitoare"), payers},
                        {QStringLiteral("iCoduriNeplatitoare"), nonPayers},
                        {QStringLiteral("iSolduri"), balancesSql()}},
                       QStringLiteral("SELECT iCoduriNeplatitoare.*,iSolduri.Sold FROM iCoduriNeplatitoare,iSolduri "
                                      "WHERE 1=0"))) {
        const bool ran = ui::Trap(objectName(), QStringLiteral("DrawNonPayers"), [&] {
            msGrid->Subtotal(ui::flexSTClear);
            DataControl->SetRecordSource(sql);
            DataControl->Refresh();
        });
        if (!ran) {
            // Neither the old rows nor a half-made list stay to be printed.
            db::Recordset old = DataControl->Recordset();
            DataControl->SetRecordset({});
            if (old) old.Close();
            m_chartKept = true;
        }
    }
    UnloadWaitWindow();
}

void frmGraficeIncasari::DrawWorstPayers()
{
    const ChartPeriod p = Period();
    const QString& r = ReceiptsTable;
    const QString& n = CustomersTable;
    QString condition = QStringLiteral("AND ") + PeriodCondition(p, QStringLiteral("data_doc")) + u' ';
    const QString group = QStringLiteral("GROUP BY ") + r + QStringLiteral(".codpart,") + n + QStringLiteral(".Denumire ");
    const QString order = p.kind == pkInterval ? QStringLiteral("ORDER BY Sum(") + r + QStringLiteral(".s_deb) ASC;")
                                               : QStringLiteral("ORDER BY 3 ASC;");
    const QString payers = QStringLiteral("SELECT ") + r + QStringLiteral(".codpart AS Cod, ") + n +
                           QStringLiteral(".Denumire, Sum(") + r + QStringLiteral(".s_deb) AS Incasari FROM ") + r +
                           u',' + n + QStringLiteral(" WHERE ") + r + QStringLiteral(".codpart=") + n +
                           QStringLiteral(".cod ") + condition + group + order;
    const QString sql = QStringLiteral("SELECT iCoduriPlatitoareAbonati.*,iSolduriAbonati.Sold FROM "
                                       "iCoduriPlatitoareAbonati,iSolduriAbonati "
                                       "WHERE iCoduriPlatitoareAbonati.cod=iSolduriAbonati.cod "
                                       "ORDER BY iCoduriPlatitoareAbonati.Incasari ASC;");
    ReportSubtitle = PeriodText(p);
    {
        ui::WaitCursor wait;
        AfiseazaMesaj(QStringLiteral("Abonati Rau platnici "), QStringLiteral("Asteptati !"),
                      QStringLiteral("Se prelucreaza datele ..."));
        // A rebuild that fails leaves the grid as it was.
        const bool rebuilt = rebuildQueries(QStringLiteral("DrawWorstPayers"),
                                            {{QStringLiteral("iCoduriPlatitoareAbonati"), payers},
                                             {QStringLiteral("iSolduriAbonati"), balancesSql()}},
                                            QStringLiteral("SELECT iCoduriPlatitoareAbonati.*,iSolduriAbonati.Sold FROM "
                                                           "iCoduriPlatitoareAbonati,iSolduriAbonati WHERE 1=0"));
        if (!rebuilt) {
            UnloadWaitWindow();
            return;
        }
    }
    if (!runChart(QStringLiteral("DrawWorstPayers"), QStringLiteral("Abonati Rau platnici "), sql,
                  [this] { UpdateTotals(2); }))
        return;
    chart::ChartSeries& bars = TChart1->AddSeries(chart::SeriesKind::Bar);
    bars.SetMarksVisible(false);
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        bars.Add(NumberOf(row, QStringLiteral("Incasari")), TextOf(row, QStringLiteral("Cod")), kGreen);
    });
}

void frmGraficeIncasari::IncasCentralizat()
{
    const ChartPeriod p = Period();
    auto side = [&](const char* tip, const QString& table) {
        return QStringLiteral("SELECT '") + QLatin1String(tip) + QStringLiteral("' AS Tip, SUM(IIF(") + table +
               QStringLiteral(".Casier='-BANCA-',s_deb,0)) AS BANCA, SUM(IIF(") + table +
               QStringLiteral(".Casier<>'-BANCA-',s_deb,0)) AS CASIERI, SUM(s_deb) AS TOTAL FROM ") + table +
               QStringLiteral(" WHERE ") + PeriodCondition(p, table + QStringLiteral(".data_doc"));
    };
    const QString sql = side("ASOC", QStringLiteral("RulajAsoc")) + QStringLiteral(" UNION ALL ") +
                        side("PRIV", QStringLiteral("RulajPriv"));
    ReportTitle = PeriodText(p, QStringLiteral("  -  "));
    if (!runChart(QStringLiteral("IncasCentralizat"), QStringLiteral("Centralizator incasari "), sql, [this] {
            // The balances as the debt tables stand, whatever the period.
            SoldTotalAsoc = LocalSum(QStringLiteral("SELECT SUM(rst) AS Sold FROM DebitAsoc"));
            SoldTotalPriv = LocalSum(QStringLiteral("SELECT SUM(rst) AS Sold FROM DebitPriv"));
            SoldMajorariAsoc = LocalSum(QStringLiteral("SELECT SUM(ramas) AS Sold FROM MajorariAsoc"));
            DataSoldAsoc = FileModifiedText(BalanceFolder(QStringLiteral("DebitAsoc")) + QStringLiteral("\\SoldZi.dbf"));
            DataSoldPriv = FileModifiedText(BalanceFolder(QStringLiteral("DebitPriv")) + QStringLiteral("\\SoldZi.dbf"));
            UpdateTotalsCentralizator();
        }))
        return;
    chart::ChartSeries& pie = TChart1->AddSeries(chart::SeriesKind::Pie);
    pie.SetMarksVisible(true);
    pie.SetMarksStyle(chart::MarksStyle::LabelPercent);
    int row = 0;
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& r) {
        const QString tip = TextOf(r, QStringLiteral("Tip"));
        const QColor colour = row++ == 0 ? kGreen : kOrange;
        pie.Add(NumberOf(r, QStringLiteral("BANCA")), u'(' + tip + QStringLiteral(" Banca) - "), colour);
        pie.Add(NumberOf(r, QStringLiteral("CASIERI")), u'(' + tip +
                    (row == 1 ? QStringLiteral(" Casa) - ") : QStringLiteral(" Casa) -")), colour);
    });
}

void frmGraficeIncasari::IncasZilniCentralizat()
{
    const ChartPeriod p = Period();
    QStringList branches;
    for (const char* tip : {"ASOC", "PRIV", "LOCA"}) {
        const QString table = QStringLiteral("Rulaj") + QString::fromLatin1(tip).left(1) +
                              QString::fromLatin1(tip).mid(1).toLower();
        branches << QStringLiteral("SELECT '") + QLatin1String(tip) +
                        QStringLiteral("' AS Tip, data_doc,Sum(s_deb) as Total FROM ") + table + u' ' +
                        Where(p, table + QStringLiteral(".data_doc")) + QStringLiteral("GROUP BY data_doc");
    }
    const QString sql = QStringLiteral("TRANSFORM Sum(Total) AS TotalLuna "
                                       "SELECT FORMAT(data_doc,'dd.mm.yyyy') AS Data FROM [") +
                        branches.join(QStringLiteral(" UNION ")) +
                        QStringLiteral("]. AS A GROUP BY data_doc PIVOT Tip; ");
    ReportTitle = PeriodText(p, QStringLiteral("  -  "));
    if (!runChart(QStringLiteral("IncasZilniCentralizat"), QStringLiteral("Incasari zilnice "), sql,
                  [this] { UpdateTotalsCentralizatorZilnic(); }))
        return;
    TChart1->SetView3D(false);
    chart::ChartSeries& asoc = TChart1->AddSeries(chart::SeriesKind::Line);
    chart::ChartSeries& priv = TChart1->AddSeries(chart::SeriesKind::Line);
    for (chart::ChartSeries* s : {&asoc, &priv}) {
        s->SetMarksVisible(false);
        s->SetPointerVisible(true);
    }
    asoc.SetColor(kGreen);
    priv.SetColor(kOrange);
    // By column name: a class without receipts has no column and gives 0.
    db::Recordset rs = DataControl->Recordset();
    ForEachRow(rs, [&](const db::Recordset& row) {
        const QString day = TextOf(row, QStringLiteral("Data"));
        asoc.Add(NumberOf(row, QStringLiteral("ASOC")), day);
        priv.Add(NumberOf(row, QStringLiteral("PRIV")), day);
    });
}

} // namespace kalvor::statistics
