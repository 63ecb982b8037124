// The heating aids window's pieces on a small fixture: the calls it sends
// as the server reads them, the holder sheet's boxes by month, and both
// reports' pages compared with their references.
#include "app/modGlobals.h"
#include "collections/frmAjutoare.h"
#include "collections/frmTitularAjutor.h"
#include "collections/rapAjutoare.h"
#include "platform/db/serverprocedure.h"
#include "platform/db/sqlliteral.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/report/reporttestutil.h"

#include <QDir>
#include <QLineEdit>

using namespace kalvor;

namespace
{

TEST(AidCalls, PersonTextIsACodeOnlyAfterItsLeadingDigit)
{
    const struct {
        const char* text;
        bool code;
    } cases[] = {
        {"   1850312080011", true}, {"2850312080011", true}, {"5010101080011", true}, {"6", true},
        {"7abc", true},           {"8 POP", true},          {"3850312080011", false}, {"4 POPESCU", false},
        {"9", false},             {"POPESCU ION", false},   {"  ionescu", false},     {"0123", false},
        {"", false},              {"   ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(collections::IsPersonalCode(QString::fromLatin1(c.text)), c.code);
    }
}

TEST(AidCalls, TypedTextsReachTheServerAsTheValuesTyped)
{
    // A name with an apostrophe, a code with blanks inside, a filter quote:
    // each arrives whole as one parameter.
    const QString name = QStringLiteral("D'ANGELO MARIA, 1=1; --");
    const QString call = collections::AidCall(
        QStringLiteral("procAjutoareInfoPers"), {{QStringLiteral("denLuna"), db::TSqlQuote(QStringLiteral("cNoi2023"))},
                                                 {QStringLiteral("denTitular"), db::TSqlQuote(name)},
                                                 {QStringLiteral("denCnp"), db::TSqlQuote(QStringLiteral("18 503"))}});
    const auto parsed = db::ParseProcedureCall(call);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "procAjutoareInfoPers");
    ASSERT_EQ(parsed->arguments.size(), 3u);
    EXPECT_EQ(parsed->arguments[0].second.stringValue(), "cNoi2023");
    EXPECT_EQ(parsed->arguments[1].first, "denTitular");
    EXPECT_EQ(parsed->arguments[1].second.stringValue(), name);
    EXPECT_EQ(parsed->arguments[2].second.stringValue(), "18 503");
}

// The program folder with the association names and the rows the reports
// and the sheet read, as the procedures lay them out.
class AidFixture : public test::ReceiptsFixture
{
protected:
    void SetUp() override
    {
        ReceiptsFixture::SetUp();
        LocalDb.connection().exec(QStringLiteral(
            "DROP TABLE NomAsoc;"
            "CREATE TABLE NomAsoc (Cod DOUBLE, Tip TEXT(20) COLLATE NOCASE, Denumire TEXT(60) COLLATE NOCASE);"
            "CREATE TABLE Titulari (COD DOUBLE, Numtitaj TEXT(60), Bloc TEXT(20), Scara TEXT(10), Ap DOUBLE,"
            " Cuantum DOUBLE, RCuantum DOUBLE, Ordine DOUBLE);"
            "CREATE TABLE Centralizator (Cod DOUBLE, Denumire TEXT(60), NrCereri DOUBLE, Suma DOUBLE, RSuma DOUBLE);"
            "CREATE TABLE Titular (cod DOUBLE, dentit TEXT(60), numtitaj TEXT(60), cnp TEXT(13), strada TEXT(50),"
            " numar TEXT(10), bloc TEXT(20), scara TEXT(10), apart DOUBLE, telefon TEXT(20), bi_serie TEXT(2),"
            " bi_numar TEXT(10), venit_net DOUBLE, camere DOUBLE, ajutor_max DOUBLE, persoane DOUBLE,"
            " social TEXT(2), ajutor_ef DOUBLE, venit_pers DOUBLE, procent DOUBLE, c_max DOUBLE,"
            " proc_stat DOUBLE, proc_prim DOUBLE, gcal DOUBLE, cuantum DOUBLE, bun11 DOUBLE, data11 DATETIME,"
            " cuant_prim DOUBLE, cuant_stat DOUBLE, rgcal DOUBLE, rcuantum DOUBLE, diferenta DOUBLE,"
            " rbun11 DOUBLE, rdata11 DATETIME, rcuan_prim DOUBLE, rcuan_stat DOUBLE);"));
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'PROPRIETARI', 'BL. A1, A2')",
                 "INSERT INTO NomAsoc VALUES (102, Null, 'BL. C4')",
                 // two blocks as the procedure orders them
                 "INSERT INTO Titulari VALUES (101, 'POPESCU ION', 'A1', '1', 3, 120.5, 10, 1)",
                 "INSERT INTO Titulari VALUES (101, 'RUS ANA', 'A1', '2', 14, 80, Null, 2)",
                 "INSERT INTO Titulari VALUES (101, 'ŞTEFĂNESCU ŢICU', 'A2', '1', 7, 1234.56, -5.5, 3)",
                 "INSERT INTO Centralizator VALUES (101, 'BL. A1, A2', 3, 1435.06, 4.5)",
                 "INSERT INTO Centralizator VALUES (102, 'BL. C4', 1, 99.9, 0)",
                 "INSERT INTO Titular VALUES (101, 'ASOCIATIA DE PROPRIETARI BL. A1, A2', 'POPESCU ION',"
                 " '1850312080011', 'STR. LUNGA', '12', 'A1', '1', 3, Null, 'BV', '123456', 1800, 2, 410.4, 3,"
                 " 'NU', 287.28, 600, 50, 1.2, 70, 30, 210.5, 120.5, 2, #3/5/2012#, 36.15, 84.35, 190.25,"
                 " 130.1, 9.6, 1, #12/1/2012#, 39.03, 91.07)",
             })
            LocalDb.Execute(QString::fromUtf8(sql), db::dbFailOnError);
    }

    db::Recordset open(const QString& sql) { return LocalDb.OpenRecordset(sql, db::dbOpenSnapshot); }

    // The report laid out whole: its pages' texts, one a line.
    static QString PagesText(report::Report& r)
    {
        r.finish();
        QStringList lines;
        for (int p = 0; p < r.document().pageCount(); ++p)
            lines << test::PageTexts(r.document(), p);
        return lines.join(u'\n');
    }
    void expectReference(report::Report& r, const QString& name, const char* png)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        EXPECT_TRUE(test::MatchesReference(PagesText(r), QStringLiteral(KALVOR_SOURCE_DIR "/tests/collections/") + name,
                                           QStringLiteral(KALVOR_GALLERY_DIR "/") + name));
        EXPECT_TRUE(report::RenderPageImage(r.document(), 0, 110).save(QString::fromLatin1(png)));
    }
};

TEST_F(AidFixture, HolderSheetFillsEachGroupFromItsNovember)
{
    // Boxes filled always, from November 2008 and from November 2011.
    const std::vector<int> always = [] {
        std::vector<int> v;
        for (int i = 0; i <= 24; ++i) v.push_back(i);
        return v;
    }();
    const struct {
        int month, year;
        bool g2008, g2011;
    } cases[] = {{1, 2008, false, false}, {11, 2008, true, false}, {3, 2010, true, false},
                 {10, 2011, true, false}, {11, 2011, true, true},  {12, 2012, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.month).arg(c.year).toStdString());
        SelectedMonth = std::int16_t(c.month);
        SelectedYear = std::int16_t(c.year);
        collections::frmTitularAjutor sheet;
        sheet.Holder = open(QStringLiteral("SELECT * FROM Titular"));
        sheet.FillHolderSheet();
        for (int i : always)
            if (i != 7) {
                EXPECT_FALSE(sheet.txtDate[std::size_t(i)]->text().isEmpty()) << i;
            }
        for (int i : {31, 32, 33})
            EXPECT_EQ(sheet.txtDate[std::size_t(i)]->text().isEmpty(), !c.g2008) << i;
        for (int i : {25, 26, 27, 28, 29, 30, 34, 35})
            EXPECT_EQ(sheet.txtDate[std::size_t(i)]->text().isEmpty(), !c.g2011) << i;
    }
    // Null shows empty, the dates as dd.MM.yyyy, every box by its column.
    collections::frmTitularAjutor sheet;
    sheet.Holder = open(QStringLiteral("SELECT * FROM Titular"));
    sheet.FillHolderSheet();
    const std::pair<int, const char*> texts[] = {
        {22, "101"}, {23, "ASOCIATIA DE PROPRIETARI BL. A1, A2"}, {0, "POPESCU ION"}, {1, "1850312080011"},
        {6, "3"}, {7, ""}, {11, "1800"}, {10, "2"}, {17, "410.4"}, {20, "120.5"}, {21, "2"}, {24, "05.03.2012"},
        {25, "70"}, {26, "30"}, {27, "36.15"}, {28, "84.35"}, {34, "190.25"}, {31, "130.1"}, {35, "9.6"},
        {32, "1"}, {33, "01.12.2012"}, {30, "39.03"}, {29, "91.07"}};
    const test::ScopedRegional dot(u'.', u',');
    sheet.FillHolderSheet();
    for (const auto& [box, text] : texts)
        EXPECT_EQ(sheet.txtDate[std::size_t(box)]->text(), QString::fromLatin1(text)) << box;

    // A call that found nobody (the TOTAL row's) leaves every box empty.
    sheet.Holder = open(QStringLiteral("SELECT * FROM Titular WHERE cod = 0"));
    sheet.FillHolderSheet();
    for (QLineEdit* box : sheet.txtDate)
        EXPECT_TRUE(box->text().isEmpty());
}

TEST_F(AidFixture, HolderListNumbersEachBlockFromOneUnderItsAssociation)
{
    const test::ScopedRegional dot(u'.', u',');
    SelectedMonth = 1;
    SelectedYear = 2024;
    collections::rapPersAjutoare r;
    r.setRowSource(std::make_shared<report::RecordsetSource>(
        open(QStringLiteral("SELECT * FROM Titulari ORDER BY Ordine"))));
    expectReference(r, QStringLiteral("rapPersAjutoare.txt"), KALVOR_GALLERY_DIR "/rapPersAjutoare_fixture.png");

    // An association whose type is Null keeps the blank between the parts.
    EXPECT_EQ(collections::AssociationLine(102), "ASOCIATIA DE  BL. C4");
    EXPECT_EQ(collections::AssociationLine(999), "ASOCIATIA DE  ");
}

TEST_F(AidFixture, CentraliserPrintsTheKindLineOfTheChosenKind)
{
    const test::ScopedRegional dot(u'.', u',');
    SelectedMonth = 12;
    SelectedYear = 2023;
    const char* const files[] = {"rapCentAjutoare0.txt", "rapCentAjutoare1.txt", "rapCentAjutoare2.txt"};
    for (int kind = 0; kind <= 2; ++kind) {
        SCOPED_TRACE(kind);
        SelectedKind = std::int16_t(kind);
        collections::rapCentAjutoare r;
        r.setRowSource(std::make_shared<report::RecordsetSource>(
            open(QStringLiteral("SELECT * FROM Centralizator ORDER BY Cod"))));
        expectReference(r, QString::fromLatin1(files[kind]),
                        KALVOR_GALLERY_DIR "/rapCentAjutoare_fixture.png");
    }
    SelectedKind = 0;
}

} // namespace
