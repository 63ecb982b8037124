// Command enabling and dispatch: rights, server gates, the program's own
// commands, and that a command a user may not use cannot be reached.
#include "app/frmAbout.h"
#include "app/modIni.h"
#include "app/ribbonCommands.h"
#include "app/themes.h"
#include "platform/sys/msgbox.h"
#include "tests/app/ribbonfixture.h"

#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvor;

namespace {

struct Probe : ui::KalvorForm {
    Probe() : KalvorForm(6000, 4000) { setObjectName("Probe"); }
};

// Every module form stands in as Probe while the guard lives.
struct ProbeForms {
    // Each command's id with the factory it had before. An id may be listed only once: the second
    // entry would save Probe itself, and the destructor, going forward, would put it back last.
    std::vector<std::pair<int, FormFactory>> saved;
    explicit ProbeForms(std::initializer_list<int> ids)
    {
        for (int id : ids) saved.emplace_back(id, SetCommandForm(id, &FormOf<Probe>));
    }
    ~ProbeForms()
    {
        for (auto& [id, f] : saved) SetCommandForm(id, f);
    }
};

const Variant Yes(true), No(false);

// The rule for one command, its form taken as built.
std::optional<bool> Rule(int id, const std::map<int, Variant>& rights, OnlineFlags online)
{
    // A copy is changed, so the shared table stays as it is. Giving it a form leaves only rights
    // and servers to decide the result. The id must be in the table, because the pointer is
    // followed at once.
    CommandEntry e = *FindCommand(id);
    if (e.action == CommandAction::OpenForm) e.form = &FormOf<Probe>;
    test::FakeRights r{rights};
    return CommandEnabled(e, r.lookup(), online);
}

std::map<int, Variant> EveryRight()
{
    std::map<int, Variant> m;
    for (int n = 1; n <= 25; ++n) m[n] = Yes;
    return m;
}

int Opened(ui::MdiHost& host, const QString& name)
{
    // Each comparison adds 0 or 1. A form that was only brought forward is still one child and
    // counts once.
    int n = 0;
    for (QWidget* f : host.childForms()) n += f->objectName() == name;
    return n;
}

} // namespace

TEST(CommandEnabling, RightsAndServers)
{
    const OnlineFlags both{true, true}, noSql{false, true}, noDbf{true, false};
    // Right 3 is present with No and others are missing altogether; the two must come out the
    // same.
    const std::map<int, Variant> some{{1, Yes}, {12, Yes}, {3, No}};
    // An empty optional means the rule gives no verdict, which is not the same as false.
    const std::optional<bool> keep;
    const struct {
        const char* what;
        std::map<int, Variant> rights;
        OnlineFlags online;
        int id;
        std::optional<bool> enabled;
    } cases[] = {
        {"held right", some, both, 10011, true},
        {"right not in the row", some, both, 10034, false},
        {"right No", some, both, 20011, false},
        {"admin right, no server", some, noSql, 80021, true},
        {"no right", some, both, 30034, false},
        {"no right to check", some, both, 30011, keep},
        {"disabled for the run", EveryRight(), both, 20023, keep},
        {"does nothing, enabled", some, both, 80011, keep},
        {"created disabled, follows M3", {{3, Yes}}, both, 20022, true},
        {"opens nothing, follows M18", {{18, Yes}}, both, 30031, true},
        {"user with no rights", {}, both, 10011, false},
        {"user with no rights, admin", {}, both, 80022, false},
        {"SQL down", EveryRight(), noSql, 10034, false},
        {"SQL down, M1 on SQL", EveryRight(), noSql, 10042, false},
        {"SQL down, DBF command", EveryRight(), noSql, 10011, true},
        {"SQL down, ping", EveryRight(), noSql, 30034, true},
        {"SQL down, opens nothing", EveryRight(), noSql, 30031, false},
        {"DBF down, M1 on SQL", EveryRight(), noDbf, 10043, true},
        {"DBF down, SQL command", EveryRight(), noDbf, 20011, true},
    };
    // With every right held and SQL down, 10042 gives false, while 10011 gives true because it
    // depends on the DBF server.
    for (const auto& c : cases) EXPECT_EQ(Rule(c.id, c.rights, c.online), c.enabled) << c.what;

    // The ids are gathered from the table itself, so a command that gains or loses this gate shows
    // up in the comparison as well as in the rule.
    QList<int> dbf;
    for (const CommandEntry& e : CommandTable())
        if (e.server == ServerGate::Dbf) {
            dbf << e.id;
            EXPECT_EQ(Rule(e.id, EveryRight(), noDbf), false) << e.id;
        }
    EXPECT_EQ(dbf, QList<int>({10011, 10012, 10013, 10014, 10021, 10022, 10023, 10024, 10025, 10026, 10031,
                               10032, 10033, 10035, 10044, 10046}));
}

TEST(CommandEnabling, OnlyATrueValueIsARight)
{
    const struct {
        Variant value;
        bool right;
    } cases[] = {
        {Yes, true}, {No, false}, {Variant(-1), true}, {Variant(0), false},
        {Variant::Null(), false}, {Variant(), false}, {Variant("Da"), false},
    };
    // Command 80021 follows right 12 and both servers are up, so the value of the right alone
    // decides. VB's True is -1, which is why that number counts; the text "Da" does not.
    for (const auto& c : cases) {
        EXPECT_EQ(HasRight(c.value), c.right) << int(c.value.type());
        EXPECT_EQ(Rule(80021, {{12, c.value}}, {true, true}), c.right);
    }
    // No look-up at all (nobody logged in yet) is no right either.
    EXPECT_EQ(CommandEnabled(*FindCommand(80021), RightsLookup(), {true, true}), false);
    // A form that is not built yet keeps its command disabled whatever the rights.
    ASSERT_EQ(FindCommand(10011)->form, nullptr);
    test::FakeRights all{EveryRight()};
    // The table's own entry is passed here, because Rule() would fill in a form.
    EXPECT_EQ(CommandEnabled(*FindCommand(10011), all.lookup(), {true, true}), false);
}

TEST(CommandDispatch, ARightReadAsNullStopsTheRibbonAndTheKeys)
{
    // Without a form the command would stay disabled whatever the rights, and the zero counts
    // below would prove nothing. Declared first, the guard outlives the window.
    ProbeForms probe({10011});
    test::RibbonWindow w;
    // The key gives a second way to the same command, one that does not pass through the button.
    w.ribbon->addKeyBinding(QKeySequence(Qt::CTRL | Qt::Key_K), 10011);
    w.host.show();
    QApplication::setActiveWindow(&w.host);
    // Shortcuts work only in the active window, so the key presses have to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.host));
    ui::RibbonControl* receipts = w.control(10011);

    // Enabled when the ribbon last looked, gone by the time of the click.
    w.rights.values = {{1, Yes}};
    w.ribbon->refresh();
    ASSERT_TRUE(receipts->isEnabled());
    // The ribbon is not refreshed after this change, so the button still looks enabled. The click
    // has to ask the rule again, and it also corrects the button.
    w.rights.values = {{1, Variant::Null()}};
    receipts->trigger();
    EXPECT_FALSE(receipts->isEnabled());
    QTest::keyClick(&w.host, Qt::Key_K, Qt::ControlModifier);
    w.rights.values.clear(); // the user's row is gone
    QTest::keyClick(&w.host, Qt::Key_K, Qt::ControlModifier);
    // An empty look-up is the state before anybody has logged in.
    w.commands->setRightsLookup({});
    QTest::keyClick(&w.host, Qt::Key_K, Qt::ControlModifier);
    // Nor does a direct request get past the rule.
    w.commands->ExecuteRibbonCommand(receipts);
    EXPECT_EQ(Opened(w.host, "Probe"), 0);

    // The billing server offline: no right helps.
    w.commands->setRightsLookup(w.rights.lookup());
    w.rights.values = {{1, Yes}};
    // The second flag is the DBF server, which 10011 depends on; the right is held again, so only
    // the server can stop it.
    w.commands->setOnlineFlags({true, false});
    QTest::keyClick(&w.host, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(Opened(w.host, "Probe"), 0);

    w.commands->setOnlineFlags({true, true});
    QTest::keyClick(&w.host, Qt::Key_K, Qt::ControlModifier);
    receipts->trigger();
    // This also shows that the key and the button do work, so the zeros above came from the rule.
    EXPECT_EQ(Opened(w.host, "Probe"), 1); // the one instance, twice
}

TEST(CommandDispatch, F1AndCtrlA)
{
    test::RibbonWindow w;
    w.host.show();
    QApplication::setActiveWindow(&w.host);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.host));
    QTest::keyClick(&w.host, Qt::Key_F1);
    EXPECT_EQ(w.helps, 1);
    w.control(40001)->trigger();
    EXPECT_EQ(w.helps, 2);

    QTest::keyClick(&w.host, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Opened(w.host, "frmAbout"), 1);
    w.control(40021)->trigger(); // quick-access "Despre"
    w.control(4002)->trigger();  // application menu
    // The key, the quick-access button and the menu all lead to the one About window.
    EXPECT_EQ(Opened(w.host, "frmAbout"), 1);
}

TEST(CommandDispatch, MinimiseAndExpandWriteTheOption)
{
    test::RibbonWindow w;
    // The refresh settles which of the two commands is visible; after each click they change
    // places without another call.
    w.ribbon->refresh();
    EXPECT_TRUE(w.control(300)->isVisible());
    EXPECT_FALSE(w.control(301)->isVisible());

    w.control(300)->trigger();
    EXPECT_TRUE(w.ribbon->isMinimized());
    // The option is read back from the file straight after the click, so it is not left to be
    // saved on exit.
    EXPECT_EQ(ReadIniValue("Optiuni", "RibonMinimizat"), "Da");
    EXPECT_FALSE(w.control(300)->isVisible());
    EXPECT_TRUE(w.control(301)->isVisible());

    w.control(301)->trigger();
    EXPECT_FALSE(w.ribbon->isMinimized());
    EXPECT_EQ(ReadIniValue("Optiuni", "RibonMinimizat"), "Nu");
    EXPECT_TRUE(w.control(300)->isVisible());
    EXPECT_FALSE(w.control(301)->isVisible());
}

TEST(CommandDispatch, ThemesCarryOneCheckMark)
{
    test::RibbonWindow w;
    ASSERT_EQ(w.ribbon->action(2894)->caption, "Windows 7 Scenic");
    EXPECT_EQ(w.ribbon->action(2894)->category, "Themes");
    EXPECT_TRUE(w.ribbon->action(2896)->checked); // the start theme

    w.ribbon->executeCommand(2894);
    // Two changes in a row: the mark has to leave both the start theme and the theme chosen in
    // between.
    w.ribbon->executeCommand(2890);
    for (int id : {2890, 2894, 2896}) {
        EXPECT_EQ(w.ribbon->action(id)->checked, id == 2890) << id;
        EXPECT_EQ(w.control(id)->isChecked(), id == 2890) << id;
    }
    const Theme& office2007 = *FindTheme(2890);
    EXPECT_EQ(w.host.styleSheet(), ThemeStyleSheet(office2007));
    EXPECT_TRUE(w.host.styleSheet().contains("Office 2007 Blue"));
    EXPECT_EQ(w.pane->themeColor(), office2007.color);
    // Were the two colours equal, the check of the pane's colour would pass even if the pane had
    // never changed.
    EXPECT_NE(office2007.color, FindTheme(2896)->color);
}

// The web site says in a box what the desktop could not do: an address that
// is missing or that no program opens. Nothing is said when the desktop takes
// it. (Help goes through the help class, which has its own warnings.)
TEST(CommandDispatch, SiteSaysWhatCannotBeOpened)
{
    struct Case {
        const char* what;
        int command;
        bool helpFile;
        const char* url;
        bool desktopOpens;
        // A null title marks the rows where no box may appear.
        const char* title; // of the box, none when nothing is said
        QString text;      // "<help>" stands for the help file's path
    } cases[] = {
        {"site opened", 40022, false, "http://www.kalvor.ro", true, nullptr, ""},
        {"site not opened", 40023, false, "http://www.kalvor.ro", false, "Site",
         "Pagina nu poate fi deschisa:\nhttp://www.kalvor.ro"},
        {"no address", 40022, false, "", true, "Site",
         "Adresa site-ului lipseste din Optiuni.ini (sectiunea Versiune, cheia URL)."},
    };
    for (const auto& c : cases) {
        test::RibbonWindow w;
        // An empty handler takes the place of the one the fixture counts help requests with.
        w.commands->setHelpHandler({}); // the program's own
        // In the row with no address the desktop would accept anything, so the box there can come
        // only from the missing address.
        w.desktopOpens = c.desktopOpens;
        const QString help = w.file("Ajutor.chm");
        if (c.helpFile) w.write("Ajutor.chm", "ITSF");
        // The window exists before the address is written, so the command has to read it when it
        // runs and not keep an earlier one.
        WriteIniValue("Versiune", "URL", c.url);
        // A new recorder for each row starts its list empty, so the counts below belong to one
        // command.
        MessageRecorder rec;
        w.ribbon->executeCommand(c.command);
        if (!c.title) {
            EXPECT_TRUE(rec.boxes().isEmpty()) << c.what;
            ASSERT_EQ(w.opened.size(), 1) << c.what;
            EXPECT_EQ(w.opened[0], c.helpFile ? QUrl::fromLocalFile(help) : QUrl(c.url)) << c.what;
            // The checks after this are about the box, and there is none to read in a silent row.
            continue;
        }
        ASSERT_EQ(rec.boxes().size(), 1) << c.what;
        EXPECT_EQ(rec.boxes()[0].title, c.title) << c.what;
        EXPECT_EQ(rec.boxes()[0].text, QString(c.text).replace("<help>", help)) << c.what;
        EXPECT_EQ(rec.boxes()[0].icon(), int(vbExclamation)) << c.what;
    }
}

TEST(CommandDispatch, SiteExitAndUnassignedCommands)
{
    test::RibbonWindow w;
    MessageRecorder rec;
    w.control(40022)->trigger();
    w.control(40023)->trigger();
    EXPECT_EQ(w.opened, QList<QUrl>({QUrl("http://www.kalvor.ro"), QUrl("http://www.kalvor.ro")}));

    w.control(4001)->trigger();
    w.control(400111)->trigger();
    // The fixture only counts the requests to leave, so the test can go on after them.
    EXPECT_EQ(w.exits, 2);

    // These two are known commands that do nothing, unlike the two below, which nobody handles and
    // which are therefore reported.
    w.ribbon->executeCommand(9604);
    w.control(80011)->trigger();
    EXPECT_TRUE(rec.boxes().isEmpty());

    w.commands->ExecuteRibbonCommand(w.control(40012));
    w.ribbon->executeCommand(12345);
    ASSERT_EQ(rec.boxes().size(), 2);
    EXPECT_EQ(rec.boxes()[0].title, "BUTON APASAT");
    EXPECT_EQ(rec.boxes()[0].text, "40012 -Incarcari date - apasat");
    EXPECT_EQ(rec.boxes()[0].style, vbOKOnly);
    // The text is the id, " -", the caption and " - apasat". For 12345 the caption is empty, so
    // the two dashes stand with just a space between them.
    EXPECT_EQ(rec.boxes()[1].text, "12345 - - apasat");
}
