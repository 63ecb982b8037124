/*
 * Fills search windows on the demo's data through simulated keys and clicks, and names each state
 * reached to the caller's shown callback. A table pairs a form's name with a lambda that is given
 * the open form. Small helpers look up its widgets by object name, act on them and then run the
 * pending events, so that a step sees what the step before it changed. Most codes typed are
 * queried first from the local database or the server, so both connections must be open before the
 * searches run. The order of steps within a lambda matters, since options, periods and lists keep
 * what an earlier step chose.
 */
#include "tests/screens/searched.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "platform/db/database.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/listbar.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace kalvor::test {
namespace {

void Settle()
{
    QApplication::processEvents();
}

// The first value of a query on the local database (or, pass-through, on the
// server), as text; empty when it finds no row.
QString Local(const QString& sql)
{
    db::Recordset rs = kalvor::LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    return rs.IsEOF() ? QString() : CStr(rs.Fields(0).Value());
}

// Pass-through hands the text to the server as it stands, so the SQL must be in the server's
// dialect, while the queries given to Local are in the local database's.
QString Server(const QString& sql)
{
    db::Recordset rs = kalvor::SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    // The recordset itself is tested first, so IsEOF is not asked of one that did not open; both
    // cases answer an empty text.
    return !rs || rs.IsEOF() ? QString() : CStr(rs.Fields(0).Value());
}

// Finds a widget at any depth below the form by its object name and type; one with the right name
// but another type counts as missing. The failure recorded is not fatal and the search goes on, so
// callers must test for null.
template <typename T>
T* Child(ui::KalvorForm* f, const char* name)
{
    T* w = f->findChild<T*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << f->objectName().toStdString() << " has no " << name;
    return w;
}

// The text typed into the box, then Enter.
void Type(ui::KalvorForm* f, const char* box, const QString& text)
{
    if (auto* e = Child<QLineEdit>(f, box)) TypeIntoBox(e, text);
    Settle();
}

// Clicks a button in the way its kind needs, then lets the form react. A missing button is a
// recorded failure and nothing is clicked.
void Press(ui::KalvorForm* f, const char* button)
{
    auto* b = Child<QAbstractButton>(f, button);
    if (!b) return;
    // A check box is clicked half its height in from its left and top edges, at (10, 10) for a
    // height of 20, which falls on its mark. The default click goes to the widget's centre, and in
    // a box wider than its label that point lies outside the part that answers to the mouse.
    if (auto* option = qobject_cast<QRadioButton*>(b))
        ClickOption(option);
    else if (auto* check = qobject_cast<QCheckBox*>(b))
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->height() / 2, check->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
    Settle();
}

// A click that ClickToolButton answers with false fails the test, naming the toolbar, but does not
// stop the search.
void Tool(ui::KalvorForm* f, const char* toolbar, int position)
{
    if (auto* bar = Child<ui::ToolBar>(f, toolbar)) {
        EXPECT_TRUE(ClickToolButton(bar, position)) << toolbar;
    }
    Settle();
}

// Clicks a top-level row by its index, counted from 0. An index past the end finds no item and
// returns quietly, without a failure.
void ClickItem(QTreeWidget* list, int index)
{
    QTreeWidgetItem* item = list->topLevelItem(index);
    if (!item) return;
    // The click goes to the viewport because visualItemRect answers in the viewport's coordinates
    // and the viewport is what receives the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    Settle();
}

// Counts the records behind a data control, for loops that try rows until one brings enough. It
// looks the control up directly and not through Child, so a missing control or one with no
// recordset is 0 and not a failure.
long Records(ui::KalvorForm* f, const char* data)
{
    auto* dc = f->findChild<ui::DataControl*>(QString::fromLatin1(data));
    return dc && dc->Recordset() ? dc->Recordset().RecordCount() : 0;
}

// The association with the most receipts of the year: its lists are longest.
QString BusiestAssociation()
{
    // The code is the second sort key to settle ties: of two associations with 40 receipts each
    // the one sorted first is taken, so every run on the same data types the same code.
    return Local(QStringLiteral("SELECT TOP 1 codpart FROM RulajAsoc WHERE Year(data_doc)=2026 "
                                "GROUP BY codpart ORDER BY Count(*) DESC, codpart"));
}

// Built once, on the first call, and kept for the rest of the run, so references to it stay valid.
// The queries sit inside the lambdas and run when a search is run, not when the table is built.
const std::vector<SearchedWindow>& Table()
{
    static const std::vector<SearchedWindow> table = {
        // A customer's receipts of the year, by code.
        {"frmIncasari",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Press(f, "optPerioada_1");
             if (auto* e = Child<QLineEdit>(f, "txtCod")) {
                 e->setFocus();
                 // Only the keys are sent, without Enter, because here the button pressed next
                 // runs the search.
                 QTest::keyClicks(e, BusiestAssociation());
             }
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmIncasari-cod"));
         }},
        // The month's receipts day by day, energy then penalties.
        {"frmIncasariLunare",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmIncasariLunare-energie"));
             Press(f, "optTipFactura_1");
             // The button is pressed again after the option changes, so the second state comes
             // from a run made with that option.
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmIncasariLunare-majorari"));
         }},
        {"frmIncasariSaptamanale",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmIncasariSaptamanale-executa"));
         }},
        // Every chart of the list, each with its rows, in the period it
        // asks for: the month, the year (invoiced against collected) or a
        // span of dates (the annual evolution and comparison).
        {"frmGraficeIncasari",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* charts = Child<ui::ListBar>(f, "lstGrafice");
             if (!charts) return;
             // Opens a group by clicking the visible heading that bears its caption, then clicks
             // the item in the group's list. Groups count from 1 and items from 0, but the state's
             // name counts both from 1: group 2, item 0 gives frmGraficeIncasari-2-1. An item past
             // the end of the list is skipped without a failure, which lets the later loops ask
             // both groups for the same items.
             const auto chart = [&](int group, int item) {
                 for (QAbstractButton* heading : charts->findChildren<QAbstractButton*>())
                     if (heading->isVisible() && heading->text() == charts->GroupCaption(group))
                         QTest::mouseClick(heading, Qt::LeftButton);
                 Settle();
                 QListWidget* list = charts->groupList(group);
                 if (!list || item >= list->count()) return;
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(item)).center());
                 Settle();
                 steps.shown(QStringLiteral("frmGraficeIncasari-%1-%2").arg(group).arg(item + 1));
             };
             // Item indexes from 0, so these are the ninth, and the third and tenth, charts of a
             // group. They apply to groups 1 and 2 only: item 2 of group 1 is left out of the
             // first loop and opened under optPerioada_2, while item 2 of group 3 is opened at
             // once with the period the window starts with.
             const std::vector<int> byYear{8}, byDates{2, 9};
             for (int group = 1; group <= charts->GroupCount(); ++group)
                 for (int item = 0; item < charts->ItemCount(group); ++item)
                     if (group == 3 || (!std::count(byYear.begin(), byYear.end(), item) &&
                                        !std::count(byDates.begin(), byDates.end(), item)))
                         chart(group, item);
             // The period is chosen before the charts that need it and stays chosen for both
             // groups.
             Press(f, "optPerioada_1");
             for (int group = 1; group <= 2; ++group)
                 for (int item : byYear) chart(group, item);
             Press(f, "optPerioada_2");
             for (int group = 1; group <= 2; ++group)
                 for (int item : byDates) chart(group, item);
         }},
        // An association's penalty receipts, by its code and by its number.
        {"frmMajorari",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             const QString code = Local(QStringLiteral("SELECT TOP 1 codpart FROM ChitanteMajorariAsoc GROUP BY codpart "
                                                       "ORDER BY Count(*) DESC, codpart"));
             Type(f, "txtCod", code);
             steps.shown(QStringLiteral("frmMajorari-cod"));
             Type(f, "txtNumar", code);
             steps.shown(QStringLiteral("frmMajorari-numar"));
         }},
        // One association's balance, the analytic and the synthetic centralisers.
        {"frmSoldAnalitic",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Type(f, "txtCod", BusiestAssociation());
             steps.shown(QStringLiteral("frmSoldAnalitic-cod"));
             Press(f, "cmdAnalitic");
             steps.shown(QStringLiteral("frmSoldAnalitic-analitic"));
             Press(f, "cmdSintetic");
             steps.shown(QStringLiteral("frmSoldAnalitic-sintetic"));
         }},
        // A customer's invoices of the year, with their payments, and an
        // invoice found by its number.
        {"frmFacturi",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             const QString code = Local(QStringLiteral("SELECT TOP 1 cod_abo_rn FROM FacturiAsoc WHERE Year(data_fact)=2026 "
                                                       "GROUP BY cod_abo_rn ORDER BY Count(*) DESC, cod_abo_rn"));
             Type(f, "txtCod", code);
             steps.shown(QStringLiteral("frmFacturi-cod"));
             // Pressing the check box alone is not relied on to fill the list: the code is entered
             // again, so the search runs with the new setting.
             Press(f, "chkPlati");
             Type(f, "txtCod", code);
             steps.shown(QStringLiteral("frmFacturi-achitari"));
             // The customer's latest invoice, by date. The code is joined into the SQL without
             // quotes, as a number (for code 5000123, WHERE cod_abo_rn=5000123), so the first
             // query must have found a customer.
             Type(f, "txtNumar",
                  Local(QStringLiteral("SELECT TOP 1 nr_fc_rn FROM FacturiAsoc WHERE cod_abo_rn=") + code +
                        QStringLiteral(" ORDER BY data_fact DESC")));
             steps.shown(QStringLiteral("frmFacturi-numar"));
         }},
        {"frmFisaAnalitica",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Type(f, "txtCod", BusiestAssociation());
             steps.shown(QStringLiteral("frmFisaAnalitica-cod"));
         }},
        // An association's regularisations over the whole period.
        {"frmRegularizari",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             // The query below has no condition on the year, so the association it finds may have
             // its rows in any year; with a narrower period the window could show none of them.
             Press(f, "optPerioada_0");
             Type(f, "txtCod", Local(QStringLiteral("SELECT TOP 1 cod FROM RegularizariAsoc GROUP BY cod "
                                                    "ORDER BY Count(*) DESC, cod")));
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmRegularizari-cod"));
         }},
        // The archived statements of an association, and the statements of
        // the billing's own file.
        {"frmExtrasCont",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Press(f, "optPerioada_0");
             // Both bounds are strict, so whole codes from 5000001 to 7999999 qualify, and MIN
             // takes the same one on each run. The archived statements' code comes from the
             // server, the other one below from the local ExtrasAsoc.
             Type(f, "txtCod", Server(QStringLiteral("SELECT MIN(Cod) FROM ExtraseIstoric WHERE Cod > 5000000 "
                                                     "AND Cod < 8000000")));
             steps.shown(QStringLiteral("frmExtrasCont-arhivate"));
             Press(f, "optPerioada_1");
             Type(f, "txtCod", Local(QStringLiteral("SELECT TOP 1 cod FROM ExtrasAsoc GROUP BY cod "
                                                    "ORDER BY Count(*) DESC, cod")));
             steps.shown(QStringLiteral("frmExtrasCont-timpreal"));
         }},
        // Each of the month's operating-data lists.
        {"frmOre",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* menu = Child<QTreeWidget>(f, "lstMenu");
             // The number of states follows the list, so a row added to it is walked too, under
             // the next number. A missing list ends the loop before its first turn, with the
             // failure Child recorded.
             for (int i = 0; menu && i < menu->topLevelItemCount(); ++i) {
                 ClickItem(menu, i);
                 steps.shown(QStringLiteral("frmOre-%1").arg(i + 1));
             }
         }},
        // Each of the register's six kinds, in the last month billed.
        {"frmRegularizariFacturare",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* month = Child<QComboBox>(f, "cmbLuna");
             auto* kinds = Child<ui::ListBar>(f, "lstMeniu");
             if (!month || !kinds) return;
             // The index counts from 0, so this is the tenth entry. It is chosen before any kind
             // is opened, so that each list is asked for in that month.
             ChooseItem(month, 9);
             for (int group = 1; group <= 2; ++group) {
                 for (QAbstractButton* heading : kinds->findChildren<QAbstractButton*>())
                     if (heading->isVisible() && heading->text() == kinds->GroupCaption(group))
                         QTest::mouseClick(heading, Qt::LeftButton);
                 // The group's list must be open before its rows are clicked, as their rectangles
                 // are read from the list as it stands after the heading's click.
                 Settle();
                 QListWidget* list = kinds->groupList(group);
                 for (int item = 0; list && item < list->count(); ++item) {
                     QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                       list->visualItemRect(list->item(item)).center());
                     Settle();
                     // Group and item are joined without a dash, the item counted from 1: the
                     // third kind of group 2 is frmRegularizariFacturare-23.
                     steps.shown(QStringLiteral("frmRegularizariFacturare-%1%2").arg(group).arg(item + 1));
                 }
             }
         }},
        // A PT/CT's coefficients, by a double-click in its list.
        {"frmCoeficienti",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* plants = Child<ui::DataGrid>(f, "gridPTCT");
             // Tries rows from 1 up to 19, or to the last row of a shorter grid, and stops once
             // the data control holds at least 3 records, so that the state has something to show.
             // The count is checked before each click. If no row brings 3, the state is still
             // told, with what the last row tried gave.
             for (int row = 1; plants && row < std::min(plants->Rows(), 20) && Records(f, "DataControl") < 3; ++row)
                 ClickGridRow(plants, row, true);
             steps.shown(QStringLiteral("frmCoeficienti-ptct"));
         }},
        // A tenant's billed months, with Enter in the find box.
        {"frmLocatari",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* tenants = Child<ui::DataGrid>(f, "gridLocatar");
             auto* find = Child<QLineEdit>(f, "txtFind");
             if (!tenants || !find) return;
             // The same trial as for the coefficients, over rows 1 to 39 at most. The click only
             // picks the tenant; Enter in the find box loads the months, so both are needed before
             // the records are counted again.
             for (int row = 1; row < std::min(tenants->Rows(), 40) && Records(f, "DataLocatari") < 3; ++row) {
                 ClickGridRow(tenants, row);
                 QTest::keyClick(find, Qt::Key_Return);
                 Settle();
             }
             steps.shown(QStringLiteral("frmLocatari-locatar"));
         }},
        // The holders of an association's aids in January.
        {"frmAjutoare",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             const QString code = Server(QStringLiteral("SELECT TOP 1 Cod FROM Ajutoare WHERE DenLuna='cIan2026' "
                                                        "GROUP BY Cod ORDER BY Count(*) DESC, Cod"));
             Press(f, "optTip_0");
             // Month and year must agree with the DenLuna the query asked for, or the code it
             // found may have no aids in the period shown. The month goes by position, the year by
             // its text, so the year's place in the list does not matter.
             if (auto* month = Child<QComboBox>(f, "cmbLuna")) ChooseItem(month, 0);
             if (auto* year = Child<QComboBox>(f, "cmbAnul")) ChooseItem(year, year->findText(QStringLiteral("2026")));
             if (auto* e = Child<QLineEdit>(f, "txtCod")) {
                 e->setFocus();
                 // keyClicks adds to what a box holds, so any code already there is removed before
                 // the new one is typed.
                 e->clear();
                 QTest::keyClicks(e, code);
             }
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmAjutoare-cod"));
         }},
        {"frmRapoarteIncasari",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Press(f, "cmdPrelucrare");
             steps.shown(QStringLiteral("frmRapoarteIncasari-prelucrare"));
         }},
        // A PT/CT's meters of the month, hot water then heating.
        {"frmContoriPTCT",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* plants = Child<QComboBox>(f, "cmbPTCT");
             if (!plants) return;
             Press(f, "cmdTip_0");
             // Each Down moves to the next PT/CT, 20 moves at most, until the meters' data control
             // holds at least 3 records. No move is made if the PT/CT already chosen has that
             // many.
             for (int i = 0; i < 20 && Records(f, "DataControl") < 3; ++i) {
                 plants->setFocus();
                 QTest::keyClick(plants, Qt::Key_Down);
                 Settle();
             }
             steps.shown(QStringLiteral("frmContoriPTCT-acm"));
             // The PT/CT found above stays chosen, so the second state shows the other kind of
             // meter for the same one.
             Press(f, "cmdTip_1");
             steps.shown(QStringLiteral("frmContoriPTCT-inc"));
         }},
        // The history of the meter with the longest name, its row clicked
        // and loaded with Enter.
        {"frmIstoricContor",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* meters = Child<ui::DataGrid>(f, "gridKET");
             if (!meters) return;
             // The comparison is strict, so the first of several equally long names wins: lengths
             // 5, 9 and 9 in rows 1 to 3 give row 2. The names are read from column 1.
             int longest = 1;
             for (int r = 1; r < meters->Rows(); ++r)
                 if (meters->TextMatrix(r, 1).size() > meters->TextMatrix(longest, 1).size()) longest = r;
             ClickGridRow(meters, longest);
             QTest::keyClick(meters, Qt::Key_Return);
             Settle();
             steps.shown(QStringLiteral("frmIstoricContor-contor"));
         }},
        // A heat meter's logger file, imported and charted.
        {"frmCitiri",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             const QDir folder(sys::MapPath(ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CitiriAMCcontori"))));
             // The names come sorted, which is QDir's default, so the first file is the same on
             // each run over the same folder.
             const QStringList files = folder.entryList({QStringLiteral("*tip0.txt")}, QDir::Files);
             // A fatal check leaves only this lambda: with no file to import the search ends here,
             // before the file picker is replaced.
             ASSERT_FALSE(files.isEmpty());
             const QString file = folder.filePath(files.first());
             // The picker answers with the file at once, where a dialog would wait for a user. It
             // holds its own copy of the path, and it is in place for this one press only: the
             // previous picker is put back right after, so later searches do not get this file.
             const ui::FilePicker previous = ui::SetFilePicker([file](const ui::FileDialogRequest&) { return file; });
             Press(f, "cmdCaut");
             ui::SetFilePicker(previous);
             Press(f, "chkSelect_0");
             Press(f, "cmdGRAFIC");
             steps.shown(QStringLiteral("frmCitiri-fisier"));
         }},
        // The connection whose device was fitted by the longest name, found
        // in its PT/CT by typing its name.
        {"frmKet",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             // Shared by both queries below, so the PT/CT and the connection's name come from the
             // same row; N.Cod settles equal lengths. Joining an empty text to MONTATOR makes a
             // Null count as length 0.
             const QString longest = QStringLiteral("FROM OperBRANS AS O INNER JOIN NomBRANS AS N ON N.Cod=O.cod "
                                                    "ORDER BY Len(O.MONTATOR & '') DESC, N.Cod");
             const QString plant = Local(QStringLiteral("SELECT TOP 1 N.cod_pt ") + longest);
             auto* plants = Child<QComboBox>(f, "cmbDate_0");
             if (!plants) return;
             // The PT/CT is matched by the data behind each entry, not by the text shown, and must
             // be chosen before the name is typed. If none matches, the choice stays as the window
             // opened with it.
             for (int i = 0; i < plants->count(); ++i)
                 if (plants->itemData(i).toString() == plant) ChooseItem(plants, i);
             auto* find = Child<QLineEdit>(f, "txtFind");
             if (!find) return;
             find->setFocus();
             // No Enter or button follows: the typing alone must bring up the connection.
             QTest::keyClicks(find, Local(QStringLiteral("SELECT TOP 1 N.Denumire ") + longest));
             Settle();
             steps.shown(QStringLiteral("frmKet-bransament"));
         }},
        // The losses' evolution of a PT/CT over the last two years (the
        // view says there is nothing until its period and unit are chosen),
        // and a foreman's month.
        {"frmPierderi",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             auto* menu = Child<QTreeWidget>(f, "ctListMenu");
             auto* plants = Child<QComboBox>(f, "cmbPTCT");
             if (!menu || !plants) return;
             ClickItem(menu, 0);
             steps.expectBox(QStringLiteral("Nu exista date pentru perioada selectata."));
             // Positions in the four period lists, in order: first month, first year, last month,
             // last year. The year lists are taken to start at 2004, so 2025 is at 21 and 2026 at
             // 22; with months 0 and 11 this spans January 2025 to December 2026.
             const int period[] = {0, 2025 - 2004, 11, 2026 - 2004};
             for (int i = 0; i < 4; ++i)
                 if (auto* c = Child<QComboBox>(f, qPrintable(QStringLiteral("cmdPerioada_%1").arg(i)))) ChooseItem(c, period[i]);
             // The unit comes last, when the whole period is already set, so the evolution is
             // drawn for both choices.
             ChooseItem(plants, 1);
             steps.shown(QStringLiteral("frmPierderi-evolutie"));
             ClickItem(menu, 2);
             steps.shown(QStringLiteral("frmPierderi-maistru"));
         }},
        {"frmProductie",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Press(f, "cmdPrelucrare");
             steps.shown(QStringLiteral("frmProductie-tabel"));
             // Press looks for a QAbstractButton, so the widget of this name must be a button; a
             // combo box would be reported as missing.
             Press(f, "cmbGrafic");
             steps.shown(QStringLiteral("frmProductie-grafic"));
         }},
        {"frmIstoricVreme",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             Tool(f, "ctToolBar1", 1);
             steps.shown(QStringLiteral("frmIstoricVreme-grafic"));
         }},
        // An association's invoices of the month in the platform's archive.
        {"frmArhivaFacturi",
         [](ui::KalvorForm* f, const SearchSteps& steps) {
             // The code is fixed, not queried, so the archive must hold invoices for it in the
             // month the window opens with.
             Type(f, "txtCod", QStringLiteral("5000001"));
             Press(f, "cmdCod");
             steps.shown(QStringLiteral("frmArhivaFacturi-cod"));
         }},
    };
    return table;
}

} // namespace

// The table's one way out of the unnamed namespace. The reference is to the static itself, so
// callers may keep it, and pointers to its entries, for the whole run.
const std::vector<SearchedWindow>& SearchedWindows()
{
    return Table();
}

// The names here have no entry in the table above, so a form is either searched from the table or
// listed here, not both.
const QStringList& SearchedElsewhere()
{
    static const QStringList elsewhere{QStringLiteral("frmMamePui"), QStringLiteral("frmPlatformaNom")};
    return elsewhere;
}

} // namespace kalvor::test
