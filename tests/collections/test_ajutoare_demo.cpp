// The heating aids window on the demo environment and its main server: the
// ribbon command, the period rules, the searches with the calls the server
// reads, the holder sheet, the centraliser, and the gallery.
#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "collections/frmAjutoare.h"
#include "collections/frmTitularAjutor.h"
#include "collections/gridtotal.h"
#include "platform/db/builtinserver.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/serverprocedure.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/collections/collectionsdemo.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace kalvor;
using collections::frmAjutoare;

namespace
{

// Fixture over one server connection shared by the suite and a new window per test. The demo data
// is only read here, so the tests take their expected values from it with ServerRow and then
// compare the form's grid, boxes and ServerSql against them.
class AidsOnDemo : public test::CollectionsOnDemo
{
protected:
    // The base suite is set up before the server is opened, and TearDownTestSuite undoes the two
    // steps in reverse order.
    static void SetUpTestSuite()
    {
        CollectionsOnDemo::SetUpTestSuite();
        // Names the same server and database that ServerRow opens, so expected and searched values
        // come from the same data.
        SqlDb = db::DBEngine::OpenDatabase(
            {}, db::dbDriverNoPrompt, false,
            QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;pwd=583926;"
                           "database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
    }
    static void TearDownTestSuite()
    {
        // The handle is closed only if it is open, then replaced by an empty one, so that code
        // testing SqlDb afterwards sees no server.
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
        CollectionsOnDemo::TearDownTestSuite();
    }
    void SetUp() override
    {
        form = new frmAjutoare;
        form->Run();
        // Cleared after Run, so that an empty ServerSql in a test means the test's own steps sent
        // nothing.
        ServerSql.clear();
    }
    // The pointer may be null here, since the ribbon test deletes the form itself; deleting null
    // does nothing.
    void TearDown() override { delete form; }

    // One row of the server's aids table.
    static QStringList ServerRow(const QString& sql)
    {
        // Reads through a connection of its own rather than through SqlDb or the form, so an
        // expected value does not pass through the code being tested.
        auto server = db::BuiltinServer::open(QStringLiteral("localhost"), QStringLiteral("Kalvor"));
        db::Statement st = server->rowConnection()->prepare(sql);
        QStringList out;
        // Without a matching row the list stays empty, which is why callers assert its size before
        // indexing. A null column still takes its place, as an empty string.
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c) {
                // Numbers become text with 17 significant digits, enough to get the same double
                // back. Whole numbers print bare, so a code of 101 gives "101" and can be put into
                // SQL or a text box.
                const Variant v = st.value(c);
                out << (v.type() == VarType::String ? v.stringValue()
                        : v.isNull()                ? QString()
                                                    : QString::number(CDbl(v), 'g', 17));
            }
        return out;
    }

    // Picks the period as a user would. kind is the index in optTip (0 aids, 1 supplements), month
    // runs from 1 to 12, and the year list starts at 2006. For example choose(0, 7, 2024) selects
    // month index 6 and year index 18.
    void choose(int kind, int month, int year)
    {
        form->optTip[kind]->click();
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // emitted by hand after each list is set. Without it a handler on activated would not
        // learn of the new period.
        form->cmbLuna->setCurrentIndex(month - 1);
        form->cmbLuna->activated(month - 1);
        form->cmbAnul->setCurrentIndex(year - 2006);
        form->cmbAnul->activated(year - 2006);
    }
    // The call's arguments as the built-in server reads them.
    static std::vector<std::pair<QString, Variant>> Arguments()
    {
        // Parses the text of the latest call. Text that is no procedure call gives an empty
        // vector, so a test must know that the call went out before it indexes the result.
        const auto call = db::ParseProcedureCall(ServerSql);
        return call ? call->arguments : std::vector<std::pair<QString, Variant>>{};
    }
    // Counts records, not grid rows. The grid has one row more for the heading, and a second one
    // more when a total is added.
    int dataRows() const { return int(form->DataControl->Recordset().RecordCount()); }

    // Fixes the date, so the year the window first proposes is 2026 whatever the machine's
    // calendar says. As a member it exists before SetUp runs the form.
    const FixedClock clock{QDate(2026, 11, 20)};
    frmAjutoare* form = nullptr;
};

// The cases change one condition at a time: a user with the right and the server online, a user
// without the right, then the first user with the server offline. Only the first may open the
// window.
TEST_F(AidsOnDemo, CommandNeedsTheRightAndTheMainServer)
{
    // The fixture's form goes first, so a window found below can only come from the command. The
    // null pointer keeps TearDown from deleting it a second time.
    delete form;
    form = nullptr;
    collections::Register();
    const struct {
        const char* user;
        const char* password;
        bool sqlOnline, enabled;
    } cases[] = {{"incasari", "chitanta", true, true},
                 {"vizitator", "vizitator", true, false},
                 {"incasari", "chitanta", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        // The rights lookup passes on a right's number but no user, so these globals must be set
        // before the ribbon is refreshed and asks for rights.
        CurrentUserName = QString::fromLatin1(c.user);
        CurrentUserPassword = QString::fromLatin1(c.password);
        test::RibbonWindow w;
        w.commands->setRightsLookup([](int n) { return UserRight(n); });
        // The second server's state does not matter.
        w.commands->setOnlineFlags({c.sqlOnline, false});
        w.host.show();
        w.ribbon->refresh();
        ui::RibbonControl* control = w.control(10042);
        EXPECT_EQ(control->isEnabled(), c.enabled);
        // Run for the disabled control too: the command must refuse by itself, not rely on a
        // greyed button.
        w.commands->ExecuteRibbonCommand(control);
        frmAjutoare* opened = nullptr;
        for (QWidget* f : w.host.childForms())
            if (auto* found = dynamic_cast<frmAjutoare*>(f)) opened = found;
        EXPECT_EQ(opened != nullptr, c.enabled);
        if (opened) {
            // First activation: January of the current year, aids, both kinds.
            EXPECT_EQ(opened->cmbLuna->currentData().toInt(), 1);
            EXPECT_EQ(opened->cmbAnul->currentData().toInt(), 2026);
            EXPECT_TRUE(opened->optTip[0]->isChecked());
            EXPECT_EQ(opened->cmbTipCent->currentText(), "Toate (PT+CT)");
            EXPECT_EQ(opened->DenLuna(), "cIan2026");
            EXPECT_EQ(opened->TipPTCT(), "'T'");
            opened->close();
        }
        QApplication::processEvents();
    }
    // The command's form and the user are global state. They are taken back here so that later
    // tests do not inherit them.
    SetCommandForm(10042, nullptr);
    CurrentUserName.clear();
    CurrentUserPassword.clear();
}

// Both search buttons must refuse a barred period with a single box, before a call is sent and
// without touching the grid. The centraliser has a looser rule and is checked separately.
TEST_F(AidsOnDemo, PeriodRulesRefuseBeforeAnyCall)
{
    // A code and a CNP known to exist, so that a refusal below can only be due to the period and
    // not to the input.
    const QStringList holder = ServerRow(QStringLiteral("SELECT Cod, CNP FROM Ajutoare WHERE DenLuna='cIan2024'"));
    ASSERT_EQ(holder.size(), 2);
    form->txtCod->setText(holder[0]);
    form->SearchAssociation();
    ASSERT_TRUE(boxes.boxes().isEmpty());
    const int rows = form->msGrid->Rows();
    // Heading and total make two rows, so more than two means real records. The unchanged row
    // count checked later would prove little on an empty grid.
    ASSERT_GT(rows, 2);

    // first and second are the two lines of the expected box. kind, month and year go straight to
    // choose.
    const struct {
        int kind, month, year;
        const char* first;
        const char* second;
    } refused[] = {
        {0, 5, 2024, "Nu exista ajutoare de energie termica pentru luna selectata", "Mai 2024"},
        {0, 2, 2006, "Momentan nu exista date pentru perioada :", "Februarie 2006"},
        {1, 2, 2006, "Momentan nu exista date pentru perioada :", "Februarie 2006"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.second);
        choose(r.kind, r.month, r.year);
        form->txtNume->setText(holder[1]);
        // txtCod still holds the code entered above, so each button has valid input of its own.
        for (QToolButton* search : {form->cmdCod, form->cmdPersoane}) {
            boxes.clear();
            ServerSql.clear();
            search->click();
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(r.first) + "\r\n" + r.second);
            EXPECT_EQ(boxes.boxes()[0].title, "Eroare");
            // The mask 0x70 keeps the icon bits of a Visual Basic message box style and drops the
            // buttons and default button.
            EXPECT_EQ(boxes.boxes()[0].style & 0x70, vbInformation);
            EXPECT_TRUE(ServerSql.isEmpty());
            EXPECT_EQ(form->msGrid->Rows(), rows);
        }
    }
    // The centraliser keeps only the start rule: February 2006 refused, aids of July run.
    boxes.clear();
    // The period is still the last one of the table, supplements of February 2006, so it need not
    // be chosen again.
    form->ctToolBar2->Click(1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Momentan nu exista date pentru perioada :\r\nFebruarie 2006");
    EXPECT_TRUE(ServerSql.isEmpty());

    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    // Previews go into the local vector, which owns them. The lambda refers to that vector, so the
    // former host has to be put back before the test returns.
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    boxes.clear();
    choose(0, 7, 2024);
    form->ctToolBar2->Click(1);
    EXPECT_TRUE(ServerSql.startsWith("EXEC procAjutoareCentralizator"));
    // The period key is a letter for the kind, a three-letter month and the year: c for aids gives
    // cIul2024, s for supplements gives sMai2024 below.
    EXPECT_EQ(Arguments()[0].second.stringValue(), "cIul2024");
    // No aids in July: the box says so and no report opens.
    EXPECT_TRUE(previews.empty());
    EXPECT_EQ(boxes.boxes().size(), 1);
    report::SetPreviewHost(previous);

    // Supplements of May 2024 are searched, with their own key.
    choose(1, 5, 2024);
    // Drops the box left by July. txtNume still holds the CNP entered in the loop, which makes
    // this a valid search.
    boxes.clear();
    form->SearchPerson();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_EQ(Arguments().size(), 2u);
    EXPECT_EQ(Arguments()[0].second.stringValue(), "sMai2024");
}

// Compares the grid with sums the server computes itself, then checks which columns show and how
// wide they are.
TEST_F(AidsOnDemo, AssociationSearchEndsWithTheTotalOfItsAmounts)
{
    choose(0, 1, 2024);
    // Takes the association with the most rows among those with several values of Bloc. A subtotal
    // for each block would therefore show up as rows beyond the expected count.
    const QStringList asoc = ServerRow(QStringLiteral(
        "SELECT Cod, count(*), sum(Cuantum), sum(RCuantum), sum(Diferenta) FROM Ajutoare WHERE DenLuna='cIan2024' "
        "GROUP BY Cod HAVING count(DISTINCT Bloc) > 1 ORDER BY count(*) DESC LIMIT 1"));
    ASSERT_EQ(asoc.size(), 5);
    // Blanks around the code: the bare number goes to the label and to the call.
    form->txtCod->setText(QStringLiteral("  ") + asoc[0] + QStringLiteral(" "));
    form->cmdCod->click();
    ASSERT_TRUE(boxes.boxes().isEmpty());
    const Variant name = DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"),
                                 QStringLiteral("Cod = ") + asoc[0], false);
    EXPECT_EQ(form->lblNume->text(), asoc[0] + " - " + CStr(name));
    ASSERT_EQ(Arguments().size(), 2u);
    EXPECT_EQ(Arguments()[0].second.stringValue(), "cIan2024");
    EXPECT_EQ(Arguments()[1].first, "CodAsoc");
    // Compared as a number, so the check does not depend on how the code is written in the call.
    EXPECT_EQ(CDbl(Arguments()[1].second), asoc[0].toDouble());

    const int n = asoc[1].toInt();
    ui::DataGrid* g = form->msGrid;
    // Row 0 is the heading, rows 1 to n the records and row n + 1 the total. With 40 records that
    // makes 42 rows, the total in row 41.
    ASSERT_EQ(g->Rows(), n + 2);
    EXPECT_GE(g->Cols(), 29);
    EXPECT_TRUE(g->IsSubtotal(n + 1));
    EXPECT_EQ(g->TextMatrix(n + 1, 1), "TOTAL");
    // Columns 21, 25 and 28 total Cuantum, RCuantum and Diferenta. The tolerance of half a
    // hundredth absorbs differences from adding doubles in another order.
    EXPECT_NEAR(CDbl(g->ValueMatrix(n + 1, 21)), asoc[2].toDouble(), 0.005);
    EXPECT_NEAR(CDbl(g->ValueMatrix(n + 1, 25)), asoc[3].toDouble(), 0.005);
    EXPECT_NEAR(CDbl(g->ValueMatrix(n + 1, 28)), asoc[4].toDouble(), 0.005);
    for (int c : {0, 2, 4, 8, 14, 20, 23, 27})
        EXPECT_TRUE(g->ColHidden(c)) << c;
    for (int c : {1, 3, 5, 6, 7, 21, 22, 24, 25, 26, 28})
        EXPECT_FALSE(g->ColHidden(c)) << c;
    // Twips, as whole pixels hold them.
    EXPECT_NEAR(g->ColWidth(1), 2000, 15);
    // At 15 twips to a pixel, 1100 twips fall between 73 pixels (1095) and 74 pixels (1110).
    // Either is within the tolerance of 15.
    EXPECT_NEAR(g->ColWidth(3), 1100, 15);
    EXPECT_NEAR(g->ColWidth(21), 1200, 15);
    EXPECT_NEAR(g->ColWidth(22), 600, 15);

    // A code no association has.
    form->txtCod->setText(QStringLiteral("x12"));
    form->cmdCod->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Codul tastat nu exista");
    // A refused code leaves the rows of the previous search in place.
    EXPECT_EQ(g->Rows(), n + 2);
}

// After leading blanks, a digit sends the text to procAjutoareCNP and a letter to
// procAjutoarePersoana. Neither search adds a total row.
TEST_F(AidsOnDemo, PersonSearchDispatchesOnTheFirstCharacterWithoutTotal)
{
    choose(0, 12, 2012);
    // The CNP begins with 1 to take the digit branch. Names with an apostrophe are left out
    // because the surname is typed as a prefix further down; the doubled quote in the pattern
    // stands for one apostrophe.
    const QStringList holder =
        ServerRow(QStringLiteral("SELECT CNP, Numtitaj FROM Ajutoare WHERE DenLuna='cDec2012' AND CNP LIKE '1%' "
                                 "AND Numtitaj NOT LIKE '%''%' LIMIT 1"));
    ASSERT_EQ(holder.size(), 2);
    // If the blanks were not skipped, the first character would be a blank and not the digit that
    // chooses the procedure.
    form->txtNume->setText(QStringLiteral("   ") + holder[0]);
    form->cmdPersoane->click();
    EXPECT_TRUE(ServerSql.startsWith("EXEC procAjutoareCNP "));
    ASSERT_EQ(Arguments().size(), 2u);
    EXPECT_EQ(Arguments()[1].first, "denCNP");
    EXPECT_EQ(Arguments()[1].second.stringValue(), holder[0]);
    EXPECT_EQ(form->lblNume->text(), "Decembrie 2012");
    ASSERT_GE(dataRows(), 1);
    // Records plus heading only, one row less than an association search shows.
    EXPECT_EQ(form->msGrid->Rows(), dataRows() + 1);
    EXPECT_FALSE(form->msGrid->IsSubtotal(form->msGrid->Rows() - 1));

    // A name with an apostrophe finds its holder; a name's prefix in small letters too.
    const QStringList apostrophe = ServerRow(
        QStringLiteral("SELECT count(*) FROM Ajutoare WHERE DenLuna='cDec2012' AND Numtitaj='D''ANGELO MARIA'"));
    // Makes sure the demo data holds exactly one such row, which the record count of 1 below
    // relies on.
    ASSERT_EQ(apostrophe.value(0).toInt(), 1);
    form->txtNume->setText(QStringLiteral("D'ANGELO MARIA"));
    form->cmdPersoane->click();
    EXPECT_TRUE(ServerSql.startsWith("EXEC procAjutoarePersoana "));
    // The apostrophe must survive quoting in the call and parsing by the server. Left unescaped,
    // it would end the text after the D.
    EXPECT_EQ(Arguments()[1].second.stringValue(), "D'ANGELO MARIA");
    ASSERT_EQ(dataRows(), 1);
    EXPECT_EQ(form->msGrid->TextMatrix(1, 1), "D'ANGELO MARIA");
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The part before the first blank, in small letters, so a hit shows that the search takes a
    // prefix and ignores case.
    const QString surname = holder[1].section(u' ', 0, 0);
    form->txtNume->setText(surname.toLower());
    form->cmdPersoane->click();
    EXPECT_GE(dataRows(), 1);
    EXPECT_EQ(form->msGrid->Rows(), dataRows() + 1);

    // Blanks alone are no name; a server failure is a box; the grid keeps its rows either way.
    const int rows = form->msGrid->Rows();
    boxes.clear();
    ServerSql.clear();
    form->txtNume->setText(QStringLiteral("   "));
    form->cmdPersoane->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Nu ati introdus numele persoanei");
    EXPECT_TRUE(ServerSql.isEmpty());
    boxes.clear();
    // An empty handle stands in for a failed server. The copy keeps the connection and is put back
    // before the next ASSERT, which could leave the test early and strand the later ones without a
    // server.
    db::Database server = SqlDb;
    SqlDb = db::Database();
    form->txtNume->setText(QStringLiteral("3 POPESCU"));
    form->cmdPersoane->click();
    SqlDb = server;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Eroare");
    EXPECT_EQ(form->msGrid->Rows(), rows);
}

// Follows a user's path from the grid to the holder sheet and on to both reports, saving a picture
// of each window and first page in the gallery directory.
TEST_F(AidsOnDemo, HolderSheetAndGallery)
{
    std::vector<std::unique_ptr<report::ReportPreview>> previews;
    const report::PreviewHost previous =
        report::SetPreviewHost([&](report::ReportPreview* p) { previews.emplace_back(p); });
    choose(0, 12, 2012);
    const QStringList asoc = ServerRow(QStringLiteral(
        "SELECT Cod FROM Ajutoare WHERE DenLuna='cDec2012' GROUP BY Cod HAVING count(DISTINCT Bloc) > 1 "
        "ORDER BY count(*) DESC LIMIT 1"));
    ASSERT_EQ(asoc.size(), 1);
    form->txtCod->setText(asoc[0]);
    form->cmdCod->click();
    // The size is given in twips, 15 to a pixel: 13920 by 7635 becomes 928 by 509 pixels.
    form->resize(13920 / 15, 7635 / 15);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    EXPECT_TRUE(form->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmAjutoare.png")));

    // ShowHolder works from the grid's current row, so the row is set first. Row 1 is the first
    // record and column 1 the holder's name.
    form->msGrid->SetRow(1);
    form->msGrid->SetCol(1);
    const QString name = form->msGrid->TextMatrix(1, 1);
    form->ShowHolder();
    // Finds the sheet that ShowHolder opened. It is asserted before use because the lookup is
    // repeated for a second sheet below.
    auto* sheet = ui::ExistingForm<collections::frmTitularAjutor>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->txtDate[0]->text(), name);
    EXPECT_FALSE(sheet->txtDate[35]->text().isEmpty());
    EXPECT_EQ(sheet->txtDate[24]->text().size(), 10);
    EXPECT_TRUE(sheet->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/frmTitularAjutor.png")));
    sheet->close();
    QApplication::processEvents();

    // The TOTAL row sends its caption and an empty code: the sheet opens empty.
    const int total = form->msGrid->Rows() - 1;
    form->msGrid->SetRow(total);
    form->ShowHolder();
    EXPECT_EQ(Arguments()[1].second.stringValue(), "TOTAL");
    EXPECT_EQ(Arguments()[2].second.stringValue(), "");
    sheet = ui::ExistingForm<collections::frmTitularAjutor>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->txtDate[0]->text().isEmpty());
    sheet->close();
    QApplication::processEvents();

    form->ctToolBar1->Click(1);
    ASSERT_NE(form->Report(), nullptr);
    // finish comes before the document is read, so that the page count and the first page belong
    // to a completed report.
    form->Report()->finish();
    ASSERT_GE(form->Report()->document().pageCount(), 1);
    EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapPersAjutoare.png")));

    form->cmbTipCent->setCurrentIndex(1);
    form->cmbTipCent->activated(1);
    // TipPTCT returns the value already quoted for SQL. The parsed argument below is the bare
    // letter, without the quotes.
    EXPECT_EQ(form->TipPTCT(), "'P'");
    form->ctToolBar2->Click(1);
    EXPECT_EQ(Arguments()[1].second.stringValue(), "P");
    ASSERT_NE(form->Report(), nullptr);
    form->Report()->finish();
    ASSERT_GE(form->Report()->document().pageCount(), 1);
    EXPECT_TRUE(report::RenderPageImage(form->Report()->document(), 0, 110)
                    .save(QStringLiteral(KALVOR_GALLERY_DIR "/rapCentAjutoare.png")));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Restored while the vector still exists, since the host being replaced refers to it.
    report::SetPreviewHost(previous);
    previews.clear();
}

} // namespace
