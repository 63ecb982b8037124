#include "invoicing/facturiqueries.h"

#include "app/modDateNumber.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::invoicing
{

namespace
{

// The class's suffix of the billing tables' link names.
QString SuffixOf(int clasa)
{
    switch (clasa) {
    case ClasaAgenti:
        return QStringLiteral("Priv");
    case ClasaLocatari:
        return QStringLiteral("Loca");
    default:
        return QStringLiteral("Asoc");
    }
}

// A number as Jet reads it: "." decimals, no leading blank.
QString NumberText(double value)
{
    return CStr(Str(Variant(value))).trimmed();
}

QString PeriodCondition(const Period& p, const QString& column)
{
    switch (p.kind) {
    case PerioadaLuna:
        return QStringLiteral("MONTH(%1)=%2 And Year(%1)=%3").arg(column).arg(p.month).arg(p.year);
    case PerioadaInterval:
        return QStringLiteral("%1 BETWEEN %2 AND %3")
            .arg(column, JetDateLiteral(p.start), JetDateLiteral(p.stop));
    default:
        return QStringLiteral("Year(%1)=%2").arg(column, p.year);
    }
}

} // namespace

InvoiceTables TablesOf(int clasa, int tipFactura)
{
    const QString s = SuffixOf(clasa);
    if (tipFactura == FacturaMajorari)
        return {QStringLiteral("Majorari") + s, QStringLiteral("ChitanteMajorari") + s,
                QStringLiteral("Nom") + s, QStringLiteral("Facturi Majorari")};
    return {QStringLiteral("Facturi") + s, QStringLiteral("Rulaj") + s, QStringLiteral("Nom") + s,
            QStringLiteral("Facturi Energie")};
}

QString LeadingNumber(const QString& typed)
{
    return NumberText(Val(Variant(typed)));
}

QString PlainQuery(int tipFactura, const QString& invoices, const Period& period, const QString& code)
{
    QString sql;
    if (tipFactura == FacturaMajorari)
        sql = QStringLiteral("SELECT nr_fact AS Numar, data_fact AS Data, SPACE(8) as DataEmit, "
                             "penalit AS Suma, penalit AS SumaDenominata ");
    else
        sql = QStringLiteral("SELECT nr_fc_rn AS Numar, data_fact AS Data, data_emit as DataEmit, "
                             "total_rn AS Suma, IIF(data_fact<=#06/30/2005#,ROUND(total_rn/10000,2),"
                             "total_rn) AS SumaDenominata ");
    sql += QStringLiteral("From ") + invoices + u' ';
    switch (period.kind) {
    case PerioadaLuna:
        sql += QStringLiteral("Where Month(data_fact)=%1 And Year(data_fact)=%2").arg(period.month).arg(period.year);
        break;
    case PerioadaInterval:
        sql += QStringLiteral("WHERE data_fact BETWEEN %1 AND %2")
                   .arg(JetDateLiteral(period.start), JetDateLiteral(period.stop));
        break;
    default:
        sql += QStringLiteral("Where Year(data_fact)=") + period.year;
    }
    sql += tipFactura == FacturaMajorari ? QStringLiteral(" AND cod_abon=") : QStringLiteral(" AND cod_abo_rn=");
    return sql + code;
}

QString PaymentsQuery(int tipFactura, const QString& I, const QString& R, const Period& period,
                      const QString& code)
{
    const bool energie = tipFactura != FacturaMajorari;
    QString sql = QStringLiteral("SELECT ");
    if (energie) {
        sql += QStringLiteral("%1.nr_fc_rn AS NrFact, %1.data_fact AS DataFact, %1.data_emit AS DataEmit, "
                              "%1.total_rn AS SumaFact, IIf(%1.data_fact<=#6/30/2005#,ROUND(%1.total_rn/10000,2),"
                              "%1.total_rn) AS DenomFact, ")
                   .arg(I);
    } else {
        sql += QStringLiteral("%1.nr_fact AS NrFact, %1.data_fact AS DataFact, SPACE(8) as DataEmit, "
                              "%1.penalit AS SumaFact, %1.penalit AS DenomFact, ")
                   .arg(I);
    }
    sql += QStringLiteral("%1.tip_doc AS Tip, %1.nr_doc AS NrPlata, %1.data_doc AS DataPlata, %1.s_deb AS SumaPlata, "
                          "IIf(%1.data_doc<=#6/30/2005#,ROUND(%1.s_deb/10000,2),%1.s_deb) AS DenomPLata, "
                          "%1.Casier AS Casier, %1.Borderou AS Borderou ")
               .arg(R);
    const QString number = I + (energie ? QStringLiteral(".nr_fc_rn") : QStringLiteral(".nr_fact"));
    sql += QStringLiteral("FROM %1 LEFT JOIN %2 ON (%2.Nrpart=%3 AND %2.datapart=%1.data_fact) ")
               .arg(I, R, number);
    sql += QStringLiteral("WHERE %1=%2 AND ")
               .arg(I + (energie ? QStringLiteral(".cod_abo_rn") : QStringLiteral(".cod_abon")), code);
    sql += PeriodCondition(period, I + QStringLiteral(".data_fact"));
    // The receipts of one invoice stay together under it, also when two
    // invoices share their dates.
    sql += QStringLiteral(" ORDER BY %1.data_fact, ").arg(I);
    if (energie) sql += I + QStringLiteral(".data_emit, ");
    return sql + number + QStringLiteral(", ") + R + QStringLiteral(".datapart");
}

QString NumberQuery(int tipFactura, const QString& I, const QString& N, const QString& number)
{
    const bool energie = tipFactura != FacturaMajorari;
    const QString nr = energie ? QStringLiteral(".nr_fc_rn") : QStringLiteral(".nr_fact");
    const QString cod = energie ? QStringLiteral(".cod_abo_rn") : QStringLiteral(".cod_abon");
    const QString suma = energie ? QStringLiteral(".total_rn") : QStringLiteral(".penalit");
    return QStringLiteral("SELECT ") + I + nr + QStringLiteral(" AS Numar,") + I +
           QStringLiteral(".data_fact AS Data,") + I + suma + QStringLiteral(" AS Suma,") + I + cod +
           QStringLiteral(" AS [Cod Abonat],") + N + QStringLiteral(".Denumire AS [Denumire Abonat] ") +
           QStringLiteral("FROM ") + I + u',' + N + u' ' + QStringLiteral("WHERE ") + I + cod + u'=' + N +
           QStringLiteral(".cod ") + QStringLiteral("AND ") + I + nr + u'=' + number;
}

QString ReceiptsQuery(const QString& R, const Variant& invoiceNumber, const Variant& invoiceDate)
{
    if (!IsNumeric(invoiceNumber) || invoiceNumber.isEmpty()) return {};
    const QString date = JetDateLiteralVar(invoiceDate);
    if (date.isEmpty()) return {};
    return QStringLiteral("SELECT tip_doc AS Tip, nr_doc, data_doc, s_deb AS Suma, Casier, Borderou ") +
           QStringLiteral("FROM ") + R + u' ' + QStringLiteral("WHERE datapart=") + date + u' ' +
           QStringLiteral("AND nrpart=") + NumberText(CDbl(invoiceNumber));
}

} // namespace kalvor::invoicing
