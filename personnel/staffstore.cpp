/*
 * Holds the state and small services the personnel code shares. The current ids, the tooltip
 * markup and the delete seam are process-wide values; the rest are independent functions.
 * RegisterQuery only builds SQL text for its caller to run, while the sweep and the look-ups go to
 * the database themselves, and the look-ups turn a missing row into an empty string.
 */
#include "personnel/staffstore.h"

#include "app/modDB.h"
#include "platform/sys/vbruntime.h"

#include <QPainter>
#include <QPainterPath>

namespace kalvor::personnel
{

std::int64_t CurrentEmployeeId = 0;
std::int64_t CurrentLeaveId = 0;
QString TooltipMarkup;

namespace
{
// A function's static is built on first use, so the slot is ready whatever the order of static
// initialization.
DeleteSeam& seamSlot()
{
    static DeleteSeam seam;
    return seam;
}
} // namespace

void SetDeleteSeam(DeleteSeam seam)
{
    seamSlot() = std::move(seam);
}

// Test the result before calling it: an empty std::function throws when called.
const DeleteSeam& CurrentDeleteSeam()
{
    return seamSlot();
}

// Team 5 with hideLeft gives WHERE Formatie=5 AND IsNull(DATA_INCETARE). Any end date hides the
// employee, even one still to come.
QString RegisterQuery(long long team, bool hideLeft)
{
    if (team < 0)
        return hideLeft ? QStringLiteral("SELECT * FROM Membri WHERE IsNull(DATA_INCETARE) ORDER BY Nume,Prenume")
                        : QStringLiteral("SELECT * FROM Membri ORDER BY Nume,Prenume");
    QString sql = QStringLiteral("SELECT * FROM Membri ") + QStringLiteral("WHERE Formatie=") + QString::number(team) +
                  u' ';
    if (hideLeft) sql += QStringLiteral("AND IsNull(DATA_INCETARE) ");
    return sql + QStringLiteral("ORDER BY Nume,Prenume");
}

// The date literal is month first. The test is for equality, so a value with a time of day on that
// date is kept.
void SweepEmptyDates(db::Database db, SweptTable table)
{
    struct Column {
        SweptTable table;
        const char* name;
        const char* column;
    };
    static const Column columns[] = {
        {SweptTable::Membri, "membri", "DATA_ANGAJARE"},     {SweptTable::Membri, "membri", "DATA_INCETARE"},
        {SweptTable::Membri, "membri", "DATA_CONTRACT"},     {SweptTable::Concediu, "Concediu", "DATA_INCEPUT"},
        {SweptTable::Concediu, "Concediu", "DATA_CERERE"},   {SweptTable::ActAditional, "ACT_ADITIONAL", "DATA_ACT"},
    };
    for (const Column& c : columns) {
        if (c.table != table) continue;
        const QString name = QString::fromLatin1(c.name);
        const QString column = QString::fromLatin1(c.column);
        db.Execute(QStringLiteral("UPDATE ") + name + QStringLiteral(" Set ") + column + QStringLiteral("=Null WHERE ") +
                   column + QStringLiteral("=#12/31/1899#"));
    }
}

// The code goes into the criterion without quotes, so it must be numeric.
QString TeamName(const Variant& formatie)
{
    if (formatie.isNull() || formatie.isEmpty()) return {};
    const double code = CDbl(formatie);
    if (code == -1) return {};
    const Variant name =
        DLookup(QStringLiteral("Denumire"), QStringLiteral("NomForm"), QStringLiteral("Cod=") + CStr(formatie));
    return name.isNull() || name.isEmpty() ? QString() : CStr(name).trimmed();
}

QString Paragraph(int id)
{
    const Variant text =
        DLookup(QStringLiteral("Mesaj"), QStringLiteral("NOM_Mesaje"), QStringLiteral("ID=") + QString::number(id));
    return text.isNull() || text.isEmpty() ? QString() : CStr(text);
}

// Any character that is not a blank or hyphen ends the word's start, so "D'ARC" gives "D'arc".
QString NameCase(const QString& name)
{
    QString out = name.toLower();
    bool wordStart = true;
    for (QChar& c : out) {
        if (wordStart && c.isLetter()) c = c.toUpper();
        wordStart = c.isSpace() || c == u'-';
    }
    return out;
}

// An empty code gives false, the same answer as for a woman's.
bool IsManCode(const QString& cnp)
{
    const QChar first = cnp.isEmpty() ? QChar() : cnp.at(0);
    return first == u'1' || first == u'5' || first == u'7';
}

// A head and shoulders in grey with a question mark; the woman's has long
// hair about the face.
QImage NoPhoto(bool man)
{
    QImage image(112, 122, QImage::Format_ARGB32);
    image.fill(QColor(236, 236, 236));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor body(150, 150, 150);
    const QColor hair(110, 110, 110);
    // The woman's hair is painted first so that the face covers its middle; the man's is painted
    // after the head, over its top.
    if (!man) {
        p.setBrush(hair);
        QPainterPath h;
        h.addRoundedRect(QRectF(28, 16, 56, 74), 26, 26);
        p.drawPath(h);
    }
    p.setBrush(body);
    QPainterPath shoulders;
    shoulders.moveTo(10, 122);
    shoulders.cubicTo(12, 92, 36, 84, 56, 84);
    shoulders.cubicTo(76, 84, 100, 92, 102, 122);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.drawRect(QRectF(48, 66, 16, 22));
    p.drawEllipse(QRectF(35, 22, 42, 50));
    if (man) {
        p.setBrush(hair);
        QPainterPath h;
        h.moveTo(35, 44);
        h.cubicTo(33, 18, 79, 18, 77, 44);
        h.cubicTo(70, 30, 42, 30, 35, 44);
        p.drawPath(h);
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    // Text is drawn with the pen, which was switched off for the shapes.
    p.setPen(QColor(245, 245, 245));
    p.drawText(QRectF(35, 22, 42, 50), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

} // namespace kalvor::personnel
