// The three tools the program adds to every report preview, pressed as a user
// presses them: each report answers only the ones its own handler takes up,
// and a tool it leaves alone does nothing at all (no box, no export dialog).
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/rapAjutoare.h"
#include "collections/rapAsoc.h"
#include "collections/rapExtraseCont.h"
#include "collections/rapFisaAnalitica.h"
#include "collections/rapIncasari.h"
#include "collections/rapIncasariLunare.h"
#include "collections/rapMajorari.h"
#include "collections/rapSaptamanale.h"
#include "collections/rapSold.h"
#include "disconnections/evolutionreports.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/listingreports.h"
#include "disconnections/rapBlocDebransari.h"
#include "disconnections/rapCereriDebransariAn.h"
#include "disconnections/summaryreports.h"
#include "disconnections/yearlyreports.h"
#include "export/frmDatabaseExport.h"
#include "invoicing/rapFacturi.h"
#include "invoicing/rapLocatari.h"
#include "personnel/addendumdocument.h"
#include "personnel/employerdocuments.h"
#include "personnel/stafflists.h"
#include "invoicing/rapRegularizari.h"
#include "documents/rapContracte.h"
#include "documents/rapFisaDocument.h"
#include "documents/rapNotificare.h"
#include "invoicing/rapRepartitoare.h"
#include "masterdata/rapNomLoca.h"
#include "metering/rapCoeficienti.h"
#include "metering/rapPT.h"
#include "statistics/rapIncasari.h"
#include "platform/db/dao.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/mdihost.h"
#include "production/lossreports.h"
#include "production/operatingreports.h"
#include "technical/rapAvarii.h"
#include "technical/rapPVCU.h"
#include "technical/rapHarta.h"
#include "meterdevices/rapCitiri.h"
#include "meterdevices/rapFisa.h"
#include "tests/common/testutil.h"
#include "tests/report/reporttestutil.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kalvor;

namespace
{

// Which of PDF, XLS and Export a report answers.
struct Answers {
    // The order of the members matters: the constants below and the result in the first test fill
    // them by position, so {true, false, true} reads as PDF yes, XLS no, Export yes.
    bool pdf, xls, exportTool;
};
// The name does more than label a failure: the second test expects it to equal the report's
// objectName and uses it as the file name of the saved picture. The report is built only when make
// is called, so a table of cases holds no live reports.
struct Case {
    const char* name;
    std::function<std::unique_ptr<report::Report>()> make;
    Answers answers;
};

// Arguments are taken by value and copied into the closure, because the factory is called after
// cases() has returned. A pointer argument is copied as a pointer only, so what it points to must
// live as long as the factory and its report. A nullptr passed here keeps its own type and still
// converts to the pointer the constructor wants, which a deduced 0 would not.
template <class R, class... A>
std::function<std::unique_ptr<report::Report>()> make(A... args)
{
    // Each call constructs a new report and hands its ownership to the caller.
    return [=] { return std::unique_ptr<report::Report>(new R(args...)); };
}

// A report of the collections charts' family, by its design's name.
std::function<std::unique_ptr<report::Report>()> family(const char* name)
{
    // Only the pointer is captured, not the characters, so the name has to be a string literal or
    // otherwise outlive the factory.
    return [=] {
        // The design is looked up when the factory runs. The result is dereferenced at once, so
        // the name must be one that FindReportDesign knows.
        return std::unique_ptr<report::Report>(
            new statistics::rapIncasariFamily(*statistics::FindReportDesign(QLatin1String(name))));
    };
}

// A false is checked as strictly as a true: with PdfOnly, a box or an export dialog after pressing
// XLS or Export fails the test.
constexpr Answers PdfOnly{true, false, false};
constexpr Answers PdfAndExport{true, false, true};
constexpr Answers AllThree{true, true, true};
// Pressing each of the three must leave no trace. A tool missing from the toolbar gives the same
// result, since press() returns false for it.
constexpr Answers NoTool{false, false, false};

// GoogleTest builds a new fixture for each test, so each starts with its own database and an empty
// table T. The row that the second test inserts is therefore never seen by the first.
class ReportTools : public ::testing::Test
{
protected:
    // The settings, the export folder and the database are in place before a test body makes its
    // first report.
    ReportTools()
    {
        // OptionsFilePath is a global of the program; it is pointed at the fixture's folder, to
        // the ini file written next.
        OptionsFilePath = m_folder.path() + QStringLiteral("\\Optiuni.ini");
        m_folder.write(QStringLiteral("Optiuni.ini"), "[Cale]\r\nCaleExport=C:\\Export\\\r\n");
        // The ini holds the Windows form of the path, while the directory has to exist where
        // MapPath puts that path on the machine running the test.
        QDir().mkpath(sys::MapPath(QStringLiteral("C:\\Export")));
        ExportFileName = QStringLiteral("Proba");
        m_db = db::DBEngine::CreateDatabase(m_folder.file(QStringLiteral("Proba.mdb")));
        // One table with a single Long column stands in for the data of all the reports. The field
        // is appended to the definition before the definition is appended to the database, as DAO
        // wants a table to have a field when it is added.
        db::TableDef td = m_db.CreateTableDef(QStringLiteral("T"));
        td.Fields().Append(td.CreateField(QStringLiteral("ID"), db::dbLong));
        m_db.TableDefs().Append(td);
        m_host.resize(1000, 700);
        // The host is shown because the tools are pressed with simulated mouse clicks on real
        // toolbar buttons, not by calling the handlers.
        m_host.show();
    }
    // This also runs when an ASSERT has left the test body early with a preview still open.
    // Windows are closed before the database, since they may still hold recordsets opened on it.
    ~ReportTools() override
    {
        m_host.mdiArea()->closeAllSubWindows();
        m_db.Close();
    }

    // Every report of the modules, with the tools each one answers.
    std::vector<Case> cases()
    {
        using namespace collections;
        using namespace invoicing;
        using namespace metering;
        using namespace production;
        // A new report needs a line here to be covered by both tests. Its name must match the
        // report's objectName, and its answers must be those seen with the fixture's rows. Entries
        // that pass &m_window or &m_balanceDate point into this fixture, so the table must not
        // outlive it. The personnel reports use lambdas because they come from Make functions
        // rather than from a constructor that make<R> could call.
        return {
            {"rapIncasari", make<rapIncasari>(&m_window, nullptr), PdfOnly},
            {"rapMajorari", make<rapMajorari>(QString()), PdfOnly},
            {"rapChitanteMajorari", make<rapChitanteMajorari>(QString()), PdfOnly},
            {"rapIncasariLunare", make<rapIncasariLunare>(), PdfOnly},
            {"rapIncasariLunare16", make<rapIncasariLunare16>(), PdfOnly},
            {"rapIncasariLunare31", make<rapIncasariLunare31>(), PdfOnly},
            {"rapAsocLuna", make<rapAsocLuna>(), PdfOnly},
            {"rapAsocAnual", make<rapAsocAnual>(), PdfOnly},
            {"rapAsocPerioada", make<rapAsocPerioada>(), PdfOnly},
            {"rapIncasariSaptamana", make<rapIncasariSaptamana>(), PdfOnly},
            {"rapSoldTotalPTCT", make<rapSoldTotalPTCT>(), PdfOnly},
            {"rapSoldPTCT", make<rapSoldPTCT>(), PdfOnly},
            {"rapPersAjutoare", make<rapPersAjutoare>(), PdfOnly},
            {"rapCentAjutoare", make<rapCentAjutoare>(), PdfOnly},
            {"rapExtraseCont", make<rapExtraseCont>(), PdfOnly},
            {"rapSoldAnaliticIndividual", make<rapSoldAnaliticIndividual>(&m_balanceDate), AllThree},
            {"rapSoldAnaliticCentralizator", make<rapSoldAnaliticCentralizator>(&m_balanceDate), AllThree},
            {"rapSoldSintetic", make<rapSoldSintetic>(&m_balanceDate), AllThree},
            {"rapFisaAnalitica", make<rapFisaAnalitica>(QString()), AllThree},
            {"rapFacturi", make<rapFacturi>(), PdfOnly},
            {"rapAchitariFacturi", make<rapAchitariFacturi>(), PdfOnly},
            {"rapLocatari", make<rapLocatari>(), PdfOnly},
            {"rapCereriDebransariAn", make<disconnections::rapCereriDebransariAn>(), PdfOnly},
            {"rapMicrocentrale", make<disconnections::rapMicrocentrale>(), PdfOnly},
            {"rapBlocDebransari", make<disconnections::rapBlocDebransari>(), PdfOnly},
            {"rapDebransariAsociatiiAni", make<disconnections::rapDebransariAsociatiiAni>(), PdfOnly},
            {"rapInfoMicro", make<disconnections::rapInfoMicro>(), PdfAndExport},
            {"rapSectorMicro", make<disconnections::rapSectorMicro>(), PdfAndExport},
            {"rapSectorPT", make<disconnections::rapSectorPT>(), PdfAndExport},
            {"rapSectorPTCT", make<disconnections::rapSectorPTCT>(), PdfAndExport},
            {"rapMicroLunar", make<disconnections::rapMicroLunar>(), PdfAndExport},
            {"rapEvolutieDebransariPTCT", make<disconnections::rapEvolutieDebransariPTCT>(), PdfAndExport},
            {"rapEvolutieAni", make<disconnections::rapEvolutieAni>(), PdfAndExport},
            {"rapRegularizari", make<rapRegularizari>(), PdfOnly},
            {"rapRegularizariPTCT", make<rapRegularizariPTCT>(), PdfOnly},
            {"rapRepartitoare", make<rapRepartitoare>(), PdfOnly},
            {"rapConsumLocatari", make<rapConsumLocatari>(), PdfOnly},
            {"rapFisaDocument", make<documents::rapFisaDocument>(), PdfOnly},
            {"rapContracte2", make<documents::rapContracte2>(), PdfOnly},
            {"rapContracte", make<documents::rapContracte>(), PdfOnly},
            {"rapNotificare", make<documents::rapNotificare>(), PdfOnly},
            {"rapNotificareSold", make<documents::rapNotificareSold>(), PdfOnly},
            {"rapCoeficienti", make<rapCoeficienti>(), PdfOnly},
            {"rapCoeficientiTotal", make<rapCoeficientiTotal>(), PdfOnly},
            {"rapPT", make<rapPT>(), PdfOnly},
            {"rapInfoContor", make<rapInfoContor>(), PdfOnly},
            {"rapIstoric", make<rapIstoric>(), PdfOnly},
            {"rapNomLoca", make<masterdata::rapNomLoca>(), PdfOnly},
            {"rapORE", make<rapORE>(), PdfOnly},
            {"rapRandament", make<rapRandament>(), PdfOnly},
            {"rapPierderi", make<LossReport>(LossKind::Monthly), PdfAndExport},
            {"rapPierderi2", make<LossReport>(LossKind::MonthlyByGroup), PdfAndExport},
            {"rapPierderiPTCTAnual", make<LossReport>(LossKind::Annual), PdfAndExport},
            {"rapPierderiMaistri", make<LossReport>(LossKind::Foremen), PdfAndExport},
            {"PierderiInsumate", make<PierderiInsumate>(), PdfOnly},
            {"Pierderi", make<Pierderi>(), PdfAndExport},
            {"PierderiLunare", make<ChartLossReport>(ChartLossKind::Month), PdfOnly},
            {"PierderiPTCT", make<ChartLossReport>(ChartLossKind::Unit), PdfOnly},
            {"rapPierderiApaInc", make<SectorLossReport>(SectorLossKind::WaterHeating), PdfOnly},
            {"rapPierderiTermo", make<SectorLossReport>(SectorLossKind::Loss), PdfOnly},
            {"rapProductieAnuala", make<ProductieAnuala>(), PdfOnly},
            {"rapIstoricVremeZilnic", make<TemperatureReport>(false, QString(), QString()), PdfOnly},
            {"rapIstoricVremeMedie", make<TemperatureReport>(true, QString(), QString()), PdfOnly},
            {"rapAvarii", make<technical::rapAvarii>(), PdfOnly},
            {"rapStatisticaAvarii", make<technical::rapStatisticaAvarii>(), PdfOnly},
            {"rapPVCU", make<technical::rapPVCU>(), NoTool},
            {"rapPVCUGol", make<technical::rapPVCUGol>(), NoTool},
            {"rapHartaRetea", make<technical::rapHartaRetea>(), PdfOnly},
            {"rapHarta", make<technical::rapHarta>(), PdfOnly},
            {"rapMiscarePersonalIntrari", [] { return personnel::MakeStaffList(personnel::StaffList::MiscarePersonalIntrari); }, PdfOnly},
            {"rapMiscarePersonalIesiri", [] { return personnel::MakeStaffList(personnel::StaffList::MiscarePersonalIesiri); }, PdfOnly},
            {"rapPersonalAdresa", [] { return personnel::MakeStaffList(personnel::StaffList::PersonalAdresa); }, PdfOnly},
            {"rapProgramareConcediu", [] { return personnel::MakeStaffList(personnel::StaffList::ProgramareConcediu); }, PdfOnly},
            {"rapPersonalIntrari", [] { return personnel::MakeStaffList(personnel::StaffList::PersonalIntrari); }, PdfOnly},
            {"rapZileNastere", [] { return personnel::MakeStaffList(personnel::StaffList::ZileNastere); }, PdfOnly},
            {"rapListaConcedii", [] { return personnel::MakeStaffList(personnel::StaffList::ListaConcedii); }, PdfOnly},
            {"rapNotaConcediu", [] { return personnel::MakeLeaveNote(); }, PdfOnly},
            {"rapFisaPersoana", [] { return personnel::MakeLeaveSheet(); }, PdfOnly},
            {"ActAditional", [] { return personnel::MakeAddendumDocument(); }, PdfOnly},
            {"AdeverintaCOVID3", [] { return personnel::MakeCertificate(); }, PdfOnly},
            {"DeclatieGDPR", [] { return personnel::MakeDeclaration(); }, PdfOnly},
            {"rapEvolutieIncasari", family("rapEvolutieIncasari"), PdfOnly},
            {"rapEvolutieIncasariCasaBanca", family("rapEvolutieIncasariCasaBanca"), PdfOnly},
            {"rapEvolutieIncasariAnuala", family("rapEvolutieIncasariAnuala"), PdfOnly},
            {"rapIncasariCasieri", family("rapIncasariCasieri"), PdfOnly},
            {"rapIncasariMici", family("rapIncasariMici"), PdfOnly},
            {"rapIncasariPTCT", family("rapIncasariPTCT"), PdfOnly},
            {"rapFactIncasAnual", family("rapFactIncasAnual"), PdfOnly},
            {"rapIncasariAnuale", family("rapIncasariAnuale"), PdfOnly},
            {"rapCentralizatorIncasari", family("rapCentralizatorIncasari"), PdfOnly},
            {"rapCentralizatorZilnicAsocPriv", family("rapCentralizatorZilnicAsocPriv"), PdfOnly},
            {"rapCentralizatorZilnicPTCT", family("rapCentralizatorZilnicPTCT"), PdfOnly},
            {"rapFisaCalculator", make<meterdevices::rapFisa>(meterdevices::Sheet::Calculator), NoTool},
            {"rapFisaDebitmetru", make<meterdevices::rapFisa>(meterdevices::Sheet::Debitmetru), NoTool},
            {"rapFisaBVKET", make<meterdevices::rapFisa>(meterdevices::Sheet::BVKET), NoTool},
            {"rapFisaBVDEM", make<meterdevices::rapFisa>(meterdevices::Sheet::BVDEM), NoTool},
            {"rapCitiri", make<meterdevices::rapCitiri>(), PdfOnly},
        };
    }

    // The report's preview on the empty rows, its tools set up as the
    // program sets them.
    report::ReportPreview* show(report::Report& r)
    {
        // The rows and the tools are attached before the report is shown. In the second test the
        // same call supplies one row, with ID 1, instead of none.
        r.setRowSource(std::make_shared<report::RecordsetSource>(rows()));
        SetupReportToolbar(r, 100);
        // The result may be null, so both tests assert on it before going on. The preview belongs
        // with the report r, which the caller keeps alive until it has closed the preview.
        return report::ShowReport(r);
    }

    // Each call opens a separate snapshot, so one reader moving through its rows does not leave
    // the next one at the end. A row has to be inserted before this call to be in the result.
    db::Recordset rows() { return m_db.OpenRecordset(QStringLiteral("SELECT * FROM T"), db::dbOpenSnapshot); }

    // Presses the tool on the preview's toolbar; whether anything answered.
    bool press(report::ReportPreview& preview, int tool)
    {
        // The button is found by the tool number stored in the action's data, not by its text or
        // position. Should two actions carry the same number, the later one is used.
        QAction* action = nullptr;
        for (QAction* a : preview.toolBar()->actions())
            if (a->data().toInt() == tool) action = a;
        // A tool that is not on the toolbar counts as not answered, so an expected true still
        // fails here.
        if (!action) return false;
        // Boxes left by the previous press would otherwise be counted as an answer to this one.
        m_boxes.clear();
        // The click goes to the button's widget, so it takes the user's path: a disabled button
        // stays silent, whereas calling the slot directly would not.
        QTest::mouseClick(preview.toolBar()->widgetForAction(action), Qt::LeftButton);
        // Work that the click has queued runs now, so that its box or dialog exists before the
        // search below.
        QApplication::processEvents();
        bool dialog = false;
        // The search covers widgets at any depth, since a dialog placed inside another window
        // would not be listed among the top-level ones.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w)) {
                dialog = true;
                // The dialog must not stay for the next press, where it would be found again and
                // taken for an answer.
                d->close();
            }
        // Processing events does not by itself carry out a deleteLater() made at this level, so
        // pending deletions are forced here. A dialog that was closed but not yet deleted would
        // still be listed by allWidgets().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either sign is enough. A message box counts whatever it says, so true means that the
        // handler took up the tool, not that a file was written.
        return dialog || !m_boxes.boxes().isEmpty();
    }

    // The three rapSoldAnalitic and rapSoldSintetic cases receive the address of this label, whose
    // text is left empty.
    QLabel m_balanceDate;
    QObject m_window;
    // Declared before m_db, so the folder is destroyed after the database whose file lies in it.
    test::ProgramFolderFixture m_folder;
    db::Database m_db;
    ui::MdiHost m_host;
    // Collects the message boxes; press() empties it before a click and reads it afterwards.
    MessageRecorder m_boxes;
};

// One pass per report: make it, show it, press the three tools and compare with the table. The
// loss and dossier windows are set up once, ahead of the loop, and serve all the cases.
TEST_F(ReportTools, EachReportAnswersTheToolsItsHandlerTakesUp)
{
    // The loss window, open, with its rows; the dossier window, open, with
    // the rows of its last report.
    production::SetLossWindowRecordset([this] { return rows(); });
    // A QPointer turns null if the form is deleted by someone else during the loop, which keeps
    // the delete at the end of the test valid.
    QPointer<disconnections::frmDateMicro> dossiers = ui::SharedForm<disconnections::frmDateMicro>();
    dossiers->DataRaport->SetRecordset(rows());
    for (const Case& c : cases()) {
        // The checks are the same lines for each case, so a failure needs the report's name to be
        // traceable.
        SCOPED_TRACE(c.name);
        std::unique_ptr<report::Report> r = c.make();
        report::ReportPreview* preview = show(*r);
        ASSERT_NE(preview, nullptr);
        // Braces evaluate their elements from left to right, so the presses happen in the order
        // PDF, XLS, Export and land in the matching members. For rapInfoMicro the result must be
        // {true, false, true}.
        const Answers got{press(*preview, ToolPDF), press(*preview, ToolXLS), press(*preview, ToolExport)};
        // EXPECT rather than ASSERT, so one wrong tool does not hide the others or the reports
        // that follow.
        EXPECT_EQ(got.pdf, c.answers.pdf);
        EXPECT_EQ(got.xls, c.answers.xls);
        EXPECT_EQ(got.exportTool, c.answers.exportTool);
        // The preview is closed, and its pending deletion carried out, while the report still
        // exists; r is destroyed only at the end of this turn of the loop.
        r->closePreview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The callback captured this fixture, which is gone after the test, so it must not stay
    // registered.
    production::SetLossWindowRecordset({});
    delete dossiers.data();
}

// No report's first page cuts a text (but for the designs' known cuts); the
// pages go to the gallery to be looked at.
TEST_F(ReportTools, NoReportCutsATextOnItsFirstPage)
{
    // The macro has to be a string literal, because it is joined to "/reports" at compile time.
    const QString gallery = QStringLiteral(KALVOR_GALLERY_DIR "/reports");
    QDir().mkpath(gallery);
    m_db.Execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)")); // a report without rows has no page
    production::SetLossWindowRecordset([this] { return rows(); });
    // Cuts are gathered over the whole loop, so one failure at the end lists them for all the
    // reports.
    QStringList cut;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<report::Report> r = c.make();
        EXPECT_EQ(r->objectName(), QLatin1String(c.name)); // the name the check's exceptions go by
        ASSERT_NE(show(*r), nullptr);
        const report::Document& doc = r->document();
        // This must stop the test rather than just record a failure, because pages()[0] is read
        // below.
        ASSERT_FALSE(doc.pages().empty());
        cut << test::FirstPageCuts(doc);
        // A page the single empty row leaves blank is pictured by the tests
        // that print the report on the demo.
        const report::Page& page = doc.pages()[0];
        // The resolved text is tested, not the mere presence of items: a page may hold lines or
        // fields and still show no text. One non-empty text is enough for the page to be saved.
        if (std::any_of(page.items.begin(), page.items.end(),
                        [&](const report::PageItem& it) { return !doc.resolveText(page, it).isEmpty(); })) {
            // save() picks the format from the .png ending and returns false if it cannot write,
            // so an unwritable gallery fails the test. The case rapPT, for example, becomes
            // rapPT.png.
            EXPECT_TRUE(report::RenderPageImage(doc, 0, 96).save(gallery + u'/' + QLatin1String(c.name) + ".png"));
        }
        // doc and page refer to data held by the report, so they are not used beyond this point.
        r->closePreview();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    production::SetLossWindowRecordset({});
    // The joined list is printed only on failure, one entry to a line.
    EXPECT_TRUE(cut.isEmpty()) << "texts the first pages cut:\n" << cut.join(u'\n').toStdString();
}

} // namespace
