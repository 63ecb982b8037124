// Month folders and month links on a program folder of the test's own: the
// folder forms by the options, the month keys, links made, re-pointed and
// removed in the local database, the missing month, and the second server's
// answers about a month linked server.
#include "metering/modMonthFolders.h"

#include "app/CJetLinkedTables.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/dbf/clsDBF.h"
#include "platform/db/dao.h"
#include "platform/db/schema.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>
#include <QDir>

namespace kalvor::test
{
namespace
{

using namespace kalvor::metering;

// Checks how month folders are named, how links to a month's tables follow them, and how a second
// server's answer is read, using real files and databases in a program folder made for the test.
// The fixture writes the options first, because the path functions take their drive, root and
// server from them and not from arguments. The link tests then open a local database, write small
// month tables whose row carries the month number, and read that number back through the link to
// prove which folder it points at. Message boxes are recorded, so a test can count them and
// compare their text.
class MonthFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path has to be set first: neither EnsureOptionsFile nor the option writes below are
        // given one.
        OptionsFilePath = folder.path() + QStringLiteral("\\Optiuni.ini");
        EnsureOptionsFile();
        options({{"Cale", "Drive", "X"}, {"Cale", "Coeficienti", "\\BAZEDATE\\"}, {"Retea", "Local", "Da"},
                 {"Retea", "NumeServer", "srvfact"}});
    }
    void TearDown() override
    {
        // The linked tables object is released before the database is closed. Tests that never
        // call openLocal leave LocalDb empty, hence the check, and the empty Database assigned
        // last keeps a closed one from reaching the next test.
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }

    struct Option {
        const char *section, *key, *value;
    };
    // Writes only the keys it is given, so a test that changes Local still has the drive and
    // server name from SetUp.
    static void options(std::initializer_list<Option> values)
    {
        for (const Option& o : values)
            WriteIniValue(QString::fromLatin1(o.section), QString::fromLatin1(o.key), QString::fromLatin1(o.value));
    }

    void openLocal()
    {
        LocalDb = db::DBEngine::CreateDatabase(folder.file(QStringLiteral("DB.mdb")));
    }

    // A month's coef.dbf (and Asoc.dbf) whose one row carries the month number.
    static void writeMonth(int month)
    {
        const QString dir = MonthFolderPath(month, 2024, true);
        // The directory is made by its real path, where drive X is the folder unitati/X of the
        // program folder, while the files below are created through the X: path in dir. Both must
        // name the same place, or CreateNewFile has no folder to write in.
        QDir().mkpath(QStringLiteral("%1/unitati/X/BAZEDATE/FACT2024/%2").arg(sys::ProgramFolder(), MonthKey(month, 2024)));
        for (const char* file : {"coef.dbf", "Asoc.dbf"}) {
            clsDBF t;
            t.SetSilent(true);
            ASSERT_TRUE(t.CreateNewFile(dir + QString::fromLatin1(file), clsDBF::xDBFType_dBASE_III, 3, true));
            t.CreateField(QStringLiteral("COD"), db::dbLong, 0, 6, 0);
            t.CreateField(QStringLiteral("LUNA"), db::dbLong, 0, 2, 0);
            // The fields must be defined before this call, which writes the structure; the row is
            // added to the saved file.
            ASSERT_TRUE(t.SaveNewFile());
            t.AddNew();
            t.SetFieldValue(QStringLiteral("COD"), Variant(123));
            t.SetFieldValue(QStringLiteral("LUNA"), Variant(month));
            t.Update();
            t.CloseFile();
        }
    }

    static QStringList linkNames()
    {
        QStringList out;
        // A table with an empty Connect is a local one and is left out. The names are sorted so
        // that comparisons don't depend on the order in which links were made.
        for (const db::TableDef& td : LocalDb.TableDefs())
            if (!td.Connect().isEmpty()) out << td.Name();
        out.sort();
        return out;
    }
    static QString connectOf(const QString& name) { return LocalDb.TableDefs()[name].Connect(); }
    static int monthRead(const QString& table)
    {
        // Reads the first row only, which is enough because writeMonth puts a single row in each
        // file.
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT LUNA FROM ") + table, db::dbOpenSnapshot);
        return rs.Fields(0).Value().intValue();
    }

    ProgramFolderFixture folder;
    MessageRecorder boxes;
};

// Only the exact spelling "Nu" gives the server form, with the drive letter as the share name and
// the extra flag ignored. "nu", "NU" and "Da" give the drive form, where the flag adds one
// backslash after the root whether or not it already ends in one: "\BAZEDATE\" becomes
// "X:\BAZEDATE\\FACT2024", and "\BAZEDATE" without the flag runs on as "X:\BAZEDATEFACT2024".
TEST_F(MonthFolders, FolderFormsFollowTheOptionsAsRead)
{
    const struct {
        const char *local, *root;
        bool extra;
        const char* expected;
    } cases[] = {
        {"Nu", "\\BAZEDATE\\", false, "\\\\srvfact\\X\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"Nu", "\\BAZEDATE\\", true,  "\\\\srvfact\\X\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"Nu", "\\BAZEDATE",   false, "\\\\srvfact\\X\\BAZEDATEFACT2024\\Mar2024\\"},
        {"Nu", "\\BAZEDATE",   true,  "\\\\srvfact\\X\\BAZEDATEFACT2024\\Mar2024\\"},
        {"nu", "\\BAZEDATE\\", false, "X:\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"nu", "\\BAZEDATE\\", true,  "X:\\BAZEDATE\\\\FACT2024\\Mar2024\\"},
        {"nu", "\\BAZEDATE",   false, "X:\\BAZEDATEFACT2024\\Mar2024\\"},
        {"nu", "\\BAZEDATE",   true,  "X:\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"NU", "\\BAZEDATE\\", false, "X:\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"NU", "\\BAZEDATE\\", true,  "X:\\BAZEDATE\\\\FACT2024\\Mar2024\\"},
        {"NU", "\\BAZEDATE",   false, "X:\\BAZEDATEFACT2024\\Mar2024\\"},
        {"NU", "\\BAZEDATE",   true,  "X:\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"Da", "\\BAZEDATE\\", false, "X:\\BAZEDATE\\FACT2024\\Mar2024\\"},
        {"Da", "\\BAZEDATE\\", true,  "X:\\BAZEDATE\\\\FACT2024\\Mar2024\\"},
        {"Da", "\\BAZEDATE",   false, "X:\\BAZEDATEFACT2024\\Mar2024\\"},
        {"Da", "\\BAZEDATE",   true,  "X:\\BAZEDATE\\FACT2024\\Mar2024\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " " << c.root << " " << c.extra);
        options({{"Retea", "Local", c.local}, {"Cale", "Coeficienti", c.root}});
        EXPECT_EQ(MonthFolderPath(3, 2024, c.extra), QString::fromLatin1(c.expected));
    }
    // The server form: its own drive, no extra separator, the Local value last.
    options({{"Retea", "Local", "Nu"}, {"Cale", "Coeficienti", "\\BAZEDATE\\"}});
    EXPECT_EQ(MonthServerFolder(3, 2024), QStringLiteral("X:\\BAZEDATE\\FACT2024\\Mar2024\\Nu"));
    options({{"Retea", "Local", "Da"}, {"Cale", "Coeficienti", "\\BAZEDATE"}});
    EXPECT_EQ(MonthServerFolder(11, 2025), QStringLiteral("X:\\BAZEDATEFACT2025\\Noi2025\\Da"));
}

TEST_F(MonthFolders, MonthKeysAreTheShortNameAndTheYear)
{
    const char* names[] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun", "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(MonthKey(m, 2024), QString::fromLatin1(names[m - 1]) + QStringLiteral("2024")) << m;
}

TEST_F(MonthFolders, LinksAreMadeRepointedAndRemovedByName)
{
    openLocal();
    writeMonth(1);
    writeMonth(2);
    const QString jan = MonthFolderPath(1, 2024, true), feb = MonthFolderPath(2, 2024, true);

    // Created as a dBase IV link of the file's own name.
    ASSERT_TRUE(LinkMonthTables(jan, 1, 2024, {QStringLiteral("coef")}));
    EXPECT_EQ(connectOf(QStringLiteral("coef")), QStringLiteral("dBASE IV;DATABASE=") + jan);
    EXPECT_EQ(LocalDb.TableDefs()[QStringLiteral("coef")].SourceTableName(), QStringLiteral("coef"));
    EXPECT_EQ(monthRead(QStringLiteral("coef")), 1);

    // Re-pointed: only what follows the first "=" changes.
    CJetLinkedTables lt;
    lt.SetDatabase(LocalDb);
    // The link is made again with another type so that its prefix differs from the one
    // LinkMonthTables gives a new link. Finding "dBASE III" still there afterwards proves that the
    // link was changed in place and not recreated.
    lt.DeleteLink(QStringLiteral("coef"));
    lt.CreateISAMLink(jan, QStringLiteral("coef"), QStringLiteral("coef"), 100);
    ASSERT_TRUE(LinkMonthTables(feb, 2, 2024, {QStringLiteral("coef")}));
    EXPECT_EQ(connectOf(QStringLiteral("coef")), QStringLiteral("dBASE III;DATABASE=") + feb);
    EXPECT_EQ(monthRead(QStringLiteral("coef")), 2);

    // A link made as "asoc" answers to "Asoc": re-pointed, its name kept.
    lt.CreateISAMLink(jan, QStringLiteral("asoc"), QStringLiteral("asoc"), 110);
    // A link created anew would be called "Asoc", so the lower-case name in the list is the proof
    // of re-pointing here; the dBASE IV prefix alone could not tell the two apart.
    ASSERT_TRUE(LinkMonthTables(feb, 2, 2024, {QStringLiteral("Asoc"), QStringLiteral("coef")}));
    EXPECT_EQ(linkNames(), (QStringList{"asoc", "coef"}));
    EXPECT_EQ(connectOf(QStringLiteral("asoc")), QStringLiteral("dBASE IV;DATABASE=") + feb);
    EXPECT_EQ(monthRead(QStringLiteral("Asoc")), 2);

    // Removal needs the exact name.
    EXPECT_TRUE(RemoveMonthLink(QStringLiteral("Asoc")));
    EXPECT_EQ(linkNames(), (QStringList{"asoc", "coef"}));
    EXPECT_TRUE(RemoveMonthLink(QStringLiteral("asoc")));
    EXPECT_EQ(linkNames(), QStringList{"coef"});
    EXPECT_TRUE(RemoveMonthLink(QStringLiteral("asoc")));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MonthFolders, AMissingMonthIsToldAndItsLinksGo)
{
    openLocal();
    writeMonth(2);
    const QString feb = MonthFolderPath(2, 2024, true), mar = MonthFolderPath(3, 2024, true);
    // The links are stored as "asoc" and "coef", while the March call asks for "Asoc". Its
    // clean-up must still remove "asoc", so it ignores letter case, unlike RemoveMonthLink.
    ASSERT_TRUE(LinkMonthTables(feb, 2, 2024, {QStringLiteral("asoc"), QStringLiteral("coef")}));
    ASSERT_EQ(linkNames(), (QStringList{"asoc", "coef"}));

    // Only the first table's file is tested; neither link may go on reading February.
    EXPECT_FALSE(LinkMonthTables(mar, 3, 2024, {QStringLiteral("Asoc"), QStringLiteral("coef")}));
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& box = boxes.boxes().first();
    EXPECT_EQ(box.title, QStringLiteral("Eroare"));
    // The mask keeps only the icon bits of the style, so the buttons don't matter: 20 (critical 16
    // plus yes/no 4) masked with 0x70 is 16.
    EXPECT_EQ(box.style & 0x70, vbCritical);
    EXPECT_EQ(box.text, QStringLiteral("Nu exista date pentru luna 3-2024\n") + mar + QStringLiteral("Asoc.dbf"));
    // Written out in full because the line above builds its expectation with MonthFolderPath and
    // would follow a change there. The double backslash comes from the extra flag after a root
    // that already ends in one.
    EXPECT_EQ(box.text.split(u'\n').value(1), QStringLiteral("X:\\BAZEDATE\\\\FACT2024\\Mar2024\\Asoc.dbf"));
    EXPECT_TRUE(linkNames().isEmpty());
}

TEST_F(MonthFolders, TheSecondServerAnswerDecides)
{
    options({{"Retea", "Local", "Nu"}, {"Cale", "Drive", "D"}});
    db::Database stub = db::DBEngine::CreateDatabase(folder.file(QStringLiteral("stub.mdb")));
    db::TableDef answerTable = stub.CreateTableDef(QStringLiteral("Raspuns"));
    answerTable.Fields().Append(answerTable.CreateField(QStringLiteral("Rezultat"), db::dbText, 20));
    stub.TableDefs().Append(answerTable);
    QStringList sent;
    // Stands in for the server: it keeps each statement sent and answers with whatever row Raspuns
    // holds at that moment. It captures sent and stub by reference, so both must outlive it.
    const ServerQuery procedure = [&](const QString& sql) {
        sent << sql;
        return stub.OpenRecordset(QStringLiteral("SELECT Rezultat FROM Raspuns"), db::dbOpenSnapshot);
    };
    const struct {
        const char* answer; // nullptr: no row
        // The comparison is exact, so "exist" is refused, and an empty result counts as a refusal
        // too.
        bool ok;
    } answers[] = {{"EXIST", true}, {"CREATE", true}, {"exist", false}, {"ERROR", false}, {nullptr, false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(a.answer ? a.answer : "no row");
        // Emptied for each case, otherwise the previous answer would still be the first row and
        // the "no row" case could not occur.
        stub.Execute(QStringLiteral("DELETE FROM Raspuns"));
        if (a.answer)
            stub.Execute(QStringLiteral("INSERT INTO Raspuns VALUES ('%1')").arg(QString::fromLatin1(a.answer)));
        MonthLinkedServer made;
        EXPECT_EQ(PrepareMonthLinkedServer(5, 2024, made, procedure), a.ok);
        // Name and folder are filled in even when the answer is a refusal, so the return value
        // alone tells whether the linked server can be used.
        EXPECT_EQ(made.name, QStringLiteral("Mai2024"));
        EXPECT_EQ(made.folder, QStringLiteral("D:\\BAZEDATE\\FACT2024\\Mai2024\\Nu"));
    }
    EXPECT_EQ(sent.value(0), QStringLiteral("EXEC _CreateDBFLink_check @NumeLinkServer='Mai2024',"
                                            "@PathLinkDatabase='D:\\BAZEDATE\\FACT2024\\Mai2024\\Nu'"));
    // A refusal shows no box of its own; this also lets the count of one below belong to the
    // failing query alone.
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A failing query is reported, not thrown.
    MonthLinkedServer made;
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit ServerQuery.
    EXPECT_FALSE(PrepareMonthLinkedServer(5, 2024, made, [](const QString&) -> db::Recordset {
        throw VbError(3146, QStringLiteral("ODBC--call failed."));
    }));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, ErrorBoxTitle());
    EXPECT_TRUE(boxes.boxes().first().text.contains(QStringLiteral("ODBC--call failed.")));
    // TearDown closes only LocalDb, so the test closes its own database.
    stub.Close();
}

} // namespace
} // namespace kalvor::test
