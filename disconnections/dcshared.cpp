#include "disconnections/dcshared.h"

#include "app/modDateNumber.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "platform/sys/vberror.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace kalvor::disconnections
{

QImage DisconnectionsPicture(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // The radiator: five fins.
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(QColor(214, 72, 52));
    for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(QRectF(4 + i * 7, 14, 6, 38), 2, 2);
    p.drawRect(QRectF(4, 46, 34, 4));
    // The small boiler that replaced it.
    p.setBrush(QColor(236, 236, 230));
    p.drawRoundedRect(QRectF(42, 8, 18, 28), 3, 3);
    p.setBrush(QColor(255, 170, 40));
    p.drawEllipse(QPointF(51, 24), 4, 4);
    // Crossed out.
    p.setPen(QPen(QColor(180, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 58), QPointF(38, 10));
    return img;
}

QString AssociationListSql(const QString& district)
{
    if (district.isEmpty()) return QStringLiteral("SELECT * FROM NomAsoc ") + QStringLiteral("ORDER BY UCase(denumire)");
    return QStringLiteral("SELECT * FROM NomAsoc ") + QStringLiteral("WHERE Cartier=") + JetQuote(district.toUpper()) +
           u' ' + QStringLiteral("ORDER BY UCase(denumire)");
}

QString DossierListSql(std::int32_t associationCode)
{
    return QStringLiteral("SELECT * FROM Microcentrale ") + QStringLiteral("WHERE Cod=") +
           QString::number(associationCode) + u' ' + QStringLiteral("ORDER BY UCASE(Nume)");
}

QString PeriodExportSql(std::int32_t startDay, std::int32_t endDay)
{
    return QStringLiteral("SELECT Microcentrale.*,Nomasoc.Tip, Nomasoc.Denumire ") +
           QStringLiteral("From Microcentrale Left Join ") +
           QStringLiteral("NomAsoc On NomAsoc.COD = Microcentrale.COD ") + QStringLiteral("WHERE DataScazut BETWEEN ") +
           JetDateLiteral(startDay) + QStringLiteral(" AND ") + JetDateLiteral(endDay) + u' ' +
           QStringLiteral("ORDER BY Microcentrale.DataScazut,Microcentrale.Bloc,Microcentrale.Scara,"
                          "val(Microcentrale.Apart),Microcentrale.Apart;");
}

QString RequestListSql()
{
    return QStringLiteral("SELECT * FROM CereriDebransare ORDER BY cod DESC");
}

QString RequestFilterSql(int option, const QString& typed)
{
    static const char* const kField[] = {"Solicitant", "NrRaspuns", "Bloc"};
    static const char* const kOrder[] = {"DataInreg", "DataRaspuns", "DataRaspuns"};
    const int i = option < 0 || option > 2 ? 0 : option;
    return QStringLiteral("SELECT * FROM CereriDebransare WHERE ") + QString::fromLatin1(kField[i]) +
           QStringLiteral(" LIKE ") + JetLikeQuote(typed, LikeMatch::Anywhere) + QStringLiteral(" ORDER BY ") +
           QString::fromLatin1(kOrder[i]) + QStringLiteral(" DESC");
}

QString RequestFindCriteria(const QString& typed)
{
    return QStringLiteral("NrInreg LIKE ") + JetLikeQuote(typed, LikeMatch::Anywhere);
}

std::optional<double> BoxNumber(const QString& text, bool whole)
{
    double v = 0;
    try {
        v = ToDouble(text.trimmed());
    } catch (const VbError&) {
        return std::nullopt;
    }
    if (!std::isfinite(v)) return std::nullopt;
    if (whole && (v != std::floor(v) || std::fabs(v) > 2147483647.0)) return std::nullopt;
    return v;
}

void ClearEmptyDates(db::Database database, const QString& table, const QStringList& columns)
{
    if (database.IsNothing()) database = LocalDb;
    for (const QString& c : columns)
        database.Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" Set ") + c + QStringLiteral("=Null WHERE ") +
                         c + QStringLiteral("=#12/31/1899#"));
}

void SaveFailed(QWidget* form, db::Recordset& rs, bool pending, const VbError& e, const QString& record,
                const QString& what)
{
    if (pending) {
        try {
            rs.CancelUpdate();
        } catch (const VbError&) {
            // Nothing was pending after all.
        }
    }
    if (IsStaleWrite(e.number()))
        StaleWriteBox(record, e.number());
    else
        ReportError(form->objectName(), QStringLiteral("Salvare"), e.number(),
                    what + u'\n' + e.description());
}

} // namespace kalvor::disconnections

namespace kalvor::disconnections
{

BoundSql BlockFlatsSql(std::int32_t associationCode, const Variant& bloc, const Variant& scara)
{
    BoundSql q;
    q.sql = QStringLiteral("SELECT Scara,Apart,Nume,Mp,DataScazut,Social,Pers,Cod,bloc FROM Microcentrale ") +
            QStringLiteral("WHERE COD=") + QString::number(associationCode) + u' ' +
            QStringLiteral("AND UCase(BLOC)=UCase(:bloc) ");
    q.params.push_back({QStringLiteral("bloc"), bloc});
    if (!scara.isNull()) {
        q.sql += QStringLiteral("AND SCARA=:scara ");
        q.params.push_back({QStringLiteral("scara"), scara});
    }
    q.sql += QStringLiteral("ORDER BY SCARA,Val(APART), APART");
    return q;
}

BoundSql DisconnectedSetSql(const BoundSql& flats)
{
    return {QStringLiteral("SELECT SUM(MP) AS SetDebransate FROM (") + flats.sql + u')', flats.params};
}

QString AssociationFlatsSql(std::int32_t associationCode)
{
    return QStringLiteral("SELECT microcentrale.Bloc,microcentrale.Scara,microcentrale.Apart,microcentrale.Nume,"
                          "microcentrale.Mp,") +
           QStringLiteral("microcentrale.Pers,microcentrale.DataScazut,microcentrale.Social,microcentrale.cod,"
                          "microcentrale.dosar_nr,") +
           QStringLiteral("nomasoc.tip,nomasoc.denumire ") + QStringLiteral("FROM microcentrale,nomasoc ") +
           QStringLiteral("WHERE microcentrale.cod=") + QString::number(associationCode) + u' ' +
           QStringLiteral("AND microcentrale.cod=nomasoc.cod ") +
           QStringLiteral("ORDER BY microcentrale.Bloc,microcentrale.Scara,Val(microcentrale.Apart),microcentrale.Apart");
}

} // namespace kalvor::disconnections
