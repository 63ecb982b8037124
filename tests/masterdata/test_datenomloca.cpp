// The tenant editor and the tenant sheet on the demo data: new codes, the
// checks of the code boxes, the load with its gaps, the save read back by an
// independent dBase reader, the rights, and the sheet with its PDF.
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/rapNomLoca.h"
#include "tests/dbf/dbfread.h"
#include "tests/common/userinput.h"
#include "tests/masterdata/masterdatafixture.h"
#include "tests/report/reporttestutil.h"

#include "app/modDB.h"
#include "app/modIni.h"
#include "app/modReport.h"
#include "app/modUtil.h"
#include "app/modules.h"
#include "demo/town.h"
#include "platform/db/recordset.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

namespace kalvor::masterdata
{
// Declared here by hand; SetUp calls it before any form is opened. The signature must match the
// definition, or the test does not link.
void Register();
}

namespace kalvor::test
{
namespace
{

using masterdata::frmDateNomLoca;
using masterdata::frmNomenclator;

// Reads the table file directly, past the program's own database layer, with its texts decoded as
// code page 866.
QJsonArray ReadTenants(const QString& file)
{
    return DbfRecords(file, QStringLiteral("cp866"));
}

QJsonObject TenantRow(const QJsonArray& rows, long cod)
{
    // JSON numbers are doubles, so the code is turned back into a long before comparing. A code
    // not found gives an empty object, which callers test with isEmpty().
    for (const QJsonValue& r : rows)
        if (long(r.toObject()[QStringLiteral("COD")].toDouble()) == cod) return r.toObject();
    return {};
}

// Three plain functions behind the editor's code boxes, checked without a form or a database.
TEST(TenantCodes, NextCodeLeadingNumberAndCustomerRange)
{
    // The next code is 8 followed by the last six digits plus one. 5123456 drops its 5, leaving
    // 123456, and gives 8123457. After 8999999 there is no code left in the range, so the answer
    // is empty rather than 9000000.
    const struct {
        Variant largest;
        const char* next; // nullptr: none
    } codes[] = {
        {Variant::Null(), "8000001"},
        {Variant(8000041.0), "8000042"},
        {Variant(8999998.0), "8999999"},
        {Variant(8999999.0), nullptr},
        {Variant(5123456.0), "8123457"}, // the first digit is dropped whatever it is
    };
    for (const auto& c : codes) {
        const auto next = masterdata::NextTenantCode(c.largest);
        EXPECT_EQ(next.has_value(), c.next != nullptr);
        // Both are tested so that a wrong answer is reported above and an empty optional is not
        // read here.
        if (next && c.next) {
            EXPECT_EQ(*next, QString::fromLatin1(c.next));
        }
    }

    // Reading stops at the first character that cannot belong to a number, and blanks inside it
    // are skipped: " 8000 042" gives 8000042. A point is a decimal sign here and a comma is not,
    // so "3,5" gives 3. With no digits in front the result is 0.
    const std::pair<const char*, double> leading[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {" 8000 042", 8000042}, {"3,5", 3}, {"1.25", 1.25}, {"5000001", 5000001},
    };
    for (const auto& [text, value] : leading)
        EXPECT_EQ(masterdata::LeadingNumber(QString::fromLatin1(text)), value) << text;

    // Codes from 5000001 to 5999999 belong to NomAsoc and those from 1000001 to 4999999 to
    // NomPriv. Any other code tried, a tenant's 8000001 included, gives an empty table name.
    const std::pair<double, const char*> ranges[] = {
        {5000001, "NomAsoc"}, {5999999, "NomAsoc"}, {1000001, "NomPriv"}, {4999999, "NomPriv"},
        {8000001, ""},        {12, ""},             {0, ""},              {6000000, ""},
    };
    for (const auto& [code, table] : ranges)
        EXPECT_EQ(masterdata::CustomerTable(code), QString::fromLatin1(table)) << code;
}

// The tests work as a user would: browser() opens the tenant list, editor() presses one of its
// buttons, and the editor then saves into the real table file. SetUp copies that file aside and
// TearDown puts it back, so tests may add, change and delete tenants freely. What should be stored
// is worked out from s_town, the same demo town held in memory.
class TenantEditor : public LookupDialogs
{
protected:
    static void SetUpTestSuite()
    {
        // The base is set up first and torn down last, so LocalDb is opened and closed while the
        // base's own set-up still stands.
        LookupDialogs::SetUpTestSuite();
        LocalDb = openLocal();
        // Each preview opened is collected here, which lets a test count the previews and read
        // their reports.
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        s_town = demo::Town::Build(1, demo::DemoOptions().month);
    }
    static void TearDownTestSuite()
    {
        for (auto& p : s_previews)
            if (p) p->close();
        report::SetPreviewHost({});
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
        LookupDialogs::TearDownTestSuite();
    }
    void SetUp() override
    {
        // Set again before each test, because one of them signs on as a user without the right to
        // save.
        CurrentUserName = QStringLiteral("admin");
        CurrentUserPassword = QStringLiteral("kalvor");
        masterdata::Register();
        // The day is fixed: the saved DATA_OPER and the date on the printed sheet are both
        // compared with 20 November 2026.
        m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 20));
        // The tenant table is the whole program's: kept aside and put back.
        m_table = folder().file("retea/localhost/KALVOR/Nomenclatoare/NomLoca.dbf");
        // QFile::copy does not overwrite, so a copy left by a run that was broken off would make
        // the next line fail.
        QFile::remove(m_table + ".keep");
        ASSERT_TRUE(QFile::copy(m_table, m_table + ".keep"));
    }
    void TearDown() override
    {
        // The windows are closed and their deferred deletes carried out before the file is
        // swapped, so that no form still works on the table.
        if (auto* e = ui::ExistingForm<frmDateNomLoca>()) e->close();
        if (b) b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // QFile::rename does not replace an existing file, so the changed table has to go first.
        QFile::remove(m_table);
        QFile::rename(m_table + ".keep", m_table);
        m_clock.reset();
    }

    // The browser on its tenants, standing on the tenant with this code (0: first row).
    frmNomenclator* browser(long cod = 0)
    {
        b = ui::SharedForm<frmNomenclator>();
        b->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
        // The toolbar's buttons are numbered one above the lists they open.
        b->ctToolBar1->Click(masterdata::nomLocatari + 1);
        if (cod) {
            // No clone here: FindFirst has to move the list's own current record, because the
            // editor opens the tenant the list stands on.
            db::Recordset rs = b->DataControl->Recordset();
            rs.FindFirst(QStringLiteral("cod = %1").arg(cod));
            EXPECT_FALSE(rs.NoMatch()) << cod;
        }
        return b;
    }
    // Needs browser() to have been called, as the button belongs to the list. A function that
    // returns a value cannot use ASSERT, so a missing editor is reported and nullptr handed back
    // for the caller to stop on.
    frmDateNomLoca* editor(int button)
    {
        b->ctToolBar2->Click(button);
        frmDateNomLoca* e = ui::ExistingForm<frmDateNomLoca>();
        EXPECT_NE(e, nullptr);
        if (e) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
        }
        return e;
    }
    frmDateNomLoca* modify(long cod)
    {
        browser(cod);
        return editor(masterdata::btnModifica);
    }
    static QString box(frmDateNomLoca* e, int i) { return e->txtDate[std::size_t(i)]->text(); }
    // Puts the text in without focus or keys. The check made on leaving a box therefore does not
    // run by itself; tests call txtDate_Validate or save. Where typing itself matters,
    // QTest::keyClicks or TypeIntoBox is used instead.
    static void type(frmDateNomLoca* e, int i, const QString& text) { e->txtDate[std::size_t(i)]->setText(text); }
    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }
    // Taken from the town and not from the table, so the code expected for a new tenant does not
    // depend on the code under test.
    long largestCode() const
    {
        long m = 0;
        for (const auto& n : s_town.tenants) m = std::max(m, long(n.cod));
        return m;
    }
    // Counts from 1: tenantAt(1) is the last tenant. The demo's tenants with gaps are the last
    // three.
    const demo::Tenant& tenantAt(int fromEnd) const { return s_town.tenants.end()[-fromEnd]; }

    static inline demo::Town s_town;
    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    QString m_table;
    QPointer<frmNomenclator> b;
};

// Goes from an empty editor through the code checks to the save, then compares the stored row
// column by column.
TEST_F(TenantEditor, AddingWritesEveryColumnAsTheBoxesSayAndTheListStandsOnIt)
{
    browser();
    frmDateNomLoca* e = editor(masterdata::btnAdauga);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    const long code = largestCode() + 1;
    // Box 8 alone is filled in advance, with the code one above the largest.
    for (int i = 0; i < frmDateNomLoca::kBoxes; ++i)
        EXPECT_EQ(box(e, i), i == 8 ? QString::number(code) : QString()) << i;
    EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(masterdata::btnSalvare));
    e->grab().save(galleryPath("frmDateNomLoca_add.png"));

    // The block of an existing tenant leads to a plant and an association that are really in the
    // tables, so both codes typed must be accepted.
    const demo::Tenant& model = s_town.tenants.front();
    const demo::Block& block = s_town.blocks[std::size_t(model.block)];
    const demo::Association& assoc = s_town.associations[std::size_t(block.association)];
    const demo::Plant& plant = s_town.plants[std::size_t(block.plant)];
    // The x shows that the leading number of the box is what counts.
    type(e, 0, QString::number(plant.cod) + QStringLiteral("x"));
    EXPECT_TRUE(e->txtDate_Validate(0));
    EXPECT_EQ(box(e, 1), plant.denumire);
    type(e, 2, QString::number(assoc.cod));
    EXPECT_TRUE(e->txtDate_Validate(2));
    EXPECT_EQ(box(e, 3), assoc.denumire);
    // An accepted association fills more than its name: the sector in box 4 and box 6 are taken
    // over as well.
    EXPECT_FALSE(box(e, 4).isEmpty());
    EXPECT_FALSE(box(e, 6).isEmpty());
    // Kept now, since the editor is gone once it has saved.
    const QString sector = box(e, 4), foreman = box(e, 5);
    // The apostrophe must reach the table as it is, without breaking the statement that stores it.
    type(e, 7, QStringLiteral("POPESCU D'ANA"));
    type(e, 9, QStringLiteral("2850101123456"));
    type(e, 12, QStringLiteral(" STR. LUNGA "));
    type(e, 16, QStringLiteral("12"));
    // Boxes 21 and 22 get the same text on purpose: CAMERE keeps 3.5, while PERSOANE takes whole
    // numbers and keeps 3. The boxes after them mix comma and point, as both must be read as the
    // decimal sign.
    type(e, 21, QStringLiteral("3,5"));
    type(e, 22, QStringLiteral("3,5"));
    type(e, 23, QStringLiteral("52.4"));
    type(e, 73, QStringLiteral("0,75"));
    type(e, 25, QStringLiteral("DORMITOR"));
    type(e, 26, QStringLiteral("12,5"));
    type(e, 28, QStringLiteral("1,25"));
    type(e, 29, QStringLiteral("1.1"));  // FcPC
    type(e, 30, QStringLiteral("0,9"));  // FcA
    type(e, 81, QStringLiteral("0,85")); // Fai of room 8
    e->txtData[0]->SetValue(int(CDate(Variant(QStringLiteral("2026-10-01"))).serial));
    // Left empty on purpose; the stored row must hold Null for it, not some day that stands for
    // zero.
    ASSERT_EQ(e->txtData[1]->Value(), ui::DateEdit::kEmpty);
    // Another window sets the shared mode meanwhile: the editor still adds.
    EditMode = 2;

    e->ctToolBar1->Click(masterdata::btnSalvare);
    // Without this the closed editor would still await its deferred delete, and ExistingForm could
    // find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ui::ExistingForm<frmDateNomLoca>(), nullptr);
    // The list must have been loaded again, with one row more, and stand on the new tenant.
    ASSERT_TRUE(b->DataControl->HasCurrentRecord());
    EXPECT_EQ(CLng(b->DataControl->Recordset()(QStringLiteral("cod")).Value()), code);
    EXPECT_EQ(b->DataControl->Recordset().RecordCount(), long(s_town.tenants.size()) + 1);

    const QJsonArray rows = ReadTenants(m_table);
    // The column checks need a Python module. Without it the test stops here, after the checks
    // made through the program's own recordset.
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    const QJsonObject r = TenantRow(rows, code);
    ASSERT_FALSE(r.isEmpty());
    // Values that differ from what was typed: PTCT is the first letter of the plant's name,
    // SET_COMUN and MP8 are 0 from empty boxes, and CALCULATOR is cut to 20 characters. PERSOANE
    // is cut to 3; rounding would have given 4.
    const struct {
        const char* column;
        QJsonValue value;
    } expected[] = {
        {"COD_PT", plant.cod},
        {"PTCT", plant.denumire.left(1)},
        {"COD_ASOC", assoc.cod},
        {"SECTOR", sector.toInt()},
        {"COD_M", foreman.toInt()},
        {"DENUMIRE", "POPESCU D'ANA"},
        {"CNP", "2850101123456"},
        {"STRADA", " STR. LUNGA"}, // the field keeps leading blanks; trailing ones are its padding
        {"AP", 12},
        {"DATA_CONTR", "2026-10-01"},
        {"DATA_CONV", QJsonValue::Null},
        {"CAMERE", 3.5},
        {"PERSOANE", 3},
        {"MP", 52.4},
        {"SET_COMUN", 0},
        {"COTA_INDIV", 0.75},
        {"CAM1", "DORMITOR"},
        {"MP1", 12.5},
        {"FA1", 1.25},
        {"FCPC1", 1.1},
        {"FCA1", 0.9},
        {"FAI8", 0.85},
        {"MP8", 0},
        {"CALCULATOR", ComputerName().left(20)},
        {"DATA_OPER", "2026-11-20"},
    };
    for (const auto& x : expected) {
        const QJsonValue got = r[QString::fromLatin1(x.column)];
        // Numbers are compared with a small tolerance, because a decimal such as 52.4 has no exact
        // double. Texts, dates and Null must match exactly.
        if (x.value.isDouble())
            EXPECT_NEAR(got.toDouble(), x.value.toDouble(), 1e-9) << x.column;
        else
            EXPECT_EQ(got, x.value) << x.column;
    }
    // Every other column the editor writes is present and empty or zero.
    int written = 0;
    // Counts the keys of the row other than the three named. A column holding Null still has its
    // key, so it is counted too.
    for (auto it = r.begin(); it != r.end(); ++it)
        written += !QStringList{"ACT_ID", "OBS", "VALABIL"}.contains(it.key());
    EXPECT_EQ(written, 84);
}

// First the three tenants with gaps are only loaded and closed, then an ordinary one is changed,
// reloaded and saved.
TEST_F(TenantEditor, ModifyLoadsTheRowWithItsGapsAndSavesItInPlace)
{
    // The demo's gaps: no dates, persons or rooms; a plant no longer listed; no association.
    const struct {
        int fromEnd;
        // Indexes of the boxes that must stay blank. A missing value has to show as empty, not as
        // 0.
        QList<int> emptyBoxes;
        bool datesEmpty;
    } cases[] = {
        {3, {22, 25, 26, 74, 81}, true},
        {2, {1}, false},
        {1, {2, 3}, false},
    };
    for (const auto& c : cases) {
        const demo::Tenant& t = tenantAt(c.fromEnd);
        SCOPED_TRACE(t.cod);
        frmDateNomLoca* e = modify(t.cod);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
        EXPECT_EQ(box(e, 8), QString::number(t.cod));
        EXPECT_EQ(box(e, 7), t.denumire);
        for (int i : c.emptyBoxes)
            EXPECT_EQ(box(e, i), QString()) << i;
        EXPECT_EQ(e->txtData[0]->Value() == ui::DateEdit::kEmpty, c.datesEmpty);
        EXPECT_EQ(e->txtData[1]->Value() == ui::DateEdit::kEmpty, c.datesEmpty);
        // The unknown plant's code is still shown although its name cannot be found, so opening
        // the editor does not lose it.
        if (c.fromEnd == 2) {
            EXPECT_EQ(box(e, 0), QString::number(demo::kUnknownTenantPlant));
        }
        if (c.fromEnd != 3) {
            EXPECT_FALSE(box(e, 26).isEmpty()); // room figures with the decimal separator
            // A figure passes with a decimal point or as a whole number above zero. toInt() gives
            // 0 for a text such as "12.5", which is why the point is looked for separately.
            EXPECT_TRUE(box(e, 26).contains(u'.') || box(e, 26).toInt() > 0);
        }
        if (c.fromEnd == 2) e->grab().save(galleryPath("frmDateNomLoca_modify.png"));
        e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // Reload restores what was typed over; a save changes the row in place.
    const demo::Tenant& t = s_town.tenants[10];
    frmDateNomLoca* e = modify(t.cod);
    ASSERT_NE(e, nullptr);
    const QString name = box(e, 7);
    // Reload must read the stored row again, so the name typed over disappears.
    type(e, 7, QStringLiteral("SCHIMBAT"));
    e->ctToolBar1->Click(masterdata::btnReincarc);
    EXPECT_EQ(box(e, 7), name);
    type(e, 7, QStringLiteral("NUME NOU"));
    type(e, 4, QStringLiteral("9")); // the save's own code check takes no sector over
    EditMode = 1; // set by another window: the editor keeps changing
    e->ctToolBar1->Click(masterdata::btnSalvare);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // The same number of rows: the save changed the row and did not add one, in spite of the mode
    // set above.
    EXPECT_EQ(b->DataControl->Recordset().RecordCount(), long(s_town.tenants.size()));
    EXPECT_EQ(CStr(b->DataControl->Recordset()(QStringLiteral("denumire")).Value()), QStringLiteral("NUME NOU"));
    EXPECT_EQ(CLng(b->DataControl->Recordset()(QStringLiteral("cod")).Value()), t.cod);
    EXPECT_EQ(CLng(b->DataControl->Recordset()(QStringLiteral("sector")).Value()), 9);
    // Asks the window, not the application, for its focus widget, so the answer does not depend on
    // which window is active.
    EXPECT_EQ(b->focusWidget(), b->txtFind);
}

// The same checks are reached in three ways: called directly, by leaving the box with a key, and
// by saving.
TEST_F(TenantEditor, CodeBoxesAreCheckedWhenLeftAndAgainAtSave)
{
    const demo::Tenant& t = s_town.tenants[5];
    frmDateNomLoca* e = modify(t.cod);
    ASSERT_NE(e, nullptr);
    const demo::PrivateCustomer& priv = s_town.privates.front();
    const demo::Association& assoc = s_town.associations.back();
    const QString assocMissing = QStringLiteral("Codul de Asociatie(Privat) pe care l-ati tastat\nnu exista");
    // Boxes 0 and 2 hold codes, and the name found goes into the box after, index + 1. "12abc" is
    // read as 12, which lies in no customer range, and a tenant's own code begins with 8, so both
    // are refused. An association and a private customer are both accepted in box 2.
    const struct {
        int index;
        QString text;
        QString message; // empty: accepted
        QString name;    // box 1 or 3 afterwards
    } cases[] = {
        {0, "", "Codul PT\\CT trebuie introdus obligatoriu.", ""},
        {0, "abc", "Codul PT\\CT pe care l-ati tastat\nnu exista", ""},
        {0, "9999", "Codul PT\\CT pe care l-ati tastat\nnu exista", ""},
        {0, QString::number(s_town.plants[2].cod) + "abc", "", s_town.plants[2].denumire},
        {2, "", "Codul de Asociatie(Privat) trebuie introdus obligatoriu.", ""},
        {2, "abc", assocMissing, ""},
        {2, "12abc", assocMissing, ""},
        {2, QString::number(t.cod), assocMissing, ""}, // a tenant is no association
        {2, QString::number(assoc.cod), "", assoc.denumire},
        {2, QString::number(priv.cod), "", priv.denumire},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The names are cleared first, so a name seen afterwards can only have come from this
        // check.
        type(e, 1, QString());
        type(e, 3, QString());
        type(e, c.index, c.text);
        boxes.clear();
        EXPECT_EQ(e->txtDate_Validate(c.index), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.boxes().isEmpty());
            EXPECT_EQ(box(e, c.index + 1), c.name);
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, c.message);
            EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
            EXPECT_EQ(boxes.boxes()[0].style, vbInformation);
            EXPECT_EQ(box(e, c.index + 1), QString());
        }
    }

    // Leaving the box with Tab runs the check and keeps the focus.
    type(e, 2, QStringLiteral("abc"));
    e->txtDate[2]->setFocus();
    // The change of focus is carried out before the boxes are cleared, so that the count below
    // covers the Tab key alone.
    QApplication::processEvents();
    boxes.clear();
    QTest::keyClick(e->txtDate[2], Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(boxes.boxes().size(), 1);
    // A refused code must not let the user go on; the focus has to be back in the same box.
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[2]);
    // Enter moves on as Tab does.
    type(e, 2, QString::number(assoc.cod));
    boxes.clear();
    QTest::keyClick(e->txtDate[2], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // From box 2 the next stop is box 7; boxes 3 to 6 are passed over.
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[7]);

    // The save refuses, names the box and writes nothing.
    const QByteArray before = [this] {
        // The whole file is kept as bytes, so any write at all would show, not only a changed name
        // or code.
        QFile f(m_table);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Beside a missing code and a wrong one there are two number boxes. Each room takes six boxes,
    // so MP of room 3 is 26 + 2 * 6 = 38. "1,2,3" is refused although it begins like a number: the
    // save does not settle for the leading part as the code boxes do.
    const struct {
        int index;
        QString text;
        const char* named;
    } refused[] = {
        {0, "", "Codul PT\\CT trebuie introdus obligatoriu."},
        {38, "1,2,3", "\"MP, camera 3\""},
        {28, "abc", "\"FA, camera 1\""},
        {2, "8000001", "nu exista"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.named);
        frmDateNomLoca* ed = modify(t.cod);
        ASSERT_NE(ed, nullptr);
        type(ed, r.index, r.text);
        boxes.clear();
        ed->ctToolBar1->Click(masterdata::btnSalvare);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QString::fromLatin1(r.named))) << boxes.boxes()[0].text.toStdString();
        // The window stays open after a refusal, with the focus in the box to be put right.
        EXPECT_TRUE(ed->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), ed->txtDate[std::size_t(r.index)]);
        ed->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QFile f(m_table);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Four refused saves must have left the file as it was, byte for byte.
    EXPECT_EQ(f.readAll(), before);
}

// 300 characters typed into a text box stop at its column's size, and the
// save stores what the boxes show; 300 letters in a number box are refused
// naming it, and once put right the same window saves.
TEST_F(TenantEditor, TypedTextStopsAtItsColumnAndLettersInANumberAreRefused)
{
    const demo::Tenant& t = s_town.tenants[5];
    frmDateNomLoca* e = modify(t.cod);
    ASSERT_NE(e, nullptr);
    // One box for each text column tried, with the number of characters its column holds.
    const struct {
        int box;
        const char* column;
        char typed;
        int size;
    } texts[] = {{7, "denumire", 'd', 40}, {9, "cnp", '1', 13}, {10, "bi_serie", 'b', 2},
                 {18, "e_mail", 'e', 40}, {25, "cam1", 'c', 20}};
    for (const auto& c : texts) {
        QLineEdit* box = e->txtDate[std::size_t(c.box)];
        box->setFocus();
        box->selectAll();
        // Real key presses, since the limit is to be met while typing. Selecting everything first
        // lets the new letters replace the old text.
        QTest::keyClicks(box, QString(300, QLatin1Char(c.typed)));
        EXPECT_EQ(box->text(), QString(c.size, QLatin1Char(c.typed))) << c.column;
    }
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ui::ExistingForm<frmDateNomLoca>(), nullptr);
    for (const auto& c : texts) {
        // Read back from the table by column name, not from the list, so a box saved into the
        // wrong column would show.
        db::Recordset r = LocalDb.OpenRecordset(
            QStringLiteral("SELECT %1 FROM NomLoca WHERE cod=%2").arg(QString::fromLatin1(c.column)).arg(t.cod),
            db::dbOpenSnapshot);
        ASSERT_FALSE(r.IsEOF());
        EXPECT_EQ(CStr(r(0).Value()), QString(c.size, QLatin1Char(c.typed))) << c.column;
    }

    // The second save, of the tenant saved: letters in "Nr. Camere".
    e = modify(t.cod);
    ASSERT_NE(e, nullptr);
    e->txtDate[21]->setFocus();
    e->txtDate[21]->selectAll();
    QTest::keyClicks(e->txtDate[21], QString(300, u'x'));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Valoarea din caseta \"Nr. Camere\" nu este un numar."));
    // The refusal must leave this very window open, because the correction below is made in it.
    EXPECT_EQ(ui::ExistingForm<frmDateNomLoca>(), e);
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[21]);
    e->txtDate[21]->selectAll();
    QTest::keyClicks(e->txtDate[21], QStringLiteral("4"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ui::ExistingForm<frmDateNomLoca>(), nullptr);
    // The corrected value must arrive as a number: 4, with nothing left of the letters.
    EXPECT_EQ(CDbl(LocalDb.OpenRecordset(QStringLiteral("SELECT camere FROM NomLoca WHERE cod=%1").arg(t.cod),
                                         db::dbOpenSnapshot)(0)
                       .Value()),
              4);
}

// Two empty code boxes: leaving one for the other shows one box and keeps
// the focus in the box left; the focus coming back does not check the other.
TEST_F(TenantEditor, LeavingAFailingCodeBoxForTheOtherShowsOneBox)
{
    // Tried in both directions, since each of the two boxes has a check and a message of its own.
    const struct {
        int from, to;
        const char* message;
    } moves[] = {
        {0, 2, "Codul PT\\CT trebuie introdus obligatoriu."},
        {2, 0, "Codul de Asociatie(Privat) trebuie introdus obligatoriu."},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from);
        frmDateNomLoca* e = modify(s_town.tenants[5].cod);
        ASSERT_NE(e, nullptr);
        QLineEdit* from = e->txtDate[std::size_t(m.from)];
        QLineEdit* to = e->txtDate[std::size_t(m.to)];
        // Both codes emptied while the name box has the focus.
        e->txtDate[7]->setFocus();
        QApplication::processEvents();
        type(e, 0, QString());
        type(e, 2, QString());
        // The focus enters the first box from the name box, so nothing is checked yet. The boxes
        // are cleared afterwards, and only the move between the two code boxes is counted.
        QTest::mouseClick(from, Qt::LeftButton);
        QApplication::processEvents();
        boxes.clear();
        QTest::mouseClick(to, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, m.message);
        // The click on the other box must not win: the focus ends where the code is missing.
        EXPECT_EQ(QApplication::focusWidget(), from);
        e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A tenant deleted from another workstation while the editor was open: the
// save is an error box, and the editor stays open with what was typed.
TEST_F(TenantEditor, SavingATenantDeletedMeanwhileIsAnErrorAndKeepsTheInput)
{
    const demo::Tenant& t = s_town.tenants[7];
    frmDateNomLoca* e = modify(t.cod);
    ASSERT_NE(e, nullptr);
    // The bold code shows whole.
    const QLineEdit* code = e->txtDate[8];
    EXPECT_EQ(code->text(), QString::number(t.cod));
    EXPECT_TRUE(code->font().bold());
    // The room needed is the text and one more digit, with the frame and two pixels of margin on
    // either side. All of it must fit in the box, or the bold code would be cut off.
    const int frame = code->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, code);
    EXPECT_LE(code->fontMetrics().horizontalAdvance(code->text() + QStringLiteral("0")) + 2 * (frame + 2),
              code->width());

    // The row goes while the editor still shows it; dbFailOnError makes a failing statement an
    // error instead of passing it over.
    LocalDb.Execute(QStringLiteral("DELETE FROM NomLoca WHERE cod=%1").arg(t.cod), db::dbFailOnError);
    e->txtDate[7]->setFocus();
    e->txtDate[7]->selectAll();
    QTest::keyClicks(e->txtDate[7], "NUME NOU");
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
    // Run although the editor should stay: had it closed itself, it would now be gone and the
    // checks below would show it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Locatarul %1 a fost sters(a) intre timp.\n"
                             "Operatia nu a avut loc; datele din fereastra au ramas neschimbate.")
                  .arg(t.cod));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Inregistrare stearsa"));
    ASSERT_EQ(ui::ExistingForm<frmDateNomLoca>(), e);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(box(e, 7), QStringLiteral("NUME NOU"));
    // The save must not bring the deleted tenant back by adding the row again.
    EXPECT_TRUE(DLookup(QStringLiteral("denumire"), QStringLiteral("NomLoca"), QStringLiteral("cod=%1").arg(t.cod))
                    .isNull());
}

// The code shown in a new editor is only proposed. Another window may use it before the save,
// which must then neither fail nor overwrite.
TEST_F(TenantEditor, ACodeTakenMeanwhileGivesTheNextOne)
{
    browser();
    frmDateNomLoca* e = editor(masterdata::btnAdauga);
    ASSERT_NE(e, nullptr);
    const long code = largestCode() + 1;
    ASSERT_EQ(box(e, 8), QString::number(code));
    // Another workstation saves a tenant with that code first.
    LocalDb.Execute(QStringLiteral("INSERT INTO NomLoca (cod, denumire) VALUES (%1, 'ALT CALCULATOR')").arg(code),
                    db::dbFailOnError);
    const demo::Tenant& model = s_town.tenants.front();
    const demo::Block& block = s_town.blocks[std::size_t(model.block)];
    // The plant and the association are the two codes a save cannot do without.
    type(e, 0, QString::number(s_town.plants[std::size_t(block.plant)].cod));
    type(e, 2, QString::number(s_town.associations[std::size_t(block.association)].cod));
    type(e, 7, QStringLiteral("LOCATAR NOU"));
    e->ctToolBar1->Click(masterdata::btnSalvare);
    ASSERT_EQ(boxes.boxes().size(), 1);
    // The user is told the code really given, as it differs from the one that stood in the window.
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QString::number(code + 1)));
    EXPECT_EQ(CStr(DLookup(QStringLiteral("denumire"), QStringLiteral("NomLoca"),
                           QStringLiteral("cod=%1").arg(code + 1))),
              QStringLiteral("LOCATAR NOU"));
    // The row of the other workstation still has its own name, so it was not overwritten.
    EXPECT_EQ(CStr(DLookup(QStringLiteral("denumire"), QStringLiteral("NomLoca"), QStringLiteral("cod=%1").arg(code))),
              QStringLiteral("ALT CALCULATOR"));
}

TEST_F(TenantEditor, WithoutTheRightSavingIsWithheldAndTheRestWorks)
{
    // This user may look at tenants but not change them. SetUp gives the next test its usual user
    // again.
    CurrentUserName = QStringLiteral("facturare");
    CurrentUserPassword = QStringLiteral("factura");
    const demo::Tenant& t = s_town.tenants[20];
    browser(t.cod);
    EXPECT_FALSE(b->ctToolBar2->ButtonEnabled(masterdata::btnModifica));
    // The Modify button is disabled, so the editor is opened by a double click on the list, which
    // stays possible without the right.
    Q_EMIT b->msGrid->DblClick();
    frmDateNomLoca* e = ui::ExistingForm<frmDateNomLoca>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(masterdata::btnSalvare));
    for (int p : {masterdata::btnReincarc, masterdata::btnImprimare, masterdata::btnIesire})
        EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(p)) << p;
    // Just the saving is withheld. Text can still be typed, and Reload then brings the stored name
    // back.
    EXPECT_FALSE(e->txtDate[7]->isReadOnly());
    type(e, 7, QStringLiteral("X"));
    e->ctToolBar1->Click(masterdata::btnReincarc);
    EXPECT_EQ(box(e, 7), t.denumire);
    s_previews.clear();
    e->ctToolBar1->Click(masterdata::btnImprimare);
    EXPECT_EQ(s_previews.size(), 1);
    e->ctToolBar1->Click(masterdata::btnIesire);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::ExistingForm<frmDateNomLoca>(), nullptr);
    EXPECT_EQ(b->focusWidget(), b->txtFind);
}

// Follows one new tenant from typing to printing, so the list, the editor and the sheet must all
// mean the same row.
TEST_F(TenantEditor, ANewTenantPrintsOnceSavedAndIsSavedAsACurrentOne)
{
    // The list stands on its first tenant; the user adds another.
    browser();
    // The name the list stands on while the new tenant is typed. It must not turn up on any sheet
    // printed here.
    const QString standing = CStr(b->DataControl->Recordset()(QStringLiteral("denumire")).Value());
    frmDateNomLoca* e = editor(masterdata::btnAdauga);
    ASSERT_NE(e, nullptr);
    const long code = box(e, 8).toLong();
    const demo::Tenant& model = s_town.tenants.front();
    const demo::Block& block = s_town.blocks[std::size_t(model.block)];
    // These boxes are filled as a user would, so the checks made on leaving them run too; no
    // message may come of it.
    TypeIntoBox(e->txtDate[0], QString::number(s_town.plants[std::size_t(block.plant)].cod));
    TypeIntoBox(e->txtDate[2], QString::number(s_town.associations[std::size_t(block.association)].cod));
    TypeIntoBox(e->txtDate[7], QStringLiteral("REVC PRINT"));
    QApplication::processEvents();
    ASSERT_TRUE(boxes.boxes().isEmpty());

    // Not stored yet: no sheet, of another tenant least of all, and a box says why.
    s_previews.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnImprimare));
    QApplication::processEvents();
    EXPECT_TRUE(s_previews.isEmpty());
    // Runs only if a preview did open, and then tells whether it shows the list's tenant. The
    // report is finished before its pages are read.
    for (auto& p : s_previews)
        if (p && p->report()) {
            p->report()->finish();
            EXPECT_FALSE(PageTexts(p->report()->document(), 0).join(u'\n').contains(standing)) << standing.toStdString();
        }
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Imprimare"));
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("Locatarul nou nu este inca salvat.\nFisa locatarului se poate imprima dupa ce il salvati."));
    EXPECT_EQ(boxes.boxes()[0].icon(), vbInformation);
    ASSERT_EQ(ui::ExistingForm<frmDateNomLoca>(), e);
    EXPECT_EQ(box(e, 7), QStringLiteral("REVC PRINT"));

    // Saved, it is a current tenant: stored valid, its row not struck out.
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(ui::ExistingForm<frmDateNomLoca>(), nullptr);
    ASSERT_EQ(CLng(b->DataControl->Recordset()(QStringLiteral("cod")).Value()), code);
    db::Recordset stored =
        LocalDb.OpenRecordset(QStringLiteral("SELECT VALABIL FROM NomLoca WHERE cod=%1").arg(code), db::dbOpenSnapshot);
    ASSERT_FALSE(stored.IsEOF());
    // Null is tested before CBool and counts as a failure: a tenant without a stored mark would
    // not be a current one.
    EXPECT_TRUE(!stored(0).Value().isNull() && CBool(stored(0).Value()));
    stored.Close();
    // The list stands on the new tenant, so its grid row is the one whose font is looked at.
    const int row = b->msGrid->Row();
    ASSERT_EQ(b->msGrid->TextMatrix(row, 7), QStringLiteral("REVC PRINT"));
    for (int col : {6, 7})
        EXPECT_FALSE(b->msGrid->Cell(ui::flexcpFontStrikethru, row, col).toBool()) << col;

    // Opened again from the list, its sheet prints it.
    e = editor(masterdata::btnModifica);
    ASSERT_NE(e, nullptr);
    s_previews.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnImprimare));
    QApplication::processEvents();
    ASSERT_EQ(s_previews.size(), 1);
    // The pages are complete only after finish(), so it comes before the text is read.
    s_previews.first()->report()->finish();
    const QString sheet = PageTexts(s_previews.first()->report()->document(), 0).join(u'\n');
    EXPECT_TRUE(sheet.contains(QStringLiteral("REVC PRINT")));
    EXPECT_FALSE(sheet.contains(standing));
}

// A missing file gives a marker text, so the comparison fails visibly instead of matching an empty
// result. Blanks and line ends around the stored text do not count.
QString Reference(const char* name)
{
    QFile f(QStringLiteral(KALVOR_MASTERDATA_DATA "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

// On a difference the new text is written to the gallery folder under the reference's name, so the
// two can be set side by side. The actual text is not trimmed, so blanks at its ends count as a
// difference.
void CompareWithReference(const QString& actual, const char* name)
{
    if (actual != Reference(name)) {
        QFile out(QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name));
        if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8() + '\n');
    }
    EXPECT_EQ(actual, Reference(name));
}

// Covers the sheet from preview to PDF. The fixed clock and the demo town make its text
// repeatable, which the stored references need.
TEST_F(TenantEditor, TheSheetShowsTheListsTenantOnOnePageAndExportsItsPdf)
{
    // The tenant with no dates and no rooms, then one with its rooms.
    const demo::Tenant& t = s_town.tenants[42];
    frmDateNomLoca* e = modify(t.cod);
    ASSERT_NE(e, nullptr);
    type(e, 7, QStringLiteral("NESALVAT")); // the sheet shows what is stored
    // Taken before printing, since the sheet is for the list's tenant and must not move the list
    // while it reads its data.
    const QByteArray bookmark = b->DataControl->Recordset().Bookmark();
    s_previews.clear();
    e->ctToolBar1->Click(masterdata::btnImprimare);
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_NE(r, nullptr);
    r->finish();
    EXPECT_EQ(r->document().pageCount(), 1);
    // The list stayed where it stood.
    EXPECT_EQ(b->DataControl->Recordset().Bookmark(), bookmark);
    EXPECT_FALSE(b->DataControl->Recordset().IsEOF());
    const QString text = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(text.contains(t.denumire));
    EXPECT_FALSE(text.contains(QStringLiteral("NESALVAT")));
    // The date printed is the fixed clock's, not the day of the run.
    EXPECT_TRUE(text.contains(QStringLiteral("20.11.2026")));
    CompareWithReference(text, "rapNomLoca.txt");
    // The supplier's own letterhead of the program folder, else one drawn
    // from the firm the options file names, as the demo drew its own.
    const QString antet = folder().path() + QStringLiteral("/Resurse/Antet.png");
    ASSERT_TRUE(QFile::exists(antet));
    EXPECT_EQ(r->control(QStringLiteral("imgAntet")).picture.size(), QSize(440, 38));
    // QImage counts pictures of different pixel formats as unequal, so both sides are brought to
    // one format and only the pixels decide.
    const auto argb = [](const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32); };
    EXPECT_EQ(argb(Letterhead()), argb(QImage(antet)));
    // With the file moved away the letterhead has to be drawn, and must come out pixel for pixel
    // like the demo's.
    ASSERT_TRUE(QFile::rename(antet, antet + QStringLiteral(".keep")));
    EXPECT_EQ(Supplier().name, QStringLiteral("NORDALIS DRAVENA SRL"));
    EXPECT_EQ(argb(Letterhead()), argb(QImage(antet + QStringLiteral(".keep"))));
    // Another firm name in the options must change the drawing, though not its size.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("Firma"), QStringLiteral("Denumire"), QStringLiteral("SC ALT FURNIZOR SA")));
    EXPECT_EQ(Letterhead().size(), QSize(440, 38));
    EXPECT_EQ(argb(Letterhead()), argb(DrawLetterhead(QStringLiteral("SC ALT FURNIZOR SA"),
                                                      SupplierLetterheadLine(Supplier()))));
    EXPECT_NE(argb(Letterhead()), argb(QImage(antet + QStringLiteral(".keep"))));
    // The name and then the picture are put back, as the rest of this test and later tests use the
    // same folder.
    WriteIniValue(QStringLiteral("Firma"), QStringLiteral("Denumire"), QStringLiteral("NORDALIS DRAVENA SRL"));
    QFile::rename(antet + QStringLiteral(".keep"), antet);
    report::RenderPageImage(r->document(), 0, 110).save(galleryPath("rapNomLoca_page1.png"));

    // Zero room quantities print blank; the rest with two decimals.
    auto& sheet = static_cast<masterdata::rapNomLoca&>(*r);
    for (int i = 1; i <= 56; ++i) {
        const QString shown = sheet.oData(i).displayText();
        // Up to 48 the fields run in sixes, eight rooms of six. The first of each six (1, 7, 13 up
        // to 43) is left out of the test for a decimal point.
        if (i % 6 != 1 && i <= 48) {
            EXPECT_TRUE(shown.isEmpty() || shown.contains(u'.')) << i << shown.toStdString();
        }
        // Tested for all 56 fields: a zero must leave its place blank and not print as 0.00.
        EXPECT_NE(shown, QStringLiteral("0.00")) << i;
    }

    boxes.clear();
    Q_EMIT r->toolbarClick(ToolPDF);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
    // The folder comes from the options, and the file name is joined straight on, so the setting
    // has to end in a separator. MapPath turns the Windows path into one this system can open.
    const QString folderText = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Raportul a fost exportat in:\n") + folderText);
    const QString pdf = sys::MapPath(folderText + QStringLiteral("Raport.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    const QStringList pages = PdfPages(pdf);
    // The text is compared only where the pdftotext tool is installed; elsewhere the file's
    // existence is all that is checked.
    if (!ToolPath(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_EQ(pages.size(), 1);
        QStringList lines;
        // Blank lines are dropped and runs of blanks shortened to one, so the comparison depends
        // on the words and their order, not on the spacing.
        for (const QString& l : pages.value(0).split(u'\n'))
            if (!l.trimmed().isEmpty()) lines << l.trimmed().simplified();
        CompareWithReference(lines.join(u'\n'), "rapNomLoca_pdf.txt");
    }
    boxes.clear();
    // These two buttons must not bring up a message box.
    for (int tool : {ToolXLS, ToolExport}) Q_EMIT r->toolbarClick(tool);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The tenant without an association prints an empty name, with no failing look-up.
    e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    e = modify(tenantAt(1).cod);
    ASSERT_NE(e, nullptr);
    s_previews.clear();
    e->ctToolBar1->Click(masterdata::btnImprimare);
    ASSERT_EQ(s_previews.size(), 1);
    s_previews.first()->report()->finish();
    // The control must exist and show nothing; the check after it makes sure no message came from
    // the look-up either.
    EXPECT_EQ(s_previews.first()->report()->control(QStringLiteral("txtAsociatie")).displayText(), QString());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace
} // namespace kalvor::test
