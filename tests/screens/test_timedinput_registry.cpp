// The user's hand on lists that the program reloads under it, timed from what
// reached the screen: a click or a double-click made as a search, a refresh
// or a load changes the rows acts on nothing, not on the row that stood there
// before nor on the one that came, and what the user does right after it goes
// with it. Once the list has stood still, the same gesture acts on the row
// the user sees.
#include "app/frmMDI.h"
#include "app/frmPaneInfo.h"
#include "collections/frmMajorari.h"
#include "disconnections/frmDateDebransari.h"
#include "disconnections/frmDebransari.h"
#include "documents/frmDateRegistratura.h"
#include "documents/frmRegistratura.h"
#include "masterdata/frmBlocuriArondate.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmNomenclator.h"
#include "platform/db/jetdialect.h"
#include "platform/ui/datacontrol.h" // DataGrid hands out its data control
#include "platform/ui/datagrid.h"
#include "technical/frmAvarii.h"
#include "technical/frmDateAvarii.h"
#include "tests/screens/timedwalk.h"

#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QAbstractNativeEventFilter>

namespace kalvor::test
{
namespace
{

// Where a list's cell stands on the screen (row from 1, as the list counts).
QPoint CellAt(ui::DataGrid* list, int row, int col)
{
    return Global(list->viewport(), list->visualRect(list->model()->index(row - 1, col)).center());
}

// The rows' part of a list on the screen.
QRect Rows(ui::DataGrid* list)
{
    return QRect(Global(list->viewport(), QPoint()), list->viewport()->size());
}

// What the screen shows there now.
QImage Shot(QRect global)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), global.width(), global.height())
        .toImage();
}

// A child window dragged by its title bar so that its top left corner comes
// to `to` in the work area.
void DragFrame(QMdiSubWindow* frame, QPoint to)
{
    ASSERT_NE(frame, nullptr);
    const QPoint grab(frame->width() / 2,
                      std::max(4, frame->widget()->mapTo(frame, QPoint()).y() / 2));
    const QPoint from = frame->mapToGlobal(grab);
    const QPoint target = frame->parentWidget()->mapToGlobal(to + grab);
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()),
                     QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (target - from) * i / 8;
        args << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
    }
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    XSession::xdotool(args);
    Settle();
    ASSERT_EQ(frame->pos(), to) << "the window was not dragged";
}

// Two child windows made usable side by side, as a user who works in both
// places them: the first at the work area's left, the second at its right.
void SideBySide(frmMDI* main, QWidget* left, QWidget* right)
{
    // A window's load disables the other child windows until some window
    // closes: another opened and left makes both usable.
    ClickRibbon(main, 30014);
    XSession::key(QStringLiteral("Escape"));
    Settle();
    ASSERT_TRUE(left->isEnabled() && right->isEnabled());
    QMdiArea* area = main->mdiArea();
    DragFrame(main->subWindowOf(left), QPoint(0, 0));
    QMdiSubWindow* frame = main->subWindowOf(right);
    DragFrame(frame, QPoint(area->viewport()->width() - frame->width(), 0));
}

// What the hand did, for a failure's message.
std::string Said(const Hand& hand)
{
    QStringList lines;
    for (const Hand::Step& s : hand.steps())
        lines << QStringLiteral("%1 +%2%3")
                     .arg(s.name)
                     .arg(s.sinceMark, 0, 'f', 1)
                     .arg(s.late ? " late" : "");
    return lines.join(QStringLiteral(", ")).toStdString();
}

class TimedRegistry : public TimedWalk
{
protected:
    void SetUp() override
    {
        // A fault may delete or write: each case starts on the demo as built.
        StartOnTheDemoAsBuilt();
        TimedWalk::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QObject::connect(&m_answer, &QTimer::timeout, [this] { answer(); });
        // A box the user's hand was not meant to see stays up with nobody to
        // answer it: closed after a while, for the test to fail on it rather
        // than hang.
        QObject::connect(&m_stray, &QTimer::timeout, [this] {
            QMessageBox* box = boxes ? boxes->open() : nullptr;
            if (!box || m_answering) {
                m_strayOpen = 0;
                return;
            }
            if (!m_strayOpen) m_strayOpen = Hand::Now();
            if (Hand::Now() - m_strayOpen > 5000) box->reject();
        });
        m_stray.start(100);
    }
    void TearDown() override
    {
        m_stray.stop();
        m_answer.stop();
        TimedWalk::TearDown();
    }

    // The next box the program shows answered by the user's hand with a
    // click on `caption`, once it has stood still long enough to be read.
    void answerNextBox(const QString& caption)
    {
        m_caption = caption;
        m_answered = false;
        m_answer.start(10);
    }
    bool answered() const { return m_answered; }

    // The questions that named a document.
    QStringList documentQuestions() const
    {
        QStringList asked;
        for (const Boxes::Shown& s : boxes->shown())
            if (s.text.contains(QStringLiteral("Documentul"))) asked << s.text;
        return asked;
    }

    // A row of the register clicked once it stood still, "Sterge" after a
    // pause: the question names that row's document; the hand answers "Nu".
    void deleteAsksAboutTheRowClicked(documents::frmRegistratura* registry, int row)
    {
        ui::DataGrid* list = registry->msGrid;
        QWidget* sterge = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
        ASSERT_NE(sterge, nullptr);
        const QString number = list->TextMatrix(row, 2);
        const qsizetype before = boxes->shown().size();
        answerNextBox(QStringLiteral("Nu"));
        Hand hand;
        hand.still(Rows(list), QApplication::doubleClickInterval() + 100)
            .move(CellAt(list, row, 2))
            .click()
            .still(Rows(list), ui::kReadingMs + 100)
            .click(sterge);
        ASSERT_TRUE(hand.run());
        WaitUntil([&] { return answered(); }, 15000);
        WaitForQuiet();
        ASSERT_EQ(boxes->shown().size(), before + 1) << Said(hand);
        const Boxes::Shown& asked = boxes->shown().last();
        EXPECT_TRUE(
            asked.text.contains(QStringLiteral("Documentul ") + number + QStringLiteral(" din ")))
            << asked.text.toStdString();
        EXPECT_EQ(asked.answer, vbNo);
    }

private:
    void answer()
    {
        QMessageBox* box = boxes->open();
        if (!box || !box->isVisible()) return;
        m_answer.stop();
        QAbstractButton* button = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (QString(b->text()).remove(u'&') == m_caption) button = b;
        if (!button) {
            ADD_FAILURE() << "no " << m_caption.toStdString() << " in the box";
            return;
        }
        m_answering = true;
        Hand hand;
        hand.still(QRect(box->mapToGlobal(QPoint()), box->size()), ui::kReadingMs + 100)
            .click(button);
        m_answered = hand.run();
        m_answering = false;
    }

    QTimer m_answer;
    QString m_caption;
    bool m_answering = false;
    bool m_answered = false;
    QTimer m_stray;
    qint64 m_strayOpen = 0;
};

// The register as stored, each document's fields in one line.
QStringList StoredDocuments()
{
    QStringList rows;
    for (db::Recordset rs = LocalDb.OpenRecordset(
             QStringLiteral("SELECT ID,NrInreg,DataInreg,EXPEDITOR,CONTINUT,OBSERVATII FROM Documente "
                            "ORDER BY ID"),
             db::dbOpenSnapshot);
         !rs.IsEOF(); rs.MoveNext()) {
        QStringList fields;
        for (int f = 0; f < 6; ++f) {
            const Variant v = rs(f).Value();
            fields << (v.isNull() ? QStringLiteral("Null") : CStr(v));
        }
        rows << fields.join(u'|');
    }
    return rows;
}

const QString kFirms = QStringLiteral("SC ");

// The register's numbers in the order its list shows them, with or without
// the search by sender.
QStringList RegisterNumbers(const QString& sender)
{
    QString sql = QStringLiteral("SELECT NrInreg FROM Documente ");
    if (!sender.isEmpty())
        sql += QStringLiteral("WHERE expeditor LIKE ") + db::JetLikeQuote(sender) + u' ';
    sql += QStringLiteral("ORDER BY DataInreg DESC,NrInreg DESC");
    QStringList numbers;
    for (db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot); !rs.IsEOF();
         rs.MoveNext())
        numbers << CStr(rs(0).Value());
    return numbers;
}

QStringList ListNumbers(ui::DataGrid* list)
{
    QStringList numbers;
    for (int r = 1; r < list->Rows(); ++r)
        numbers << list->TextMatrix(r, 2);
    return numbers;
}

// ---- A double-click made as the register's list reloads ----

// In "Registratura" the user searches the senders for "SC " with "Cauta" (or,
// the search shown, goes back to the whole register with the refresh button)
// and double-clicks the fourth document 15 to 40 ms after, before the new
// list is painted: another document stands there then. No editor opens,
// nothing is written, and the list shows what the search found, its first
// document the current one. A double-click on a row once the list has stood
// still opens that row's document.
struct ReloadCase {
    const char* name;
    bool search; // "Cauta", else the refresh button
    int afterMs;
};

class DoubleClickAsTheListReloads : public TimedRegistry,
                                    public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P(DoubleClickAsTheListReloads, OpensNothingAndTheNextDoubleClickOpensTheRowSeen)
{
    const ReloadCase& c = GetParam();
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    TypeInto(registry->txtCaut, kFirms);
    if (!c.search) Click(registry->cmdCaut);
    WaitForQuiet();
    const QStringList expected = RegisterNumbers(c.search ? kFirms : QString());
    ASSERT_GT(expected.size(), 10);
    ASSERT_NE(list->TextMatrix(4, 2), expected[3])
        << "the same document stands fourth after the reload";
    const QStringList documents = StoredDocuments();
    const int drops = test::XSession::bells();

    QToolButton* reload = c.search ? registry->cmdCaut : registry->cmdRefresh;
    Hand hand;
    hand.moveTo(reload, reload->rect().center())
        .still(Rows(list), ui::kReadingMs + 100)
        .click()
        .mark()
        .at(c.afterMs)
        .move(CellAt(list, 4, 2))
        .doubleClick();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    QTest::qWait(300);
    WaitForQuiet();

    EXPECT_EQ(Visible<documents::frmDateRegistratura>(), nullptr)
        << "an editor opened: " << Said(hand);
    EXPECT_EQ(ListNumbers(list), expected);
    EXPECT_EQ(list->Row(), 1) << "the press acted: " << Said(hand);
    EXPECT_GT(test::XSession::bells(), drops) << Said(hand);
    EXPECT_EQ(StoredDocuments(), documents);
    EXPECT_TRUE(boxes->shown().isEmpty());

    std::unique_ptr<Hand> next;
    ASSERT_TRUE(RunToTheDoubleClick(next, [&](Hand& h) {
        h.still(Rows(list), QApplication::doubleClickInterval() + 100).move(CellAt(list, 4, 2)).doubleClick();
    }));
    WaitUntil([] { return Visible<documents::frmDateRegistratura>() != nullptr; }, 10000);
    WaitForQuiet();
    auto* editor = Visible<documents::frmDateRegistratura>();
    ASSERT_NE(editor, nullptr) << Said(*next);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("txtDate_0"))->text(), expected[3]);
}

const ReloadCase kReloadCases[] = {
    {"Cauta_15ms", true, 15},    {"Cauta_25ms", true, 25},    {"Cauta_40ms", true, 40},
    {"Refresh_15ms", false, 15}, {"Refresh_25ms", false, 25}, {"Refresh_40ms", false, 40},
};

INSTANTIATE_TEST_SUITE_P(Registratura, DoubleClickAsTheListReloads,
                         ::testing::ValuesIn(kReloadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A double-click made in the last moments of a load ----

// In "Nomenclatoare" the user shows the tenants ("Locatari") and double-clicks
// the association row under the pointer just before the tenants replace the
// associations on the screen, timed from how long that load takes to show:
// neither the association's window nor a tenant's editor opens. A
// double-click on a tenant once the list has stood still opens that tenant's
// editor on its code.
struct LoadCase {
    const char* name;
    int beforeShownMs; // before the tenants were seen, the last time
};

class DoubleClickAsTheTenantsLoad : public TimedRegistry,
                                    public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(DoubleClickAsTheTenantsLoad, OpensNothingAndTheNextDoubleClickOpensTheTenant)
{
    const LoadCase& c = GetParam();
    Click(main->paneForm()->btnUtil[0]);
    auto* browser = Visible<masterdata::frmNomenclator>();
    ASSERT_NE(browser, nullptr);
    WaitForQuiet();
    ui::DataGrid* list = browser->msGrid;
    QWidget* associations = ToolButton(browser->ctToolBar1, 1);
    QWidget* tenants = ToolButton(browser->ctToolBar1, 4);
    ASSERT_NE(associations, nullptr);
    ASSERT_NE(tenants, nullptr);
    const int aimed = 3;
    const QPoint association = CellAt(list, aimed, 5);

    // A point of the list that the tenants paint otherwise than the
    // associations, near the row aimed at.
    const QRect rows = Rows(list);
    const QImage before = Shot(rows);
    Click(tenants);
    WaitForQuiet();
    WaitUntil([&] { return Shot(rows) != before; }, 10000);
    QTest::qWait(200);
    const QImage after = Shot(rows);
    const auto backToAssociations = [&] {
        Click(associations);
        WaitForQuiet();
        WaitUntil([&] { return Shot(rows) == before; }, 10000);
        ASSERT_EQ(Shot(rows), before) << "the associations came back otherwise";
    };
    ASSERT_NO_FATAL_FAILURE(backToAssociations());
    QPoint watched(-1, -1);
    const QPoint near = association - rows.topLeft();
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) &&
                (watched.x() < 0 ||
                 (QPoint(x, y) - near).manhattanLength() < (watched - near).manhattanLength()))
                watched = QPoint(x, y);
    ASSERT_GE(watched.x(), 0) << "the tenants look as the associations";
    watched += rows.topLeft();

    // How long the tenants take to show, as the user sees it: the shortest
    // of a few loads, so that the double-click still comes before they show
    // when a load goes quicker than the others.
    int shown = 0;
    for (int i = 0; i < 3; ++i) {
        Hand measure;
        measure.moveTo(tenants, tenants->rect().center())
            .still(rows, ui::kReadingMs + 100)
            .sample(watched)
            .click()
            .changed(watched);
        ASSERT_TRUE(measure.run());
        const int took = int(measure.step(QStringLiteral("changed")).at -
                             measure.step(QStringLiteral("click")).at);
        shown = i == 0 ? took : std::min(shown, took);
        WaitForQuiet();
        ASSERT_NO_FATAL_FAILURE(backToAssociations());
    }
    ASSERT_GT(shown, c.beforeShownMs) << "the tenants showed too soon to be raced";
    const long tenantsStored = Count(QStringLiteral("SELECT Count(*) FROM NomLoca"));
    const int drops = test::XSession::bells();

    Hand hand;
    hand.moveTo(tenants, tenants->rect().center())
        .still(rows, ui::kReadingMs + 100)
        .click()
        .mark()
        .at(shown - c.beforeShownMs)
        .move(association)
        .doubleClick();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    QTest::qWait(300);
    WaitForQuiet();

    SCOPED_TRACE("tenants shown " + std::to_string(shown) + " ms after the click; " + Said(hand));
    EXPECT_EQ(Visible<masterdata::frmDateNomLoca>(), nullptr);
    EXPECT_EQ(Visible<masterdata::frmAsoc>(), nullptr);
    EXPECT_GT(test::XSession::bells(), drops);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM NomLoca")), tenantsStored);

    const QString code = list->TextMatrix(aimed, 6);
    ASSERT_FALSE(code.isEmpty());
    std::unique_ptr<Hand> next;
    ASSERT_TRUE(RunToTheDoubleClick(next, [&](Hand& h) {
        h.still(rows, QApplication::doubleClickInterval() + 100).move(CellAt(list, aimed, 6)).doubleClick();
    }));
    WaitUntil([] { return Visible<masterdata::frmDateNomLoca>() != nullptr; }, 10000);
    WaitForQuiet();
    auto* editor = Visible<masterdata::frmDateNomLoca>();
    ASSERT_NE(editor, nullptr) << Said(*next);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("txtDate_8"))->text(), code);
}

const LoadCase kLoadCases[] = {{"40msBeforeShown", 40}, {"10msBeforeShown", 10}};

INSTANTIATE_TEST_SUITE_P(Nomenclatoare, DoubleClickAsTheTenantsLoad,
                         ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- "Sterge" after a click that was dropped ----

// In "Registratura" the user clicks a document 25 or 35 ms after "Cauta",
// before the search's list is painted, and "Sterge" some 120 ms later: the
// click goes, and "Sterge", made before the user could see that it went, goes
// with it. No question names a document and nothing is deleted. After a
// pause, a document clicked on the still list and "Sterge" ask about that
// document.
struct SearchClickCase {
    const char* name;
    int afterMs;
};

class DeleteAfterAClickAsTheListReloads : public TimedRegistry,
                                          public ::testing::WithParamInterface<SearchClickCase>
{
};

TEST_P(DeleteAfterAClickAsTheListReloads, AsksNothingAndTheNextDeleteAsksAboutTheRowSeen)
{
    const SearchClickCase& c = GetParam();
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    QWidget* sterge = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
    ASSERT_NE(sterge, nullptr);
    TypeInto(registry->txtCaut, kFirms);
    WaitForQuiet();
    const QStringList documents = StoredDocuments();
    const int aimed = 4;

    Hand hand;
    hand.moveTo(registry->cmdCaut, registry->cmdCaut->rect().center())
        .still(Rows(list), ui::kReadingMs + 100)
        .click()
        .mark()
        .at(c.afterMs)
        .move(CellAt(list, aimed, 2))
        .click()
        .at(c.afterMs + 120)
        .click(sterge);
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    QTest::qWait(300);
    WaitForQuiet();

    EXPECT_EQ(documentQuestions(), QStringList()) << Said(hand);
    EXPECT_EQ(StoredDocuments(), documents);
    EXPECT_EQ(ListNumbers(list), RegisterNumbers(kFirms));
    EXPECT_EQ(list->Row(), 1) << "the click acted: " << Said(hand);

    ASSERT_NO_FATAL_FAILURE(deleteAsksAboutTheRowClicked(registry, aimed));
    EXPECT_EQ(StoredDocuments(), documents);
}

const SearchClickCase kSearchClickCases[] = {{"25ms", 25}, {"35ms", 35}};

INSTANTIATE_TEST_SUITE_P(Registratura, DeleteAfterAClickAsTheListReloads,
                         ::testing::ValuesIn(kSearchClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- "Sterge" after a click made as a search starts beside ----

// "Registratura" beside "Majorari": the user searches the receipts of the
// association that has most (Enter in its code box) and, 15 to 40 ms into
// that search, clicks a document in the register and "Sterge" some 120 ms
// later. The search's wait window disables the register a moment after: a
// click made once it showed so goes, and "Sterge" with it; one made before
// chose the document the user saw. Either way no question names another
// document than the one clicked and nothing is deleted. Once all has stood
// still, a document clicked and "Sterge" ask about that document.
class DeleteAfterAClickAsASearchStartsBeside : public TimedRegistry,
                                               public ::testing::WithParamInterface<SearchClickCase>
{
};

TEST_P(DeleteAfterAClickAsASearchStartsBeside, AsksNothingAndTheNextDeleteAsksAboutTheRowSeen)
{
    const SearchClickCase& c = GetParam();
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    auto* penalties = OpenFromRibbon<collections::frmMajorari>(10021);
    ASSERT_NE(penalties, nullptr);
    ASSERT_NO_FATAL_FAILURE(SideBySide(main, registry, penalties));
    ui::DataGrid* list = registry->msGrid;
    QWidget* sterge = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
    ASSERT_NE(sterge, nullptr);

    // The association with the most penalty receipts.
    QHash<QString, int> perCustomer;
    for (db::Recordset rs = LocalDb.OpenRecordset(
             QStringLiteral(
                 "SELECT codpart FROM ChitanteMajorariAsoc GROUP BY codpart, data_doc, nr_doc"),
             db::dbOpenSnapshot);
         !rs.IsEOF(); rs.MoveNext())
        ++perCustomer[CStr(rs(0).Value())];
    QString code;
    for (auto it = perCustomer.cbegin(); it != perCustomer.cend(); ++it)
        if (code.isEmpty() || it.value() > perCustomer.value(code)) code = it.key();
    ASSERT_FALSE(code.isEmpty());
    TypeInto(penalties->txtNumar, code);
    WaitForQuiet();
    const QStringList documents = StoredDocuments();
    const int aimed = 4;
    const int current = list->Row();
    ASSERT_NE(current, aimed);
    const QString number = list->TextMatrix(aimed, 2);

    answerNextBox(QStringLiteral("Nu"));
    Hand hand;
    hand.still(Rows(list), ui::kReadingMs + 100)
        .key(QStringLiteral("Return"))
        .mark()
        .at(c.afterMs)
        .move(CellAt(list, aimed, 2))
        .click()
        .at(c.afterMs + 120)
        .click(sterge);
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    QTest::qWait(300);
    WaitForQuiet();

    for (const QString& asked : documentQuestions())
        EXPECT_TRUE(asked.contains(QStringLiteral("Documentul ") + number + QStringLiteral(" din ")))
            << "asked about another document: " << asked.toStdString() << " " << Said(hand);
    EXPECT_EQ(StoredDocuments(), documents);
    EXPECT_TRUE(list->Row() == current || list->Row() == aimed) << "another row chosen: " << Said(hand);
    if (list->Row() == current) EXPECT_EQ(documentQuestions(), QStringList()) << Said(hand);
    EXPECT_GT(penalties->msGridChitante->Rows(), 2) << "the receipts were not searched";

    ASSERT_NO_FATAL_FAILURE(deleteAsksAboutTheRowClicked(registry, aimed));
    EXPECT_EQ(StoredDocuments(), documents);
}

const SearchClickCase kBesideCases[] = {{"15ms", 15}, {"25ms", 25}, {"40ms", 40}};

INSTANTIATE_TEST_SUITE_P(RegistraturaBesideMajorari, DeleteAfterAClickAsASearchStartsBeside,
                         ::testing::ValuesIn(kBesideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A command made as a reload sets another record current ----

// The row a list highlights; 0 for none.
int Highlighted(ui::DataGrid* list)
{
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

// A row of a list chosen by a click once it stood still.
void Choose(ui::DataGrid* list, int row)
{
    Hand hand;
    hand.still(Rows(list), QApplication::doubleClickInterval() + 100).move(CellAt(list, row, 2)).click();
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    ASSERT_EQ(list->Row(), row);
}

// The refresh button clicked once the list stood still, and `command` 100 ms
// after the click; what the hand did, for a failure's message.
std::string RefreshThen(QWidget* refresh, ui::DataGrid* list, QWidget* command)
{
    Hand hand;
    hand.moveTo(refresh, refresh->rect().center())
        .still(Rows(list), ui::kReadingMs + 100)
        .click()
        .mark()
        .at(100)
        .click(command);
    EXPECT_TRUE(hand.run());
    WaitForQuiet();
    QTest::qWait(300);
    WaitForQuiet();
    return Said(hand);
}

// "Registratura": a document of the search's list chosen, the refresh button
// and "Sterge" 100 ms after it: the whole register comes with its first
// document current, which the user has not read. No question, nothing
// deleted, one beep. "Sterge" once the list stood still asks about the
// document highlighted.
TEST_F(TimedRegistry, DeleteJustAfterARefreshAsksNothingAndOnceTheListStoodAsksAboutTheRowHighlighted)
{
    auto* registry = OpenFromRibbon<documents::frmRegistratura>(70011);
    ASSERT_NE(registry, nullptr);
    ui::DataGrid* list = registry->msGrid;
    QWidget* sterge = ToolButton(registry->ctToolBar1, documents::frmRegistratura::btnSterge);
    ASSERT_NE(sterge, nullptr);
    TypeInto(registry->txtCaut, kFirms);
    Click(registry->cmdCaut);
    WaitForQuiet();
    ASSERT_NO_FATAL_FAILURE(Choose(list, 4));
    const QString chosen = list->TextMatrix(4, 2);
    const QStringList documents = StoredDocuments();
    const int drops = ui::InputDropsTold();

    const std::string said = RefreshThen(registry->cmdRefresh, list, sterge);
    EXPECT_EQ(documentQuestions(), QStringList()) << said;
    EXPECT_EQ(StoredDocuments(), documents);
    EXPECT_EQ(ui::InputDropsTold(), drops + 1) << said;
    ASSERT_NE(list->TextMatrix(list->Row(), 2), chosen) << "the refresh kept the document chosen";
    ASSERT_EQ(Highlighted(list), list->Row());

    const QString shown = list->TextMatrix(list->Row(), 2);
    answerNextBox(QStringLiteral("Nu"));
    Hand next;
    next.still(Rows(list), ui::kReadingMs + 100).click(sterge);
    ASSERT_TRUE(next.run());
    WaitUntil([&] { return answered(); }, 15000);
    WaitForQuiet();
    ASSERT_EQ(documentQuestions().size(), 1) << Said(next);
    EXPECT_TRUE(documentQuestions().first().contains(QStringLiteral("Documentul ") + shown + QStringLiteral(" din ")))
        << documentQuestions().first().toStdString();
    EXPECT_EQ(StoredDocuments(), documents);
}

// "Registru debransari": a request chosen, the refresh button and "Modifica"
// 100 ms after it: no editor opens on the first request the refresh made
// current. "Modifica" once the list stood still opens the request highlighted.
TEST_F(TimedRegistry, ModifyJustAfterARefreshOpensNothingAndOnceTheListStoodOpensTheRowHighlighted)
{
    auto* requests = OpenFromRibbon<disconnections::frmDebransari>(30042);
    ASSERT_NE(requests, nullptr);
    WaitForQuiet();
    ui::DataGrid* list = requests->msGrid;
    QWidget* modifica = ToolButton(requests->ctToolBar1, 2);
    ASSERT_NE(modifica, nullptr);
    ASSERT_GT(list->Rows(), 6);
    ASSERT_NO_FATAL_FAILURE(Choose(list, 4));
    const QString chosen = list->TextMatrix(4, 2);
    const long stored = Count(QStringLiteral("SELECT Count(*) FROM CereriDebransare"));
    const int drops = ui::InputDropsTold();

    const std::string said = RefreshThen(requests->cmdRefresh, list, modifica);
    EXPECT_EQ(Visible<disconnections::frmDateDebransari>(), nullptr) << "an editor opened: " << said;
    EXPECT_EQ(ui::InputDropsTold(), drops + 1) << said;
    EXPECT_TRUE(boxes->shown().isEmpty());
    ASSERT_NE(list->TextMatrix(list->Row(), 2), chosen) << "the refresh kept the request chosen";
    ASSERT_EQ(Highlighted(list), list->Row());

    const QString shown = list->TextMatrix(list->Row(), 2);
    Hand next;
    next.still(Rows(list), ui::kReadingMs + 100).click(modifica);
    ASSERT_TRUE(next.run());
    WaitUntil([] { return Visible<disconnections::frmDateDebransari>() != nullptr; }, 10000);
    WaitForQuiet();
    auto* editor = Visible<disconnections::frmDateDebransari>();
    ASSERT_NE(editor, nullptr) << Said(next);
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("txtDate_0"))->text(), shown);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM CereriDebransare")), stored);
}

// "Avarii": a breakdown chosen, "Filtreaza", and "Sterge" or "Modifica" 35
// to 203 ms after the list showed its first breakdown current: the command
// goes, told with one beep; no question, no editor, nothing deleted.
struct CommandCase {
    const char* name;
    int button; // on the window's tool bar
    int afterMs;
};

class CommandAsTheBreakdownsAreFiltered : public TimedRegistry, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(CommandAsTheBreakdownsAreFiltered, GoesAndChangesNothing)
{
    const CommandCase& c = GetParam();
    auto* breakdowns = OpenFromRibbon<technical::frmAvarii>(30014);
    ASSERT_NE(breakdowns, nullptr);
    ui::DataGrid* list = breakdowns->msGrid;
    Click(breakdowns->cmdPrelucrare);
    WaitForQuiet();
    ASSERT_GT(list->Rows(), 5);
    QWidget* command = ToolButton(breakdowns->ctToolBar1, c.button);
    ASSERT_NE(command, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(list, 3));
    const long stored = Count(QStringLiteral("SELECT Count(*) FROM avarii"));
    const int drops = ui::InputDropsTold();
    // The first row's highlight coming shows the list changed: seen in a
    // column shown whose cells merge with none.
    int col = list->FixedCols();
    while (col < list->Cols() && (list->ColHidden(col) || list->MergeCol(col))) ++col;
    ASSERT_LT(col, list->Cols());
    const QPoint first = CellAt(list, 1, col);
    ASSERT_TRUE(Rows(list).contains(first));

    Hand hand;
    hand.moveTo(breakdowns->cmdPrelucrare, breakdowns->cmdPrelucrare->rect().center())
        .still(Rows(list), ui::kReadingMs + 100)
        .sample(first)
        .click()
        .changed(first)
        .mark()
        .at(c.afterMs)
        .click(command);
    ASSERT_TRUE(hand.run());
    WaitForQuiet();
    QTest::qWait(300);
    WaitForQuiet();

    EXPECT_TRUE(boxes->shown().isEmpty()) << Said(hand);
    EXPECT_EQ(Visible<technical::frmDateAvarii>(), nullptr) << "an editor opened: " << Said(hand);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM avarii")), stored);
    EXPECT_EQ(ui::InputDropsTold(), drops + 1) << Said(hand);
    EXPECT_EQ(list->Row(), 1);
}

const CommandCase kCommandCases[] = {
    {"Sterge_35ms", technical::frmAvarii::btnSterge, 35},
    {"Sterge_203ms", technical::frmAvarii::btnSterge, 203},
    {"Modifica_35ms", technical::frmAvarii::btnModifica, 35},
    {"Modifica_203ms", technical::frmAvarii::btnModifica, 203},
};

INSTANTIATE_TEST_SUITE_P(Avarii, CommandAsTheBreakdownsAreFiltered, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kalvor::test
