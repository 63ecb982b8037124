// The register's hand-over files: each kind's file for a small month of its
// own, byte for byte against a reference and read back by an independent
// reader; the same bytes under a comma locale; the boxes; and the failures,
// each of which leaves the export folder as it was.
#include "invoicing/frmRegularizariFacturare.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/CJetLinkedTables.h"
#include "app/modUsers.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "tests/common/errorreporter.h"
#include "tests/common/killtest.h"
#include "tests/common/testutil.h"
#include "tests/common/userinput.h"
#include "tests/dbf/dbfread.h"
#include "tests/demo/demofixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <map>
#include <unistd.h>

namespace kalvor::test
{
namespace
{

using namespace kalvor::invoicing;
using Form = frmRegularizariFacturare;

// The fixture month: nothing of the demo's in it.
constexpr int kMonth = 12, kYear = 2023;

const char* const kRefDir = KALVOR_INVOICING_TESTS "/export";

// A value of a fixture row; Null where the row has none.
using Row = std::map<QString, Variant>;

// Marks a field that is stored as SQL Null, as distinct from an empty string or a 0.
Variant N() { return Variant::Null(); }

// One small month per kind, inserted out of the grid's order: a negative
// quantity, a Null one, a seven-digit code, the flags "*" and empty, a price
// and none, sectors 1 to 9.
const std::vector<Row>& RegRows()
{
    // Static, so the returned reference stays valid for every caller. Sorted by pt and cod the
    // rows become (5, 42), (5, 1234567), (120, 7), which differs from the insertion order and so
    // shows whether the export follows the grid.
    static const std::vector<Row> rows = {
        {{"pt", 120}, {"cod", 7}, {"dif_i", -1000.5}, {"dif_a", N()}, {"pret", 1}, {"lunareg", 1}, {"ziv", N()},
         {"ag", N()}, {"sector", 4}},
        {{"pt", 5}, {"cod", 1234567}, {"dif_i", 12.5}, {"dif_a", -3.25}, {"pret", N()}, {"lunareg", 11}, {"ziv", "*"},
         {"ag", ""}, {"sector", 1}},
        {{"pt", 5}, {"cod", 42}, {"dif_i", N()}, {"dif_a", 0.1234567}, {"pret", 2}, {"lunareg", 12}, {"ziv", ""},
         {"ag", "*"}, {"sector", 9}},
    };
    return rows;
}
const std::vector<Row>& RepRows()
{
    // 17.0000004 has more than the six decimals a quantity field keeps, so the file must hold
    // 17.000000. The sectors include 1 and 9, the ends of what one digit can show.
    static const std::vector<Row> rows = {
        {{"pt", 120}, {"cod", 7}, {"consum_inc", -2.5}, {"consum_apa", N()}, {"sector", 9}},
        {{"pt", 5}, {"cod", 1234567}, {"consum_inc", 17.0000004}, {"consum_apa", 3.141593}, {"sector", 1}},
        {{"pt", 5}, {"cod", 42}, {"consum_inc", N()}, {"consum_apa", -0.5}, {"sector", 5}},
    };
    return rows;
}
const std::vector<Row>& LocRows()
{
    // These rows have no pt or sector, as the table of kind 23 has neither in its file. The
    // 1234.5678905 has a seventh decimal, which makes the rounding to six visible.
    static const std::vector<Row> rows = {
        {{"cod", 1234567}, {"consum_inc", 1.25}, {"consum_apa", N()}},
        {{"cod", 7}, {"consum_inc", N()}, {"consum_apa", -4.75}},
        {{"cod", 31}, {"consum_inc", 1234.5678905}, {"consum_apa", 0}},
    };
    return rows;
}

// Ties a kind to its table, its rows and the layout its file must have. The header is 32 bytes, 32
// more per field and one end byte: nine fields give 32 + 288 + 1 = 321.
struct KindCase {
    int kind;
    const char* table;
    // A function and not a copy, so kinds 11, 12 and 13 can share the same rows.
    const std::vector<Row>& (*rows)();
    bool ordered; // by pt, then cod
    // In file order, which counts: the field at position i of the written file is checked against
    // entry i here.
    std::vector<std::array<const char*, 2>> fields; // file field, row field
    // A record is one flag byte plus the widths of its fields. For kind 11 that is 1 + 10 + 3 + 15
    // + 15 + 2 + 1 + 1 + 1 + 1 = 50.
    int headerLength, recordLength;
};

const std::vector<KindCase>& Cases()
{
    static const std::vector<std::array<const char*, 2>> reg = {
        {"COD_ABON", "cod"}, {"PT", "pt"},   {"DIF_A", "dif_a"}, {"DIF_I", "dif_i"},  {"LUNAREG", "lunareg"},
        {"ZIV", "ziv"},      {"AG", "ag"},   {"PRET", "pret"},   {"SECT", "sector"},
    };
    static const std::vector<std::array<const char*, 2>> rep = {
        {"COD_ABON", "cod"}, {"PT", "pt"}, {"CONSUM_INC", "consum_inc"}, {"CONSUM_APA", "consum_apa"}, {"SECT", "sector"}};
    // Kind 13 uses the same rows as 11 and 12 but writes five fields, with LUNAREG ahead of the
    // two quantities, giving 1 + 10 + 3 + 2 + 15 + 15 = 46 bytes a record.
    static const std::vector<KindCase> cases = {
        {11, "RegularizariAsoc", RegRows, true, reg, 321, 50},
        {12, "RegularizariPriv", RegRows, true, reg, 321, 50},
        {13, "RegularizariLoca", RegRows, false,
         {{"COD_ABON", "cod"}, {"PT", "pt"}, {"LUNAREG", "lunareg"}, {"DIF_A", "dif_a"}, {"DIF_I", "dif_i"}}, 193, 46},
        {21, "RepartitoareAsoc", RepRows, true, rep, 193, 45},
        {22, "Repartitoare", RepRows, true, rep, 193, 45},
        {23, "ConsumuriLocatari", LocRows, false, {{"COD_ABON", "cod"}, {"CONSUM_APA", "consum_apa"}, {"CONSUM_INC", "consum_inc"}},
         129, 41},
    };
    return cases;
}

// Gives the rows in the order the file must have them. Kinds 13 and 23 are not sorted, so for them
// the order of insertion is expected.
std::vector<Row> GridOrder(const KindCase& c)
{
    std::vector<Row> rows = c.rows();
    if (c.ordered)
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            // Pairs compare by pt first and by cod only when pt is equal, and as numbers, so 42
            // comes before 1234567 and 5 before 120.
            return std::pair(CLng(a.at("pt")), CLng(a.at("cod"))) < std::pair(CLng(b.at("pt")), CLng(b.at("cod")));
        });
    return rows;
}

// An unreadable or absent file gives an empty array, so callers check the size before they look at
// single bytes.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of a folder with their bytes.
std::map<QString, QByteArray> Snapshot(const QString& dir)
{
    // Hidden files are included, so a leftover of that sort would show as a difference. Folders
    // are not listed, which the test with blocking folders relies on.
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden))
        out[name] = ReadAll(dir + u'/' + name);
    return out;
}

// Puts the small month into the demo's data file once for the suite, then gives each test an
// emptied export folder and a form standing on that month. A test that alters the rows must put
// them back itself.
class RegisterExport : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        CJetLinkedTables links;
        links.SetDatabase(LocalDb);
        // Opened for writing, unlike the handle in the register's own tests, because the rows are
        // inserted through it. It is closed before any form is opened.
        db::Database dateFact = db::DBEngine::OpenDatabase(
            sys::MapPath(links.GetLinkedPath(QStringLiteral("RegularizariAsoc"))), false, false);
        for (const KindCase& c : Cases()) {
            // Clears the month first, so the file holds the fixture rows and nothing else even
            // when the month already had some.
            dateFact.Execute(QStringLiteral("DELETE FROM %1 WHERE Luna=%2 AND An=%3").arg(QString::fromLatin1(c.table)).arg(kMonth).arg(kYear));
            for (const Row& r : c.rows()) {
                QStringList names{QStringLiteral("Luna"), QStringLiteral("An")};
                QStringList values{QString::number(kMonth), QString::number(kYear)};
                for (const auto& [name, v] : r) {
                    names << name;
                    if (v.isNull()) values << QStringLiteral("Null");
                    else if (v.type() == VarType::String) values << u'\'' + v.stringValue() + u'\'';
                    else values << QString::number(CDbl(v), 'g', 17);
                }
                dateFact.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(QString::fromLatin1(c.table), names.join(u','), values.join(u',')));
            }
        }
        dateFact.Close();
        // The setting holds a Windows path; MapPath() turns it into the one on this machine, and
        // path() joins names to it with "/".
        s_exportDir = sys::MapPath(ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed());
        QDir().mkpath(s_exportDir);
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void SetUp() override
    {
        ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
        // Old files must go, because an export that finds its file already there asks a second
        // question, and the counts of boxes would change.
        for (const QString& name : QDir(s_exportDir).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(s_exportDir + u'/' + name);
        m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
        m_form = new Form;
        m_form->Run();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form));
        // The form opens on October 2026 from the fixed clock, so the fixture month has to be
        // chosen explicitly. No kind is picked yet; each test does that.
        choose(kMonth, kYear);
    }
    void TearDown() override
    {
        // The hook is set through a free function and not on the form, so it would outlast the
        // form. It is cleared here as well, in case a test stops before clearing it.
        SetExportWriteSeam({});
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }
    void choose(int month, int year)
    {
        m_form->cmbAnul->SetListIndex(year - 2007);
        m_form->cmbLuna->SetListIndex(month - 1);
    }
    void pick(int kind) { m_form->MenuClick(kind / 10, kind % 10); }
    // The Export button, answering Yes to the confirmation.
    void exportNow()
    {
        boxes.clear();
        boxes.answer(vbYes);
        m_form->ToolbarClick(Form::btnExport);
    }
    static QString path(const QString& name) { return s_exportDir + u'/' + name; }

    static inline QString s_exportDir;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<Form> m_form;
    MessageRecorder boxes;
};

TEST_F(RegisterExport, EachKindWritesItsFileByteForByte)
{
    const QString python = PythonWithDbfread();
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.table);
        pick(c.kind);
        const QString name = HandOverFileName(c.kind, kMonth, kYear);
        exportNow();
        // One box is the confirmation alone: a successful export says nothing further, and any
        // error or list of values would add a second box.
        ASSERT_EQ(boxes.boxes().size(), 1) << boxes.boxes().last().text.toStdString();
        const QByteArray bytes = ReadAll(path(name));
        const std::vector<Row> rows = GridOrder(c);
        // Header, records and one closing byte. For kind 11 with three rows that is 321 + 3 * 50 +
        // 1 = 472.
        ASSERT_EQ(bytes.size(), c.headerLength + c.recordLength * qsizetype(rows.size()) + 1);

        // The header: type, today's date, count, lengths, no flags.
        EXPECT_EQ(quint8(bytes[0]), 0x03);
        const QDate today = QDate::currentDate(); // the engine stamps the workstation's date
        // The date is stored as three binary bytes: years since 1900, month, day. For 15 November
        // 2026 they are 126, 11 and 15, built here as hex 7E0B0F; the padding keeps six digits for
        // years below 16 after 1900.
        EXPECT_EQ(QByteArray(bytes.constData() + 1, 3),
                  QByteArray::fromHex(QByteArray::number((today.year() - 1900) << 16 | today.month() << 8 | today.day(), 16)
                                          .rightJustified(6, '0')));
        // The count of records is four bytes at offset 4, followed by the header length and the
        // record length of two bytes each, all with the low byte first.
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), rows.size());
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 8), c.headerLength);
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 10), c.recordLength);
        EXPECT_EQ(bytes.mid(12, 20), QByteArray(20, '\0'));
        // The list of fields ends with a carriage return as the last byte of the header, and the
        // file ends with 0x1A after the last record.
        EXPECT_EQ(bytes[c.headerLength - 1], '\r');
        EXPECT_EQ(bytes.back(), '\x1a');

        const QString ref = QString::fromLatin1(kRefDir) + u'/' + name;
        // With this variable set the reference is replaced by what was just written, so the
        // comparison below then holds by construction and the new file has to be judged by the
        // other checks.
        if (qEnvironmentVariableIsSet("KALVOR_UPDATE_REFERENCES")) {
            QDir().mkpath(QString::fromLatin1(kRefDir));
            QFile out(ref);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QByteArray expected = ReadAll(ref);
        ASSERT_EQ(expected.size(), bytes.size()) << "reference " << ref.toStdString();
        // The reference carries the date of the day it was made. These three bytes were checked on
        // their own above, so they are taken over from the new file before the comparison.
        expected.replace(1, 3, bytes.mid(1, 3));
        EXPECT_EQ(bytes, expected);

        // Without the reader only the second half is left out; the bytes of every kind are still
        // compared, as the loop goes on.
        if (python.isEmpty()) {
            MarkNotInstalled(QStringLiteral("python3-dbfread"));
            continue;
        }
        QString error;
        const QJsonObject dump = ReadDbfIndependently(python, path(name), QStringLiteral("cp866"), &error);
        ASSERT_FALSE(dump.isEmpty()) << error.toStdString();
        const QJsonArray fields = dump[QStringLiteral("fields")].toArray();
        ASSERT_EQ(fields.size(), qsizetype(c.fields.size()));
        const QJsonArray records = dump[QStringLiteral("records")].toArray();
        ASSERT_EQ(records.size(), qsizetype(rows.size()));
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            const QString fname = QString::fromLatin1(c.fields[i][0]);
            const QJsonArray f = fields[qsizetype(i)].toArray();
            EXPECT_EQ(f[0].toString(), fname);
            const bool text = fname == u"ZIV" || fname == u"AG";
            EXPECT_EQ(f[1].toString(), text ? QStringLiteral("C") : QStringLiteral("N"));
            // Widths of the file's fields: one character for the flags, PRET and SECT, ten for the
            // code, and 15 for the quantities, which are the only fields with decimals.
            const int width = text || fname == u"PRET" || fname == u"SECT" ? 1
                              : fname == u"COD_ABON"                        ? 10
                              : fname == u"PT"                              ? 3
                              : fname == u"LUNAREG"                         ? 2
                                                                            : 15;
            EXPECT_EQ(f[2].toInt(), width) << fname.toStdString();
            EXPECT_EQ(f[3].toInt(), width == 15 ? 6 : 0) << fname.toStdString();
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // Rows are taken in grid order, so a file with the right records in the wrong
                // order fails here too.
                const Variant want = rows[r].at(QString::fromLatin1(c.fields[i][1]));
                const QJsonValue got = records[qsizetype(r)].toObject()[fname];
                // Null and empty flags are not told apart, as both are blank in the file. For
                // numbers a blank must read back as null, and a value is compared after rounding
                // to six decimals, so 17.0000004 is expected as 17.
                if (text)
                    EXPECT_EQ(got.toString(), want.isNull() ? QString() : want.stringValue()) << fname.toStdString();
                else if (want.isNull())
                    EXPECT_TRUE(got.isNull()) << fname.toStdString() << " row " << r;
                else
                    EXPECT_NEAR(got.toDouble(), std::round(CDbl(want) * 1e6) / 1e6, 1e-9) << fname.toStdString();
            }
        }
    }
}

// The hand-over killed at any moment leaves a whole table: the one of the
// last export that finished (the same rows each time), its count and its
// length agreeing, never a part.
TEST_F(RegisterExport, AHandOverKilledAtAnyMomentLeavesAWholeTable)
{
    const KindCase& c = Cases().front();
    pick(c.kind);
    const QString name = HandOverFileName(c.kind, kMonth, kYear);
    // The only length a complete file can have here, because each export writes the same rows: 321
    // + 3 * 50 + 1 = 472 bytes.
    const qsizetype whole = c.headerLength + c.recordLength * qsizetype(GridOrder(c).size()) + 1;
    // The three steps are a preparation, empty here, then the write that gets killed and the look
    // at what is left. Old and new tables are identical, so every whole one is reported as New.
    const KillReport r = KillWhileWriting(
        [](int) {}, [&](int) { exportNow(); },
        [&](int) {
            const QByteArray bytes = ReadAll(path(name));
            // The length is tested first, so the count at offset 4 is read only from a file long
            // enough to have one. An absent file reads as empty and counts as broken.
            const bool ok = bytes.size() == whole &&
                            qFromLittleEndian<quint32>(bytes.constData() + 4) == GridOrder(c).size();
            return ok ? Found::New : Found::Broken;
        },
        8);
    EXPECT_EQ(r.broken, 0) << "seed " << r.seed;
    // Makes sure that all the rounds took place, as zero broken files after an early stop would
    // prove nothing.
    EXPECT_EQ(r.rounds, KillRounds(8));
}

TEST_F(RegisterExport, NumbersKeepThePointUnderACommaLocale)
{
    std::map<QString, QByteArray> plain;
    for (const KindCase& c : Cases()) {
        pick(c.kind);
        exportNow();
        const QString name = HandOverFileName(c.kind, kMonth, kYear);
        plain[name] = ReadAll(path(name));
        // Removed so that the second export finds no file of that name. Otherwise it would stop at
        // the overwrite question and the old bytes would be compared with themselves.
        QFile::remove(path(name));
    }
    // Changes the separators of the program's own regional settings, while the lines after it
    // change Qt's default locale, so number formatting by either route is covered.
    ScopedRegional comma(u',', u'.');
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Romanian, QLocale::Romania));
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.table);
        pick(c.kind);
        exportNow();
        const QString name = HandOverFileName(c.kind, kMonth, kYear);
        EXPECT_EQ(ReadAll(path(name)), plain[name]);
    }
    // The default locale belongs to the whole process and is put back by hand.
    QLocale::setDefault(before);
    // One field as the billing system reads it: 12.5 right-aligned, a point.
    pick(11);
    const QByteArray bytes = ReadAll(path(QStringLiteral("rgADec23.dbf")));
    // Skips the header and the first record, which is (5, 42). Within a record, byte 0 is the
    // flag, the code takes bytes 1 to 10, PT 11 to 13, DIF_A 14 to 28 and DIF_I 29 to 43.
    const QByteArray second = bytes.mid(321 + 50, 50); // (5, 1234567)
    EXPECT_EQ(second.mid(1, 10), QByteArray("   1234567"));
    EXPECT_EQ(second.mid(14, 15), QByteArray("      -3.250000"));
    EXPECT_EQ(second.mid(29, 15), QByteArray("      12.500000"));
}

TEST_F(RegisterExport, NamesFollowTheKindAndMonth)
{
    const struct {
        int kind, month, year;
        // Three letters for the kind, the month's three-letter Romanian abbreviation and two
        // digits of the year, so 2009 gives "09" with its zero.
        const char* name;
    } names[] = {{11, 12, 2023, "rgADec23.dbf"}, {23, 5, 2024, "rpLMai24.dbf"}, {12, 3, 2024, "rgPMar24.dbf"},
                 {13, 11, 2009, "rgLNoi09.dbf"}, {21, 1, 2026, "rpAIan26.dbf"}, {22, 7, 2025, "rpPIul25.dbf"}};
    for (const auto& n : names)
        EXPECT_EQ(HandOverFileName(n.kind, n.month, n.year), QString::fromLatin1(n.name));
    // Kind 0, nothing picked, has no file name.
    EXPECT_TRUE(HandOverFileName(0, 5, 2024).isEmpty());

    // The confirmation names the folder, the month and the file; after a
    // change of month the file carries the new month's name and rows.
    pick(11);
    exportNow();
    // The box shows the folder as the setting spells it, not the mapped path in s_exportDir, so
    // the expected text is built from the setting.
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    const MessageBoxRequest& ask = boxes.boxes().first();
    EXPECT_EQ(ask.title, QStringLiteral("Export in format *.dbf"));
    EXPECT_EQ(ask.text, QStringLiteral("Se exporta datele in ") + folder +
                            QStringLiteral("\npentru luna: Decembrie 2023\ncu numele: rgADec23.dbf\n\nExportati datele?"));
    EXPECT_EQ(ask.buttonSet(), vbYesNo);
    // The second button, No, is the default, so pressing Enter does not start the export.
    EXPECT_EQ(ask.style & vbDefaultButton2, vbDefaultButton2);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("rgADec23.dbf"))));

    choose(10, 2026);
    pick(11);
    exportNow();
    const QByteArray bytes = ReadAll(path(QStringLiteral("rgAOct26.dbf")));
    // Guards the read of the record count, which lies within the first 32 bytes.
    ASSERT_GT(bytes.size(), 32);
    // October 2026 holds the demo's own rows, whose number is not fixed here, so the count in the
    // file is compared with the recordset behind the grid.
    EXPECT_EQ(long(qFromLittleEndian<quint32>(bytes.constData() + 4)), m_form->Data->Recordset().RecordCount());
}

TEST_F(RegisterExport, NoKindNoRowsAndNoAreSilentAboutTheFolder)
{
    // Sets the global directly to the state in which no kind has been picked.
    SelectedType = 0;
    boxes.clear();
    m_form->ToolbarClick(Form::btnExport);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu ai selectat ce exporti"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare export"));
    EXPECT_EQ(boxes.boxes()[0].style & vbCritical, vbCritical);

    // A month without rows: nothing touched, an existing file kept.
    choose(1, 2007);
    pick(11);
    // The name is the one this export would use: kind 11, January 2007. The file can therefore
    // show whether an export without rows would have replaced it.
    QFile old(path(QStringLiteral("rgAIan07.dbf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const auto before = Snapshot(s_exportDir);
    exportNow();
    // The confirmation comes first and the message about missing rows only after the Yes, hence
    // two boxes.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista date de exportat!"));
    EXPECT_EQ(boxes.boxes()[1].style & vbExclamation, vbExclamation);
    EXPECT_EQ(Snapshot(s_exportDir), before);

    // No to the confirmation writes nothing.
    choose(kMonth, kYear);
    pick(12);
    boxes.clear();
    boxes.answer(vbNo);
    m_form->ToolbarClick(Form::btnExport);
    EXPECT_EQ(boxes.boxes().size(), 1);
    // The earlier snapshot still applies: the old file is in it, and the refused export of kind 12
    // must not have added another.
    EXPECT_EQ(Snapshot(s_exportDir), before);
}

// A sector of 10 does not fit SECT: the file is written with that field
// blank, and one box lists what was left out. The export folder may be
// written with "/" as its separator.
TEST_F(RegisterExport, AValueThatDoesNotFitIsLeftBlankAndListed)
{
    // Changes the one fixture row of kind 12 with code 42, through a handle of its own that is
    // closed again before the export reads the table.
    const auto setSector = [](int sector) {
        CJetLinkedTables links;
        links.SetDatabase(LocalDb);
        db::Database dateFact = db::DBEngine::OpenDatabase(
            sys::MapPath(links.GetLinkedPath(QStringLiteral("RegularizariAsoc"))), false, false);
        dateFact.Execute(QStringLiteral("UPDATE RegularizariPriv SET sector=%1 WHERE cod=42 AND Luna=%2 AND An=%3")
                             .arg(sector)
                             .arg(kMonth)
                             .arg(kYear));
        dateFact.Close();
    };
    setSector(10);
    // Kept untrimmed, so that the setting gets back exactly the text it had; only the copy with
    // "/" is trimmed.
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"));
    QString slashed = folder.trimmed();
    slashed.replace(u'\\', u'/');
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), slashed);
    pick(12);
    boxes.clear();
    boxes.answer(vbYes);
    // Presses the button on the toolbar, where the other tests call the form's handler.
    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar2, Form::btnExport));
    WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), folder);
    // Puts the fixture's value back, because the rows are inserted once for the whole suite.
    setSector(9);

    // The confirmation and one list. The export is not stopped by the value, so there is no error
    // box and no further question.
    ASSERT_EQ(boxes.boxes().size(), 2);
    const MessageBoxRequest& told = boxes.boxes()[1];
    EXPECT_EQ(told.title, QStringLiteral("Export in format *.dbf"));
    EXPECT_EQ(told.style & vbExclamation, vbExclamation);
    // The file name follows the folder directly, as the setting ends in its separator. The line
    // for the value names the code, the field, the value and the width it did not fit.
    EXPECT_EQ(told.text, QStringLiteral("Fisierul: ") + slashed +
                             QStringLiteral("rgPDec23.dbf\na fost scris, dar aceste valori nu incap in campurile lor si "
                                            "au ramas goale:\n\nAbonatul cu codul 42, campul SECT: valoarea 10 nu "
                                            "incape in 1 caractere."));
    // Every row is there; the one of code 42 has a blank sector, its last byte.
    const QByteArray bytes = ReadAll(path(QStringLiteral("rgPDec23.dbf")));
    ASSERT_GT(bytes.size(), 321);
    const long records = long(qFromLittleEndian<quint32>(bytes.constData() + 4));
    EXPECT_EQ(records, m_form->Data->Recordset().RecordCount());
    int found = 0;
    for (long r = 0; r < records; ++r) {
        // Records of 50 bytes follow the 321-byte header, so record 2 starts at 421.
        const QByteArray record = bytes.mid(321 + r * 50, 50);
        // The code is right-aligned in ten characters after the flag byte, so the whole field is
        // compared and a longer code ending in 42 does not match.
        if (record.mid(1, 10) != "        42") continue;
        ++found;
        EXPECT_EQ(record.back(), ' ');
    }
    // Without this count the loop would pass even if no record matched the code.
    EXPECT_EQ(found, 1);
    // The table is written under this temporary name and then renamed, so nothing with the "~" may
    // remain.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("~rgPDec23.dbf"))));
}

TEST_F(RegisterExport, FailuresLeaveTheFolderAsItWas)
{
    pick(11);
    const QString name = QStringLiteral("rgADec23.dbf");
    // Its content is not a table at all, so even a partly replaced file would differ from the
    // snapshot.
    QFile old(path(name));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray("the billing system's file"));
    old.close();
    const auto before = Snapshot(s_exportDir);

    // No to the overwrite question.
    exportNow();
    // The helper answered only the first question. The second took its default, No, which must
    // leave the old file alone.
    ASSERT_EQ(boxes.boxes().size(), 2);
    const MessageBoxRequest& ask = boxes.boxes()[1];
    EXPECT_EQ(ask.title, QStringLiteral("Export anulat"));
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    EXPECT_EQ(ask.text, QStringLiteral("Fisierul: ") + folder + name +
                            QStringLiteral("\ndeja exista pe disc.\n\nDoriti sa il suprascrieti?"));
    EXPECT_EQ(ask.buttonSet(), vbYesNo);
    EXPECT_EQ(ask.style & vbDefaultButton2, vbDefaultButton2);
    EXPECT_EQ(Snapshot(s_exportDir), before);

    // A write that fails midway, after Yes to the overwrite.
    SetExportWriteSeam([](int record) { return record < 1; });
    boxes.clear();
    // One Yes for the export and one for overwriting the old file, which makes the third box the
    // error.
    boxes.answer(vbYes);
    boxes.answer(vbYes);
    m_form->ToolbarClick(Form::btnExport);
    ASSERT_EQ(boxes.boxes().size(), 3);
    EXPECT_EQ(boxes.boxes()[2].title, QStringLiteral("Eroare export"));
    EXPECT_TRUE(boxes.boxes()[2].text.contains(name));
    EXPECT_EQ(Snapshot(s_exportDir), before);
    SetExportWriteSeam({});

    // A missing folder is named in the box.
    pick(11);
    boxes.clear();
    // Calls the writing step itself with a folder that does not exist. No confirmation is asked on
    // this way, so the single box is the error.
    m_form->exportDBF(folder + QStringLiteral("lipsa\\") + name);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("lipsa")));

    // The engine refusing the temporary file, and a rename that fails (the
    // final name taken by a folder): each a box, no file left behind.
    for (const QString& blocker : {QStringLiteral("~") + name, QStringLiteral("rgPDec23.dbf")}) {
        SCOPED_TRACE(blocker.toStdString());
        // Kind 11 gets its temporary name blocked. Kind 12 gets its final name blocked, and has no
        // file of its own there yet, so the folder can take that name.
        pick(blocker.startsWith(u'~') ? 11 : 12);
        ASSERT_TRUE(QDir(s_exportDir).mkdir(blocker));
        boxes.clear();
        boxes.answer(vbYes);
        boxes.answer(vbYes);
        m_form->ToolbarClick(Form::btnExport);
        ASSERT_FALSE(boxes.boxes().isEmpty());
        // Looks at the last box, because the number of questions before the error need not be the
        // same for the two kinds.
        EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Eroare export"));
        EXPECT_TRUE(boxes.boxes().last().text.contains(QStringLiteral("nu a fost scris")));
        // The snapshot lists files only, so the blocking folder does not count as a difference,
        // while a leftover temporary file would.
        EXPECT_EQ(Snapshot(s_exportDir), before);
        QDir(s_exportDir).rmdir(blocker);
    }

    // A read-only folder (meaningless for root, who writes anyway).
    QFile::setPermissions(s_exportDir, QFile::ReadOwner | QFile::ExeOwner);
    // Asks the system whether the folder is really closed to this user, since the permission bits
    // do not hold root back.
    const bool enforced = ::access(QFile::encodeName(s_exportDir).constData(), W_OK) != 0;
    if (enforced) {
        QFile::remove(path(name)); // not possible: the folder keeps it
        exportNow();
        EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Eroare export"));
        EXPECT_EQ(Snapshot(s_exportDir), before);
    }
    // Write access is given back so that the next test can empty the folder.
    QFile::setPermissions(s_exportDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
} // namespace kalvor::test
