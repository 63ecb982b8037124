// The master-meter view on the demo data: the typed code's accounts, the
// same accounts, detail and meter lists read through the second server and
// through the local month links, the meter lists' totals and colours, the
// index marks, the messages of a wrong code and of a missing month, and the
// command.
#include "metering/frmMamePui.h"
#include "metering/modMonthFolders.h"
#include "masterdata/frmCautaAbonat.h"

#include "app/CJetLinkedTables.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modServer.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "demo/town.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datagridmodel.h"
#include "tests/common/errorreporter.h"
#include "tests/common/handon.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <set>

namespace kalvor::metering
{
// Declared by hand here because only the command test at the end calls it: the call must come
// before command 10035 is looked up and its form created.
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::metering;

// A code ending in 01 stands for its block up to 99, so 5000101 gives 5000101 to 5000199; other
// accepted codes give one account, as 5000100 and 5000123 do. The refused ones are too short or
// too long, or have seven characters that are not all digits. A blank or a quote among them must
// not reach the SQL condition.
TEST(MamePuiCode, SevenDigitsMakeARangeOrOneAccount)
{
    const struct {
        const char* code;
        const char* condition; // empty: refused
    } cases[] = {
        {"5000101", "cod_abon BETWEEN 5000101 AND 5000199"},
        {"5000123", "cod_abon = 5000123"},
        {"1000001", "cod_abon BETWEEN 1000001 AND 1000099"},
        {"5000100", "cod_abon = 5000100"},
        {" 500101", ""},
        {"500010", ""},
        {"50001011", ""},
        {"abcdefg", ""},
        {"50001'1", ""},
        {"5000 01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto r = AccountRangeOf(QString::fromLatin1(c.code));
        // A refused code gives no range, which is turned into a null QString. Qt compares null and
        // empty strings as equal, so the empty condition in the table matches it.
        EXPECT_EQ(r ? r->condition() : QString(), QString::fromLatin1(c.condition));
    }
}

TEST(MamePuiCode, TheMeterLabelShowsTwelveCharactersOfTheCondition)
{
    // The code is followed by two quotes and the result is cut at twelve characters. Ten digits
    // leave room for both quotes, twelve digits leave none, and 42 keeps both because the text is
    // only four characters long. The meter number, 0 or 1, does not change the text.
    EXPECT_EQ(MeterLabel(0, QStringLiteral("1234567890"), QStringLiteral("Oct2026")),
              QStringLiteral("Abonati contor : 1234567890'' (Oct2026)"));
    EXPECT_EQ(MeterLabel(1, QStringLiteral("123456789012"), QStringLiteral("Oct2026")),
              QStringLiteral("Abonati contor : 123456789012 (Oct2026)"));
    EXPECT_EQ(MeterLabel(1, QStringLiteral("42"), QStringLiteral("Oct2026")),
              QStringLiteral("Abonati contor : 42'' (Oct2026)"));
}

// Every shown text of a grid, row by row (hidden columns left out).
QStringList GridTexts(const ui::DataGrid* g)
{
    // Row 0 is included, so the column headings are compared along with the values. An empty grid
    // therefore still gives one line.
    QStringList out;
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < g->Cols(); ++c)
            if (!g->ColHidden(c)) row << g->TextMatrix(r, c);
        out << row.join(u'|');
    }
    return out;
}

// The databases and the town are opened and built once for the suite, while the clock, the form
// and the recorded messages belong to one test. A test calls open() first, since run(), detail()
// and select() use m_form without checking it. The database handles are globals that the form's
// code also reads, so a test that changes one must put it back.
class MamePui : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        const QString connect = QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;pwd=583926;"
                                               "database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;");
        DbfServerDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false, connect);
        SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false, connect);
        // The tests take their customer and meter codes from this town and then look them up
        // through the form, so it has to describe the same data as the databases hold.
        s_town = demo::Town::Build(1, demo::DemoOptions().month);
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        // The handles are globals and outlive the suite. Each one is closed and then replaced by
        // an empty handle, so that nothing run afterwards meets a closed database.
        for (db::Database* d : {&DbfServerDb, &SqlDb})
            if (*d) {
                d->Close();
                *d = db::Database();
            }
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void TearDown() override
    {
        // m_form is a QPointer and turns null when the form is destroyed. A test that never opened
        // the form is skipped here, and the delete does nothing if closing has already destroyed
        // it.
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }

    frmMamePui* open()
    {
        // The clock is fixed before the form is created, because the form takes its starting month
        // from it: 15 November 2026 makes it open on October 2026. The tests' Oct2026 names and
        // their 10 and 2026 all depend on this date.
        m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
        m_form = new frmMamePui;
        m_form->Run();
        // EXPECT is used because this function returns a value, and the ASSERT macros only work in
        // functions that return void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        m_form->Form_Activate();
        return m_form;
    }
    void run(const QString& code, bool server)
    {
        // The mode is set before the code is confirmed, since Return is what starts the reading.
        // The events are then processed so that the grid and the panel are filled before the
        // caller looks at them.
        m_form->chkSQL->setChecked(server);
        m_form->txtCod->setText(code);
        QTest::keyClick(m_form->txtCod, Qt::Key_Return);
        QApplication::processEvents();
    }
    QStringList detail() const
    {
        // The boxes are read in array order, the hidden ones included, so a difference between the
        // two modes shows even in a box the user cannot see.
        QStringList out;
        for (QLineEdit* b : m_form->txtDate)
            out << b->text();
        return out;
    }
    // Makes the account of that code the grid's current row.
    void select(int cod)
    {
        const int row = m_form->msDataGrid->FindRow(QString::number(cod), -1, 0, false, true);
        // Row 0 holds the headings, so only a row above 0 is an account. A failed ASSERT leaves
        // this helper alone; the calling test goes on with the failure recorded.
        ASSERT_GT(row, 0) << cod;
        m_form->msDataGrid->SetRow(row);
        QApplication::processEvents();
    }
    // The first association of the plant and a private customer billed on its meters.
    static std::pair<int, int> sharedMeter()
    {
        // The first association of plant 0 is wanted, and the town's first one stays if no
        // association has that plant. The pointer is used without a check below, so the town must
        // hold at least one association.
        const demo::Association* first = nullptr;
        for (const demo::Association& a : s_town.associations)
            if (!first || (a.plant == 0 && first->plant != 0)) first = &a;
        for (const demo::Association& a : s_town.associations)
            if (a.plant == first->plant) {
                first = &a;
                break;
            }
        // Customers with a meter of their own are gathered first. The private customer looked for
        // must be missing from this set, belong to the same plant, take more than heating and have
        // no end date.
        std::set<int> own;
        for (const demo::Meter& m : s_town.meters)
            own.insert(m.customer);
        for (const demo::PrivateCustomer& c : s_town.privates)
            if (c.plant == first->plant && !own.count(c.cod) && !c.heatingOnly && !c.end.isValid())
                return {first->cod, c.cod};
        // A second value of 0 says that no such private customer exists. A test that depends on
        // one has to check for it, as the comparison of the two modes does.
        return {first->cod, 0};
    }
    static QString galleryPath(const char* name)
    {
        // The folder is made first because saving a picture does not create missing folders.
        // Nothing happens if it is already there.
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }

    static inline demo::Town s_town;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<frmMamePui> m_form;
    MessageRecorder boxes;
};

TEST_F(MamePui, OpensOnThePreviousMonthWithTheAssociationsLayout)
{
    frmMamePui* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Consumuri abonati mame/pui"));
    EXPECT_EQ(f->Month(), 10);
    EXPECT_EQ(f->Year(), 2026);
    EXPECT_TRUE(f->chkSQL->isChecked());
    EXPECT_TRUE(f->optTip[0]->isChecked());
    EXPECT_EQ(f->lblDate[4]->text(), QStringLiteral("Pers:"));
    EXPECT_EQ(f->lblDate[17]->text(), QStringLiteral("Agent"));
    for (int box : {29, 30})
        EXPECT_TRUE(f->txtDate[box]->isHidden());
    for (int label : {20, 21})
        EXPECT_TRUE(f->lblDate[label]->isHidden());
    EXPECT_FALSE(f->txtDate[20]->isHidden());
    EXPECT_FALSE(f->lblDate[17]->isHidden());

    // Another class empties the code, the grid and the panel and swaps the boxes.
    run(QStringLiteral("5000123"), true);
    // The code does not end in 01 and so names one account: two rows are the headings and that
    // account. A grid with one row is an empty one throughout these tests.
    ASSERT_EQ(f->msDataGrid->Rows(), 2);
    f->optTip[1]->click();
    EXPECT_EQ(f->txtCod->text(), QString());
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_EQ(f->txtDate[0]->text(), QString());
    EXPECT_EQ(f->lblDate[4]->text(), QStringLiteral("Barem:"));
    EXPECT_TRUE(f->txtDate[20]->isHidden());
    EXPECT_TRUE(f->lblDate[17]->isHidden());
    EXPECT_EQ(f->lblDate[20]->text(), QStringLiteral("Apa rob:"));
    EXPECT_EQ(f->lblDate[21]->text(), QStringLiteral("Apa pers:"));
    for (int box : {29, 30})
        EXPECT_FALSE(f->txtDate[box]->isHidden());
}

TEST_F(MamePui, AWrongCodeIsToldAndNothingIsRead)
{
    frmMamePui* f = open();
    const struct {
        const char* code;
        const char* message;
    } cases[] = {
        {"", "Nu ati introdus codul abonatului"},
        {" 500101", "Codul de abonat are 7 cifre"},
        {"500010", "Codul de abonat are 7 cifre"},
        {"50001011", "Codul de abonat are 7 cifre"},
        {"abcdefg", "Codul de abonat are 7 cifre"},
        {"50'1 01", "Codul de abonat are 7 cifre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The recorder goes on collecting, so it is emptied before each code; otherwise the count
        // of one message would hold only for the first. The form is kept between the codes, so
        // each must also leave it ready for the next.
        boxes.clear();
        run(QString::fromLatin1(c.code), true);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes().first().text, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Eroare"));
        EXPECT_EQ(f->msDataGrid->Rows(), 1);
        // The second server was asked for, and a successful run would have set this name to
        // Oct2026. That it is still empty shows the code was refused before the month was
        // prepared.
        EXPECT_TRUE(f->LinkedServerName().isEmpty());
    }
}

TEST_F(MamePui, BothModesShowTheSameAccountsDetailAndMeterLists)
{
    frmMamePui* f = open();
    const auto [asocCod, privCod] = sharedMeter();
    ASSERT_NE(privCod, 0);
    // The first case reads a whole range and the second a single account. The second must stay
    // last, because the check after the loop looks at the heating list that it leaves on the form.
    const struct {
        QString code;
        qint64 from, to; // the accounts expected
    } cases[] = {
        {QStringLiteral("5000101"), 5000101, 5000199},
        {QString::number(asocCod), asocCod, asocCod},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        QStringList shown[2];
        for (int mode = 0; mode < 2; ++mode) {
            const bool server = mode == 0;
            run(c.code, server);
            EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
            // The month's accounts of the range: most associations are billed.
            const int rows = f->msDataGrid->Rows() - 1;
            // The division is in whole numbers: the range has 99 codes, and 99 * 9 / 10 gives 89
            // rows at least. For a single account it gives 0, so there it is select() that proves
            // the account was found.
            EXPECT_GE(rows, (c.to - c.from + 1) * 9 / 10);
            for (int r = 1; r <= rows; ++r) {
                const qint64 cod = f->msDataGrid->TextMatrix(r, 0).toLongLong();
                EXPECT_TRUE(cod >= c.from && cod <= c.to) << cod;
            }
            if (server) {
                EXPECT_EQ(f->LinkedServerName(), QStringLiteral("Oct2026"));
            }
            // Everything the form shows is gathered in one fixed order: title, accounts, panel,
            // then label, list and index grid for each meter. Both modes must take the same steps,
            // or the two lists could not be compared line by line.
            shown[mode] << f->lblInfo->text() << GridTexts(f->msDataGrid);
            if (c.from == c.to) select(asocCod);
            else f->msDataGrid->SetRow(rows / 2);
            QApplication::processEvents();
            shown[mode] << detail();
            for (int meter = 0; meter < 2; ++meter) {
                f->cmdAbonati[meter]->click();
                QApplication::processEvents();
                shown[mode] << f->lblContor->text() << GridTexts(f->msGridInfo) << GridTexts(f->msGridIndex);
            }
        }
        EXPECT_EQ(shown[0], shown[1]);
        // Two empty results would be equal as well, so the number of texts shows that something
        // was really read.
        EXPECT_GT(shown[0].size(), 20);
        // The title: the nomenclature's name for a range, the month file's otherwise.
        const demo::Association* a = nullptr;
        for (const demo::Association& x : s_town.associations)
            if (x.cod == c.from) a = &x;
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(shown[0].first().startsWith(c.code + QStringLiteral(" - ")));
        EXPECT_TRUE(shown[0].first().contains(a->denumire)) << shown[0].first().toStdString();
    }
    // The association's heating meter lists the private customer billed on it.
    EXPECT_NE(f->msGridInfo->FindRow(QString::number(privCod), -1, 0, false, true), -1);
}

TEST_F(MamePui, TheDetailPanelFollowsTheRow)
{
    frmMamePui* f = open();
    const auto [asocCod, privCod] = sharedMeter();
    // The association is read through the second server and the private customer further down
    // through the local links, so the panel is filled once from each source.
    run(QString::number(asocCod), true);
    ASSERT_EQ(f->msDataGrid->Rows(), 2);
    EXPECT_EQ(f->txtDate[0]->text(), QString::number(asocCod));
    EXPECT_FALSE(f->txtDate[7]->text().isEmpty());  // substation
    EXPECT_FALSE(f->txtDate[9]->text().isEmpty());  // foreman
    EXPECT_TRUE(f->txtDate[13]->text().contains(QStringLiteral(" - "))) << f->txtDate[13]->text().toStdString();
    EXPECT_FALSE(f->txtDate[14]->text().isEmpty());
    EXPECT_EQ(f->txtDate[27]->text(), f->txtDate[1]->text());
    EXPECT_EQ(f->txtDate[12]->styleSheet(), QStringLiteral("color:#0000C0"));
    EXPECT_EQ(f->txtDate[20]->styleSheet(), QStringLiteral("color:#C00000"));
    // The grid shows the associations' file at its fixed column positions.
    QList<int> visible;
    for (int c = 0; c < f->msDataGrid->Cols(); ++c)
        if (!f->msDataGrid->ColHidden(c)) visible << c;
    // The positions are those of the file's own columns, so a column added or moved there changes
    // this list. Private customers come from another file and have a list of their own below.
    EXPECT_EQ(visible, (QList<int>{0, 3, 4, 5, 6, 20, 21, 24, 25}));

    // A private customer: no second address, "Barem:", and no hot-water
    // meter for one who takes only heating.
    f->optTip[1]->click();
    run(QString::number(privCod), false);
    ASSERT_EQ(f->msDataGrid->Rows(), 2);
    visible.clear();
    for (int c = 0; c < f->msDataGrid->Cols(); ++c)
        if (!f->msDataGrid->ColHidden(c)) visible << c;
    EXPECT_EQ(visible, (QList<int>{2, 3, 4, 23, 24, 28, 29}));
    EXPECT_EQ(f->txtDate[3]->text(), QString());
    EXPECT_FALSE(f->txtDate[4]->text().isEmpty());
    EXPECT_FALSE(f->txtDate[12]->text().isEmpty());
    // Only the first customer who takes heating alone and is still active is tried. If the town
    // has none, these checks are passed over without a failure.
    for (const demo::PrivateCustomer& c : s_town.privates)
        if (c.heatingOnly && !c.end.isValid()) {
            run(QString::number(c.cod), false);
            ASSERT_EQ(f->msDataGrid->Rows(), 2);
            EXPECT_EQ(f->txtDate[12]->text(), QString());
            EXPECT_EQ(f->txtDate[13]->text(), QString());
            EXPECT_EQ(f->txtDate[14]->text(), QString());
            // No hot-water meter: the button does nothing.
            f->cmdAbonati[0]->click();
            EXPECT_EQ(f->msGridInfo->Rows(), 1);
            break;
        }
}

// Input as the user gives it, posted: what arrives while the window works
// waits for the work's end and then acts in order.
void PostClick(ui::DataGrid* g, int row, int col)
{
    // The model holds only the account rows, so grid row 1 is model row 0. The row is scrolled
    // into view first, because the click position is taken from where the cell is now on the
    // viewport.
    g->scrollTo(g->model()->index(row - 1, col));
    const QPoint at = g->visualRect(g->model()->index(row - 1, col)).center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(g->viewport(),
                                    new QMouseEvent(t, at, g->viewport()->mapToGlobal(at), Qt::LeftButton,
                                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                    Qt::NoModifier));
}
void PostKeys(QWidget* w, Qt::Key key, const QString& text = {})
{
    // Key_unknown means that there is no single key and only the text is posted. For digits the
    // character's own value is also its Qt key code, so '5' arrives as Key_5.
    if (key != Qt::Key_unknown) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    for (const QChar c : text) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, c.unicode(), Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, c.unicode(), Qt::NoModifier, QString(c)));
    }
}

// The panel shows the row the user chose, however it was chosen: a slow
// click (the panel fills while the button is still down), a click and a key
// at once, the arrow keys, a code typed into the list. "ACM" and "INC" then
// list the meter the panel shows; a click on another row empties the lists,
// and "ACM" again lists that row's meter.
TEST_F(MamePui, ThePanelAndTheMeterListsFollowTheRowChosen)
{
    frmMamePui* f = open();
    run(QStringLiteral("5000101"), true);
    ui::DataGrid* g = f->msDataGrid;
    // The cases below click on rows up to 7, and the search for a row of another meter needs
    // further accounts to choose from.
    ASSERT_GT(g->Rows(), 9);
    // Columns are found by their heading, since the test needs hidden ones too. An unknown name is
    // reported as a failure and column 0 is returned, so the test runs on.
    const auto column = [g](const char* name) {
        for (int c = 0; c < g->Cols(); ++c)
            if (g->TextMatrix(0, c).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return c;
        ADD_FAILURE() << name;
        return 0;
    };
    const int cod = column("cod_abon"), nume = column("NUME"), meterCol[2] = {column("codA"), column("CODI")};
    const auto expectPanelOfRow = [&](int row) {
        // The current row is checked first: if it is the wrong one, the comparisons of the boxes
        // would say nothing. The ASSERT ends only this lambda, not the test.
        ASSERT_EQ(g->Row(), row);
        EXPECT_EQ(f->txtDate[0]->text(), g->TextMatrix(row, cod));
        EXPECT_EQ(f->txtDate[1]->text(), g->TextMatrix(row, nume));
        EXPECT_EQ(f->txtDate[12]->text(), g->TextMatrix(row, meterCol[0]));
        EXPECT_EQ(f->txtDate[15]->text(), g->TextMatrix(row, meterCol[1]));
    };
    // The meter's list holds the account shown, and every account of the
    // range it lists is billed on that meter.
    const auto expectListOfPanelMeter = [&](int meter) {
        const QString code = f->txtDate[meter == 0 ? 12 : 15]->text();
        ASSERT_FALSE(code.isEmpty());
        EXPECT_EQ(f->lblContor->text(), MeterLabel(meter, code, QStringLiteral("Oct2026")));
        EXPECT_EQ(f->lblContor->styleSheet(), meter == 0 ? QStringLiteral("color:#0000C0") : QStringLiteral("color:#C00000"));
        ui::DataGrid* list = f->msGridInfo;
        EXPECT_NE(list->FindRow(f->txtDate[0]->text(), -1, 0, false, true), -1) << code.toStdString();
        // The loop stops before the last row, which is the total and no account.
        for (int r = 1; r < list->Rows() - 1; ++r) {
            const int account = g->FindRow(list->TextMatrix(r, 0), -1, cod, false, true);
            // The meter may also serve customers outside the range in the main grid. Those are not
            // found there and cannot be checked against it, so they are passed over.
            if (account > 0) {
                EXPECT_EQ(g->TextMatrix(account, meterCol[meter]), code) << account;
            }
        }
    };
    const int typed = g->FindRow(QStringLiteral("5000107"), -1, cod, false, true);
    // The typing case starts with a click on row 2. A target beyond row 3 cannot be mistaken for
    // the row clicked or for the one next to it.
    ASSERT_GT(typed, 3);
    // A code typed into the list is looked for however slowly the keys come
    // (it is typed once: the list would go on adding to it).
    const struct SlowTyping {
        // The interval belongs to the whole application, so the old value is kept and put back by
        // the destructor, also when an ASSERT leaves the test early. The value set is 3,600,000
        // milliseconds, one hour.
        int before = QApplication::keyboardInputInterval();
        SlowTyping() { QApplication::setKeyboardInputInterval(3600 * 1000); }
        ~SlowTyping() { QApplication::setKeyboardInputInterval(before); }
    } slowTyping;
    struct Case {
        const char* name;
        int click;      // a click on this row first, or 0
        bool slow;      // the button held down while the panel fills
        Qt::Key key;    // then this key in the list
        const char* text; // or these characters
        int shown;
    };
    // The order matters, because a case without a click starts from the row the one before it
    // left. "click then Up" ends on row 5, so Down gives 6, Down again 7 and Up 6.
    const Case cases[] = {
        {"slow click", 5, true, Qt::Key_unknown, "", 5},
        {"another slow click", 7, true, Qt::Key_unknown, "", 7},
        {"click then Down", 2, false, Qt::Key_Down, "", 3},
        {"click then Up", 6, false, Qt::Key_Up, "", 5},
        {"Down", 0, false, Qt::Key_Down, "", 6},
        {"Down again", 0, false, Qt::Key_Down, "", 7},
        {"Up", 0, false, Qt::Key_Up, "", 6},
        {"click then a code typed", 2, false, Qt::Key_unknown, "5000107", typed},
    };
    f->activateWindow();
    // Key focus needs an active window. Without it the check of the focus widget after each case
    // could fail for reasons that have nothing to do with the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    g->setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.slow) {
            g->scrollTo(g->model()->index(c.click - 1, cod));
            const QPoint at = g->visualRect(g->model()->index(c.click - 1, cod)).center();
            // The press is sent without its release and the held input is let through. The panel
            // must already show the row at this point, and the release must then leave it there.
            QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at);
            test::HandOnHeldInput();
            expectPanelOfRow(c.click);
            QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at);
        } else if (c.click) {
            PostClick(g, c.click, cod);
        }
        // In the quick cases the click is still waiting in the queue when the key is added, so
        // both are handled one after the other without a pause. In the slow cases the key is
        // unknown and the text empty, so nothing is posted.
        PostKeys(g, c.key, QString::fromLatin1(c.text));
        test::HandOnHeldInput();
        expectPanelOfRow(c.shown);
        ASSERT_EQ(QApplication::focusWidget(), g);
    }

    // Each button lists the panel's meter; a click on a row of another meter
    // empties the lists, and the button then lists that row's meter.
    int row = g->Row();
    for (int meter = 0; meter < 2; ++meter) {
        SCOPED_TRACE(meter);
        QTest::mouseClick(f->cmdAbonati[meter], Qt::LeftButton);
        test::HandOnHeldInput();
        expectListOfPanelMeter(meter);
        // Another cell of the same row chooses no other account.
        const int listed = f->msGridInfo->Rows();
        PostClick(g, row, 3);
        test::HandOnHeldInput();
        expectPanelOfRow(row);
        EXPECT_EQ(f->msGridInfo->Rows(), listed);
        expectListOfPanelMeter(meter);
        int other = 1;
        // The bound is tested first, so no row past the end is read. Rows without this meter are
        // skipped, as is any row with the same code, because the button would then list the same
        // meter and prove nothing.
        while (other < g->Rows() && (other == row || g->TextMatrix(other, meterCol[meter]).isEmpty() ||
                                     g->TextMatrix(other, meterCol[meter]) == f->txtDate[meter == 0 ? 12 : 15]->text()))
            ++other;
        ASSERT_LT(other, g->Rows());
        PostClick(g, other, cod);
        test::HandOnHeldInput();
        expectPanelOfRow(other);
        EXPECT_EQ(f->msGridInfo->Rows(), 1);
        EXPECT_EQ(f->lblContor->text(), QString());
        QTest::mouseClick(f->cmdAbonati[meter], Qt::LeftButton);
        test::HandOnHeldInput();
        expectListOfPanelMeter(meter);
        // The second round clicks another cell of the current row, so the variable has to follow
        // the row just chosen.
        row = other;
    }
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

// A meter's list that cannot be read leaves nothing of the list shown
// before: no other meter's customers under its label and colour. The next
// press lists the meter.
TEST_F(MamePui, AMeterListThatCannotBeReadLeavesNoOtherMetersCustomers)
{
    frmMamePui* f = open();
    run(QString::number(sharedMeter().first), true);
    ASSERT_EQ(f->msDataGrid->Rows(), 2);
    // If both meters had the same code, a list left over from the first could not be told from the
    // second one's.
    ASSERT_NE(f->txtDate[12]->text(), f->txtDate[15]->text());
    QTest::mouseClick(f->cmdAbonati[0], Qt::LeftButton);
    test::HandOnHeldInput();
    ASSERT_GT(f->msGridInfo->Rows(), 2);
    {
        const ExpectErrorBoxes reported;
        // The handle is copied before the global is emptied, which keeps the connection for later.
        // The empty global makes the next list fail to read, and it is put back before the button
        // is tried again.
        const db::Database server = DbfServerDb;
        DbfServerDb = db::Database();
        QTest::mouseClick(f->cmdAbonati[1], Qt::LeftButton);
        test::HandOnHeldInput();
        DbfServerDb = server;
    }
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(f->msGridInfo->Rows(), 1);
    EXPECT_EQ(f->msGridIndex->Rows(), 1);
    EXPECT_EQ(f->lblContor->text(), QString());
    boxes.clear();

    QTest::mouseClick(f->cmdAbonati[1], Qt::LeftButton);
    test::HandOnHeldInput();
    EXPECT_EQ(f->lblContor->text(), MeterLabel(1, f->txtDate[15]->text(), QStringLiteral("Oct2026")));
    EXPECT_EQ(f->lblContor->styleSheet(), QStringLiteral("color:#C00000"));
    const int last = f->msGridInfo->Rows() - 1;
    ASSERT_GT(last, 1);
    EXPECT_EQ(f->msGridInfo->Cols(), 5);
    EXPECT_EQ(f->msGridInfo->Cell(ui::flexcpBackColor, last, 2).value<QColor>(), kIncTotal);
    // The headings and one index row: the second press has filled this grid again as well as the
    // list of customers.
    EXPECT_EQ(f->msGridIndex->Rows(), 2);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MamePui, MeterListsTotalTheirColumnsInTheMetersColour)
{
    frmMamePui* f = open();
    // Before any account: nothing happens.
    f->cmdAbonati[0]->click();
    f->cmdAbonati[1]->click();
    EXPECT_EQ(f->msGridInfo->Rows(), 1);
    EXPECT_TRUE(f->lblContor->text().isEmpty());

    const auto [asocCod, privCod] = sharedMeter();
    run(QString::number(asocCod), true);
    const struct {
        int meter;
        int cols;
        QColor total;
        const char* label;
    } cases[] = {{0, 4, kAcmTotal, "color:#0000C0"}, {1, 5, kIncTotal, "color:#C00000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meter);
        f->cmdAbonati[c.meter]->click();
        QApplication::processEvents();
        ui::DataGrid* g = f->msGridInfo;
        ASSERT_EQ(g->Cols(), c.cols);
        const int last = g->Rows() - 1;
        // The last row is the total, so more than 2 means at least two customers. With just one,
        // the total would equal that customer's value and the sum would hardly be tested.
        ASSERT_GT(last, 2);
        EXPECT_TRUE(g->IsSubtotal(last));
        EXPECT_EQ(g->TextMatrix(last, 0), QStringLiteral("TOTAL"));
        EXPECT_EQ(f->lblContor->styleSheet(), QString::fromLatin1(c.label));
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, last, 2).value<QColor>(), c.total);
        // Every value column but the first two is totalled.
        for (int col = 2; col < c.cols; ++col) {
            double sum = 0;
            for (int r = 1; r < last; ++r)
                sum += CDbl(g->ValueMatrix(r, col));
            // The values are added as doubles, possibly in another order than the form does it, so
            // a small tolerance is allowed.
            EXPECT_NEAR(CDbl(g->ValueMatrix(last, col)), sum, 1e-6) << col;
        }
        EXPECT_TRUE(g->TextMatrix(last, 1).isEmpty());
        if (c.meter == 1) {
            // A private customer's own difference is 0; its dif_i is the agents'.
            const int r = g->FindRow(QString::number(privCod), -1, 0, false, true);
            ASSERT_GT(r, 0);
            EXPECT_EQ(CDbl(g->ValueMatrix(r, 3)), 0.0);
        }
        // The index grid: six columns shown, the marks on its first row only.
        ui::DataGrid* ix = f->msGridIndex;
        ASSERT_EQ(ix->Rows(), 2);
        for (int col = 0; col < ix->Cols(); ++col)
            EXPECT_EQ(ix->ColHidden(col), col >= 6) << col;
    }
}

// The meter lists' difference columns against the month file: an
// association's water difference is dif_a + dif_a22, its own heating one
// dif_i and its agents' dif_i21 + dif_i22; a private customer's are dif_a, 0
// and dif_i. The meter label names the month of the rows shown, and a run
// that finds no account empties the title.
TEST_F(MamePui, MeterListsTakeEachClassesDifferencesAndTheShownMonth)
{
    frmMamePui* f = open();
    int checked = 0;
    for (const demo::Association& a : s_town.associations) {
        // Only associations whose second differences are not zero will do. Code 5000105 passes,
        // since 5000105 + 30 is 7 * 714305; code 5000101 leaves a remainder of 3 and is skipped.
        if ((a.cod + 3 * 10) % 7 != 0) continue; // October's differences
        run(QString::number(a.cod), false);
        // The account must be in October's file and have both meters; otherwise the next candidate
        // is tried. The month is changed only after this check, so every candidate is read for
        // October.
        if (f->msDataGrid->Rows() != 2 || f->txtDate[12]->text().isEmpty() || f->txtDate[15]->text().isEmpty())
            continue;
        // Another month chosen: nothing is read again, the label keeps October.
        f->cmbLuna->setFocus();
        QTest::keyClick(f->cmbLuna, Qt::Key_Up);
        ASSERT_EQ(f->Month(), 9);
        for (int meter = 0; meter < 2; ++meter) {
            SCOPED_TRACE(meter);
            QTest::mouseClick(f->cmdAbonati[meter], Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(f->lblContor->text().endsWith(QStringLiteral(" (Oct2026)"))) << f->lblContor->text().toStdString();
            ui::DataGrid* g = f->msGridInfo;
            ASSERT_GT(g->Rows(), 2);
            for (int r = 1; r < g->Rows() - 1; ++r) {
                const QString cod = g->TextMatrix(r, 0);
                bool asoc = true;
                db::Recordset rs = LocalDb.OpenRecordset(
                    QStringLiteral("SELECT dif_a, dif_a22, dif_i, dif_i21, dif_i22 FROM asoc WHERE cod_abon = ") + cod,
                    db::dbOpenSnapshot);
                // An account missing from the associations' file is looked up among the private
                // customers. That query fills the missing columns with 0, so both give five values
                // in the same order and the sums below need no second form.
                if (rs.IsEOF()) {
                    asoc = false;
                    rs = LocalDb.OpenRecordset(
                        QStringLiteral("SELECT dif_a, 0, dif_i, 0, 0 FROM privat WHERE cod_abon = ") + cod,
                        db::dbOpenSnapshot);
                }
                ASSERT_FALSE(rs.IsEOF()) << cod.toStdString();
                double d[5];
                for (int i = 0; i < 5; ++i) d[i] = CDbl(rs.Fields().Item(i).Value());
                if (meter == 0) {
                    EXPECT_NEAR(CDbl(g->ValueMatrix(r, 3)), d[0] + d[1], 1e-9) << cod.toStdString();
                } else {
                    EXPECT_NEAR(CDbl(g->ValueMatrix(r, 3)), asoc ? d[2] : 0.0, 1e-9) << cod.toStdString();
                    EXPECT_NEAR(CDbl(g->ValueMatrix(r, 4)), asoc ? d[3] + d[4] : d[2], 1e-9) << cod.toStdString();
                }
                if (cod.toInt() == a.cod) {
                    // If the second difference were 0, a list that left it out would show the same
                    // sum. The check makes sure that the addition is really tested.
                    EXPECT_NE(d[meter == 0 ? 1 : 4], 0.0); // the fixture's own second differences
                    ++checked;
                }
            }
        }
        break;
    }
    // One association is checked, once for each of its two meters. A count of 0 would mean that
    // none qualified and that the loop compared nothing.
    EXPECT_EQ(checked, 2);

    // The code has seven digits and passes the check, so it is looked up; no account has it. The
    // old title and meter label must go even though no message is shown.
    run(QStringLiteral("1234567"), false);
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_EQ(f->lblInfo->text(), QString());
    EXPECT_EQ(f->lblContor->text(), QString());
}

TEST_F(MamePui, MarksPaintTheFirstIndexRow)
{
    frmMamePui* f = open();
    // An association whose meter carries marks.
    for (const demo::Meter& m : s_town.meters) {
        // The meter must not be cancelled and must belong to an association, whose codes start at
        // 5000000. Its number must divide by 6 but not by 10: 84 qualifies, 60 does not.
        if (m.anulat || m.customer < 5000000 || m.cod % 6 != 0 || m.cod % 10 == 0) continue;
        const int meter = m.tip == u"ACM" ? 0 : 1;
        run(QString::number(m.customer), true);
        if (f->msDataGrid->Rows() != 2) continue; // not billed that month
        f->cmdAbonati[meter]->click();
        QApplication::processEvents();
        ui::DataGrid* ix = f->msGridIndex;
        ASSERT_EQ(ix->Rows(), 2);
        // The expected marks follow from the meter's number. For 84 only the first cell is marked;
        // for 18, which divides by 9, the first and the fourth are.
        const bool expected[4] = {true, false, m.cod % 15 == 0, m.cod % 9 == 0};
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(ix->Cell(ui::flexcpBackColor, 1, col).value<QColor>(),
                      expected[col] ? kMarkBack : QColor(Qt::white))
                << col;
        // The label for that meter, its colour with it.
        EXPECT_EQ(f->lblContor->text(), MeterLabel(meter, QString::number(m.cod), QStringLiteral("Oct2026")));
        f->grab().save(galleryPath("frmMamePui_server.png"));
        f->chkSQL->setChecked(false);
        run(QString::number(sharedMeter().first), false);
        f->cmdAbonati[0]->click();
        QApplication::processEvents();
        f->grab().save(galleryPath("frmMamePui_local.png"));
        // One marked meter is enough. The failure below is reached only when no meter passed the
        // filter with its customer billed that month.
        return;
    }
    FAIL() << "no marked meter";
}

TEST_F(MamePui, AMonthWithoutFolderIsTold)
{
    frmMamePui* f = open();
    run(QStringLiteral("5000123"), true);
    ASSERT_EQ(f->msDataGrid->Rows(), 2);
    // Both lists count from 0: entry 2 is March, and the years begin with 2003, so 2020 is entry
    // 17.
    f->cmbLuna->SetListIndex(2);
    f->cmbAnul->SetListIndex(2020 - 2003);
    EXPECT_EQ(f->Month(), 3);
    EXPECT_EQ(f->Year(), 2020);
    EXPECT_EQ(f->msDataGrid->Rows(), 2); // nothing is read until the next run

    run(QStringLiteral("5000123"), true);
    // Each mode finds out about the missing month in its own way and has its own message, so the
    // recorder is emptied between the two runs.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Nu pot crea LinkedServer pentru luna 3-2020"));
    boxes.clear();
    run(QStringLiteral("5000123"), false);
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.boxes().last().text.toStdString();
    EXPECT_TRUE(boxes.boxes().first().text.startsWith(QStringLiteral("Nu exista date pentru luna 3-2020")))
        << boxes.boxes().first().text.toStdString();
    // The local run has cleared the account that was shown before, so no October row stays under
    // the month just chosen.
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(MamePui, TheMeterProceduresRefuseForeignText)
{
    MonthLinkedServer made;
    // The month's server is prepared first, since the procedure is given its name, Oct2026.
    // Without it the valid call would fail too, and the refusals would prove nothing.
    ASSERT_TRUE(PrepareMonthLinkedServer(10, 2026, made));
    // An error is turned into -1, which keeps a refusal apart from a call that runs and finds no
    // rows.
    auto call = [](const QString& codKet, const QString& asoc, const QString& server) {
        try {
            db::Recordset rs = DbfServerDb.OpenRecordset(
                QStringLiteral("EXEC procAsocSiPrivat @codKET='%1',@ColumnNameASOC='%2',"
                               "@ColumnNamePRIV='cod_abon,nume ',@TableOrViewName='%3'")
                    .arg(codKet, asoc, server),
                db::dbOpenSnapshot, db::dbSQLPassThrough);
            const int n = rs.RecordCount();
            rs.Close();
            return n;
        } catch (const VbError&) {
            return -1;
        }
    };
    const QString ok = QStringLiteral("cod_abon,nume ");
    // The condition travels inside a quoted parameter, so its own quotes are doubled and the
    // procedure receives CodA='84'. This call must succeed, which shows that the refusals after it
    // come from the changed text.
    EXPECT_GT(call(QStringLiteral("CodA=''84''"), ok, QStringLiteral("Oct2026")), 0);
    EXPECT_EQ(call(QStringLiteral("CodA=''84'' OR 1=1"), ok, QStringLiteral("Oct2026")), -1);
    EXPECT_EQ(call(QStringLiteral("CodA=''84''"), QStringLiteral("cod_abon,(SELECT 1) AS x"), QStringLiteral("Oct2026")), -1);
    EXPECT_EQ(call(QStringLiteral("CodA=''84''"), QStringLiteral("cod_abon,nume FROM sqlite_master --"), QStringLiteral("Oct2026")), -1);
    EXPECT_EQ(call(QStringLiteral("CodA=''84''"), ok, QStringLiteral("Oct2026...coef")), -1);
    EXPECT_EQ(call(QStringLiteral("CodA=''84''"), ok, QStringLiteral("Lipsa2026")), -1);
}

TEST_F(MamePui, TheLookUpButtonSearchesTheChosenClass)
{
    frmMamePui* f = open();
    for (int cls = 0; cls < 2; ++cls) {
        SCOPED_TRACE(cls);
        f->optTip[cls]->click();
        f->cmdCaut->click();
        QApplication::processEvents();
        masterdata::frmCautaAbonat* dialog = nullptr;
        // The form hands out no pointer to the dialog, so it is looked for among all widgets of
        // the application. Only a visible one counts.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<masterdata::frmCautaAbonat*>(w); d && d->isVisible()) dialog = d;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->frmApel.data(), f);
        EXPECT_EQ(dialog->TipText, masterdata::ttCod);
        EXPECT_EQ(dialog->TipAbonat, cls == 0 ? masterdata::abAsociatii : masterdata::abPrivati);
        dialog->close();
        // The dialog is deleted before the next class is tried, so the second search cannot find
        // the first one's dialog.
        delete dialog;
    }
}

TEST_F(MamePui, TheCommandNeedsM1AndTheSecondServer)
{
    Register();
    const CommandEntry* c = FindCommand(10035);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    // The rights are those of the user Get_User signed in last. The same lookup therefore gives
    // another answer after the second sign-in, although the command and the two flags are the
    // same.
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    // Only the second flag differs from the line before, so it is the missing second server alone
    // that disables the command.
    EXPECT_EQ(CommandEnabled(*c, rights, {true, false}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmMamePui*>(form), nullptr);
    // The command's function creates a new form that nobody else owns here, so the test deletes
    // it.
    delete form;
    ASSERT_TRUE(Get_User(QStringLiteral("vizitator"), QStringLiteral("vizitator")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
    // The command table is shared by the whole program, so the form is taken out of it again for
    // the tests that follow.
    SetCommandForm(10035, nullptr);
}

} // namespace
} // namespace kalvor::test
