// The register's entry form on the demo data: the checks of the three code
// boxes per kind, the layout per kind, add and modify read back from
// "DateFact.mdb", the save's own checks and view-only mode.
#include "invoicing/frmDateRegularizari.h"
#include "invoicing/frmRegularizariFacturare.h"

#include "app/CJetLinkedTables.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "app/modUtil.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace kalvor::invoicing
{
// Declared here by hand, so the signature has to match the definition in kalvor::invoicing or the
// test program does not link. SetUpTestSuite calls it before a test opens a form.
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::invoicing;
using Reg = frmRegularizariFacturare;
using Entry = frmDateRegularizari;

// The month under test. openRegister turns both numbers into list indexes, and the read-back
// queries use them in their WHERE clauses, so register and checks stay on the same month.
constexpr int kMonth = 10, kYear = 2026;

// Fixture shared by the tests below. The local database and the second handle on the facts file
// live for the whole suite; the clock, the register and the message recorder belong to one test.
// Tests that count rows compare with a count taken beforehand, not with a fixed total.
class EntryForm : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the base prepares the environment, startUp yields LocalDb, and the
        // links can be read only once LocalDb is set.
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        CJetLinkedTables links;
        links.SetDatabase(LocalDb);
        // The path comes from the link of RegularizariAsoc, so the checks open the same file the
        // application writes to. They read it through a handle of their own, so a row found there
        // has really reached the file and not just the register's recordset.
        s_dateFact = db::DBEngine::OpenDatabase(
            sys::MapPath(links.GetLinkedPath(QStringLiteral("RegularizariAsoc"))), false, true);
        invoicing::Register();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        // Undoes the set-up, dependants first: the facts handle and the linked tables go before
        // LocalDb. The tests on the handles let this run after a set-up that stopped half way.
        RemoveErrorReporter();
        if (s_dateFact) s_dateFact.Close();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        // LocalDb is a global, so it is replaced by an empty handle; a closed one left behind
        // would still be there for the next suite.
        LocalDb = db::Database();
    }
    // Logs in again before each test. The view-only test switches to another user, and this brings
    // the editing right back for whichever test follows.
    void SetUp() override { ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura"))); }
    void TearDown() override
    {
        // The entry form goes first because it was opened from the register. Events are processed
        // so that its closing is finished before the register is deleted.
        if (Entry* e = ui::ExistingForm<Entry>()) {
            e->close();
            QApplication::processEvents();
        }
        // The pointer is null when the test never opened a register or has already deleted it, so
        // nothing is deleted twice.
        if (m_reg) {
            m_reg->close();
            delete m_reg.data();
        }
    }

    // The register on the test month and `kind`.
    Reg* openRegister(int kind)
    {
        // The clock is fixed before the register is fetched and run, so what it reads as today is
        // 15 November 2026, the month after the one under test.
        m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
        m_reg = ui::SharedForm<Reg>();
        m_reg->Run();
        // The lists are addressed by position: the years start at 2007, so 2026 is index 19, and
        // October is index 9.
        m_reg->cmbAnul->SetListIndex(kYear - 2007);
        m_reg->cmbLuna->SetListIndex(kMonth - 1);
        // A kind is two digits, group and item: 21 becomes MenuClick(2, 1). The tens digit tells
        // regularisations (1) from consumptions (2), the units digit associations (1), agents (2)
        // and tenants (3).
        m_reg->MenuClick(kind / 10, kind % 10);
        EXPECT_EQ(SelectedType, kind);
        return m_reg;
    }
    // The entry form as the register's Add (1) or Modify (2) opens it.
    Entry* openEntry(int kind, int mode)
    {
        // The register is opened again only when there is none or the kind differs. Otherwise its
        // current row is kept, and tests that position the recordset before asking for Modify
        // depend on that.
        if (!m_reg || SelectedType != kind) openRegister(kind);
        m_reg->ToolbarClick(mode == 1 ? Reg::btnAdauga : Reg::btnModifica);
        Entry* e = ui::ExistingForm<Entry>();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The
        // result can therefore be null and callers check it before use.
        EXPECT_NE(e, nullptr);
        if (e) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
        }
        return e;
    }

    // First column of the first row, or Null when the query finds nothing, so an absent row and a
    // Null value look alike to the caller.
    static Variant Local(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        return rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
    }
    static db::Recordset Fact(const QString& sql) { return s_dateFact.OpenRecordset(sql, db::dbOpenSnapshot); }
    // Null and empty both become an empty string, so a comparison with QString() accepts either in
    // the stored column.
    static QString Text(const Variant& v) { return v.isNull() || v.isEmpty() ? QString() : CStr(v); }
    // Gives an empty string when there is no row. Callers that paste the result into another
    // statement first make sure it is not empty, since "WHERE Cod=" alone is not valid SQL.
    static QString Code(const QString& sql) { return Text(Local(sql)); }

    // Returns the recorded texts in the order shown and checks title and icon of each on the way.
    // It does not empty the recorder, so a test clears that just before the action it wants to
    // observe.
    QStringList texts() const
    {
        QStringList out;
        for (const MessageBoxRequest& b : boxes.boxes()) {
            EXPECT_EQ(b.title, QStringLiteral("Eroare"));
            // 0x70 masks the icon bits of a message box style; vbInformation is 0x40, so the
            // button bits are left out of the comparison.
            EXPECT_EQ(b.style & 0x70, vbInformation) << b.text.toStdString();
            out << b.text;
        }
        return out;
    }

    // Creates the folder when needed and returns the full path of a picture. The pictures are
    // saved for people to look at; no test compares them.
    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }

    // One handle for the whole suite, opened in SetUpTestSuite; inline lets it be defined inside
    // the class.
    static inline db::Database s_dateFact;
    std::unique_ptr<FixedClock> m_clock;
    // A QPointer turns null by itself when the form is destroyed, which is how openEntry and
    // TearDown know whether a register is still there.
    QPointer<Reg> m_reg;
    MessageRecorder boxes;
};

// Each case opens an empty entry form, types into one box and leaves it with Enter. Then it
// compares the messages, where the focus ended up and the name filled in by the look-up.
TEST_F(EntryForm, TheCodeChecksByKindAndInput)
{
    // The lowest code of each nomenclature is read from the data, so the cases that must succeed
    // do not depend on particular demo codes.
    const QString pt = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomPTCT ORDER BY Cod"));
    const QString asoc = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomAsoc ORDER BY Cod"));
    const QString loca = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomLoca ORDER BY Cod"));
    ASSERT_FALSE(pt.isEmpty());
    ASSERT_FALSE(asoc.isEmpty());
    ASSERT_FALSE(loca.isEmpty());
    const QString ptName = Text(Local(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE Cod=") + pt));
    const QString asocName = Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=") + asoc));
    const QString locaName = Text(Local(QStringLiteral("SELECT Denumire FROM NomLoca WHERE Cod=") + loca));
    const QString required = QStringLiteral("trebuie introdus obligatoriu.");
    const QString missing = QStringLiteral("Codul pe care l-ati tastat\nnu exista");
    const QString locaLen = QStringLiteral("Codul Locatarului\ntrebuie sa aiba 7 cifre");
    const QString locaDigit = QStringLiteral("Codurile de locatari \nincep cu 8");
    struct Case {
        // Box 0 takes the plant code, 2 the customer code and 6 the month. The messages are listed
        // in the order they must appear; an empty list means the input is accepted.
        int kind;
        int box;
        QString input;
        QStringList messages;
        QString filled; // box 3 (box 1 for box 0) after a check that looked up
    };
    // For kind 23 a wrong length ends the check, while a wrong first digit does not: 7000001 gives
    // the digit message and then the missing-code one. A blank plus six digits has seven
    // characters and starts with 8 once trimmed, so just the look-up fails. In the plant box a
    // code followed by " x" still finds its plant: the text after the number is ignored.
    const Case cases[] = {
        {13, 0, QString(), {QStringLiteral("Codul PT\\CT\n") + required}, {}},
        {13, 0, QStringLiteral("999"), {QStringLiteral("Codul PT\\CT pe care l-ati tastat\nnu exista")}, {}},
        {13, 0, pt + QStringLiteral(" x"), {}, ptName},
        {11, 2, QString(), {QStringLiteral("Codul de Asociatie\\Agent care se regularizeaza\n") + required}, {}},
        // No length or first-digit rule for the regularisations.
        {11, 2, asoc, {}, asocName},
        {11, 2, QStringLiteral("123"), {QStringLiteral("Codul de Asociatie\\Agent pe care l-ati tastat\nnu exista")}, {}},
        {13, 2, QStringLiteral("81"), {QStringLiteral("Codul de Locatar pe care l-ati tastat\nnu exista")}, {}},
        {23, 2, QString(), {QStringLiteral("Codul Locatarului cu consum pe repartitor\n") + required}, {}},
        {23, 2, loca.left(6), {locaLen}, {}},
        // Blanks count for the length, not for the first digit.
        {23, 2, QStringLiteral(" ") + loca.left(6), {missing}, {}},
        {23, 2, loca + QStringLiteral(" "), {locaLen}, {}},
        {23, 2, QStringLiteral("7000001"), {locaDigit, missing}, {}},
        {23, 2, loca, {}, locaName},
        {11, 6, QString(), {QStringLiteral("Luna pentru care se aplica regularizarea\ntrebuie introdusa obligatoriu.")}, {}},
        {11, 6, QStringLiteral("0"), {QStringLiteral("Luna trebuie sa aiba o valoare\nin intervalul 1-12")}, {}},
        {11, 6, QStringLiteral("12"), {}, {}},
        {11, 6, QStringLiteral("13"), {QStringLiteral("Luna trebuie sa aiba o valoare\nin intervalul 1-12")}, {}},
        {11, 6, QStringLiteral("x"), {QStringLiteral("Luna trebuie sa aiba o valoare\nin intervalul 1-12")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 box %2 \"%3\"").arg(c.kind).arg(c.box).arg(c.input).toStdString());
        Entry* e = openEntry(c.kind, 1);
        ASSERT_NE(e, nullptr);
        // The window must be active for the focus to move inside it; the checks below depend on a
        // box losing the focus.
        QApplication::setActiveWindow(e);
        e->activateWindow();
        QLineEdit* box = e->txtDate[std::size_t(c.box)];
        // The focus starts in box 0: a good code there lets it go.
        if (c.box != 0) e->txtDate[0]->setText(pt);
        box->setFocus(Qt::OtherFocusReason);
        box->setText(c.input);
        // Cleared after the focus has moved, so a message raised on the way out of the first box
        // is not counted for this case.
        boxes.clear();
        // Enter leaves the box as Tab does.
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(texts(), c.messages);
        // Refused input keeps the focus in the box and accepted input lets it go: for the month,
        // 13 stays and 12 moves on. When no widget has the focus at all there is nothing to
        // compare and the check is skipped.
        if (QApplication::focusWidget() == box || QApplication::focusWidget() != nullptr) {
            EXPECT_EQ(QApplication::focusWidget() == box, !c.messages.isEmpty());
        }
        if (!c.filled.isEmpty()) {
            EXPECT_EQ(e->txtDate[c.box == 0 ? 1u : 3u]->text(), c.filled);
        }
        e->close();
        QApplication::processEvents();
    }
}

// Kinds 21 and 22 take their customers from the linked month tables Asoc and Privat, not from the
// nomenclature. This covers the boxes they fill, the messages about the first digit and what
// happens when the link is gone.
TEST_F(EntryForm, TheAllocatorCodesAreLookedUpInTheMonthTables)
{
    // The register links the month tables when the kind is chosen.
    Entry* e = openEntry(21, 1);
    ASSERT_NE(e, nullptr);
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT Cod_abon, nume, codi, coda FROM Asoc"), db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    // Picks the first customer with a blank coda and the first with both coda and codi filled, and
    // stops reading once it has both. A row with coda but no codi serves as neither.
    QString noMeter, withMeters;
    while (!rs.IsEOF() && (noMeter.isEmpty() || withMeters.isEmpty())) {
        const QString code = Text(rs(QStringLiteral("Cod_abon")).Value());
        if (Text(rs(QStringLiteral("coda")).Value()).trimmed().isEmpty())
            noMeter = noMeter.isEmpty() ? code : noMeter;
        else if (!Text(rs(QStringLiteral("codi")).Value()).trimmed().isEmpty())
            withMeters = withMeters.isEmpty() ? code : withMeters;
        rs.MoveNext();
    }
    // Just this one is demanded of the data; the customer without coda is optional and its check
    // further down is skipped when there is none.
    ASSERT_FALSE(withMeters.isEmpty());
    e->txtDate[2]->setText(withMeters);
    boxes.clear();
    // The check is called directly to get at its result: true lets the focus leave the box, false
    // holds it.
    EXPECT_TRUE(e->txtDate_Validate(2));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(e->txtDate[7]->text(),
              Text(Local(QStringLiteral("SELECT codi FROM Asoc WHERE Cod_abon=") + withMeters)).trimmed());
    EXPECT_FALSE(e->txtDate[3]->text().isEmpty());
    // The plant is taken from the same customer's row, and its check fills in the plant name, so
    // the saved picture shows a complete form.
    e->txtDate[0]->setText(Code(QStringLiteral("SELECT pt FROM Asoc WHERE Cod_abon=") + withMeters));
    e->txtDate_Validate(0);
    e->txtDate[4]->setText(QStringLiteral("12,5"));
    e->txtDate[5]->setText(QStringLiteral("48,75"));
    e->grab().save(galleryPath("frmDateRegularizari_21.png"));
    if (!noMeter.isEmpty()) {
        e->txtDate[2]->setText(noMeter);
        // A customer with no coda is still accepted; the form marks the gap by putting this text
        // into box 8.
        EXPECT_TRUE(e->txtDate_Validate(2));
        EXPECT_EQ(e->txtDate[8]->text(), QStringLiteral("EROARE-MAMA"));
    }
    // Absent and wrong first digit in Asoc.
    e->txtDate[2]->setText(QStringLiteral("1000000"));
    boxes.clear();
    EXPECT_FALSE(e->txtDate_Validate(2));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("Codurile de Agent-Asociatie \nincep cu 5"),
                                    QStringLiteral("Codul pe care l-ati tastat\nnu exista")}));
    e->close();
    QApplication::processEvents();

    // Kind 22: a seven-digit code of the table with a wrong first digit still fills the boxes.
    e = openEntry(22, 1);
    ASSERT_NE(e, nullptr);
    // Codes from 2000000 to 3999999 start with 2 or 3, while agents must start with 1 or 4. The
    // part is skipped when the table has no such code.
    const QString agent = Code(QStringLiteral("SELECT TOP 1 Cod_abon FROM Privat WHERE Cod_abon>=2000000 AND Cod_abon<4000000"));
    if (!agent.isEmpty()) {
        e->txtDate[2]->setText(agent);
        boxes.clear();
        // The code is refused and yet the name is filled in: the look-up runs in spite of the
        // wrong first digit.
        EXPECT_FALSE(e->txtDate_Validate(2));
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Codurile de agenti \nincep cu 1 sau cu 4")});
        EXPECT_EQ(e->txtDate[3]->text(), Text(Local(QStringLiteral("SELECT nume FROM Privat WHERE Cod_abon=") + agent)));
    }
    // Without the month link: the month's file is missing, not a look-up error.
    ASSERT_TRUE(m_reg->StergeDBFconectat(QStringLiteral("Privat")));
    e->txtDate[2]->setText(QStringLiteral("1000001"));
    boxes.clear();
    EXPECT_FALSE(e->txtDate_Validate(2));
    const QStringList t = texts();
    ASSERT_EQ(t.size(), 1);
    // Just the beginning is compared, with month and year as the register has them selected.
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("Nu exista date pentru luna 10-2026\n"))) << t[0].toStdString();
}

// One row per kind with the captions and the visible controls, compared on a form freshly opened
// in add mode.
TEST_F(EntryForm, TheLayoutFollowsTheKind)
{
    struct Look {
        int kind;
        // A null apa caption means that the label is hidden, as for kind 22; its text is then not
        // compared.
        QString customer, apa, inc;
        // Label 0, boxes 0/1, box 4, apa Gcal, box 8, inc Gcal, box 7, month row, ZIV, agent.
        std::array<bool, 10> shown;
    };
    const Look looks[] = {
        {11, "Asociatia : ", "Diferenta APA :", "Diferenta INC :", {1, 1, 1, 1, 0, 1, 0, 1, 1, 1}},
        {12, "Agent : ", "Diferenta APA :", "Diferenta INC :", {1, 1, 1, 1, 0, 1, 0, 1, 1, 0}},
        {13, "Locatar : ", "Consum ACM :", "Consum INC :", {0, 1, 1, 0, 0, 0, 0, 1, 0, 0}},
        {21, "Asociatie : ", "Consum ACM :", "Consum INC :", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        {22, "Agent : ", QString(), "Consum INC :", {1, 1, 0, 0, 0, 1, 1, 0, 0, 0}},
        {23, "Locatar : ", "Consum ACM :", "Consum INC :", {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.kind);
        Entry* e = openEntry(l.kind, 1);
        ASSERT_NE(e, nullptr);
        // isVisibleTo asks whether the control would show with the form, so the answer does not
        // depend on the form being on the screen.
        auto vis = [e](QWidget* w) { return w->isVisibleTo(e); };
        // Must follow the order of the expected array. Two entries join several controls with
        // "and": true proves that each of them is visible, false just that at least one is hidden.
        const std::array<bool, 10> shown = {
            vis(e->Label1[0]), vis(e->txtDate[0]) && vis(e->txtDate[1]), vis(e->txtDate[4]), vis(e->Label1[9]),
            vis(e->txtDate[8]), vis(e->Label1[4]), vis(e->txtDate[7]),
            vis(e->Label1[3]) && vis(e->txtDate[6]) && vis(e->Label1[5]), vis(e->chkZIV), vis(e->chkAgent)};
        EXPECT_EQ(shown, l.shown);
        EXPECT_EQ(e->Label1[6]->text(), l.customer);
        EXPECT_EQ(vis(e->Label1[1]), !l.apa.isEmpty());
        if (!l.apa.isEmpty()) {
            EXPECT_EQ(e->Label1[1]->text(), l.apa);
        }
        EXPECT_EQ(e->Label1[2]->text(), l.inc);
        EXPECT_TRUE(vis(e->txtDate[2]) && vis(e->txtDate[3]) && vis(e->txtDate[5]));
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
        // These boxes are filled by the form, not by the user, so for each kind they must be
        // read-only and left out of the Tab order.
        for (int i : {1, 3, 7, 8}) {
            EXPECT_TRUE(e->txtDate[i]->isReadOnly());
            EXPECT_EQ(e->txtDate[i]->focusPolicy(), Qt::NoFocus);
        }
        // The pictures of kinds 11 and 21 are saved by other tests, with data in the boxes.
        if (l.kind == 23)
            e->grab().save(galleryPath(qPrintable(QStringLiteral("frmDateRegularizari_%1.png").arg(l.kind))));
        e->close();
        QApplication::processEvents();
    }
}

// A row written by the form, found by its distinctive space-heating quantity.
struct Written {
    int kind;
    const char* table;
    // The column for space heating. The test writes a value made from the kind number into it and
    // finds the row again by that value.
    const char* inc;
    // An empty plant code means that the kind has no plant boxes. An empty customer code means
    // that it is read later from a month table.
    QString pt, cod;
};

// For each kind: add a row through the form, read it back from the file, then open that same row
// with Modify, change it and read it again. The row count must grow by one after the add and stay
// there after the change.
TEST_F(EntryForm, AddAndModifyEveryKindReadBackFromTheFile)
{
    const QString pt = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomPTCT ORDER BY Cod"));
    const QString sector = Code(QStringLiteral("SELECT Sector FROM NomPTCT WHERE Cod=") + pt);
    const Written rows[] = {
        {11, "RegularizariAsoc", "dif_i", pt, Code(QStringLiteral("SELECT TOP 1 Cod FROM NomAsoc ORDER BY Cod"))},
        {12, "RegularizariPriv", "dif_i", pt, Code(QStringLiteral("SELECT TOP 1 Cod FROM NomPriv ORDER BY Cod"))},
        {13, "RegularizariLoca", "dif_i", pt, Code(QStringLiteral("SELECT TOP 1 Cod FROM NomLoca ORDER BY Cod"))},
        {21, "RepartitoareAsoc", "consum_inc", pt, QString()},
        {22, "Repartitoare", "consum_inc", pt, QString()},
        {23, "ConsumuriLocatari", "consum_inc", QString(),
         Code(QStringLiteral("SELECT TOP 1 Cod FROM NomLoca ORDER BY Cod"))},
    };
    for (const Written& w : rows) {
        SCOPED_TRACE(w.kind);
        Entry* e = openEntry(w.kind, 1);
        ASSERT_NE(e, nullptr);
        QString cod = w.cod;
        // Asoc and Privat can be queried only now, since choosing the kind in the register is what
        // links them. That is why their codes are not in the table above.
        if (w.kind == 21) cod = Code(QStringLiteral("SELECT TOP 1 Cod_abon FROM Asoc"));
        // The upper limit keeps to agents starting with 1, which the first-digit rule accepts.
        if (w.kind == 22) cod = Code(QStringLiteral("SELECT TOP 1 Cod_abon FROM Privat WHERE Cod_abon<2000000"));
        ASSERT_FALSE(cod.isEmpty());
        const QString table = QString::fromLatin1(w.table);
        const long before = CLng(Fact(QStringLiteral("SELECT Count(*) FROM ") + table).Fields().Item(0).Value());
        if (!w.pt.isEmpty()) {
            // The added text must not reach the file: the stored plant code is compared with the
            // bare number further down.
            e->txtDate[0]->setText(w.pt + QStringLiteral(" PT"));
            ASSERT_TRUE(e->txtDate_Validate(0));
        }
        e->txtDate[2]->setText(cod);
        ASSERT_TRUE(e->txtDate_Validate(2));
        // The name found by the look-up is kept, to be compared with the stored column and with
        // what Modify shows.
        const QString name = e->txtDate[3]->text();
        e->txtDate[4]->setText(QStringLiteral("1,5"));
        // Gives 11.25 for kind 11, 12.25 for kind 12 and so on, which marks the row. It is typed
        // with a point, while the water quantity above has a comma, so both separators must be
        // understood.
        e->txtDate[5]->setText(QStringLiteral("%1.25").arg(w.kind));
        // The leading number counts: "7a" must be stored as month 7. The consumption kinds do not
        // show this box, so it is not looked at for them.
        e->txtDate[6]->setText(QStringLiteral("7a"));
        e->chkZIV->setChecked(true);
        e->chkAgent->setChecked(false);
        boxes.clear();
        e->ToolbarClick(Entry::btnSalvare);
        QApplication::processEvents();
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_EQ(ui::ExistingForm<Entry>(), nullptr) << "a save closes the form";
        EXPECT_EQ(CLng(Fact(QStringLiteral("SELECT Count(*) FROM ") + table).Fields().Item(0).Value()), before + 1);
        // SQL takes a decimal point whatever the regional settings. Quarters are exact in binary,
        // so comparing with "=" finds the value reliably.
        db::Recordset r = Fact(QStringLiteral("SELECT * FROM %1 WHERE %2=%3.25").arg(table, QString::fromLatin1(w.inc)).arg(w.kind));
        ASSERT_FALSE(r.IsEOF());
        EXPECT_EQ(CLng(r(QStringLiteral("Luna")).Value()), kMonth);
        EXPECT_EQ(CLng(r(QStringLiteral("An")).Value()), kYear);
        EXPECT_EQ(Text(r(QStringLiteral("cod")).Value()), cod);
        EXPECT_EQ(Text(r(QStringLiteral("calculator")).Value()), ComputerName());
        EXPECT_FALSE(r(QStringLiteral("dataoperare")).Value().isNull());
        // ConsumuriLocatari calls the name column denumire; the other five tables call it nume.
        const QString nameCol = w.kind == 23 ? QStringLiteral("denumire") : QStringLiteral("nume");
        EXPECT_EQ(Text(r(nameCol).Value()), name);
        if (w.kind != 23) {
            EXPECT_EQ(Text(r(QStringLiteral("pt")).Value()), w.pt);
        }
        // Kind 22 has no water quantity, and its box is hidden as well.
        if (w.kind != 22) {
            const QString apa = w.kind < 20 ? QStringLiteral("dif_a") : QStringLiteral("consum_apa");
            EXPECT_DOUBLE_EQ(CDbl(r(apa).Value()), 1.5);
        }
        if (w.kind < 20) {
            EXPECT_EQ(CLng(r(QStringLiteral("lunareg")).Value()), 7);
        }
        if (w.kind == 11 || w.kind == 12) {
            // A ticked box is stored as an asterisk and an unticked one as blank, as the ag column
            // below shows.
            EXPECT_EQ(Text(r(QStringLiteral("ziv")).Value()), QStringLiteral("*"));
            EXPECT_EQ(Text(r(QStringLiteral("sector")).Value()), sector);
        }
        if (w.kind == 11) {
            EXPECT_EQ(Text(r(QStringLiteral("ag")).Value()), QString());
        }
        if (w.kind == 21) {
            EXPECT_FALSE(Text(r(QStringLiteral("codi")).Value()).isEmpty());
        }

        // Modify the row just written: the boxes show it, the change lands on it.
        db::Recordset data = m_reg->Data->Recordset();
        data.FindFirst(QStringLiteral("%1=%2.25").arg(QString::fromLatin1(w.inc)).arg(w.kind));
        ASSERT_FALSE(data.NoMatch());
        e = openEntry(w.kind, 2);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
        EXPECT_EQ(e->txtDate[2]->text(), cod);
        EXPECT_EQ(e->txtDate[3]->text(), name);
        if (!w.pt.isEmpty()) {
            EXPECT_EQ(e->txtDate[0]->text(), w.pt);
        }
        if (w.kind == 11) {
            e->grab().save(galleryPath("frmDateRegularizari_11.png"));
            EXPECT_TRUE(e->chkZIV->isChecked());
            EXPECT_FALSE(e->chkAgent->isChecked());
            e->chkZIV->setChecked(false);
        }
        // This time with a comma: 11,75 must be found as 11.75. With the count unchanged, that
        // proves the row was changed and not added a second time.
        e->txtDate[5]->setText(QStringLiteral("%1,75").arg(w.kind));
        e->ToolbarClick(Entry::btnSalvare);
        QApplication::processEvents();
        EXPECT_EQ(CLng(Fact(QStringLiteral("SELECT Count(*) FROM ") + table).Fields().Item(0).Value()), before + 1);
        r = Fact(QStringLiteral("SELECT * FROM %1 WHERE %2=%3.75").arg(table, QString::fromLatin1(w.inc)).arg(w.kind));
        ASSERT_FALSE(r.IsEOF());
        EXPECT_EQ(Text(r(QStringLiteral("cod")).Value()), cod);
        if (w.kind == 11) {
            EXPECT_EQ(Text(r(QStringLiteral("ziv")).Value()), QString());
        }
        // Deleting the register empties m_reg, so the next kind starts with a new one.
        m_reg->close();
        delete m_reg.data();
    }
}

// Saving must apply the checks again by itself: the texts are set directly and no box is left
// before the button is pressed. Each case has one wrong field, gives one message and leaves the
// form open.
TEST_F(EntryForm, TheSaveRefusesWhatTheChecksRefuse)
{
    Entry* e = openEntry(11, 1);
    ASSERT_NE(e, nullptr);
    const long before = CLng(Fact(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc")).Fields().Item(0).Value());
    const QString pt = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomPTCT ORDER BY Cod"));
    const QString asoc = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomAsoc ORDER BY Cod"));
    struct Case {
        QString pt, cod, apa, month;
        QString message;
    };
    // In the last case "1,2,3" has two separators and is therefore no number; the others lack a
    // code or have a month outside 1 to 12.
    const Case cases[] = {
        {pt, QString(), "1", "3", "Codul de Asociatie\\Agent care se regularizeaza\ntrebuie introdus obligatoriu."},
        {QString(), asoc, "1", "3", "Codul PT\\CT\ntrebuie introdus obligatoriu."},
        {pt, asoc, "1", "0", "Luna trebuie sa aiba o valoare\nin intervalul 1-12"},
        {pt, asoc, "1,2,3", "3", "Valoarea din caseta \"Diferenta APA\" nu este un numar."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        e->txtDate[0]->setText(c.pt);
        e->txtDate[2]->setText(c.cod);
        e->txtDate[4]->setText(c.apa);
        e->txtDate[6]->setText(c.month);
        boxes.clear();
        e->ToolbarClick(Entry::btnSalvare);
        EXPECT_EQ(texts(), QStringList{c.message});
        EXPECT_EQ(ui::ExistingForm<Entry>(), e);
    }
    // Counted once after the four attempts, so none of them may have written a row.
    EXPECT_EQ(CLng(Fact(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc")).Fields().Item(0).Value()), before);
    // Reload in add mode empties the boxes but keeps box 8 and the check boxes.
    e->txtDate[8]->setText(QStringLiteral("M1"));
    e->chkAgent->setChecked(true);
    e->ToolbarClick(Entry::btnReincarc);
    for (int i = 0; i <= 7; ++i)
        EXPECT_TRUE(e->txtDate[i]->text().isEmpty());
    EXPECT_EQ(e->txtDate[8]->text(), QStringLiteral("M1"));
    EXPECT_TRUE(e->chkAgent->isChecked());
}

// 300 characters typed into each box the user fills, the others right: a
// code or a month that is no such thing is refused in a box of the form's own
// (the focus stays), a quantity is a number or refused; once put right the
// same window saves.
TEST_F(EntryForm, ThreeHundredTypedCharactersAreRefusedOrSavedWithoutAnEnglishError)
{
    const QString pt = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomPTCT ORDER BY Cod"));
    const QString asoc = Code(QStringLiteral("SELECT TOP 1 Cod FROM NomAsoc ORDER BY Cod"));
    // Indexed by box number. Boxes 1 and 3 stay empty here because the checks fill them with the
    // names.
    const QString good[] = {pt, {}, asoc, {}, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // Each row names the box, the character repeated in it and the expected message. Three hundred
    // nines are still a number, about 1E+300 and below the limit of a double near 1.8E+308, so as
    // a quantity they are saved.
    const struct {
        int box;
        char typed;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {0, '9', "Codul PT\\CT pe care l-ati tastat\nnu exista"},
        {0, 'x', "Codul PT\\CT pe care l-ati tastat\nnu exista"},
        {2, '9', "Codul de Asociatie\\Agent pe care l-ati tastat\nnu exista"},
        {4, 'x', "Valoarea din caseta \"Diferenta APA\" nu este un numar."},
        {5, 'x', "Valoarea din caseta \"Diferenta INC\" nu este un numar."},
        {6, '9', "Luna trebuie sa aiba o valoare\nin intervalul 1-12"},
        {4, '9', nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("box %1 '%2'").arg(c.box).arg(QLatin1Char(c.typed)).toStdString());
        const long before = CLng(Fact(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc")).Fields().Item(0).Value());
        Entry* e = openEntry(11, 1);
        ASSERT_NE(e, nullptr);
        for (int b : {0, 2, 4, 5, 6}) e->txtDate[std::size_t(b)]->setText(good[b]);
        // Both codes are checked while still good, so the names are filled in and the overlong
        // text is the one thing wrong with the form.
        ASSERT_TRUE(e->txtDate_Validate(0));
        ASSERT_TRUE(e->txtDate_Validate(2));
        QLineEdit* box = e->txtDate[std::size_t(c.box)];
        box->setFocus();
        // Typing replaces a selection, so the box ends up with the repeated character alone and
        // not with it added to the good value.
        box->selectAll();
        QTest::keyClicks(box, QString(300, QLatin1Char(c.typed)));
        boxes.clear();
        // Presses the real toolbar button instead of calling ToolbarClick, so whatever the click
        // does to the focus is part of the test.
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, Entry::btnSalvare));
        QApplication::processEvents();
        const long after = CLng(Fact(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc")).Fields().Item(0).Value());
        if (!c.refusal) {
            EXPECT_TRUE(boxes.boxes().isEmpty());
            EXPECT_EQ(ui::ExistingForm<Entry>(), nullptr);
            EXPECT_EQ(after, before + 1);
            // The save has closed the form, so there is no window left to correct.
            continue;
        }
        EXPECT_EQ(texts(), QStringList{QString::fromLatin1(c.refusal)});
        EXPECT_EQ(ui::ExistingForm<Entry>(), e);
        EXPECT_EQ(after, before);
        // Put right, the same window saves.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, good[c.box]);
        boxes.clear();
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, Entry::btnSalvare));
        QApplication::processEvents();
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_EQ(ui::ExistingForm<Entry>(), nullptr);
        // Still counted from before the refused attempt: refusal and correction together add
        // exactly one row.
        EXPECT_EQ(CLng(Fact(QStringLiteral("SELECT Count(*) FROM RegularizariAsoc")).Fields().Item(0).Value()), before + 1);
    }
}

// A row whose customer has left the nomenclature shows an empty name and
// saves with it: its unchanged code is not checked again. The register's
// totals then include the saved row.
TEST_F(EntryForm, ModifyingARowOfACustomerGoneFromTheNomenclatureSavesWithAnEmptyName)
{
    // Opened ahead of openEntry because the row has to be current before Modify is pressed;
    // openEntry then finds the right kind and keeps the position.
    Reg* reg = openRegister(11);
    // The demo's dissolved association, in the last billed month.
    db::Recordset data = reg->Data->Recordset();
    data.FindFirst(QStringLiteral("cod=5999999"));
    ASSERT_FALSE(data.NoMatch());
    Entry* e = openEntry(11, 2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[3]->text(), QString());
    QTest::mouseClick(e->txtDate[5], Qt::LeftButton);
    e->txtDate[5]->selectAll();
    QTest::keyClicks(e->txtDate[5], "4321,5");
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, Entry::btnSalvare));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ui::ExistingForm<Entry>(), nullptr);
    db::Recordset r = Fact(QStringLiteral("SELECT nume, dif_i FROM RegularizariAsoc WHERE cod=5999999 AND Luna=%1 AND An=%2")
                               .arg(kMonth)
                               .arg(kYear));
    ASSERT_FALSE(r.IsEOF());
    // Passes for Null as well as for an empty string, since Text treats them alike.
    EXPECT_EQ(Text(r(QStringLiteral("nume")).Value()), QString());
    EXPECT_DOUBLE_EQ(CDbl(r(QStringLiteral("dif_i")).Value()), 4321.5);

    const QString month = QStringLiteral(" FROM RegularizariAsoc WHERE Luna=%1 AND An=%2").arg(kMonth).arg(kYear);
    // The expected totals are summed from the file and put through the same format as the labels,
    // so the register must have worked out its totals again after the save.
    const double heating = CDbl(Fact(QStringLiteral("SELECT Sum(dif_i)") + month).Fields().Item(0).Value());
    const double water = CDbl(Fact(QStringLiteral("SELECT Sum(dif_a)") + month).Fields().Item(0).Value());
    EXPECT_EQ(reg->lblTotal[0]->text(), FormatText(Variant(heating), kTotalFormat));
    EXPECT_EQ(reg->lblTotal[1]->text(), FormatText(Variant(water), kTotalFormat));
    // Guards against both sides being zero, in which case the comparisons above would prove
    // nothing.
    EXPECT_NE(reg->lblTotal[0]->text(), FormatText(Variant(0.0), kTotalFormat));
}

// A stored quantity shows in plain figures, at most six decimals (six
// significant digits when small), never in E-notation; saved untouched it
// keeps every decimal it had.
TEST_F(EntryForm, QuantitiesShowInPlainFiguresAndKeepTheirDecimalsWhenLeftAlone)
{
    // 2.34299377665952E-05 keeps six significant digits, 0.0000234299; 1234.56789012345 rounds to
    // 1234.567890 and loses the closing zero; -0.1234567 rounds to -0.123457; 1.5E+15 is written
    // out in full.
    const struct {
        double stored;
        const char* shown;
    } cases[] = {
        {2.34299377665952E-05, "0.0000234299"},
        {1234.56789012345, "1234.56789"},
        {-0.1234567, "-0.123457"},
        {1.5e15, "1500000000000000"},
        {12.25, "12.25"},
    };
    Reg* reg = openRegister(11);
    db::Recordset data = reg->Data->Recordset();
    // The first row of the month serves for each case. Its heating value is noted now, to show
    // later that the saves left it as it was.
    data.MoveFirst();
    const Variant cod = data(QStringLiteral("cod")).Value();
    const Variant heating = data(QStringLiteral("dif_i")).Value();
    const QString where = QStringLiteral("cod=%1 AND Luna=%2 AND An=%3").arg(CStr(cod)).arg(kMonth).arg(kYear);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The recordset is asked for again on each pass, after the save of the pass before, and
        // the row is looked up in it by its code.
        data = reg->Data->Recordset();
        data.FindFirst(QStringLiteral("cod=") + CStr(cod));
        ASSERT_FALSE(data.NoMatch());
        data.Edit();
        // The value is written past the form, because digits typed into the box would already be
        // limited to what it shows.
        data(QStringLiteral("dif_a")).SetValue(Variant(c.stored));
        data.Update();
        data.FindFirst(QStringLiteral("cod=") + CStr(cod));
        Entry* e = openEntry(11, 2);
        ASSERT_NE(e, nullptr);
        // The expected texts are written with a point and changed to the separator of the regional
        // settings.
        EXPECT_EQ(e->txtDate[4]->text(), QString::fromLatin1(c.shown).replace(u'.', Regional().decimalSeparator));
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, Entry::btnSalvare));
        QApplication::processEvents();
        ASSERT_EQ(ui::ExistingForm<Entry>(), nullptr);
        db::Recordset r = Fact(QStringLiteral("SELECT dif_a, dif_i FROM RegularizariAsoc WHERE ") + where);
        ASSERT_FALSE(r.IsEOF());
        // Compared exactly on purpose. Reading the shown text back would store 1234.56789 in place
        // of 1234.56789012345, so the form must keep the original number when the box was not
        // touched.
        EXPECT_EQ(CDbl(r(QStringLiteral("dif_a")).Value()), c.stored);
        EXPECT_EQ(CDbl(r(QStringLiteral("dif_i")).Value()), CDbl(heating));
    }
}

// For a user without the editing right both Add and Modify open the same locked form: one title,
// read-only boxes, no saving, while reloading stays available.
TEST_F(EntryForm, ViewOnlyWithoutTheEditingRight)
{
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    for (int mode : {1, 2}) {
        Entry* e = openEntry(11, mode);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
        EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(Entry::btnSalvare));
        EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(Entry::btnReincarc));
        for (int i = 0; i <= 7; ++i)
            EXPECT_TRUE(e->txtDate[i]->isReadOnly());
        // Modify still shows the row's data; after Add the boxes have nothing to show.
        if (mode == 2) {
            EXPECT_FALSE(e->txtDate[2]->text().isEmpty());
        }
        e->close();
        QApplication::processEvents();
    }
    // The register stays open across the change of user, so the right has to be read when the
    // entry form opens and not remembered from before.
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    Entry* e = openEntry(11, 1);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(Entry::btnSalvare));
    EXPECT_FALSE(e->txtDate[0]->isReadOnly());
}

// The tenants' consumption hides the plant boxes: opening its form, by Add or
// by Modify on the row clicked, asks for no plant code, and a save lands on
// that row; the next Modify opens the next row clicked.
TEST_F(EntryForm, ATenantsConsumptionAsksForNoHiddenPlantCode)
{
    // In the main window, where the form's first box takes the focus as it opens.
    ui::MdiHost host;
    host.resize(1400, 900);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    Reg* reg = openRegister(23);
    // The test clicks row 2 and then row 3 or below.
    ASSERT_GE(reg->grid->Rows(), 3);
    const auto clickRow = [reg](int row) {
        int col = 0;
        while (reg->grid->isColumnHidden(col)) ++col;
        const QModelIndex i = reg->grid->model()->index(row - 1, col);
        // Scrolled into view first, since the click goes to the middle of the cell as it lies in
        // the viewport.
        reg->grid->scrollTo(i);
        QTest::mouseClick(reg->grid->viewport(), Qt::LeftButton, {}, reg->grid->visualRect(i).center());
        QApplication::processEvents();
        // The code comes from the recordset and not from the cell, so it shows that the click has
        // moved the current row.
        return CStr(reg->Data->Recordset()(QStringLiteral("cod")).Value());
    };
    // Presses a register button and returns the entry form. No message may appear on the way,
    // which is the point of the test: the hidden plant box must not be checked.
    const auto opened = [this, reg](int button) {
        EXPECT_TRUE(ClickToolButton(reg->ctToolBar2, button));
        QApplication::processEvents();
        Entry* e = ui::ExistingForm<Entry>();
        EXPECT_NE(e, nullptr);
        // value(0) gives an empty request when the list is empty, so building the failure text
        // cannot run past its end.
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
        return e;
    };

    Entry* e = opened(Reg::btnAdauga);
    ASSERT_NE(e, nullptr);
    // Escape goes to whatever has the focus, which should be a box of the form just opened, and
    // must close it without asking for the plant code.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    // processEvents does not carry out deletions posted with deleteLater at this level, so they
    // are sent explicitly; otherwise the closed form could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(ui::ExistingForm<Entry>(), nullptr);

    const QString first = clickRow(2);
    e = opened(Reg::btnModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[2]->text(), first);
    e->txtDate[5]->setFocus();
    e->txtDate[5]->selectAll();
    QTest::keyClicks(e->txtDate[5], "77,25");
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, Entry::btnSalvare));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(ui::ExistingForm<Entry>(), nullptr);
    db::Recordset r = Fact(QStringLiteral("SELECT consum_inc FROM ConsumuriLocatari WHERE cod=%1 AND Luna=%2 AND An=%3")
                               .arg(first)
                               .arg(kMonth)
                               .arg(kYear));
    ASSERT_FALSE(r.IsEOF());
    EXPECT_DOUBLE_EQ(CDbl(r(QStringLiteral("consum_inc")).Value()), 77.25);

    // Skips further rows of the same customer, for which the codes could not tell one row from
    // another, and stops at the last row at the latest.
    int row = 3;
    while (row < reg->grid->Rows() - 1 && clickRow(row) == first) ++row;
    // Clicks the row the loop stopped at, so it is current when Modify is pressed. The form must
    // then show this customer and not the one saved before.
    const QString next = clickRow(row);
    EXPECT_NE(next, first);
    e = opened(Reg::btnModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[2]->text(), next);
}

} // namespace
} // namespace kalvor::test
