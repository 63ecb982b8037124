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

// Built without a month, the demo follows the clock: on 12.12.2026 every
// subsystem has its data through November, the last closed billing month,
// and two builds on the same day give the same files.
TEST_F(DemoEnvironment, WithoutAMonthTheDataRunThroughTheMonthBeforeTheClocks)
{
    const QByteArray home = qgetenv("KALVOR_HOME");
    const FixedClock clock(QDate(2026, 12, 12));
    ProgramFolderFixture built;
    demo::DemoOptions o;
    o.folder = built.path();
    o.month = demo::ClockReferenceMonth();
    EXPECT_EQ(o.month, QDate(2026, 12, 1));
    demo::BuildDemo(o);

    // The billing month folders with their coefficients.
    QStringList months;
    QDirIterator it(built.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).fileName().compare(QStringLiteral("coef.dbf"), Qt::CaseInsensitive) == 0)
            months << QFileInfo(it.filePath()).dir().dirName();
    EXPECT_TRUE(months.contains(QStringLiteral("Noi2026"))) << months.join(u' ').toStdString();
    EXPECT_FALSE(months.contains(QStringLiteral("Dec2026")));

    // The meters and the archived statements.
    {
        auto server = db::BuiltinServer::open(QString::fromLatin1(demo::kHost), QStringLiteral("Kalvor"));
        const auto last = [&](const char* sql) {
            db::Statement st = server->rowConnection()->prepare(QString::fromLatin1(sql));
            return st.step() ? CLng(st.value(0)) : 0;
        };
        EXPECT_EQ(last("SELECT MAX(An * 100 + Luna) FROM Contori"), 202611);
        EXPECT_EQ(last("SELECT MAX(An * 100 + Luna) FROM ExtraseIstoric"), 202611);
    }

    qputenv("KALVOR_HOME", home);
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
                                  QStringLiteral("Localitate"), QStringLiteral("Judet")};
    QStringList expected = keys(DefaultOptionsFileText());
    expected.insert(expected.indexOf(QStringLiteral("ModConectare")) + 1, QStringLiteral("DataCovid"));
    expected.insert(expected.indexOf(QStringLiteral("ModConectare")) + 1, QStringLiteral("ZileCovid"));
    EXPECT_EQ(keys(text), expected + platform);
    EXPECT_EQ(ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("ZileCovid")), QStringLiteral("30"));
    EXPECT_TRUE(text.contains("Local=Nu\r\n[Platforma]\r\nServer=127.0.0.1\r\nPort=33106\r\n[Certificate]\r\n"));
    EXPECT_FALSE(ReadIniValue(QStringLiteral("Certificate"), QStringLiteral("SefSector3")).isEmpty());
    EXPECT_EQ(ReadIniValue(QStringLiteral("Firma"), QStringLiteral("Denumire")), QStringLiteral("NORDALIS DRAVENA SRL"));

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
