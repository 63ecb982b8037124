// The demo environment as a whole: built twice to the same bytes, its local
// database behind its password with the demo's users, its options file.
#include "tests/demo/demofixture.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "demo/context.h"
#include "platform/db/builtinserver.h"
#include "platform/db/connection.h"
#include "platform/sys/clock.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/web/mappage.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace kalvor::test {

QStringList JetFileRows(const QString& path, const QString& password)
{
    db::Database db = db::DBEngine::OpenDatabase(path, false, true, QStringLiteral(";PWD=") + password);
    QStringList out;
    for (const db::TableDef& t : db.TableDefs()) {
        out << QStringLiteral("[") + t.Name() + u']';
        db::Recordset rs = db.OpenRecordset(t.Name(), db::dbOpenSnapshot);
        while (!rs.IsEOF()) {
            QStringList cells;
            for (const db::Field& f : rs.Fields()) {
                const Variant v = f.Value();
                cells << (v.isNull() ? QStringLiteral("<null>") : v.type() == VarType::Binary
                                                                      ? QString::fromLatin1(v.binaryValue().toHex())
                                                                      : CStr(v));
            }
            out << cells.join(u'|');
            rs.MoveNext();
        }
    }
    db.Close();
    return out;
}

namespace {

// Relative path -> host path of every file below a folder.
QMap<QString, QString> filesBelow(const QString& root)
{
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(QDir(root).relativeFilePath(p), p);
    }
    return out;
}

QByteArray sha256(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

} // namespace

TEST_F(DemoEnvironment, BuildsTwiceToTheSameBytes)
{
    ProgramFolderFixture second;
    demo::DemoOptions o;
    o.folder = second.path();
    demo::BuildDemo(o);

    const QMap<QString, QString> a = filesBelow(folder().path());
    const QMap<QString, QString> b = filesBelow(second.path());
    ASSERT_EQ(a.keys(), b.keys());
    EXPECT_GT(a.size(), 100);
    for (auto it = a.begin(); it != a.end(); ++it) {
        // A password is kept with a salt of its own in each file: those two
        // files are compared by their rows.
        const QString name = QFileInfo(it.key()).fileName();
        if (name == u"DB.mdb" || name == u"Harta.mdb") {
            EXPECT_EQ(JetFileRows(it.value(), kDemoPassword), JetFileRows(b.value(it.key()), kDemoPassword))
                << it.key().toStdString();
        } else {
            EXPECT_EQ(sha256(it.value()), sha256(b.value(it.key()))) << it.key().toStdString();
        }
    }
}

namespace {

// The dates past a day that the files below a folder hold, as
// "file[table]: date" (a few per table), and the latest date of all: the
// texts that begin with an ISO date in the SQLite files (the Jet files and the
// built-in server's databases), the date fields of the DBF tables, and the
// dates written out in the other text files.
struct DatesFound {
    QStringList after;
    QDate latest;
};

void Note(DatesFound& found, QDate date, QDate day, const QString& where, int& noted)
{
    if (!date.isValid()) return;
    if (!found.latest.isValid() || date > found.latest) found.latest = date;
    if (date > day && noted++ < 3) found.after << where + QStringLiteral(": ") + date.toString(Qt::ISODate);
}

void SqliteDates(const QString& path, const QString& name, QDate day, DatesFound& found)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        found.after << name + QStringLiteral(": cannot be opened");
        sqlite3_close(db);
        return;
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    // Links are virtual tables: their files are read on their own.
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                       "AND sql NOT LIKE 'CREATE VIRTUAL%'",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    for (const QString& t : tables) {
        int noted = 0;
        const QByteArray sql = "SELECT * FROM \"" + t.toUtf8() + '"';
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) != SQLITE_TEXT) continue;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const QRegularExpressionMatch m = iso.match(QLatin1String(text, qMin<int>(10, int(std::strlen(text)))));
                if (m.hasMatch())
                    Note(found, QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()), day,
                         name + u'[' + t + u'.' + QString::fromUtf8(sqlite3_column_name(st, c)) + u']', noted);
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void DbfDates(const QByteArray& bytes, const QString& name, QDate day, DatesFound& found)
{
    if (bytes.size() < 32) return;
    const auto le = [&bytes](int at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | uchar(bytes[at + i]);
        return v;
    };
    const quint32 records = le(4, 4), headerSize = le(8, 2), recordSize = le(10, 2);
    QList<QPair<int, QString>> dates; // offset in the record and name of each date field
    int offset = 1;
    for (int f = 32; f + 32 <= int(headerSize) && bytes[f] != '\r'; f += 32) {
        if (bytes[f + 11] == 'D') dates.append({offset, QString::fromLatin1(bytes.mid(f, 11).constData())});
        offset += uchar(bytes[f + 16]);
    }
    int noted = 0;
    for (quint32 r = 0; r < records && !dates.isEmpty(); ++r) {
        const qsizetype at = qsizetype(headerSize) + qsizetype(r) * recordSize;
        if (at + recordSize > bytes.size()) break;
        for (const auto& [o, field] : dates)
            Note(found, QDate::fromString(QString::fromLatin1(bytes.mid(at + o, 8)), QStringLiteral("yyyyMMdd")), day,
                 name + u'[' + field + u']', noted);
    }
}

void TextDates(const QByteArray& bytes, const QString& name, QDate day, DatesFound& found)
{
    static const QRegularExpression iso(QStringLiteral("(?<![\\d.])(\\d{4})-(\\d{2})-(\\d{2})(?!\\d)"));
    static const QRegularExpression dotted(QStringLiteral("(?<![\\d.])(\\d{2})\\.(\\d{2})\\.(\\d{4}|\\d{2})(?![\\d.])"));
    const QString text = QString::fromLatin1(bytes);
    int noted = 0;
    for (auto it = iso.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        Note(found, QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()), day, name, noted);
    }
    for (auto it = dotted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int year = m.captured(3).size() == 2 ? 2000 + m.captured(3).toInt() : m.captured(3).toInt();
        Note(found, QDate(year, m.captured(2).toInt(), m.captured(1).toInt()), day, name, noted);
    }
}

DatesFound DatesBelow(const QString& root, QDate day)
{
    DatesFound found;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = f.peek(16);
        if (head.startsWith(QByteArrayLiteral("SQLite format 3"))) {
            f.close();
            SqliteDates(path, name, day, found);
        } else if (path.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) {
            DbfDates(f.readAll(), name, day, found);
        } else if (f.size() < 64 << 20) {
            const QByteArray bytes = f.readAll();
            if (!bytes.left(4096).contains('\0')) TextDates(bytes, name, day, found);
        }
    }
    return found;
}

} // namespace

// Built without a month, the demo follows the clock: its billing runs
// through the last closed month, and its data run up to the day it is built
// on and never past it (receipts, temperatures, statements, uploads ...).
TEST_F(DemoEnvironment, WithoutAMonthTheDataStopOnTheDayItIsBuilt)
{
    const QByteArray home = qgetenv("KALVOR_HOME");
    for (const QDate day : {QDate(2026, 12, 13), QDate(2027, 1, 1)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        const FixedClock clock(day);
        ProgramFolderFixture built;
        const demo::DemoOptions o = demo::ClockDemoOptions(built.path());
        EXPECT_EQ(o.month, QDate(day.year(), day.month(), 1));
        demo::BuildDemo(o);

        const DatesFound found = DatesBelow(built.path(), day);
        EXPECT_TRUE(found.after.isEmpty()) << found.after.join(u'\n').toStdString();
        EXPECT_EQ(found.latest, day);

        // The billing month folders with their coefficients, and the meters
        // and the archived statements, through the month before.
        const QDate closed = o.month.addMonths(-1);
        QStringList months;
        QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (QFileInfo(it.next()).fileName().compare(QStringLiteral("coef.dbf"), Qt::CaseInsensitive) == 0)
                months << QFileInfo(it.filePath()).dir().dirName();
        EXPECT_TRUE(months.contains(demo::MonthKey(closed))) << months.join(u' ').toStdString();
        EXPECT_FALSE(months.contains(demo::MonthKey(o.month)));
        {
            auto server = db::BuiltinServer::open(QString::fromLatin1(demo::kHost), QStringLiteral("Kalvor"));
            const auto last = [&](const char* sql) {
                db::Statement st = server->rowConnection()->prepare(QString::fromLatin1(sql));
                return st.step() ? CLng(st.value(0)) : 0;
            };
            const int month = closed.year() * 100 + closed.month();
            EXPECT_EQ(last("SELECT MAX(An * 100 + Luna) FROM Contori"), month);
            EXPECT_EQ(last("SELECT MAX(An * 100 + Luna) FROM ExtraseIstoric"), month);
        }
    }
    qputenv("KALVOR_HOME", home);
}

// A demo of a month of its own runs to that month's reference day, whatever
// the clock says; a build day outside the month is refused.
TEST(DemoOptions, AMonthOfItsOwnRunsToItsReferenceDay)
{
    const FixedClock clock(QDate(2026, 12, 13));
    demo::DemoOptions o;
    EXPECT_EQ(demo::ReferenceDate(o), QDate(2026, 11, 20));
    o.day = QDate(2026, 11, 7);
    EXPECT_EQ(demo::ReferenceDate(o), QDate(2026, 11, 7));
    o.day = QDate(2026, 11, 28); // past the reference day: the data stop there
    EXPECT_EQ(demo::ReferenceDate(o), QDate(2026, 11, 20));
    o.day = QDate(2026, 12, 13);
    ProgramFolderFixture built;
    o.folder = built.path();
    EXPECT_THROW(demo::BuildDemo(o), std::runtime_error);
}

TEST_F(DemoEnvironment, DbfHeadersCarryTheReferenceDate)
{
    QFile f(sys::MapPath(QStringLiteral("\\\\localhost\\D\\BAZEDATE\\ACHITBUN\\ASOC2002\\Rulaj.dbf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(4);
    const QDate ref = demo::ReferenceDate(demo::DemoOptions().month);
    EXPECT_EQ(int(uchar(header[1])) + 1900, ref.year());
    EXPECT_EQ(int(uchar(header[2])), ref.month());
    EXPECT_EQ(int(uchar(header[3])), ref.day());
}

TEST_F(DemoEnvironment, LocalDatabaseHoldsTheUsersBehindItsPassword)
{
    const QString path = folder().path() + QStringLiteral("\\BazeDate\\DB.mdb");
    EXPECT_EQ(VbErrorOf([&] { db::DBEngine::OpenDatabase(path); }), 3031);

    db::Database local = openLocal();
    for (const db::TableDef& t : local.TableDefs())
        EXPECT_TRUE(t.Connect().isEmpty()) << t.Name().toStdString() << " is linked already";

    int count = 0;
    const demo::DemoUser* users = demo::DemoUsers(count);
    db::Recordset rs = local.OpenRecordset(QStringLiteral("Utilizatori"), db::dbOpenSnapshot);
    ASSERT_EQ(rs.RecordCount(), count);
    ASSERT_EQ(rs.Fields().Count(), 29);
    EXPECT_EQ(rs(0).Name(), QStringLiteral("cod"));
    EXPECT_EQ(rs(28).Name(), QStringLiteral("M25"));
    for (int i = 0; i < count; ++i, rs.MoveNext()) {
        const QString cod = rs(QStringLiteral("cod")).Value().stringValue();
        EXPECT_TRUE(cod.size() == 7 && cod.startsWith(u'A')) << cod.toStdString();
        EXPECT_EQ(rs(QStringLiteral("Denumire")).Value().stringValue(), QString::fromLatin1(users[i].denumire));
        EXPECT_EQ(rs(QStringLiteral("parola")).Value().stringValue(), QString::fromLatin1(users[i].parola));
        int held = 0, nulls = 0;
        for (int r = 1; r <= 25; ++r) {
            const Variant v = rs(QStringLiteral("M%1").arg(r)).Value();
            nulls += v.isNull();
            held += !v.isNull() && CBool(v) ? 1 : 0;
        }
        EXPECT_EQ(nulls, users[i].nullRights ? 25 : 0) << users[i].denumire;
        // Pictures are PNG images of the user's disc, or Null.
        const Variant poza = rs(QStringLiteral("Poza")).Value();
        if (users[i].colour) {
            ASSERT_EQ(poza.type(), VarType::Binary) << users[i].denumire;
            const QImage picture = QImage::fromData(poza.binaryValue(), "PNG");
            EXPECT_EQ(picture.size(), QSize(64, 64));
            EXPECT_EQ(picture.pixel(6, 32), QColor(QRgb(users[i].colour)).rgba()) << users[i].denumire;
        } else {
            EXPECT_TRUE(poza.isNull()) << users[i].denumire;
        }
        const QString rights = QString::fromLatin1(users[i].rights);
        EXPECT_EQ(held, rights == u"all" ? 25 : int(rights.split(u',', Qt::SkipEmptyParts).size()))
            << users[i].denumire;
    }
    EXPECT_EQ(QString::fromLatin1(users[0].rights), QStringLiteral("all")); // the administrator comes first
    local.Close();
}

// Every user of the README logs in; the next user is A000008; the
// administration commands follow M12, a Null column being no right.
TEST_F(DemoEnvironment, UsersLogInAndTheAdministrationCommandsFollowTheirRight)
{
    LocalDb = openLocal();
    EXPECT_EQ(NewUserCode(), "A000008");
    const RightsLookup rights = [](int n) { return UserRight(n); };
    int count = 0;
    const demo::DemoUser* users = demo::DemoUsers(count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(users[i].denumire);
        ASSERT_TRUE(Get_User(QString::fromLatin1(users[i].denumire), QString::fromLatin1(users[i].parola)));
        const bool admin = QByteArray(users[i].rights) == "all";
        for (int id : {80021, 80022}) EXPECT_EQ(CommandEnabled(*FindCommand(id), rights, {}), admin) << id;
    }
    EXPECT_TRUE(UserRight(12).isNull()); // the visitor, last
    LocalDb.Close();
    LocalDb = db::Database();
    CurrentUserName.clear();
    CurrentUserPassword.clear();
}

TEST_F(DemoEnvironment, OptionsFileNamesTheBuiltInServerAndFoldersThatExist)
{
    OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
    const QByteArray text = folder().read(QStringLiteral("Optiuni.ini"));
    auto keys = [](const QByteArray& t) {
        QStringList k;
        for (const QByteArray& line : t.split('\n'))
            if (line.contains('=')) k << QString::fromLatin1(line.left(line.indexOf('=')));
        return k;
    };
    // Every key of the default file, in its order, the certificate's validity
    // first in [Optiuni], then the web platform's server, the certificate
    // register's sector heads and the supplier.
    const QStringList platform = {QStringLiteral("Server"),     QStringLiteral("Port"),
                                  QStringLiteral("SefSector1"), QStringLiteral("SefSector2"),
                                  QStringLiteral("SefSector3"), QStringLiteral("Denumire"),
                                  QStringLiteral("Adresa"),     QStringLiteral("Telefon"),
                                  QStringLiteral("Localitate"), QStringLiteral("Judet"),
                                  QStringLiteral("SediuAdministrativ"), QStringLiteral("Email"),
                                  QStringLiteral("NumeAdministrator"), QStringLiteral("PrenumeAdministrator"),
                                  QStringLiteral("CoordonatorRU")};
    QStringList expected = keys(DefaultOptionsFileText());
    expected.insert(expected.indexOf(QStringLiteral("ModConectare")) + 1, QStringLiteral("DataCovid"));
    expected.insert(expected.indexOf(QStringLiteral("ModConectare")) + 1, QStringLiteral("ZileCovid"));
    EXPECT_EQ(keys(text), expected + platform);
    EXPECT_EQ(ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid")), QStringLiteral("30"));
    EXPECT_TRUE(text.contains("Local=Nu\r\n[Platforma]\r\nServer=127.0.0.1\r\nPort=33106\r\n[Certificate]\r\n"));
    EXPECT_FALSE(ReadIniValue(QStringLiteral("Certificate"), QStringLiteral("SefSector3")).isEmpty());
    EXPECT_EQ(ReadIniValue(QStringLiteral("Firma"), QStringLiteral("Denumire")), QStringLiteral("NORDALIS DRAVENA SRL"));
    // The employer on the personnel documents, as the program printed it
    // before the options file named it.
    const std::pair<const char*, const char*> employer[] = {{"SediuAdministrativ", "STR. FABRICII NR. 3, DRAVENA"},
                                                            {"Email", "office@nordalis-dravena.example"},
                                                            {"NumeAdministrator", "ALBESCU"},
                                                            {"PrenumeAdministrator", "SORIN"},
                                                            {"CoordonatorRU", "IRINA VALEANU"}};
    for (const auto& [key, value] : employer)
        EXPECT_EQ(ReadIniValue(QStringLiteral("Firma"), QString::fromLatin1(key)), QString::fromLatin1(value)) << key;

    for (const char* host : {"NumeServer", "SQLServer", "OracleServer"})
        EXPECT_EQ(ReadIniValue(QStringLiteral("Retea"), QString::fromLatin1(host)), QStringLiteral("localhost"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServerDriver")), QStringLiteral("{Kalvor}"));
    const QString drive = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"));
    EXPECT_TRUE(QFileInfo(sys::MapPath(QStringLiteral("\\\\localhost\\") + drive)).isDir());

    // Each folder or file of [Cale] is found below one of the two roots, or
    // stands alone (a drive path or a share of its own).
    const QStringList roots = {QStringLiteral("\\\\localhost"), QStringLiteral("\\\\localhost\\") + drive};
    for (const QString& key : keys(text).mid(keys(text).indexOf(QStringLiteral("CaleExport")),
                                             keys(text).indexOf(QStringLiteral("NumeServer")) -
                                                 keys(text).indexOf(QStringLiteral("CaleExport")))) {
        if (key == u"Drive") continue;
        const QString value = ReadIniValue(QStringLiteral("Cale"), key);
        const bool alone = !value.startsWith(u'\\') || value.startsWith(QStringLiteral("\\\\"));
        bool found = alone && QFileInfo::exists(sys::MapPath(value));
        for (const QString& root : roots)
            found = found || (!alone && QFileInfo::exists(sys::MapPath(root + value)));
        EXPECT_TRUE(found) << key.toStdString() << " = " << value.toStdString();
    }
}

TEST_F(DemoEnvironment, ResourcesHoldTheMapPage)
{
    for (const QString& name : web::MapPageFiles())
        EXPECT_GT(QFileInfo(folder().file(QStringLiteral("Resurse/") + name)).size(), 0) << name.toStdString();
}

} // namespace kalvor::test
