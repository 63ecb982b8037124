// A fast user's walk over "Avarii", the breakdowns' list, and the same acts
// in a list window of plain Qt beside it: wheel turns, a row chosen, Page
// Down, the scroll bar dragged, radios and the fields they enable, the year
// combo, a calendar, a load, the delete question answered, the window closed,
// 100-300 ms apart. Each act is compared by what it did to the control it
// was aimed at: nothing plain Qt keeps is lost, but an act made less than a
// reading time after a change the program made on its own, and each such
// loss is told by the X server's bell.
#include "technical/frmAvarii.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h" // the form hands out its data controls
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "tests/screens/actsseen.h"
#include "tests/screens/timedwalk.h"

#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>

namespace kalvor::test {
namespace {

// Where the window's controls stand on the screen, on either side.
struct Places {
    QRect rows;
    int rowHeight = 0;
    QRect thumb;
    QRect radio[3];
    QRect year;
    QRect start;
    QRect filter;
    QRect remove;
    QRect window;
    // How the calendar of the date field opens: a key the field takes, or,
    // with none, a click on its arrow.
    QString calendarKey;
    // The key that closes the window: the program's forms close on Escape,
    // a plain window through the window manager.
    QString closeKey = QStringLiteral("alt+F4");

    QPoint row(int slot) const { return {rows.left() + rows.width() / 3, rows.top() + rowHeight * slot + rowHeight / 2}; }
    // Where a box over the window comes.
    QRect boxArea() const { return QRect(window.center() - QPoint(120, 60), QSize(240, 120)); }
};

// One act of the walk: what the user aims at (the field whose change tells
// that the act did something) and whether it comes less than a reading time
// after a change of the program's own.
struct Act {
    const char* name;
    const char* aims;
    bool soonAfterTheProgram = false;
};

const Act kActs[] = {
    {"the scroll bar dragged", "scroll"},
    {"wheel", "scroll"},
    {"a row", "row"},
    {"Page Down", "row"},
    {"another row", "row"},
    {"Numai anul", "radio"},
    {"a year from the combo", "year"},
    {"Perioada", "radio"},
    {"a day from the calendar", "date"},
    {"Numai anul again", "radio"},
    {"Filtreaza", nullptr},
    {"a row of the new list, read", "row"},
    {"Sterge", "box"},
    {"the question answered", "box"},
    {"a row the box covered", "row"},
    {"another year", "year"},
    {"Filtreaza again", nullptr},
    {"a row 120 ms after the list came", "row", true},
    {"another row, once the list could be read", "row"},
    {"the window closed", "window"},
};

// The walk as the hand plays it: each act begins with a sync, whose time
// tells when the act was made.
void Walk(Hand& h, const Places& p)
{
    const auto act = [&h](QPoint at) { h.move(at).sleep(20).sync(); };
    h.still(p.rows, ui::kReadingMs + 50);
    act(p.thumb.center());
    h.down();
    for (int i = 1; i <= 4; ++i) h.sleep(15).move(p.thumb.center() + QPoint(0, 10 * i));
    h.up();
    h.sleep(200);
    act(p.row(3));
    h.click(5).sleep(120).click(5).sleep(120).click(5);
    h.sleep(150);
    act(p.row(3));
    h.click();
    h.sleep(150).sync().key(QStringLiteral("Next"));
    h.sleep(150);
    act(p.row(5));
    h.click();
    h.sleep(200);
    act(p.radio[1].center());
    h.click();
    h.sleep(150);
    // The last year: the program's list is long in it, as the walk needs.
    act(p.year.center());
    h.click().sleep(150).key(QStringLiteral("End")).sleep(120).key(QStringLiteral("Return"));
    h.sleep(200);
    act(p.radio[2].center());
    h.click();
    h.sleep(150);
    act(p.start.center());
    h.click().sleep(120);
    if (p.calendarKey.isEmpty())
        h.move(QPoint(p.start.right() - 6, p.start.center().y())).click();
    else
        h.key(p.calendarKey);
    h.sleep(200).key(QStringLiteral("Right")).sleep(120);
    h.key(QStringLiteral("Return"));
    h.sleep(200);
    act(p.radio[1].center());
    h.click();
    h.sleep(150);
    act(p.filter.center());
    h.sampleArea(p.rows).click().changedArea(p.rows, 3000, true).at(300);
    act(p.row(2));
    h.click();
    h.sleep(200);
    act(p.remove.center());
    h.sampleArea(p.boxArea()).click().changedArea(p.boxArea(), 3000, true).at(300);
    h.sync().key(QStringLiteral("Escape"));
    h.sleep(150);
    act(p.row(4));
    h.click();
    h.sleep(200);
    act(p.year.center());
    h.click().sleep(150).key(QStringLiteral("Up")).sleep(120).key(QStringLiteral("Return"));
    h.sleep(300);
    act(p.filter.center());
    h.sampleArea(p.rows).click().move(p.row(1)).changedArea(p.rows, 3000, true).at(120);
    h.sync().click();
    h.sleep(280);
    act(p.row(2));
    h.click();
    h.sleep(200).sync().key(p.closeKey);
    h.sleep(500);
}

// What each act did to the control it aimed at: the last value its field
// took between the act and the next, or nothing.
QStringList Did(const Hand& hand, const QList<ActsSeen::Change>& changes)
{
    QList<double> starts;
    for (const Hand::Step& s : hand.steps())
        if (s.name == QLatin1String("sync")) starts << s.at;
    QStringList did;
    for (qsizetype i = 0; i < qsizetype(std::size(kActs)); ++i) {
        if (i >= starts.size()) {
            did << QStringLiteral("(not made)");
            continue;
        }
        const double from = starts[i];
        const double to = i + 1 < starts.size() ? starts[i + 1] : from + 1e9;
        QString value;
        bool changed = false;
        for (const ActsSeen::Change& c : changes)
            if (kActs[i].aims && c.field == QLatin1String(kActs[i].aims) && c.at >= from && c.at < to) {
                value = c.value;
                changed = true;
            }
        did << (!kActs[i].aims ? QStringLiteral("-") : changed ? value : QStringLiteral("(nothing)"));
    }
    return did;
}

// The hand's acts and the changes seen, in order, for a failure's message.
std::string Told(const Hand& hand, const QList<ActsSeen::Change>& changes)
{
    QStringList lines;
    for (const Hand::Step& s : hand.steps())
        if (s.name == QLatin1String("sync")) lines << QStringLiteral("%1 act").arg(s.at, 0, 'f', 0);
    for (const ActsSeen::Change& c : changes)
        lines << QStringLiteral("%1 %2 %3").arg(c.at, 0, 'f', 0, QChar()).arg(c.field, c.value);
    lines.sort();
    return lines.join(u'\n').toStdString();
}

// Whether two values of a field tell the same doing: rows and scroll
// positions differ between the windows, the rest is the same.
bool Same(const char* field, const QString& program, const QString& plain)
{
    if (program == QLatin1String("(nothing)") || plain == QLatin1String("(nothing)")) return program == plain;
    const QString f = QLatin1String(field);
    return f == QLatin1String("row") || f == QLatin1String("scroll") || f == QLatin1String("year") ||
           f == QLatin1String("date") || program == plain;
}

class FastUserWalk : public TimedWalk
{
protected:
    void SetUp() override
    {
        // The walk answers a delete question: it starts on the demo as built.
        StartOnTheDemoAsBuilt();
        TimedWalk::SetUp();
    }
};

// The plain window beside the program: it tells where its controls stand,
// then each change they show.
class PlainWindow
{
public:
    explicit PlainWindow(const QStringList& rows)
    {
        m_process.start(QStringLiteral(KALVOR_PLAINWINDOW_PATH), rows);
        WaitUntil([this] { return read(), m_ready || m_process.state() == QProcess::NotRunning; }, 20000);
    }
    ~PlainWindow()
    {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_ready; }
    Places places() const { return m_places; }
    QList<ActsSeen::Change> changes() { return read(), m_changes; }
    bool closed() { return read(), m_closed; }

private:
    void read()
    {
        m_out += m_process.readAllStandardOutput();
        for (qsizetype nl; (nl = m_out.indexOf('\n')) >= 0; m_out.remove(0, nl + 1)) {
            const QList<QByteArray> w = m_out.left(nl).split(' ');
            const auto rect = [&w] { return QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt()); };
            if (w[0] == "ready") m_ready = true;
            if (w[0] == "closed") m_closed = true;
            if (w[0] == "rowheight" && w.size() == 2) m_places.rowHeight = w[1].toInt();
            if (w[0] == "fx" && w.size() >= 3)
                m_changes.append({w[1].toDouble(), QString::fromLatin1(w[2]),
                                  QString::fromUtf8(w.mid(3).join(' '))});
            if (w[0] != "at" || w.size() != 6) continue;
            const QByteArray& n = w[1];
            QRect* r = n == "rows"     ? &m_places.rows
                       : n == "thumb"  ? &m_places.thumb
                       : n == "radio0" ? &m_places.radio[0]
                       : n == "radio1" ? &m_places.radio[1]
                       : n == "radio2" ? &m_places.radio[2]
                       : n == "year"   ? &m_places.year
                       : n == "start"  ? &m_places.start
                       : n == "filter" ? &m_places.filter
                       : n == "delete" ? &m_places.remove
                       : n == "window" ? &m_places.window
                                       : nullptr;
            if (r) *r = rect();
        }
    }

    QProcess m_process;
    QByteArray m_out;
    bool m_ready = false;
    bool m_closed = false;
    Places m_places;
    QList<ActsSeen::Change> m_changes;
};

TEST_F(FastUserWalk, LosesNothingPlainQtKeepsButWhatCameTooSoonAfterTheProgramsOwnChangeAndTellsEach)
{
    auto* f = OpenFromRibbon<technical::frmAvarii>(30014);
    ASSERT_NE(f, nullptr);
    const QPointer<technical::frmAvarii> form(f);
    ui::DataGrid* list = f->msGrid;
    const int rows = list->model()->rowCount();
    ASSERT_GT(rows, 60) << "the walk needs a list longer than a few pages";
    const long before = Count(QStringLiteral("SELECT COUNT(*) FROM Avarii"));

    Places program;
    program.rows = QRect(Global(list->viewport(), QPoint()), list->viewport()->size());
    program.rowHeight = list->rowHeight(0);
    program.thumb = ThumbOf(list->verticalScrollBar());
    for (int i = 0; i < 3; ++i) program.radio[i] = QRect(Global(f->optPerioada[size_t(i)], QPoint()), f->optPerioada[size_t(i)]->size());
    const auto place = [](QWidget* w) { return QRect(Global(w, QPoint()), w->size()); };
    program.year = place(f->cmbAnProductie);
    program.start = place(f->cmbStart);
    program.filter = place(f->cmdPrelucrare);
    program.remove = place(ToolButton(f->ctToolBar1, technical::frmAvarii::btnSterge));
    program.window = main->frameGeometry();
    program.calendarKey = QStringLiteral("alt+Down");
    program.closeKey = QStringLiteral("Escape");

    const ActsSeen programSeen([&] {
        QMap<QString, QString> now;
        if (!form || !form->isVisible()) {
            now[QStringLiteral("window")] = QStringLiteral("closed");
            return now;
        }
        now[QStringLiteral("window")] = QStringLiteral("open");
        now[QStringLiteral("row")] = QString::number(list->currentIndex().row());
        now[QStringLiteral("scroll")] = QString::number(list->verticalScrollBar()->value());
        for (int i = 0; i < 3; ++i)
            if (form->optPerioada[size_t(i)]->isChecked()) now[QStringLiteral("radio")] = QString::number(i);
        now[QStringLiteral("year")] = form->cmbAnProductie->isEnabled() ? form->cmbAnProductie->currentText() : QString();
        now[QStringLiteral("date")] = form->cmbStart->isEnabled() ? form->cmbStart->text() : QString();
        now[QStringLiteral("box")] = boxes->open() ? QStringLiteral("open") : QStringLiteral("none");
        return now;
    });
    const int bellsBefore = XSession::bells();
    Hand programHand;
    Walk(programHand, program);
    programHand.start();
    ASSERT_TRUE(programHand.finish(60000)) << Told(programHand, programSeen.changes());
    WaitForQuiet();
    const int bells = XSession::bells() - bellsBefore;
    const QStringList programDid = Did(programHand, programSeen.changes());

    // The same acts in plain Qt, its list as long as the program's was.
    PlainWindow plain({QString::number(rows), QString::number(rows / 3), QString::number(rows / 5)});
    ASSERT_TRUE(plain.ready()) << "the plain window did not start";
    Hand plainHand;
    Walk(plainHand, plain.places());
    ASSERT_TRUE(plainHand.run());
    WaitUntil([&] { return plain.closed(); }, 5000);
    const QStringList plainDid = Did(plainHand, plain.changes());

    int lost = 0;
    for (qsizetype i = 0; i < qsizetype(std::size(kActs)); ++i) {
        const Act& a = kActs[i];
        if (!a.aims) continue;
        SCOPED_TRACE(a.name);
        EXPECT_NE(plainDid[i], QStringLiteral("(nothing)")) << "plain Qt did nothing: the walk missed its aim";
        if (Same(a.aims, programDid[i], plainDid[i])) continue;
        if (programDid[i] == QLatin1String("(nothing)") && a.soonAfterTheProgram) {
            ++lost;
            continue;
        }
        ADD_FAILURE() << "the program did " << programDid[i].toStdString() << ", plain Qt "
                      << plainDid[i].toStdString();
    }
    EXPECT_EQ(bells, lost) << "each loss told once, and nothing else";
    if (HasFailure())
        std::fprintf(stderr, "The program:\n%s\nPlain Qt:\n%s\n", Told(programHand, programSeen.changes()).c_str(),
                     Told(plainHand, plain.changes()).c_str());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Avarii")), before) << "the question answered No deleted";
    EXPECT_TRUE(boxes->shown().size() == 1) << "one question, for Sterge";
}

} // namespace
} // namespace kalvor::test
