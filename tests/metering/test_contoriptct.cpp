// The monthly consumption window on the demo server: the statements it
// sends, the month it preselects, the columns and bars by chart kind and
// circuit, the empty and the failed query, the meter information window
// with its marked readings, the two reports and the command.
#include "metering/frmContoriPTCT.h"
#include "metering/frmInfo.h"
#include "metering/rapPT.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "app/CJetLinkedTables.h"
#include "export/frmDatabaseExport.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "tests/demo/demofixture.h"
#include "tests/metering/meteringfixture.h"
#include "tests/metering/monthfile.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <map>

namespace kalvor::metering
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::metering;

// The first column of the first row of a statement on the server.
TEST(ConsumPTCT, TheStatementQuotesOnlyTheCircuit)
{
    // The rows name the month before the year, while ConsumPTCTSql takes the year first, so the
    // call swaps them: {12, 1, 2024} must give @Anul=2024 and @Luna=1. The months 1, 10 and 12
    // also show that the month goes in without a leading zero.
    const struct {
        int pt, month, year, circuit;
        const char* sql;
    } cases[] = {
        {12, 1, 2024, ciInc, "EXEC procConsumPTCT @CodPT=12,@Anul=2024,@Luna=1,@Tip='INC'"},
        {7, 12, 2025, ciAcm, "EXEC procConsumPTCT @CodPT=7,@Anul=2025,@Luna=12,@Tip='ACM'"},
        {105, 10, 2026, ciAcm, "EXEC procConsumPTCT @CodPT=105,@Anul=2026,@Luna=10,@Tip='ACM'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsumPTCTSql(c.pt, c.year, c.month, c.circuit), QString::fromLatin1(c.sql));
    // The title is the circuit's three letters, a hyphen and the name of the chart kind. It
    // carries no month here; the window's own heading adds one, as in "ACM-Coeficienti (Oct
    // 2026)".
    EXPECT_EQ(ConsumReportTitle(ciAcm, ccCoeficienti), QStringLiteral("ACM-Coeficienti"));
    EXPECT_EQ(ConsumReportTitle(ciInc, ccFacturat), QStringLiteral("INC-Gcal facturat"));
    EXPECT_EQ(ConsumReportTitle(ciInc, ccGcal), QStringLiteral("INC-Gcal inregistrate"));
}

// Connects to the demo server once for the whole suite and picks one PT/CT there. The tests then
// drive the window through choose() and compare what it shows with rows read straight from the
// server through serverColumn().
class ContoriPTCT : public MeteringWindow<frmContoriPTCT>
{
protected:
    static void SetUpTestSuite()
    {
        // The server has to be up before ServerValue can ask it anything. Ordering by PT after the
        // count settles ties, so equal counts still give the same PT/CT on each run.
        StartOnDemo(SqlDb);
        // The PT/CT with the most meters in October 2026.
        s_pt = int(CLng(ServerValue(QStringLiteral(
            "SELECT PT FROM Contori WHERE An=2026 AND Luna=10 GROUP BY PT ORDER BY COUNT(*) DESC, PT"))));
    }
    static void TearDownTestSuite() { StopOnDemo(SqlDb); }
    // Looks the PT/CT up by the code kept as item data, not by its position or text. Gives -1 when
    // the list lacks it, which callers must not take for a row.
    int ptIndex(int cod) const
    {
        for (int i = 0; i < m_form->cmbPTCT->ListCount(); ++i)
            if (m_form->cmbPTCT->ItemData(i).toInt() == cod) return i;
        return -1;
    }
    // Month, year, then the PT/CT, as a user picks them.
    void choose(int month, int year, int pt)
    {
        // List positions count from zero and the years start at 2004, so October 2026 becomes
        // positions 9 and 22.
        m_form->cmbLuna->SetListIndex(month - 1);
        m_form->cmbAnul->SetListIndex(year - 2004);
        const int i = ptIndex(pt);
        // A fatal assertion leaves only this helper; the calling test goes on with the selection
        // as it was.
        ASSERT_GE(i, 0);
        // When the PT/CT is already the current one, picking it again would be no change of
        // selection, so the query is run directly. Otherwise the change of the list position is
        // what brings the new rows.
        if (m_form->cmbPTCT->ListIndex() == i) m_form->RunQuery();
        else m_form->cmbPTCT->SetListIndex(i);
    }
    QStringList column(int col) const
    {
        // Row 0 holds the headings, so the values start at row 1; an empty grid gives an empty
        // list.
        QStringList out;
        for (int r = 1; r < m_form->msGrid->Rows(); ++r)
            out << m_form->msGrid->TextMatrix(r, col);
        return out;
    }
    // One field of the PT/CT's meters of a month and circuit, in the window's order.
    static QStringList serverColumn(const QString& field, int pt, int month, int year, const char* tip)
    {
        QStringList out;
        // The bars are compared with this list position by position, so the ORDER BY must stay the
        // same as the order in which the window lists its meters. The field name is put into the
        // statement as it stands and therefore has to be a column of Contori.
        db::Recordset rs = SqlDb.OpenRecordset(
            QStringLiteral("SELECT %1 FROM Contori WHERE PT=%2 AND An=%3 AND Luna=%4 AND TIP='%5' ORDER BY NIVEL, COD")
                .arg(field)
                .arg(pt)
                .arg(year)
                .arg(month)
                .arg(QString::fromLatin1(tip)),
            db::dbOpenSnapshot, db::dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << Text(rs(0).Value());
        return out;
    }

    // Written once in SetUpTestSuite, which is static and so can only fill a static member, and
    // read by the tests afterwards.
    static inline int s_pt = 0;
};

TEST_F(ContoriPTCT, PreselectsThePreviousMonthWithoutAQueryAndKeepsTheUsersChoice)
{
    // The second case crosses the turn of the year: on 10 January 2026 the month before is
    // December 2025, so the year has to step back together with the month.
    const struct {
        QDate today;
        int month, year;
    } cases[] = {{QDate(2026, 3, 10), 2, 2026}, {QDate(2026, 1, 10), 12, 2025}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        frmContoriPTCT* f = open(c.today);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Consumuri lunare contori PT/CT"));
        // The years run from 2004 to the current one, and choose() counts on that start when it
        // turns a year into a position. With the clock in January 2026 the list still ends at 2026
        // although 2025 is preselected.
        EXPECT_EQ(f->cmbAnul->ItemData(0).toInt(), 2004);
        EXPECT_EQ(f->cmbAnul->ItemData(f->cmbAnul->ListCount() - 1).toInt(), c.today.year());
        EXPECT_EQ(f->Month(), c.month);
        EXPECT_EQ(f->Year(), c.year);
        // The shared values have to agree with the combo boxes as soon as the window is open,
        // before the user has touched anything.
        EXPECT_EQ(SelectedMonth, c.month);
        EXPECT_EQ(SelectedYear, c.year);
        EXPECT_EQ(SelectedKind, ciAcm);
        EXPECT_EQ(ReportTitle, QStringLiteral("ACM-Coeficienti"));
        EXPECT_EQ(f->cmbPTCT->ListIndex(), 0);
        EXPECT_EQ(SelectedPTCT, f->cmbPTCT->Text().toUpper());
        // No query before the first choice; nothing to print or export.
        EXPECT_FALSE(f->DataControl->Recordset());
        EXPECT_FALSE(f->cmdRaport->isEnabled());
        EXPECT_FALSE(f->cmdExport->isEnabled());
        // Called by hand so that each case starts from a closed window and its own clock. The test
        // framework calls it once more after the test body, so TearDown has to bear being run
        // twice.
        TearDown();
    }

    // Choosing only the PT/CT shows the preselected month, which the shared
    // values state.
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    // Only this list is touched; month and year stay as preselected. With the clock at 15 November
    // 2026 the rows must therefore be those of October 2026.
    f->cmbPTCT->SetListIndex(ptIndex(s_pt));
    ASSERT_GT(f->msGrid->Rows(), 1);
    // Columns 1 and 2 of the grid hold the year and the month of the row, so they show which month
    // was really queried, not just which one the lists display.
    EXPECT_EQ(column(2).first(), QString::number(SelectedMonth));
    EXPECT_EQ(column(1).first(), QString::number(SelectedYear));
    EXPECT_EQ(SelectedMonth, 10);
    EXPECT_TRUE(f->cmdRaport->isEnabled());

    // Returning to the window keeps what the user chose.
    f->cmbLuna->SetListIndex(2);
    // Position 2 is March and 2025 - 2004 = 21 is the year 2025, a month different from the
    // preselected October 2026.
    f->cmbAnul->SetListIndex(2025 - 2004);
    // Activation must not run the preselection again: if it did, the checks below would find 10
    // and 2026 in place of 3 and 2025.
    activate();
    EXPECT_EQ(f->Month(), 3);
    EXPECT_EQ(f->Year(), 2025);
    EXPECT_EQ(f->CodPT(), s_pt);
    EXPECT_EQ(SelectedMonth, 3);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ContoriPTCT, ColumnsAndBarsFollowTheChartKindAndTheCircuit)
{
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    choose(10, 2026, s_pt);
    ASSERT_GT(f->msGrid->Rows(), 1);
    // Nothing marks the defaults; a pressed button is marked in its own group.
    for (QToolButton* b : {f->cmdTip[0], f->cmdTip[1], f->cmdGRAFIC[0], f->cmdGRAFIC[1], f->cmdGRAFIC[2]})
        EXPECT_TRUE(b->isEnabled());
    // Clicking away and back ends on the default choice, ACM with the coefficients, but now as
    // pressed buttons. The first case below clicks nothing, since its values are already chosen,
    // and still expects its two buttons to be disabled.
    f->cmdTip[ciInc]->click();
    f->cmdTip[ciAcm]->click();
    f->cmdGRAFIC[ccGcal]->click();
    f->cmdGRAFIC[ccCoeficienti]->click();
    struct Case {
        int circuit, kind;
        QList<int> shown; // of 21..35
        const char* field;
        QColor colour;
        const char* title;
    };
    // Neighbouring rows differ in just one of circuit and kind, so each round after the first
    // clicks a single button and shows that the other choice survives. Keep this order when adding
    // rows.
    const Case cases[] = {
        {ciAcm, ccCoeficienti, {22, 24, 27}, "COEF_GCH", kBarColourAcm, "ACM-Coeficienti (Oct 2026)"},
        {ciAcm, ccGcal, {21, 22, 24}, "CONS_PT2", kBarColourAcm, "ACM-Gcal inregistrate (Oct 2026)"},
        {ciAcm, ccFacturat, {22, 24, 26}, "CONSUM_ABO", kBarColourAcm, "ACM-Gcal facturat (Oct 2026)"},
        {ciInc, ccFacturat, {23, 25, 26, 35}, "CONSUM_ABO", kBarColourInc, "INC-Gcal facturat (Oct 2026)"},
        {ciInc, ccGcal, {21, 23, 25, 35}, "CONS_PT2", kBarColourInc, "INC-Gcal inregistrate (Oct 2026)"},
        {ciInc, ccCoeficienti, {23, 25, 28, 35}, "COEF_GCMP", kBarColourInc, "INC-Coeficienti (Oct 2026)"},
    };
    for (const Case& c : cases) {
        const char* tip = c.circuit == ciInc ? "INC" : "ACM";
        SCOPED_TRACE(std::string(tip) + " " + c.field);
        // Changing one keeps the other.
        if (f->CircuitChosen() != c.circuit) f->cmdTip[c.circuit]->click();
        // The button of the current choice is disabled, and Qt ignores click() on a disabled
        // button, so only a real change is clicked.
        if (f->ChartKindChosen() != c.kind) f->cmdGRAFIC[c.kind]->click();
        EXPECT_EQ(f->CircuitChosen(), c.circuit);
        EXPECT_EQ(f->ChartKindChosen(), c.kind);
        EXPECT_EQ(SelectedKind, c.circuit);
        ui::DataGrid* g = f->msGrid;
        ASSERT_EQ(g->Cols(), 36);
        EXPECT_EQ(g->TextMatrix(0, kColCod), QStringLiteral("COD"));
        EXPECT_EQ(g->TextMatrix(0, 10), QStringLiteral("DEN_PT"));
        for (int col = 0; col < 36; ++col) {
            // Columns 7 and 10 stay visible for every choice; the rest depends on the case. For
            // ACM with coefficients that leaves 7, 10, 22, 24 and 27, and the other 31 of the 36
            // columns must be hidden.
            const bool shown = col == 7 || col == 10 || c.shown.contains(col);
            EXPECT_EQ(g->ColHidden(col), !shown) << "column " << col;
        }
        // The pressed buttons are the unavailable ones.
        EXPECT_FALSE(f->cmdTip[c.circuit]->isEnabled());
        // The circuits are numbered 0 and 1, so 1 - circuit is the other one.
        EXPECT_TRUE(f->cmdTip[1 - c.circuit]->isEnabled());
        EXPECT_FALSE(f->cmdGRAFIC[c.kind]->isEnabled());
        EXPECT_EQ(f->lblMesaj[0]->text(), SelectedPTCT);
        EXPECT_EQ(f->lblMesaj[1]->text(), QString::fromLatin1(c.title));

        // A change of circuit or kind has to replace the bars: a series left over from the round
        // before would make the count 2.
        ASSERT_EQ(f->TChart1->SeriesCount(), 1);
        const chart::ChartSeries& s = f->TChart1->Series(0);
        // Codes and values come from two statements with the same filter and order, so codes[i]
        // and values[i] belong to the same meter.
        const QStringList codes = serverColumn(QStringLiteral("COD"), s_pt, 10, 2026, tip);
        const QStringList values = serverColumn(QString::fromLatin1(c.field), s_pt, 10, 2026, tip);
        ASSERT_EQ(s.Count(), codes.size());
        // Without this check a month with no meters would match an empty chart and the loop below
        // would compare nothing.
        ASSERT_GT(s.Count(), 0);
        for (int i = 0; i < s.Count(); ++i) {
            EXPECT_EQ(s.Label(i), codes[i]);
            // The server's value, through its text.
            const double expected = values[i].isEmpty() ? 0.0 : CDbl(Variant(values[i]));
            // The tolerance is relative, a 1e-12 part of the value. For an expected 0, which
            // includes an empty field, it shrinks to nothing and the bar must be exactly 0; the
            // bar itself still has to be there, because the counts were compared above.
            EXPECT_NEAR(s.Points()[std::size_t(i)].y, expected, std::abs(expected) * 1e-12);
            EXPECT_EQ(s.Points()[std::size_t(i)].color, c.colour);
        }
        // Pointing at the last bar selects its meter's row.
        Q_EMIT f->TChart1->PointHovered(0, s.Count() - 1);
        EXPECT_TRUE(g->TextMatrix(g->Row(), kColCod).startsWith(s.Label(s.Count() - 1)));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ContoriPTCT, AnEmptyOrFailedQueryLeavesNothingToPrint)
{
    const test::ExpectErrorBoxes reported; // the failed query's box
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    choose(10, 2026, s_pt);
    // Shows first that printing was possible, so that finding the button disabled later is the
    // effect of the empty query and not just the starting state.
    ASSERT_TRUE(f->cmdRaport->isEnabled());
    // No meter runs before 2005.
    f->cmbAnul->SetListIndex(0);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Nu exista date pentru perioada selectata."));
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Grafic consum contori"));
    EXPECT_FALSE(f->cmdRaport->isEnabled());
    EXPECT_FALSE(f->cmdExport->isEnabled());
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    // The one remaining row is the heading row.
    EXPECT_EQ(f->msGrid->Rows(), 1);
    EXPECT_TRUE(f->lblMesaj[0]->text().isEmpty());
    boxes.clear();

    // The server gone: the error report, and the window goes on.
    choose(10, 2026, s_pt);
    ASSERT_TRUE(f->cmdRaport->isEnabled());
    // The working connection is kept aside while an empty Database takes its place, so that the
    // click on the other circuit runs into a query that cannot succeed.
    db::Database server = SqlDb;
    SqlDb = db::Database();
    f->cmdTip[ciInc]->click();
    // Put back before the first assertion: a failing ASSERT leaves the test at once, and the later
    // tests and StopOnDemo would then be handed the empty connection.
    SqlDb = server;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().first().title.startsWith(QStringLiteral("Eroare! Versiune program: ")));
    EXPECT_FALSE(f->cmdRaport->isEnabled());
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    boxes.clear();
    // Choosing another chart kind queries again, now over the restored connection, and must bring
    // the report button back without any box.
    f->cmdGRAFIC[ccGcal]->click();
    EXPECT_TRUE(f->cmdRaport->isEnabled());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A meter and month of the server matching a condition, with its accounts.
struct MeterMonthRef {
    // An empty code means that no meter matched; month and year then stay 0.
    QString code;
    int month = 0, year = 0;
};
// The condition follows an AND without parentheses of its own, so one that contains OR has to
// bring them. Plain column names in it refer to Contori. An account belongs to a meter when either
// CODA or CODI names the meter in the same year and month; withAccounts=false turns that into NOT
// EXISTS.
MeterMonthRef FindMeterMonth(const QString& condition, bool withAccounts = true)
{
    const QString accounts =
        QStringLiteral(" AND %1 EXISTS (SELECT 1 FROM ConsumAbonati A WHERE A.An=C.An AND A.Luna=C.Luna AND "
                       "(A.CODA=C.COD OR A.CODI=C.COD))")
            .arg(withAccounts ? QString() : QStringLiteral("NOT"));
    db::Recordset rs = SqlDb.OpenRecordset(
        QStringLiteral("SELECT COD, Luna, An FROM Contori C WHERE An=2026 AND ") + condition + accounts +
            QStringLiteral(" ORDER BY Luna DESC, COD"),
        db::dbOpenSnapshot, db::dbSQLPassThrough);
    // Of several matches the latest month comes first, then the order of COD decides. Callers
    // check that the code is not empty before they use the result.
    if (rs.IsEOF()) return {};
    return {Text(rs(0).Value()), int(CLng(rs(1).Value())), int(CLng(rs(2).Value()))};
}

TEST_F(ContoriPTCT, MeterInformationMarksFlaggedIndicesAndTellsOfAMeterWithoutAccounts)
{
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    // Only M22 of 1, on a meter counting on register 2 (fractional indices).
    const MeterMonthRef m22 = FindMeterMonth(
        QStringLiteral("M22=1 AND M11=0 AND M12=0 AND M21=0 AND M31=0 AND M32=0 AND COEF_TRS2>0"));
    ASSERT_FALSE(m22.code.isEmpty());
    ASSERT_TRUE(OpenMeterInfo(f, f->DataControlInfo, m22.code, m22.month, m22.year, QStringLiteral("PT 1")));
    // The readings' statement names the month before the year.
    EXPECT_EQ(ServerSql, QStringLiteral("EXEC procIndex @codKET=%1,@Luna=%2,@An=%3").arg(m22.code).arg(m22.month).arg(m22.year));
    frmInfo* info = ui::ExistingForm<frmInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Informatii abonati pe contor"));
    // The expected caption knows just two month names, 10 as Octombrie and anything else as
    // Noiembrie, so the meter found has to be from one of these two months.
    EXPECT_EQ(info->lblInfo->text(), QStringLiteral("Abonati contor : %1 (%2 2026)")
                                         .arg(m22.code, m22.month == 10 ? QStringLiteral("Octombrie")
                                                                         : QStringLiteral("Noiembrie")));
    EXPECT_EQ(ParamText1, m22.code);
    EXPECT_EQ(ParamText2, QStringLiteral("PT 1"));
    EXPECT_EQ(SelectedMonth, m22.month);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(info->lblIndexV[i]->property("marked").toBool());
        // M22 belongs to position 1 of lblIndexN; the other two there and all three of lblIndexV
        // must stay unmarked.
        EXPECT_EQ(info->lblIndexN[i]->property("marked").toBool(), i == 1);
    }
    const QString n2 = Text(ServerValue(
        QStringLiteral("SELECT INDEX_N2 FROM Contori WHERE COD=%1 AND An=%2 AND Luna=%3").arg(m22.code).arg(m22.year).arg(m22.month)));
    EXPECT_EQ(info->lblIndexN[1]->text(), n2);
    // Makes sure the sample really has a fractional index. Either decimal sign passes, since the
    // text may follow the regional settings.
    EXPECT_TRUE(n2.contains(u'.') || n2.contains(u','));
    // Formatting the number with CStr gives the expected text the same decimal sign as the
    // program's own conversions.
    EXPECT_EQ(info->lblCoefTrs[1]->text(), CStr(Variant(0.86)));
    EXPECT_GT(info->fg->Rows(), 1);
    EXPECT_EQ(info->fg->TextMatrix(0, 0), QStringLiteral("cod_abon"));
    info->grab().save(GalleryPath("frmInfo.png"));
    info->close();

    // A month without reading: the window still opens, its panel empty.
    const MeterMonthRef unread = FindMeterMonth(QStringLiteral("INDEX_N1 IS NULL"));
    ASSERT_FALSE(unread.code.isEmpty());
    ASSERT_TRUE(OpenMeterInfo(f, f->DataControlInfo, unread.code, unread.month, unread.year, QString()));
    info = ui::ExistingForm<frmInfo>();
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(info->lblIndexN[0]->text().isEmpty());
    EXPECT_FALSE(info->lblIndexN[0]->property("marked").toBool());
    info->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A plant's meter bills nobody: the box, and no window.
    const MeterMonthRef plant = FindMeterMonth(QStringLiteral("1=1"), false);
    ASSERT_FALSE(plant.code.isEmpty());
    EXPECT_FALSE(OpenMeterInfo(f, f->DataControlInfo, plant.code, plant.month, plant.year, QString()));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("ATENTIE!"));
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Nu exista date pentru contorul \n%1\n\nluna : %2\nanul : 2026")
                                              .arg(plant.code)
                                              .arg(plant.month));
    // Lets events still waiting, such as the closing of the earlier window, run before the check.
    // A window that exists but is hidden counts as none.
    QApplication::processEvents();
    frmInfo* none = ui::ExistingForm<frmInfo>();
    EXPECT_TRUE(!none || !none->isVisible());
    // A code that is no number reaches no statement.
    boxes.clear();
    EXPECT_FALSE(OpenMeterInfo(f, f->DataControlInfo, QStringLiteral("1 OR 1=1"), 10, 2026, QString()));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("ATENTIE!"));
}

TEST_F(ContoriPTCT, InsideTheMainWindowTheMeterInformationStandsAtTheTopLeft)
{
    // This test builds its own main window and so does without open(); the clock therefore has to
    // be fixed here, before the form preselects its month.
    const FixedClock clock(QDate(2026, 11, 15));
    ui::MdiHost host;
    host.resize(1400, 900);
    host.show();
    // Positions and enabled states are read only once the main window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto* f = new frmContoriPTCT;
    f->Run();
    const MeterMonthRef meter = FindMeterMonth(QStringLiteral("1=1"));
    ASSERT_FALSE(meter.code.isEmpty());
    ASSERT_TRUE(OpenMeterInfo(f, f->DataControlInfo, meter.code, meter.month, meter.year, QString()));
    frmInfo* info = ui::ExistingForm<frmInfo>();
    ASSERT_NE(info, nullptr);
    QMdiSubWindow* frame = host.subWindowOf(info);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // While it is open the consumption window waits.
    EXPECT_FALSE(f->isEnabled() && host.subWindowOf(f)->isEnabled());
    info->close();
    f->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ContoriPTCT, AGridRowOpensItsMeterAndTheReportTotalsAllItsAccounts)
{
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    // A meter billing an association and private customers.
    const QString shared = Text(ServerValue(QStringLiteral(
        "SELECT CODA FROM ConsumAbonati WHERE An=2026 AND Luna=10 AND CODA IS NOT NULL "
        "GROUP BY CODA HAVING COUNT(*) >= 3 ORDER BY COUNT(*) DESC, CODA")));
    ASSERT_FALSE(shared.isEmpty());
    const int pt = int(CLng(ServerValue(QStringLiteral("SELECT PT FROM Contori WHERE COD=%1").arg(shared))));
    choose(10, 2026, pt);
    const int row = f->msGrid->FindRow(shared, -1, kColCod, false, true);
    // Above 0 rules out both a failed search and the heading row.
    ASSERT_GT(row, 0);
    // The double click carries no position of its own and acts on the current row, so the row has
    // to be set first.
    f->msGrid->SetRow(row);
    Q_EMIT f->msGrid->DblClick();
    frmInfo* info = ui::ExistingForm<frmInfo>();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(ParamText2, f->cmbPTCT->Text());
    EXPECT_EQ(f->DataControlInfo->Recordset().RecordCount(), info->fg->Rows() - 1);

    // Cleared first, so that the single entry expected below can only be the preview opened by
    // this click.
    s_previews.clear();
    info->cmdImprimare->click();
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption(), QStringLiteral("Abonati pe contor"));
    const QString text = FirstPageText(*r);
    EXPECT_TRUE(text.contains(QStringLiteral("CONTOR : ") + shared));
    EXPECT_TRUE(text.contains(QStringLiteral("Octombrie 2026")));
    // Pages count from zero. The total stands at the end of the report, so it is looked for on the
    // last page, which may also be the first.
    const int last = r->document().pageCount() - 1;
    const QString end = PageTexts(r->document(), last).join(u'\n');
    // The sum covers the accounts linked by CODA as well as by CODI; arg() fills both places with
    // the same meter. It is rounded to 3 decimals because it has to appear in the page text
    // exactly as printed.
    const QString apa = CStr(ServerValue(QStringLiteral(
        "SELECT round(SUM(consum_apa), 3) FROM ConsumAbonati WHERE An=2026 AND Luna=10 AND (CODA=%1 OR CODI=%1)")
                                             .arg(shared)));
    EXPECT_TRUE(end.contains(QStringLiteral("TOTAL"))) << end.toStdString();
    EXPECT_TRUE(end.contains(apa)) << apa.toStdString();
    CompareWithReference(text, "rapInfoContor.txt");
    RenderPageImage(r->document(), 0, 110).save(GalleryPath("rapInfoContor_page1.png"));

    // The PDF tool writes the report and says where.
    Q_EMIT r->toolbarClick(ToolPDF);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Export raport"));
    EXPECT_TRUE(boxes.boxes().first().text.startsWith(QStringLiteral("Raportul a fost exportat in:\n")));
    boxes.clear();
    info->close();
}

TEST_F(ContoriPTCT, TheReportTakesTheChartOnceAndFollowsTheCircuit)
{
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    choose(10, 2026, s_pt);
    const QString grafic = QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp"));
    f->grab().save(GalleryPath("frmContoriPTCT.png"));
    for (int circuit : {ciAcm, ciInc}) {
        SCOPED_TRACE(circuit);
        if (f->CircuitChosen() != circuit) f->cmdTip[circuit]->click();
        // In the second round this button is already pressed and disabled, so the click does
        // nothing and the kind chosen in the first round carries over to INC.
        f->cmdGRAFIC[ccFacturat]->click();
        // A user's clicks come between event-loop turns.
        QTest::qWait(50);
        s_previews.clear();
        f->cmdRaport->click();
        ASSERT_EQ(s_previews.size(), 1);
        report::Report* r = s_previews.first()->report();
        EXPECT_EQ(r->caption(), QStringLiteral("Consum lunar PT\\CT"));
        const QString text = FirstPageText(*r);
        // The chart reaches the report through a bitmap in the program folder. Once the first
        // page's text has been read the file must be gone, while Image2 still holds the picture; a
        // file left behind could be mistaken for the chart of the next report.
        EXPECT_FALSE(QFile::exists(grafic));
        EXPECT_FALSE(r->control(QStringLiteral("Image2")).picture.isNull());
        EXPECT_EQ(r->control(QStringLiteral("Image2")).picture.size(), QSize(700, 300));
        const bool inc = circuit == ciInc;
        EXPECT_TRUE(text.contains(inc ? QStringLiteral("Grafic  INC-Gcal facturat")
                                      : QStringLiteral("Grafic  ACM-Gcal facturat")));
        // The unit follows the circuit: INC is given per mp, ACM per pers.
        EXPECT_TRUE(text.contains(inc ? QStringLiteral("Gcal/ore/mp") : QStringLiteral("Gcal/ore/pers")));
        CompareWithReference(text, inc ? "rapPT_INC.txt" : "rapPT_ACM.txt");
        RenderPageImage(r->document(), 0, 110).save(GalleryPath(inc ? "rapPT_INC_page1.png" : "rapPT_ACM_page1.png"));
    }
    QTest::qWait(50);
    f->grab().save(GalleryPath("frmContoriPTCT_INC.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The folder is fixed to October 2026, so the server statements compared with these files must ask
// for An=2026 and Luna=10 as well.
std::vector<MonthFileRow> MonthFile(const char* file)
{
    return ReadMonthFile(QStringLiteral("\\\\localhost\\D\\BAZEDATE\\FACT2026\\Oct2026\\") + QString::fromLatin1(file));
}

// Null and empty count as 0, so that a field left blank on one side agrees with a 0 on the other.
// The comparison therefore cannot tell a missing value from a zero.
double Num(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

TEST_F(ContoriPTCT, TheServerAgreesWithTheMonthFolders)
{
    // The meters' rows of October 2026 against coef.dbf.
    int compared = 0;
    // The check runs from the file to the server: each row with a circuit must exist there. Server
    // rows that the file lacks go unnoticed.
    for (const auto& row : MonthFile("coef.dbf")) {
        const QString tip = Text(row.at(QStringLiteral("tip"))).trimmed();
        if (tip.isEmpty()) continue; // shared meters without a circuit are the billing's own
        const QString cod = CStr(row.at(QStringLiteral("cod")));
        db::Recordset rs = SqlDb.OpenRecordset(
            QStringLiteral("SELECT CONSUM_ABO, NR_PERS, INDEX_N1, COEF_GCH, COEF_GCMP FROM Contori "
                           "WHERE COD=%1 AND An=2026 AND Luna=10").arg(cod),
            db::dbOpenSnapshot, db::dbSQLPassThrough);
        ASSERT_FALSE(rs.IsEOF()) << cod.toStdString();
        // The head count must agree exactly; consumption and coefficients may differ by 1e-9 and
        // the index by 1e-6, which leaves room for rounding between the two storage formats.
        EXPECT_NEAR(Num(rs(0).Value()), Num(row.at(QStringLiteral("consum_abo"))), 1e-9) << cod.toStdString();
        EXPECT_EQ(Num(rs(1).Value()), Num(row.at(QStringLiteral("nr_pers"))));
        EXPECT_NEAR(Num(rs(2).Value()), Num(row.at(QStringLiteral("index_n1"))), 1e-6);
        EXPECT_NEAR(Num(rs(3).Value()), Num(row.at(QStringLiteral("coef_gch"))), 1e-9);
        EXPECT_NEAR(Num(rs(4).Value()), Num(row.at(QStringLiteral("coef_gcmp"))), 1e-9);
        ++compared;
    }
    // A file that is empty, or whose rows are all skipped for want of a circuit, would otherwise
    // pass without a single comparison.
    EXPECT_GT(compared, 100);

    // The accounts of a meter against Asoc.dbf and Privat.dbf.
    const QString meter = Text(ServerValue(QStringLiteral(
        "SELECT CODA FROM ConsumAbonati WHERE An=2026 AND Luna=10 AND CODA IS NOT NULL "
        "GROUP BY CODA HAVING COUNT(*) >= 3 ORDER BY COUNT(*) DESC, CODA")));
    ASSERT_FALSE(meter.isEmpty());
    // Keyed by account, so the order of the rows in the two files and in the procedure's result
    // does not matter. Should an account come twice, the later row replaces the earlier one on
    // either side.
    QMap<QString, double> files, server;
    for (const char* file : {"Asoc.dbf", "Privat.dbf"})
        for (const auto& row : MonthFile(file))
            if (Text(row.at(QStringLiteral("coda"))) == meter || Text(row.at(QStringLiteral("codi"))) == meter)
                files.insert(CStr(row.at(QStringLiteral("cod_abon"))), Num(row.at(QStringLiteral("consum_apa"))));
    db::Recordset rs = SqlDb.OpenRecordset(QStringLiteral("EXEC procAsocPrivat @codKET=%1,@Anul=2026,@Luna=10").arg(meter),
                                           db::dbOpenSnapshot, db::dbSQLPassThrough);
    for (; !rs.IsEOF(); rs.MoveNext())
        server.insert(CStr(rs(QStringLiteral("cod_abon")).Value()), Num(rs(QStringLiteral("consum_apa")).Value()));
    // The meter was chosen for having three or more accounts, so fewer here means the procedure
    // lost some. It also keeps two empty maps from passing as equal.
    EXPECT_GE(server.size(), 3);
    // Compares accounts and amounts together and without any tolerance: an account on one side
    // only fails just as a differing amount does.
    EXPECT_EQ(server, files);
}

TEST_F(ContoriPTCT, TheExportButtonsHandTheRowsShown)
{
    frmContoriPTCT* f = open(QDate(2026, 11, 15));
    choose(10, 2026, s_pt);
    // Finds the export window among the open top-level windows and skips hidden ones, so one that
    // was closed but not yet deleted is not taken for a new one. Gives a null pointer when none is
    // visible.
    auto dialog = [] {
        frmDatabaseExport* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) found = d;
        return found;
    };
    f->cmdExport->click();
    frmDatabaseExport* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->oRsExport.RecordCount(), f->msGrid->Rows() - 1);
    // All 36 columns of the grid are handed over, including those hidden for the current circuit
    // and chart kind.
    EXPECT_EQ(d->oRsExport.Fields().Count(), 36);
    d->close();
    // Lets the closing of the first dialog finish, so that the next call of dialog() can only meet
    // the one opened from the information window.
    QApplication::processEvents();

    // A hot-water meter of the PT/CT that bills somebody.
    const QString billing = Text(ServerValue(
        QStringLiteral("SELECT MIN(CODA) FROM ConsumAbonati WHERE An=2026 AND Luna=10 AND CODA IN "
                       "(SELECT COD FROM Contori WHERE PT=%1 AND An=2026 AND Luna=10)")
            .arg(s_pt)));
    // choose() left the window on the ACM circuit, whose rows the grid now shows, and the meter is
    // searched among these by its code.
    f->msGrid->SetRow(f->msGrid->FindRow(billing, -1, kColCod, false, true));
    Q_EMIT f->msGrid->DblClick();
    frmInfo* info = ui::ExistingForm<frmInfo>();
    ASSERT_TRUE(info && info->isVisible());
    info->cmdExport->click();
    d = dialog();
    ASSERT_NE(d, nullptr);
    // The heading row of the grid is not a record, hence the 1 taken off.
    EXPECT_EQ(d->oRsExport.RecordCount(), info->fg->Rows() - 1);
    EXPECT_EQ(d->oRsExport.Fields().Count(), 9);
    d->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ContoriPTCT, TheCommandNeedsM3AndTheMainServer)
{
    // The steps are in the shared template; this test supplies the window type that the command
    // has to open.
    ExpectCommandNeedsM3AndTheMainServer<frmContoriPTCT>(20011);
}

} // namespace
} // namespace kalvor::test
