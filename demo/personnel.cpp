// "Membri.mdb", the personnel file on the main server's share ([Cale]
// Membri): employees, leave, working hours, contract addenda, the counties of
// the personal numeric code and the paragraph texts of the staff documents.
#include "demo/context.h"

#include "demo/jetwriter.h"
#include "demo/names.h"
#include "platform/db/dao.h"
#include "platform/db/transaction.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace kalvor::demo {
namespace {

using namespace db;

// Builds a 13-digit code from left to right: one digit for sex and century, six for the birth
// date, the fixed county code 08, a three-digit serial and the check digit. Each call takes one
// draw from rng, for the serial. The length matches the 13 characters of the column cnp.
QString cnpFor(DemoRandom& rng, bool female, QDate birth)
{
    // One weight for each of the first twelve digits, kept as characters; subtracting '0' from
    // both sides turns text into numbers.
    static const char weights[] = "279146358279";
    // The first digit depends on both sex and birth year: a woman born in 1979 gets 2, a man born
    // in 2001 gets 5.
    const int century = birth.year() >= 2000 ? (female ? 6 : 5) : (female ? 2 : 1);
    QString s = QString::number(century) + birth.toString(QStringLiteral("yyMMdd")) + QStringLiteral("08") +
                QStringLiteral("%1").arg(rng.between(1, 999), 3, 10, QChar(u'0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (s[i].unicode() - '0') * (weights[i] - '0');
    const int r = sum % 11;
    // The remainder runs from 0 to 10; 10 would take two digits and make the code 14 long, so it
    // becomes 1.
    return s + QString::number(r == 10 ? 1 : r);
}

// A code whose check digit is right, from its first twelve digits.
QString withCheckDigit(const QString& twelve)
{
    // The argument must hold at least twelve decimal digits, since positions 0 to 11 are read
    // without a length check. For 191021408077 the weighted sum is 276, the remainder by 11 is 1,
    // and the result is 1910214080771.
    static const char weights[] = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (weights[i] - '0');
    const int r = sum % 11;
    return twelve + QString::number(r == 10 ? 1 : r);
}

// A drawn head-and-shoulders portrait, its colours from the employee's
// number, as PNG or JPEG bytes.
QByteArray portrait(int id, bool female, bool jpeg)
{
    QImage image(120, 140, QImage::Format_RGB32);
    // Multiplying the number before the modulo spreads neighbouring employees over the colour
    // circle: id 9 gives hue 333, id 10 gives 370 % 360 = 10. The result depends on nothing but
    // the arguments, so a given id keeps its picture.
    image.fill(QColor::fromHsv((id * 37) % 360, 60, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The brightness stays between 40 and 159, so hair is neither pure black nor close to the
    // light background.
    const QColor hair = QColor::fromHsv(25, 120, 40 + (id * 13) % 120);
    // Long hair is painted before the face, which then covers its middle; the short hair further
    // down is painted after the face, to lie on top of it. Swapping either one hides the wrong
    // part.
    if (female) {
        p.setBrush(hair);
        p.drawRoundedRect(QRectF(30, 18, 60, 86), 28, 28);
    }
    p.setBrush(QColor::fromHsv((id * 71) % 360, 140, 150));
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is half a turn. The upper half of
    // the ellipse forms the shoulders; its flat edge lies at y = 143, just below the 140-pixel
    // image.
    p.drawChord(QRectF(10, 98, 100, 90), 0, 180 * 16);
    p.setBrush(QColor(236, 196, 164));
    p.drawRect(QRectF(52, 76, 16, 26));
    p.drawEllipse(QRectF(36, 26, 48, 58));
    if (!female) {
        p.setBrush(hair);
        p.drawChord(QRectF(34, 20, 52, 36), 0, 180 * 16);
    }
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(48, 48, 6, 6));
    p.drawEllipse(QRectF(66, 48, 6, 6));
    p.setPen(QPen(QColor(150, 70, 70), 2));
    // From 200 degrees through a further 140, counter-clockwise, the arc covers the bottom of the
    // ellipse and so reads as a smile.
    p.drawArc(QRectF(50, 58, 20, 14), 200 * 16, 140 * 16);
    // Painting ends here, before the image is encoded.
    p.end();
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore has to be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, jpeg ? "JPG" : "PNG");
    return bytes;
}

} // namespace

namespace
{

// Employees the windows' odd cases need, after the drawn ones: surnames
// sharing a prefix, codes beginning with 7, with a wrong check digit or none,
// work teams Null, missing from NomForm (99), no longer in use (12) and none
// (-1), a zero-length photo, a year of 21 days with 5 and 3 taken and 2
// given back, a leave row without start date, no leave at all; an employee
// typed in by hand (IONEL): county in small letters, no phone, no contract
// date, with an addendum.
void writeSpecialStaff(const DemoContext& ctx, JetRows& staff, JetRows& leave, JetRows& addenda, int count)
{
    const int year = ctx.refDate.year();
    // One hand-made employee. team and poza are Variants so that a row can hold Null as well as a
    // value; left sets a leaving date and moves the leave to the previous year; byHand defaults to
    // false, so just the last row states it.
    struct Special {
        const char* surname;
        const char* given;
        QString cnp;
        Variant team;
        Variant poza;
        bool left;
        bool byHand = false;
    };
    // The code of ELENA is written out whole to keep its check digit wrong: the weighted sum of
    // 279091808045 is 337, the remainder 7, yet the code ends in 9. The other codes go through
    // withCheckDigit, except the empty one.
    const Special specials[] = {
        {"POP", "ION", withCheckDigit(QStringLiteral("704031508123")), Variant::Null(), Variant::Null(), false},
        {"POPA", "MARIA", withCheckDigit(QStringLiteral("285061208045")), 99, Variant::Null(), false},
        {"POPESCU", "ELENA", QStringLiteral("2790918080459"), 12, Variant(QByteArray()), false},
        {"POPESCU", "IONUT", QString(), -1, Variant::Null(), true},
        {"ZAHARIA", "DAN", withCheckDigit(QStringLiteral("191021408077")), 1, Variant::Null(), false},
        {"IONESCU", "IONEL", withCheckDigit(QStringLiteral("188112308064")), 2, Variant::Null(), false, true},
    };
    // Numbering goes on where the drawn staff stopped: with a count of 140, POP becomes 141 and
    // IONEL 146. The staff rows carry no ID, while leave and addenda refer to this counter, so
    // each pass has to add exactly one staff row, in order.
    int id = count;
    for (const Special& s : specials) {
        ++id;
        const QDate hired(2015, 3, 1);
        // An invalid QDate stands for "has not left" and is handed to JetDate like that.
        const QDate gone = s.left ? QDate(year - 1, 6, 30) : QDate();
        const QString county = QString::fromLatin1(kCountyName);
        staff.add({QString::number(100 + id), QString::fromLatin1(s.surname), QString::fromLatin1(s.given),
                   QStringLiteral("STR. LUNGA NR. 7"), QString::fromLatin1(kTownName), s.byHand ? county.toLower() : county,
                   s.byHand ? QString() : QStringLiteral("0722000111"), s.cnp, QStringLiteral("BV"), QStringLiteral("123456"),
                   QStringLiteral("INSTALATOR"), QStringLiteral("A12345"), s.team, QStringLiteral("MUNCITOR"),
                   JetDate(hired), JetDate(gone), s.left ? QStringLiteral("ART. 55 LIT. B") : QString(), JetDate(hired),
                   s.byHand ? JetDate(QDate()) : JetDate(hired), QString(), QString(), s.poza});
        // The employee typed in by hand gets this one addendum and no leave; the continue skips
        // the rest of the pass.
        if (s.byHand) {
            addenda.add({double(id), QStringLiteral("1"), JetDate(ctx.notAfter(QDate(year, 2, 1))),
                         JetDate(ctx.notAfter(QDate(year, 3, 1))),
                         QStringLiteral("MODIFICARE SALARIU"), QStringLiteral("SALARIUL DE BAZA"), QString(), QString(),
                         QStringLiteral("SE MAJOREAZA CU 3%"), QString(), QString(), QString()});
            continue;
        }
        if (QLatin1String(s.surname) == QLatin1String("POP")) {
            // Addenda numbered 1, 2 and 7; the last two change three elements.
            struct Act {
                const char* nr;
                QDate date;
                bool three;
            };
            // These dates are fixed and do not move with refDate. Each act takes effect one month
            // after its date, so 5 March 2024 gives 5 April 2024.
            const Act acts[] = {{"1", QDate(2021, 2, 1), false}, {"2", QDate(2022, 7, 1), true}, {"7", QDate(2024, 3, 5), true}};
            for (const Act& a : acts)
                addenda.add({double(id), QString::fromLatin1(a.nr), JetDate(a.date), JetDate(a.date.addMonths(1)),
                             QStringLiteral("MODIFICARE CONTRACT"), QStringLiteral("SALARIUL DE BAZA"),
                             a.three ? QStringLiteral("FUNCTIA") : QString(), a.three ? QStringLiteral("PROGRAMUL DE LUCRU") : QString(),
                             QStringLiteral("SE MAJOREAZA CU 6%"), a.three ? QStringLiteral("MAISTRU") : QString(),
                             a.three ? QStringLiteral("8 ORE PE ZI, 07:00 - 15:00") : QString(), QString()});
        }
        // The case of an employee without a single leave row; his staff row is already added.
        if (QLatin1String(s.surname) == QLatin1String("ZAHARIA")) continue;
        // Someone who left did so on 30 June of the previous year, so the leave and the addendum
        // below are dated in that year too.
        const int y = s.left ? year - 1 : year;
        // NR_ZILE is signed: days granted are positive, days taken negative, and the balance of a
        // year is the sum of its rows.
        leave.add({y, JetDate(ctx.notAfter(QDate(y, 1, 5))), 21, QStringLiteral("CONCEDIU LEGAL"), QString(), Variant::Null(), QString(), id});
        if (QLatin1String(s.given) == QLatin1String("MARIA")) {
            leave.add({y, JetDate(ctx.notAfter(QDate(y, 2, 3))), -5, QStringLiteral("ZILE CONCEDIU"), QStringLiteral("31"),
                       JetDate(ctx.notAfter(QDate(y, 1, 27))), QString(), id});
            leave.add({y, JetDate(ctx.notAfter(QDate(y, 4, 7))), -3, QStringLiteral("ZILE CONCEDIU"), QStringLiteral("44"),
                       JetDate(ctx.notAfter(QDate(y, 4, 1))), QString(), id});
            // Recalled days come back as a positive row without start date. For MARIA the year
            // adds up to 21 - 5 - 3 + 2 = 15.
            leave.add({y, Variant::Null(), 2, QStringLiteral("RECHEMARE"), QString(), Variant::Null(),
                       QStringLiteral("RECHEMAT PENTRU AVARIE"), id});
        } else {
            // A leave taken, with request number and request date but a Null start date. The
            // balance here is 21 - 2 = 19.
            leave.add({y, Variant::Null(), -2, QStringLiteral("ZILE CONCEDIU"), QStringLiteral("57"), JetDate(ctx.notAfter(QDate(y, 1, 20))),
                       QString(), id});
        }
        if (s.left)
            addenda.add({double(id), QStringLiteral("1"), JetDate(ctx.notAfter(QDate(y, 2, 1))), JetDate(ctx.notAfter(QDate(y, 2, 1))),
                         QStringLiteral("MODIFICARE SALARIU"), QStringLiteral("SALARIUL DE BAZA"), QString(), QString(),
                         QStringLiteral("SE MAJOREAZA CU 4%"), QString(), QString(), QString()});
    }
}

} // namespace

// Creates the file and its six tables, fills the fixed lists, then draws the staff with their
// leave, addenda and hours, adds the special employees and last the indexes. Rows are passed as
// bare value lists, so their order has to follow the column lists declared here.
void WritePersonnel(DemoContext& ctx)
{
    // The staff loop takes its values from this one generator in sequence. Adding, removing or
    // moving a draw changes what comes after it, and so does another refDate, because some draws
    // are skipped for dates in the future.
    DemoRandom rng = DemoRandom::Stream("personnel");
    Database db = CreateJetFile(ctx.serverPath(QStringLiteral("Membri")));
    // Tables, rows and indexes are all written between this line and the Commit at the end.
    Transaction tx(db);

    // Rows for this table start at MARCA and leave out ID, so they hold 22 values. A column added
    // or moved here needs the same change in the staff.add call below and in the one of
    // writeSpecialStaff.
    const JetColumns membri = {
        {"ID", dbLong, 0, true},      {"MARCA", dbText, 10},         {"NUME", dbText, 30},
        {"PRENUME", dbText, 40},      {"adresa", dbText, 80},        {"LOCALITATE", dbText, 40},
        {"JUDET", dbText, 30},        {"telefon", dbText, 20},       {"cnp", dbText, 13},
        {"BI_SERIE", dbText, 2},      {"BI_NUMAR", dbText, 8},       {"FUNCTIE", dbText, 50},
        {"CARTE_MUNCA", dbText, 20},  {"FORMATIE", dbLong},          {"CATEGORIA", dbText, 30},
        {"DATA_ANGAJARE", dbDate},    {"DATA_INCETARE", dbDate},     {"TEMEI_INCETARE", dbText, 60},
        {"DATA_OSTREL", dbDate},      {"DATA_CONTRACT", dbDate},     {"GRAD_MILITAR", dbText, 30},
        {"SPECIALITATE_MILITARA", dbText, 40}, {"Poza", dbLongBinary},
    };
    CreateJetTable(db, QStringLiteral("Membri"), membri, QStringLiteral("ID"));
    const JetColumns concediu = {
        {"ID", dbLong, 0, true},    {"ANUL", dbInteger},           {"DATA_INCEPUT", dbDate},
        {"NR_ZILE", dbInteger},     {"TIP_SOLICITARE", dbText, 20}, {"NR_CERERE", dbText, 10},
        {"DATA_CERERE", dbDate},    {"COMENTARII", dbText, 255},   {"IDANGAJAT", dbLong},
    };
    CreateJetTable(db, QStringLiteral("Concediu"), concediu, QStringLiteral("ID"));
    const JetColumns ore = {
        {"ID", dbLong, 0, true}, {"IDANGAJAT", dbLong}, {"AN", dbInteger}, {"LUNA", dbInteger},
        {"ORE_LUCRATE", dbDouble}, {"ORE_SUPLIMENTARE", dbDouble},
    };
    CreateJetTable(db, QStringLiteral("Ore"), ore, QStringLiteral("ID"));
    // MEMBRI_ID is a double, unlike the long IDANGAJAT of the leave and hours tables; that is why
    // the addenda rows pass double(id).
    const JetColumns act = {
        {"ID", dbLong, 0, true},   {"MEMBRI_ID", dbDouble},   {"NR_ACT", dbText, 10},   {"DATA_ACT", dbDate},
        {"DATA_INCEPUT", dbDate},  {"CONTINUT", dbText, 255}, {"ELEMENT1", dbText, 100}, {"ELEMENT2", dbText, 100},
        {"ELEMENT3", dbText, 100}, {"PREVEDERE1", dbText, 255}, {"PREVEDERE2", dbText, 255},
        {"PREVEDERE3", dbText, 255}, {"OBSERVATII", dbText, 255},
    };
    CreateJetTable(db, QStringLiteral("ACT_ADITIONAL"), act, QStringLiteral("ID"));
    const JetColumns judete = {{"COD", dbInteger}, {"JUDET", dbText, 40}};
    CreateJetTable(db, QStringLiteral("NOM_JUDETE"), judete, QStringLiteral("COD"));
    // Here the rows give the ID themselves, since the texts go by fixed numbers. A number may
    // occur once across the three texts added singly and the paragraph list.
    const JetColumns mesaje = {{"ID", dbLong}, {"Mesaj", dbMemo}};
    CreateJetTable(db, QStringLiteral("NOM_MESAJE"), mesaje, QStringLiteral("ID"));

    JetRows counties(db, QStringLiteral("NOM_JUDETE"), judete);
    for (const County& c : Counties())
        counties.add({c.code, QString::fromLatin1(c.name)});
    // The texts of the code description; the documents' paragraphs are added
    // with the personnel documents.
    JetRows texts(db, QStringLiteral("NOM_MESAJE"), mesaje);
    texts.add({46, QStringLiteral("Barbat")});
    texts.add({47, QStringLiteral("Femeie")});
    texts.add({48, QStringLiteral("nascut(a) in judetul")});
    // The paragraphs of the leave note and of the contract addendum.
    const std::pair<int, const char*> paragraphs[] = {
        {31, "salariat(a) al(a) societatii, in functia de"},
        {37, "marca"},
        {32, "este de acord sa efectueze"},
        {33, "zile de concediu de odihna incepand cu data de"},
        {34, "pana la data de"},
        {35, "Concediul se acorda conform"},
        {36, "NOTA DE PLECARE IN CONCEDIU"},
        {39, "Privind modificarea contractului individual de munca nr. / data"},
        {40, "Incheiat in temeiul art. 17 si art. 41 din Codul muncii, intre:"},
        {41, "reprezentata legal prin administrator, in calitate de angajator,"},
        {42, "in calitate de salariat, au convenit modificarea contractului individual de munca dupa cum urmeaza:"},
        {44, "Celelalte clauze ale contractului raman neschimbate."},
        {45, "Prezentul act aditional produce efecte incepand cu data de"},
        {50, "Se modifica elementul"},
        // The employer's certificate for travel between home and workplace.
        {1, "Subsemnatul angajator certifica faptul ca domnul/doamna"},
        {2, "nascut(a) la data de"},
        {3, "in judetul"},
        {4, "este salariat(a) al(a) societatii"},
        {5, "cu sediul social in"},
        {6, "Pentru deplasarea intre domiciliu si locul de munca, in timpul starii de urgenta sanitara,"},
        {7, "prezenta adeverinta este valabila"},
        {8, "zile, pana la data de"},
        {9, "inclusiv, si se prezinta la cererea organelor de control."},
        {10, "Activitatea se desfasoara la punctele de lucru ale"},
        {11, "in intervalul orar 06:00 - 22:00."},
        {12, "Reprezentant legal"},
        {13, "Nume:"},
        {14, "Prenume:"},
        {15, "Functia:"},
        {16, "Semnatura:"},
        {17, "Data:"},
        {27, "salariatul are nevoie sa se deplaseze in interes de serviciu."},
        {28, "Traseul: domiciliu - locul de munca - domiciliu."},
        {29, "ADEVERINTA DE ANGAJATOR"},
        {30, "Adeverinta se elibereaza in conformitate cu prevederile legale privind starea de urgenta."},
        {51, "conform prevederilor de mai jos:"},
    };
    for (const auto& [id, text] : paragraphs)
        texts.add({id, QString::fromLatin1(text)});

    static const char* const jobs[] = {"INSTALATOR",  "SUDOR",       "ELECTRICIAN", "LACATUS MECANIC", "FOCHIST",
                                       "DISPECER",    "INGINER",     "ECONOMIST",   "CASIER",          "CONTABIL",
                                       "SOFER",       "MAISTRU",     "REFERENT",    "OPERATOR CALCULATOR"};
    JetRows staff(db, QStringLiteral("Membri"), membri);
    JetRows leave(db, QStringLiteral("Concediu"), concediu);
    JetRows addenda(db, QStringLiteral("ACT_ADITIONAL"), act);
    JetRows hours(db, QStringLiteral("Ore"), ore);
    // A scale of 1 gives 140 drawn employees, 2 gives 280.
    const int count = 140 * ctx.town.scale;
    const int thisYear = ctx.refDate.year();
    // The counter is also the member's id in the other tables, so every pass adds its staff row
    // before any continue can end it.
    for (int id = 1; id <= count; ++id) {
        const PersonName p = RandomPerson(rng);
        // Forty years of 365 days leave out the leap days, so the latest birth date falls in
        // December 1999 and the drawn codes begin with 1 or 2.
        const QDate birth = QDate(1960, 1, 1).addDays(rng.between(0, 40 * 365));
        const QDate hired = QDate(1990, 1, 1).addDays(rng.between(0, 34 * 365));
        const bool left = rng.chance(0.15);
        const QDate gone = left ? hired.addDays(rng.between(200, 3000)) : QDate();
        // About one in ten has no team, written as -1; the others get a number from 1 to the
        // number of teams, which needs at least one team in the town.
        const int team = rng.chance(0.1) ? -1 : rng.between(1, int(ctx.town.teams.size()));
        // A braced list is evaluated from left to right, so moving a field that draws also changes
        // the other values. A leaving date later than refDate is not stored. Even ids have a
        // photo, in JPEG when divisible by 4: 2 is PNG, 4 is JPEG, 3 has none.
        staff.add({QString::number(100 + id), p.surname, p.given,
                   RandomStreet(rng) + QStringLiteral(" NR. ") + QString::number(rng.between(1, 90)),
                   QString::fromLatin1(kTownName), QString::fromLatin1(kCountyName),
                   QStringLiteral("07%1").arg(rng.between(20000000, 99999999)), cnpFor(rng, p.female, birth),
                   QStringLiteral("BV"), QString::number(rng.between(100000, 999999)),
                   QString::fromLatin1(rng.pick(jobs, int(std::size(jobs)))), QStringLiteral("A%1").arg(rng.between(10000, 99999)),
                   team, rng.chance(0.7) ? QStringLiteral("MUNCITOR") : QStringLiteral("TESA"), JetDate(hired),
                   JetDate(gone.isValid() && gone <= ctx.refDate ? gone : QDate()),
                   gone.isValid() && gone <= ctx.refDate ? QStringLiteral("ART. 55 LIT. B") : QString(), JetDate(hired),
                   JetDate(hired), p.female ? QString() : QStringLiteral("SOLDAT"), QString(),
                   id % 2 == 0 ? Variant(portrait(id, p.female, id % 4 == 0)) : Variant::Null()});
        // Those marked as leaving never reach the yearly leave and the hours below. If the leaving
        // date is still ahead of refDate, the staff row stands alone.
        if (left) {
            // Staff who left keep the leave and addenda of their last year.
            if (!gone.isValid() || gone > ctx.refDate) continue;
            // The year is held between 2020 and the current one: leaving in 2012 gives 2020,
            // leaving in 2023 gives 2023.
            const int year = std::min(thisYear, std::max(2020, gone.year()));
            leave.add({year, JetDate(ctx.notAfter(QDate(year, 1, 5))), 21, QStringLiteral("CONCEDIU LEGAL"), QString(), Variant::Null(),
                       QString(), id});
            leave.add({year, JetDate(ctx.notAfter(QDate(year, 3, 10))), -4, QStringLiteral("ZILE CONCEDIU"),
                       QStringLiteral("12"), JetDate(ctx.notAfter(QDate(year, 3, 2))), QString(), id});
            addenda.add({double(id), QStringLiteral("1"), JetDate(ctx.notAfter(QDate(year, 2, 1))),
                         JetDate(ctx.notAfter(QDate(year, 2, 1))),
                         QStringLiteral("MODIFICARE SALARIU"), QStringLiteral("SALARIUL DE BAZA"), QString(), QString(),
                         QStringLiteral("SE MAJOREAZA CU 5%"), QString(), QString(), QString()});
            continue;
        }
        // Leave starts in 2020 or in the year of hiring, whichever is later: hired in 2015 gives
        // rows from 2020, hired in 2023 from 2023.
        for (int year = std::max(2020, hired.year()); year <= thisYear; ++year) {
            leave.add({year, JetDate(ctx.notAfter(QDate(year, 1, 5))), 21, QStringLiteral("CONCEDIU LEGAL"), QString(), Variant::Null(),
                       QString(), id});
            // At most three leaves of at most 7 days make 21, the days granted, so the yearly
            // balance cannot drop below zero.
            const int takes = year == thisYear ? rng.between(0, 2) : rng.between(1, 3);
            for (int k = 0; k < takes; ++k) {
                // Days up to 25 exist in every month, and a leave of 7 days from 25 November still
                // ends within the year.
                const QDate start = QDate(year, rng.between(1, 11), rng.between(1, 25));
                // Leave that would begin after refDate is dropped, so the current year can end up
                // with fewer rows than takes.
                if (start > ctx.refDate) continue;
                // The request is dated a week before the start. For a leave from 3 January that is
                // 27 December, yet ANUL stays the year of the leave.
                leave.add({year, JetDate(start), -rng.between(2, 7), QStringLiteral("ZILE CONCEDIU"),
                           QString::number(rng.between(1, 900)), JetDate(start.addDays(-7)), QString(), id});
            }
            if (rng.chance(0.05))
                leave.add({year, Variant::Null(), 2, QStringLiteral("RECHEMARE"), QString(), Variant::Null(),
                           QStringLiteral("RECHEMAT PENTRU AVARIE"), id});
        }
        const int acts = rng.between(0, 3);
        for (int k = 1; k <= acts; ++k) {
            // Act k falls in the year 2019 + k, so acts 1 to 3 belong to 2020, 2021 and 2022.
            const QDate d = QDate(2019 + k, rng.between(1, 12), 1);
            // The dates rise with k, so once one lies after refDate the later ones do too, and the
            // loop can stop.
            if (d > ctx.refDate) break;
            addenda.add({double(id), QString::number(k), JetDate(d), JetDate(d), QStringLiteral("MODIFICARE SALARIU"),
                         QStringLiteral("SALARIUL DE BAZA"), QString(), QString(),
                         QStringLiteral("SE MAJOREAZA CU %1%").arg(rng.between(3, 12)), QString(), QString(), QString()});
        }
        // Hours exist for the current year alone, one row for each month that has begun: a refDate
        // of 10 March gives three rows. About one month in five has overtime.
        for (int m = 1; m <= 12 && QDate(thisYear, m, 1) <= ctx.refDate; ++m)
            hours.add({id, thisYear, m, double(rng.between(150, 176)), double(rng.chance(0.2) ? rng.between(4, 24) : 0)});
    }
    // Has to come after the loop, because its ids follow on from count. It draws nothing from rng.
    writeSpecialStaff(ctx, staff, leave, addenda, count);
    // The staff list reads its people by name; a member's leave and addenda
    // are read by the member's id.
    CreateJetIndex(db, QStringLiteral("Membri"), QStringLiteral("Membri_Nume"),
                   {QStringLiteral("NUME"), QStringLiteral("PRENUME")});
    CreateJetIndex(db, QStringLiteral("Concediu"), QStringLiteral("Concediu_Angajat"), {QStringLiteral("IDANGAJAT")});
    CreateJetIndex(db, QStringLiteral("ACT_ADITIONAL"), QStringLiteral("ACT_ADITIONAL_Membru"),
                   {QStringLiteral("MEMBRI_ID")});
    // The commit comes before the close, while the database is still open.
    tx.Commit();
    db.Close();
}

} // namespace kalvor::demo
