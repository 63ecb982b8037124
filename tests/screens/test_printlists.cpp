// Every window that hands its own list to a report, as a user prints it on
// the demo: the list stands on the row it showed after the print, so the
// second print, a modify, a delete and a detail opened from the list act on
// that row.
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/listbar.h"
#include "platform/ui/listcontrol.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

#include <algorithm>

#include <functional>
#include <memory>

using namespace kalvor;
using kalvor::test::ClickGridRow;

namespace
{

QList<QPointer<report::ReportPreview>> g_previews;

// The first value of a statement on the local database, as text.
QString FirstValue(const char* sql)
{
    db::Recordset rs = LocalDb.OpenRecordset(QString::fromLatin1(sql), db::dbOpenSnapshot);
    return rs.IsEOF() ? QString() : CStr(rs.Fields(0).Value());
}

// Types a text into a box of the window and presses Enter there.
bool TypeAndEnter(ui::KalvorForm* f, const char* box, const QString& text)
{
    auto* edit = f ? f->findChild<QLineEdit*>(QString::fromLatin1(box)) : nullptr;
    if (!edit || text.isEmpty()) return false;
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    return true;
}

ui::KalvorForm* OpenCommand(int command)
{
    for (const CommandEntry& c : CommandTable())
        if (c.id == command && c.form) {
            ui::KalvorForm* f = c.form();
            f->Run();
            QApplication::processEvents();
            return f;
        }
    return nullptr;
}

// The grid that shows a data control's rows.
ui::DataGrid* GridOf(ui::KalvorForm* f, ui::DataControl* dc)
{
    for (ui::DataGrid* g : f->findChildren<ui::DataGrid*>())
        if (g->DataSource() == dc) return g;
    return nullptr;
}

bool PressTool(ui::KalvorForm* f, const char* toolbar, int button)
{
    auto* bar = f->findChild<ui::ToolBar*>(QString::fromLatin1(toolbar));
    return bar && test::ClickToolButton(bar, button);
}

bool PressButton(ui::KalvorForm* f, const char* name)
{
    auto* b = f->findChild<QAbstractButton*>(QString::fromLatin1(name));
    if (!b || !b->isVisible() || !b->isEnabled()) return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// A window of the table: how the user opens it and fills its list (answering
// the window that shows it), the data control the list is, how the user
// prints it, and what the user does next on the row shown (a modify, a
// delete), checked by the window's own answer.
struct PrintingWindow {
    const char* name;
    std::function<ui::KalvorForm*()> open;
    const char* data;
    std::function<bool(ui::KalvorForm*)> print;
    std::function<void(ui::KalvorForm*, ui::DataControl*, MessageRecorder&)> next = {};
    int row = 3; // the grid row the user picks: a data row, not a subtotal
    // The print reads the list again: the record shown is then found by its
    // values, not by a bookmark of the rows it replaced.
    bool rereads = false;
};

// A window of the program open now, by its name.
ui::KalvorForm* Shown(const char* name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<ui::KalvorForm*>(w); f && f->objectName() == QLatin1String(name) && f->isVisible())
            return f;
    return nullptr;
}

// The report of the newest preview, laid out to its end as the preview does.
report::Report* PrintedReport(qsizetype before)
{
    if (g_previews.size() <= before || !g_previews.last()) return nullptr;
    report::Report* r = g_previews.last()->report();
    if (!r) return nullptr;
    if (!QTest::qWaitFor([r] { return !r->isRunning(); }, 60000)) return nullptr;
    QApplication::processEvents();
    return r;
}

// Double-clicks a data row of the grid as a user does.
void DoubleClickRow(ui::DataGrid* g, int row)
{
    ClickGridRow(g, row);
    int col = 0;
    while (col < g->model()->columnCount() && (g->isColumnHidden(col) || g->columnWidth(col) < 4))
        ++col;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row - 1, col)).center());
    QApplication::processEvents();
}

// The number of rows a window's data control holds.
long Records(ui::KalvorForm* f, const char* data)
{
    auto* dc = f ? f->findChild<ui::DataControl*>(QString::fromLatin1(data)) : nullptr;
    return dc && dc->Recordset() ? dc->Recordset().RecordCount() : 0;
}

// The consumption window on the first PT/CT whose meters fill three rows
// (the preselected month, hot water).
ui::KalvorForm* ConsumptionOfAPlant()
{
    ui::KalvorForm* f = OpenCommand(20011);
    auto* plants = f ? f->findChild<QComboBox*>(QStringLiteral("cmbPTCT")) : nullptr;
    if (!plants || !PressButton(f, "cmdTip_0")) return nullptr;
    for (int i = 0; i < 20 && Records(f, "DataControl") < 3; ++i) {
        plants->setFocus();
        QTest::keyClick(plants, Qt::Key_Down);
        QApplication::processEvents();
    }
    return f;
}

// The values of the record the list stands on.
QStringList Values(ui::DataControl* dc)
{
    QStringList out;
    if (!dc->HasCurrentRecord()) return out;
    db::Recordset rs = dc->Recordset();
    for (int i = 0; i < rs.Fields().Count(); ++i)
        out << CStr(Nz(rs.Fields(i).Value(), QString()));
    return out;
}

// Clicks entry `entry` of a list of views as a user does.
void ClickEntry(ui::KalvorForm* f, const char* list, int entry)
{
    auto* l = f->findChild<ui::ListControl*>(QString::fromLatin1(list));
    if (!l || entry >= l->topLevelItemCount()) return;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(entry)).center());
    QApplication::processEvents();
}

// Presses a key in a list box of the window, as a user chooses from it.
void KeyInList(ui::KalvorForm* f, const char* box, Qt::Key key)
{
    auto* c = f->findChild<QComboBox*>(QString::fromLatin1(box));
    if (!c) return;
    c->setFocus();
    QTest::keyClick(c, key);
    QApplication::processEvents();
}

QString Field(ui::DataControl* dc, const char* name)
{
    return dc->HasCurrentRecord() ? CStr(dc->Recordset()(QString::fromLatin1(name)).Value()) : QStringLiteral("<none>");
}

class PrintedLists : public test::DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
        BuildConnectStrings();
        ASSERT_TRUE(OpenLocalDatabase());
        ConnectServers();
        RelinkLocalDatabase();
        ASSERT_TRUE(Get_User(QStringLiteral("admin"), QStringLiteral("kalvor")));
        RegisterModules();
        report::SetPreviewHost([](report::ReportPreview* p) { g_previews << p; });
    }
    static void TearDownTestSuite()
    {
        for (auto& p : g_previews)
            delete p.data();
        LinkedTables.reset();
        for (db::Database* d : {&SqlDb, &DbfServerDb, &LocalDb}) {
            if (*d) d->Close();
            *d = db::Database();
        }
    }
    void SetUp() override
    {
        host.resize(1400, 1000);
        host.show();
        ui::SetErrorReporter(&ShowErrorReport);
    }
    void TearDown() override
    {
        host.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        ui::SetErrorReporter({});
    }

    void printTwiceAndGoOn(const PrintingWindow& w);

    ui::MdiHost host;
    MessageRecorder boxes;
    FixedClock clock{QDate(2026, 11, 15)};
};

const std::vector<PrintingWindow>& Windows()
{
    static const std::vector<PrintingWindow> windows = {
        // The breakdown register: every row on opening; Modifica opens the
        // row's dialog and Sterge asks about the row.
        {"frmAvarii", [] { return OpenCommand(30014); }, "DataControl",
         [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 6); },
         [](ui::KalvorForm* f, ui::DataControl* dc, MessageRecorder& boxes) {
             const QString cod = Field(dc, "CodPT"), den = Field(dc, "DenPT");
             ASSERT_TRUE(PressTool(f, "ctToolBar1", 2));
             ui::KalvorForm* editor = Shown("frmDateAvarii");
             ASSERT_NE(editor, nullptr);
             auto* box = editor->findChild<QLineEdit*>(QStringLiteral("txtDate_0"));
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->text(), cod);
             editor->close();
             QApplication::processEvents();
             boxes.clear();
             boxes.answer(vbNo);
             ASSERT_TRUE(PressTool(f, "ctToolBar1", 3));
             ASSERT_EQ(boxes.boxes().size(), 1);
             EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Avaria de la ") + cod + QStringLiteral(" - ") + den))
                 << boxes.boxes()[0].text.toStdString();
         }},
        // A block's sheet prints its flats.
        {"frmBloc", [] { return OpenCommand(30013); }, "DataMicro",
         [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }},
        // The association's disconnections, opened from the block window.
        {"frmInfoDebransari",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* bloc = OpenCommand(30013);
             if (!bloc || !PressTool(bloc, "ctToolBar1", 3)) return nullptr;
             QApplication::processEvents();
             return Shown("frmInfoDebransari");
         },
         "DataControlInfo", [](ui::KalvorForm* f) { return PressButton(f, "cmdImprimare"); }},
        // A tenant's billed months, shown with Enter in the find box.
        {"frmLocatari",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10034);
             auto* tenants = f ? f->findChild<ui::DataGrid*>(QStringLiteral("gridLocatar")) : nullptr;
             auto* find = f ? f->findChild<QLineEdit*>(QStringLiteral("txtFind")) : nullptr;
             auto* months = f ? f->findChild<ui::DataControl*>(QStringLiteral("DataLocatari")) : nullptr;
             if (!tenants || !find || !months) return nullptr;
             for (int row = 1; row < std::min(tenants->Rows(), 40); ++row) {
                 ClickGridRow(tenants, row);
                 QTest::keyClick(find, Qt::Key_Return);
                 if (months->Recordset() && months->Recordset().RecordCount() >= 3) break;
             }
             return f;
         },
         "DataLocatari", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }},
        // A meter's history, loaded with Enter in the meters' list.
        {"frmIstoricContor",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(20012);
             auto* meters = f ? f->findChild<ui::DataGrid*>(QStringLiteral("gridKET")) : nullptr;
             if (!meters) return nullptr;
             ClickGridRow(meters, 1);
             QTest::keyClick(meters, Qt::Key_Return);
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 5); }},
        // The collections charts: the daily evolution of the month.
        {"frmGraficeIncasari",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10014);
             auto* charts = f ? f->findChild<ui::ListBar*>(QStringLiteral("lstGrafice")) : nullptr;
             if (!charts) return nullptr;
             QListWidget* list = charts->groupList(1);
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
             QApplication::processEvents();
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressButton(f, "cmdListare"); }},
        // A PT/CT's billing coefficients, loaded by a double-click in the list.
        {"frmCoeficienti",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10033);
             auto* plants = f ? f->findChild<ui::DataGrid*>(QStringLiteral("gridPTCT")) : nullptr;
             if (!plants) return nullptr;
             for (int row = 1; row < std::min(plants->Rows(), 20) && Records(f, "DataControl") < 3; ++row)
                 DoubleClickRow(plants, row);
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressButton(f, "cmdRaport"); }},
        // A meter's customers, opened by a double-click in the consumption grid.
        {"frmInfo",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* consumption = ConsumptionOfAPlant();
             auto* meters = consumption ? consumption->findChild<ui::DataGrid*>(QStringLiteral("msGrid")) : nullptr;
             if (!meters) return nullptr;
             for (int row = 1; row < meters->Rows(); ++row) {
                 DoubleClickRow(meters, row);
                 ui::KalvorForm* info = Shown("frmInfo");
                 if (info && Records(info, "DataControlInfo") >= 3) return info;
                 if (info) info->close();
                 QApplication::processEvents();
             }
             return nullptr;
         },
         "DataControlInfo", [](ui::KalvorForm* f) { return PressButton(f, "cmdImprimare"); }},
        // A PT/CT's meters of the month; a double-click opens the customers of
        // the meter shown.
        {"frmContoriPTCT", ConsumptionOfAPlant, "DataControl",
         [](ui::KalvorForm* f) { return PressButton(f, "cmdRaport"); },
         [](ui::KalvorForm* f, ui::DataControl* dc, MessageRecorder&) {
             const QString meter = Field(dc, "COD");
             auto* grid = GridOf(f, dc);
             DoubleClickRow(grid, grid->Row());
             ui::KalvorForm* info = Shown("frmInfo");
             ASSERT_NE(info, nullptr);
             auto* title = info->findChild<QLabel*>(QStringLiteral("lblInfo"));
             ASSERT_NE(title, nullptr);
             EXPECT_TRUE(title->text().startsWith(QStringLiteral("Abonati contor : ") + meter + QStringLiteral(" (")))
                 << title->text().toStdString();
             info->close();
             QApplication::processEvents();
         }},
        // A heat meter's logger file, imported and charted.
        {"frmCitiri",
         []() -> ui::KalvorForm* {
             const QDir folder(sys::MapPath(ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CitiriAMCcontori"))));
             const QStringList files = folder.entryList({QStringLiteral("*tip0.txt")}, QDir::Files);
             ui::KalvorForm* f = OpenCommand(20021);
             auto* parameter = f ? f->findChild<QAbstractButton*>(QStringLiteral("chkSelect_0")) : nullptr;
             if (!parameter || files.isEmpty()) return nullptr;
             const QString file = folder.filePath(files.first());
             const ui::FilePicker previous = ui::SetFilePicker([file](const ui::FileDialogRequest&) { return file; });
             PressButton(f, "cmdCaut");
             ui::SetFilePicker(previous);
             QTest::mouseClick(parameter, Qt::LeftButton, {}, QPoint(8, parameter->height() / 2));
             PressButton(f, "cmdGRAFIC");
             return f;
         },
         "DataControlDate", [](ui::KalvorForm* f) { return PressButton(f, "cmdRaport"); }},
        // An association's aid holders; Enter in the grid opens the holder shown.
        {"frmAjutoare",
         []() -> ui::KalvorForm* {
             db::Recordset rs = SqlDb.OpenRecordset(
                 QStringLiteral("SELECT TOP 1 Cod FROM Ajutoare WHERE DenLuna='cIan2026' "
                                "GROUP BY Cod HAVING Count(*)>=3 ORDER BY Cod"),
                 db::dbOpenSnapshot, db::dbSQLPassThrough);
             ui::KalvorForm* f = OpenCommand(10042);
             auto* code = f ? f->findChild<QLineEdit*>(QStringLiteral("txtCod")) : nullptr;
             if (!code || rs.IsEOF()) return nullptr;
             code->setFocus();
             QTest::keyClicks(code, CStr(rs(0).Value()));
             QTest::keyClick(code, Qt::Key_Return);
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); },
         [](ui::KalvorForm* f, ui::DataControl* dc, MessageRecorder&) {
             const QString cnp = Field(dc, "CNP");
             auto* grid = GridOf(f, dc);
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_Return);
             ui::KalvorForm* sheet = Shown("frmTitularAjutor");
             ASSERT_NE(sheet, nullptr);
             auto* box = sheet->findChild<QLineEdit*>(QStringLiteral("txtDate_1"));
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->text(), cnp);
             sheet->close();
             QApplication::processEvents();
         }},
        // A customer's receipts, found by code.
        {"frmIncasari",
         []() -> ui::KalvorForm* {
             db::Recordset rs = LocalDb.OpenRecordset(
                 QStringLiteral("SELECT TOP 1 codpart FROM RulajAsoc WHERE Year(data_doc)=2026 "
                                "GROUP BY codpart HAVING Count(*)>5 ORDER BY codpart"),
                 db::dbOpenSnapshot);
             ui::KalvorForm* f = OpenCommand(10011);
             auto* code = f ? f->findChild<QLineEdit*>(QStringLiteral("txtCod")) : nullptr;
             if (!code || rs.IsEOF() || !PressButton(f, "optPerioada_1")) return nullptr;
             code->setFocus();
             QTest::keyClicks(code, CStr(rs("codpart").Value()));
             PressButton(f, "cmdCod");
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }},
        // The associations' receipts day by day of the month shown; Down in
        // the find box goes on from the row shown.
        {"frmIncasariLunare",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10012);
             return f && PressButton(f, "cmdCod") ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressButton(f, "cmdRaport_0"); },
         [](ui::KalvorForm* f, ui::DataControl* dc, MessageRecorder&) {
             ui::DataGrid* grid = GridOf(f, dc);
             const int row = grid->Row();
             auto* find = f->findChild<QLineEdit*>(QStringLiteral("txtFind"));
             ASSERT_NE(find, nullptr);
             find->setFocus();
             QTest::keyClick(find, Qt::Key_Down);
             EXPECT_EQ(grid->Row(), row + 1);
         }},
        // An association's account sheet, its code typed with Enter; row 3
        // is the first month's subtotal, row 4 the next month's first row.
        {"frmFisaAnalitica",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10024);
             const QString code = FirstValue("SELECT TOP 1 codpart FROM RulajAsoc WHERE Year(data_doc)=2026 "
                                             "ORDER BY codpart");
             return TypeAndEnter(f, "txtCod", code) ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }, {}, 4},
        // An association's penalty receipts; a double-click on the row shown
        // lists the invoices that receipt paid.
        {"frmMajorari",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10021);
             const QString code = FirstValue("SELECT TOP 1 codpart FROM ChitanteMajorariAsoc GROUP BY codpart "
                                             "HAVING Count(*)>=6 ORDER BY codpart");
             return TypeAndEnter(f, "txtNumar", code) ? f : nullptr;
         },
         "DataChitanta", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar2", 1); },
         [](ui::KalvorForm* f, ui::DataControl* dc, MessageRecorder&) {
             const double paid = CDbl(dc->Recordset()(QStringLiteral("Suma")).Value());
             ui::DataGrid* grid = GridOf(f, dc);
             const QModelIndex at = grid->model()->index(grid->Row() - 1, grid->Col());
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
             QApplication::processEvents();
             auto* invoices = f->findChild<ui::DataControl*>(QStringLiteral("DataChitanteDetaliu"));
             ASSERT_NE(invoices, nullptr);
             ASSERT_TRUE(invoices->HasCurrentRecord());
             db::Recordset rs = invoices->Recordset().Clone();
             double sum = 0;
             for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                 sum += CDbl(rs(QStringLiteral("Suma")).Value());
             EXPECT_NEAR(sum, paid, 0.005);
         }},
        // The weekly collections of the month shown.
        {"frmIncasariSaptamanale",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10013);
             return f && PressButton(f, "cmdCod") ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }},
        // The associations' synthetic balances.
        {"frmSoldAnalitic",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10022);
             return f && PressButton(f, "cmdSintetic") ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }},
        // The associations' receipts centraliser of the month shown.
        {"frmRapoarteIncasari",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10044);
             return f && PressButton(f, "cmdPrelucrare") ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); }},
        // An association's invoices of the year, its code typed with Enter;
        // Enter on the row shown lists the receipts that paid that invoice.
        {"frmFacturi",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(10023);
             const QString code = FirstValue("SELECT TOP 1 F.cod_abo_rn FROM FacturiAsoc AS F, RulajAsoc AS R "
                                             "WHERE Year(F.data_fact)=2026 AND R.nrpart=F.nr_fc_rn "
                                             "AND R.datapart=F.data_fact GROUP BY F.cod_abo_rn "
                                             "HAVING Count(*)>=6 ORDER BY F.cod_abo_rn");
             return TypeAndEnter(f, "txtCod", code) ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 1); },
         [](ui::KalvorForm* f, ui::DataControl* dc, MessageRecorder&) {
             // The invoice of the row the user picked, as the grid shows it.
             auto* grid = GridOf(f, dc);
             const QDate date = QDate::fromString(grid->TextMatrix(3, 1), QStringLiteral("dd.MM.yyyy"));
             ASSERT_TRUE(date.isValid()) << grid->TextMatrix(3, 1).toStdString();
             const QString sql = QStringLiteral("SELECT nr_doc FROM RulajAsoc WHERE nrpart=%1 AND "
                                                "datapart=#%2/%3/%4#")
                                     .arg(grid->TextMatrix(3, 0))
                                     .arg(date.month())
                                     .arg(date.day())
                                     .arg(date.year());
             QStringList paid, listed;
             for (db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot); !rs.IsEOF(); rs.MoveNext())
                 paid << CStr(rs(0).Value());
             ASSERT_FALSE(paid.isEmpty()) << sql.toStdString();
             grid->setFocus();
             QTest::keyClick(grid, Qt::Key_Return);
             auto* receipts = f->findChild<ui::DataControl*>(QStringLiteral("DataChitanta"));
             ASSERT_NE(receipts, nullptr);
             ASSERT_TRUE(receipts->Recordset());
             db::Recordset rs = receipts->Recordset().Clone();
             for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                 listed << CStr(rs(QStringLiteral("nr_doc")).Value());
             listed.sort();
             paid.sort();
             EXPECT_EQ(listed, paid);
         }},
        // One foreman's units in the month shown.
        {"frmPierderi",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(30011);
             if (f) ClickEntry(f, "ctListMenu", 2);
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressButton(f, "cmdRaport"); }},
        // One unit's losses over the year, the period chosen before the unit.
        {"frmPierderi",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(30011);
             if (!f) return nullptr;
             ClickEntry(f, "ctListMenu", 0);
             KeyInList(f, "cmdPerioada_1", Qt::Key_End);
             KeyInList(f, "cmdPerioada_2", Qt::Key_End);
             KeyInList(f, "cmdPerioada_3", Qt::Key_End);
             KeyInList(f, "cmbPTCT", Qt::Key_Down);
             return f;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressButton(f, "cmdPierderiPTCT"); }},
        // The outdoor temperatures of the month, day by day.
        {"frmIstoricVreme",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(30016);
             return f && PressTool(f, "ctToolBar1", 1) ? f : nullptr;
         },
         "DataControlDate", [](ui::KalvorForm* f) { return PressTool(f, "ctToolBar1", 3); }},
        // The losses of every month, charted: each "Grafic" reads the rows
        // again and prints them.
        {"frmProductie",
         []() -> ui::KalvorForm* {
             ui::KalvorForm* f = OpenCommand(30012);
             return f && PressButton(f, "cmbGrafic") ? f : nullptr;
         },
         "DataControl", [](ui::KalvorForm* f) { return PressButton(f, "cmbGrafic"); }, {}, 3, true},
    };
    return windows;
}

} // namespace

void PrintedLists::printTwiceAndGoOn(const PrintingWindow& w)
{
    ui::KalvorForm* f = w.open();
    ASSERT_NE(f, nullptr);
    auto* dc = f->findChild<ui::DataControl*>(QString::fromLatin1(w.data));
    ASSERT_NE(dc, nullptr);
    ui::DataGrid* grid = GridOf(f, dc);
    ASSERT_NE(grid, nullptr);
    const long records = dc->Recordset() ? dc->Recordset().RecordCount() : 0;
    ASSERT_GE(records, 3);
    ASSERT_FALSE(grid->IsSubtotal(w.row));
    ClickGridRow(grid, w.row);
    ASSERT_TRUE(dc->HasCurrentRecord());
    const QByteArray shown = dc->Recordset().Bookmark();
    const QStringList shownValues = Values(dc);
    const int shownRow = grid->Row();
    int pages = 0;
    for (int print = 1; print <= 2; ++print) {
        SCOPED_TRACE(print);
        const qsizetype before = g_previews.size();
        ASSERT_TRUE(w.print(f));
        report::Report* r = PrintedReport(before);
        ASSERT_NE(r, nullptr);
        ASSERT_GT(r->document().pageCount(), 0);
        if (print == 1) pages = r->document().pageCount();
        EXPECT_EQ(r->document().pageCount(), pages);
        ASSERT_TRUE(dc->HasCurrentRecord());
        if (w.rereads)
            EXPECT_EQ(Values(dc), shownValues);
        else
            EXPECT_EQ(dc->Recordset().Bookmark(), shown);
        EXPECT_EQ(grid->Row(), shownRow);
    }
    if (w.next) w.next(f, dc, boxes);
}

// Each window prints, prints again and goes on with the row the user picked:
// the report reads the whole list and the list stands on that row again.
TEST_F(PrintedLists, TheListStandsOnTheRowShownAfterEachPrint)
{
    for (const PrintingWindow& w : Windows()) {
        SCOPED_TRACE(w.name);
        printTwiceAndGoOn(w);
        for (const MessageBoxRequest& b : boxes.boxes())
            EXPECT_NE(b.title, ErrorBoxTitle()) << b.text.toStdString();
        boxes.clear();
        host.mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
    }
}
