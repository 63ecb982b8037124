// The main window's ribbon as built: tabs, groups, commands and their texts,
// the application menu, the tab row, the quick-access bar, the key bindings
// and the state each command is built in.
#include "app/ribbonCommands.h"
#include "tests/app/ribbonfixture.h"

#include <QKeySequence>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalvor;

namespace {
// Keeps the order of the list, so a comparison on the result checks the order of the controls as
// well as which ones are there. Controls nested inside a pop-up are not followed: the pop-up adds
// just its own id.
QList<int> Ids(const QList<ui::RibbonControl*>& controls)
{
    QList<int> out;
    for (auto* c : controls) out << c->id();
    return out;
}
} // namespace

TEST(RibbonLayout, TabsAndGroups)
{
    test::RibbonWindow w;
    // Row i describes the tab at position i, and its group ids stand in the order they have on the
    // tab, so moving a tab or group breaks the test as surely as removing one.
    const struct {
        const char* caption;
        int id;
        bool visible;
        QList<int> groups;
    } tabs[] = {
        {"Facturare", 100, true, {1001, 1002, 1003, 1004}},
        {"ZIV", 200, true, {2001, 2002}},
        {"Tehnic", 300, true, {3001, 3002, 3003, 3004}},
        {"Personal", 600, true, {6001, 6002}},
        {"Secretariat", 700, true, {7001}},
        {"Management", 900, true, {9001, 9002}},
        {"Juridic", 500, false, {}},
        {"Platforma", 400, true, {4001}},
        {"Administrare", 800, true, {8001, 8002}},
    };
    // An ASSERT, because the loop below indexes the ribbon's tabs from 0 to 8 and must not run on
    // a shorter list.
    ASSERT_EQ(w.ribbon->tabs().size(), 9);
    int commands = 0;
    for (int i = 0; i < 9; ++i) {
        ui::RibbonTab* t = w.ribbon->tabs()[i];
        EXPECT_EQ(t->caption(), tabs[i].caption);
        EXPECT_EQ(t->id(), tabs[i].id);
        // The tab bar is asked with the same index as tabs(), so a hidden tab still has its place
        // in the bar. Juridic at index 6 is hidden, and Platforma is still found at index 7.
        EXPECT_EQ(w.ribbon->tabBar()->isTabVisible(i), tabs[i].visible) << tabs[i].caption;
        QList<int> groups;
        for (ui::RibbonGroup* g : t->groups()) {
            groups << g->id();
            EXPECT_TRUE(g->showOptionButton());
            // Counts the controls that sit directly in a group. The total is checked after the
            // loop, so a control added to a tab's group must also be added to that sum.
            commands += int(g->controls().size());
        }
        EXPECT_EQ(groups, tabs[i].groups) << tabs[i].caption;
    }
    EXPECT_EQ(commands, 52);

    // Position 1 on tab 100 is group 1002, the second id in the table's first row.
    ui::RibbonGroup* info = w.ribbon->tabById(100)->groups()[1];
    EXPECT_EQ(info->caption(), "Informatii abonati");
    // The order on the ribbon is not the numeric one: 10022 stands before 10021, and 10025 before
    // 10024.
    EXPECT_EQ(Ids(info->controls()), QList<int>({10011, 10022, 10021, 10023, 10025, 10024, 10026}));
    ui::RibbonGroup* platform = w.ribbon->tabById(400)->groups()[0];
    EXPECT_EQ(platform->caption(), "Nom - Incarcari");
    EXPECT_EQ(platform->optionTooltip(), "Platforma online");
    EXPECT_EQ(platform->optionDescription(), "Vizualizare nomenclatorplatforma online si incarcari de date.");
    ui::RibbonGroup* scada = w.ribbon->tabById(300)->groups()[2];
    EXPECT_EQ(scada->caption(), "Automatizari(SCADA)");
    EXPECT_EQ(Ids(scada->controls()), QList<int>({30031, 30032, 30033, 30034}));

    // The option button of group 4001 is not the exit command of that number.
    platform->optionButton()->click();
    EXPECT_EQ(w.exits, 0);
}

TEST(RibbonLayout, CommandTexts)
{
    test::RibbonWindow w;
    // An ampersand in a caption marks the access key, so it is part of the expected text. The
    // texts are compared exactly, down to the trailing blank in the descriptions of 30033 and
    // 30034.
    const struct {
        int id;
        const char* caption;
        const char* description;
    } rows[] = {
        {10014, "&Grafice", "Grafice si statistica pentru incasarile abonatilor. Evolutia incasarilor pe zile,luni,ani..."},
        {10011, "Chitante", "Incasari(chitante) abonati in luna, pe o perioada...Cautare chitante"},
        {10035, "Abonati Mame/Pui", "Consumuri lunare abonati"},
        {20012, "Istoric consumuri",
         "Istoricul consumurilor pe bransament.Aproximare consum functie de lunile anilor anterior,ore de "
         "functionare si parametri (mp sau pers)."},
        {30014, "Avarii incidente", "Inregistrarea zilnica a avariilor inicidentelor sau opririlor planificate."},
        {30033, "HMI", "Human machine interface "},
        {30034, "Ping", "Verifica conexiuni PT-uri automatizate "},
        {70011, "Registratura", "Registrul electronic de Intrari \u2013 Iesiri."},
        {40012, "Incarcari date", "Incarcari date clienti"},
        {80022, "Utilizatori", "Access utilizatori"},
    };
    for (const auto& r : rows) {
        ui::RibbonControl* c = w.control(r.id);
        // Stops at a missing command and prints its id, since the lines below use the pointer.
        ASSERT_NE(c, nullptr) << r.id;
        // Read as UTF-8 because the description of 70011 holds a dash outside ASCII.
        EXPECT_EQ(c->caption(), QString::fromUtf8(r.caption));
        EXPECT_EQ(c->description(), QString::fromUtf8(r.description));
        EXPECT_EQ(c->statusTip(), c->description()); // the status bar's text
        EXPECT_TRUE(c->tooltip().isEmpty()) << r.id;  // group commands have none of their own
    }
}

TEST(RibbonLayout, MenuTabRowQuickAccessAndKeys)
{
    test::RibbonWindow w;
    // The same number may name different things: 4001 is the exit command here and also a group on
    // the Platforma tab.
    EXPECT_EQ(Ids(w.ribbon->applicationMenu()), QList<int>({4002, 40022, 4001}));
    ui::RibbonControl* exit = w.ribbon->applicationMenu()[2];
    EXPECT_EQ(exit->caption(), "Iesire");
    EXPECT_EQ(exit->tooltip(), "Inchide aplicatia");
    EXPECT_EQ(exit->description(), "Inchide aplicatia");
    // Iesire starts a new group in the menu, which sets it apart from the two entries above it.
    EXPECT_TRUE(exit->beginGroup());
    EXPECT_EQ(w.ribbon->applicationMenu()[0]->caption(), "&Despre...");
    EXPECT_EQ(w.ribbon->applicationMenu()[1]->caption(), "&Site...");

    const auto& row = w.ribbon->tabRowControls();
    // Ids 300 and 301 are commands here, although 300 is also the id of the Tehnic tab. The 0
    // belongs to the Stiluri pop-up, which is no command.
    EXPECT_EQ(Ids(row), QList<int>({300, 301, 0, 40001}));
    EXPECT_EQ(row[0]->caption(), "Minimizeaza Ribbonul");
    EXPECT_EQ(row[1]->caption(), "Expandeaza Ribbonul");
    EXPECT_EQ(row[2]->caption(), "Stiluri");
    // The styles are nested two deep: Stiluri holds the single pop-up Afisare, and Afisare holds
    // the theme commands. Both pop-ups have id 0, so they are reached by position, not by id.
    ASSERT_EQ(row[2]->controls().size(), 1);
    ui::RibbonControl* display = row[2]->controls()[0];
    EXPECT_EQ(display->caption(), "Afisare");
    EXPECT_EQ(Ids(display->controls()), QList<int>({2890, 2896, 2894}));
    EXPECT_EQ(display->controls()[2]->caption(), "Windows 7");
    EXPECT_EQ(row[3]->caption(), "Ajutor");

    EXPECT_EQ(Ids(w.ribbon->quickAccessControls()), QList<int>({40021, 40023, 400111}));
    EXPECT_EQ(w.ribbon->quickAccessControls()[1]->caption(), "Site");

    const auto keys = w.ribbon->keyBindings();
    // Bindings are pairs of key and command id, checked by position, so the size must be right
    // before they are indexed.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[0], qMakePair(QKeySequence(Qt::Key_F1), 4000));
    EXPECT_EQ(keys[1], qMakePair(QKeySequence(Qt::CTRL | Qt::Key_A), 4002));
    EXPECT_EQ(w.control(4000), nullptr); // reached only by its key

    // Every command on the ribbon is one of the command table's.
    for (ui::RibbonControl* c : w.ribbon->allControls()) {
        if (c->id() == 0) continue; // the two pop-ups
        // The check runs one way: what the ribbon shows must be in the table, while a table entry
        // may have no control.
        EXPECT_NE(FindCommand(c->id()), nullptr) << c->id();
    }
}

TEST(RibbonLayout, BuiltState)
{
    test::RibbonWindow w;
    QList<int> createdDisabled;
    // Collected in table order, so the comparison below also fixes the order of these entries in
    // the command table.
    for (const CommandEntry& c : CommandTable())
        if (c.createdDisabled) createdDisabled << c.id;
    EXPECT_EQ(createdDisabled, QList<int>({20022, 20023, 30015, 30031, 30032, 30033, 40012, 60021, 60022}));
    for (int id : createdDisabled) EXPECT_FALSE(w.control(id)->isEnabled()) << id;
    // Commands that open nothing, or the program's own, are built enabled.
    for (int id : {80011, 80012, 80013, 2890, 4002, 40021, 40022, 4001, 400111, 40001})
        EXPECT_TRUE(w.control(id)->isEnabled()) << id;
    // A module form that is not built yet: disabled, its texts in place.
    ASSERT_EQ(FindCommand(30011)->form, nullptr);
    // Command 30011 is not in the createdDisabled list above, so it is the missing form that
    // disables it. Once a form is registered for it the assertion before this stops the test, and
    // another command without a form has to take its place.
    EXPECT_FALSE(w.control(30011)->isEnabled());
    EXPECT_EQ(w.control(30011)->description(),
              "Bilant energetic,Istoric pierderi,Energie termica produsa(cumparata) - Energie termica");
}
