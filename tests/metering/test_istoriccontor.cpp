// The meter history window on the demo server: the months it computes, the
// meter list and its two searches, the history's columns and chart by
// circuit and view, the meter information of a row, the mean coefficients,
// the report, the failures and the command.
#include "metering/frmIstoricContor.h"
#include "metering/frmInfo.h"
#include "metering/rapPT.h"

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modReport.h"
#include "app/themes.h"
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
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"
#include "app/modDateNumber.h"
#include "tests/common/handon.h"
#include "tests/common/testutil.h"
#include "tests/demo/demofixture.h"
#include "tests/metering/meteringfixture.h"
#include "tests/report/reporttestutil.h"
#include "tests/screens/textfit.h"
#include "platform/ui/mdihost.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace kalvor::metering
{
void Register();
}

namespace kalvor::test
{
namespace
{

using namespace kalvor::metering;

TEST(IstoricContor, MonthsPeriodsColumnsAndStatements)
{
    const struct {
        int month, year;
        MonthYear calc, ref;
    } months[] = {
        {1, 2027, {12, 2026}, {11, 2026}},
        {2, 2027, {1, 2027}, {12, 2026}},
        {3, 2027, {2, 2027}, {1, 2027}},
        {11, 2026, {10, 2026}, {9, 2026}},
    };
    for (const auto& c : months) {
        EXPECT_EQ(CalculationMonth(c.month, c.year), c.calc) << c.month;
        EXPECT_EQ(ReferenceMonth(c.month, c.year), c.ref) << c.month;
    }

    EXPECT_EQ(PeriodOf(QStringLiteral(" 11.2023 ")), (MonthYear{11, 2023}));
    EXPECT_EQ(PeriodOf(QStringLiteral("3.2024")), (MonthYear{3, 2024}));
    for (const char* bad : {"", "TOTAL", "13.2024", "x.2024", ".2024"})
        EXPECT_EQ(PeriodOf(QString::fromLatin1(bad)), MonthYear{}) << bad;

    // Positions 1 to 36 shown, by circuit and view.
    const struct {
        int circuit, view;
        QList<int> shown;
    } columns[] = {
        {0, 0, {23, 25, 27, 28}}, {0, 1, {23, 25, 27, 28}}, {0, 2, {22, 23, 25, 28}},
        {1, 0, {24, 26, 27, 29, 36}}, {1, 1, {24, 26, 27, 29, 36}}, {1, 2, {22, 24, 26, 29, 36}},
    };
    for (const auto& c : columns) {
        for (int col = 1; col <= 36; ++col)
            EXPECT_EQ(HistoryColumnShown(col, c.circuit, c.view), c.shown.contains(col))
                << "circuit " << c.circuit << " view " << c.view << " column " << col;
        EXPECT_TRUE(HistoryColumnShown(0, c.circuit, c.view));
        EXPECT_TRUE(HistoryColumnShown(37, c.circuit, c.view));
    }

    EXPECT_EQ(HistorySql(QStringLiteral("504")), QStringLiteral("EXEC procGraficIstoricContorVreme @codKET='504'"));
    EXPECT_EQ(HistorySql(QStringLiteral("5'04")), QStringLiteral("EXEC procGraficIstoricContorVreme @codKET='5''04'"));
    EXPECT_EQ(MeanCoefficientsSql(QStringLiteral("504"), 3), QStringLiteral("EXEC procConsumMediuAni @codKET=504,@Ani=3"));
}

class IstoricContorWindow : public MeteringWindow<frmIstoricContor>
{
protected:
    static void SetUpTestSuite()
    {
        StartOnDemo(SqlDb);
        // The oldest hot-water and heating meters that still run.
        for (const char* tip : {"ACM", "INC"})
            s_meter[tip[0] == 'I'] = Text(ServerValue(
                QStringLiteral("SELECT COD FROM Contori WHERE TIP='%1' GROUP BY COD HAVING MAX(An)=2026 "
                               "ORDER BY MIN(An*12+Luna), COD")
                    .arg(QString::fromLatin1(tip))));
    }
    static void TearDownTestSuite() { StopOnDemo(SqlDb); }
    // Makes a meter the list's current one, as a click on its row does.
    void pick(const QString& code)
    {
        const int row = m_form->gridKET->FindRow(code, -1, 0, false, true);
        ASSERT_GT(row, 0) << code.toStdString();
        m_form->gridKET->SetRow(row);
        QApplication::processEvents();
        ASSERT_EQ(m_form->MeterCode(), code);
    }
    // Picks a meter and loads its history with Enter in the list.
    void load(const QString& code)
    {
        pick(code);
        QTest::keyClick(m_form->gridKET, Qt::Key_Return);
        ASSERT_GT(m_form->msGrid->Rows(), 1);
    }
    QString currentName() const
    {
        return Text(m_form->DataControlDate->Recordset()(QStringLiteral("DEN_PT")).Value());
    }
    int historyRow(const QString& period) const
    {
        return m_form->msGrid->FindRow(period, -1, kHistPeriod, false, true);
    }

    static inline QString s_meter[2];
};

// The meter list gives, row for row, what the look-up of each meter's latest
// month per row gave; a meter renamed in its last month carries the new name.
TEST_F(IstoricContorWindow, TheMeterListGivesEachMeterOnceAtItsLatestMonth)
{
    auto rows = [](const QString& sql) {
        QStringList out;
        db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList r;
            for (int i = 0; i < rs.Fields().Count(); ++i)
                r << Text(rs(i).Value());
            out << r.join(u'|');
        }
        return out;
    };
    const QString renamed = Text(ServerValue(QStringLiteral("SELECT MIN(COD) FROM Contori")));
    const QString last = QStringLiteral(" WHERE COD=%1 AND An*12+Luna=(SELECT MAX(An*12+Luna) FROM Contori WHERE COD=%1)")
                             .arg(renamed);
    const QString name = Text(ServerValue(QStringLiteral("SELECT DEN_PT FROM Contori") + last));
    SqlDb.Execute(QStringLiteral("UPDATE Contori SET DEN_PT='ZZ ULTIMA'") + last, db::dbSQLPassThrough);
    const QStringList now = rows(QStringLiteral("EXEC procNomContori"));
    const QStringList before = rows(QStringLiteral(
        "SELECT C.COD AS cod, C.DEN_PT, C.TIP AS Tip, C.PT AS pt, C.DEN_C FROM Contori C "
        "WHERE C.An * 12 + C.Luna = (SELECT MAX(L.An * 12 + L.Luna) FROM Contori L WHERE L.COD = C.COD) "
        "ORDER BY C.DEN_PT, C.COD"));
    SqlDb.Execute(QStringLiteral("UPDATE Contori SET DEN_PT='%1'").arg(QString(name).replace(u'\'', QStringLiteral("''"))) + last, db::dbSQLPassThrough);
    const int meters = int(CLng(ServerValue(QStringLiteral("SELECT COUNT(DISTINCT COD) FROM Contori"))));
    EXPECT_GT(meters, 10);
    EXPECT_EQ(now.size(), meters);
    EXPECT_EQ(now, before);
    ASSERT_FALSE(now.isEmpty());
    EXPECT_TRUE(now.last().startsWith(renamed + QStringLiteral("|ZZ ULTIMA|")));
}

TEST_F(IstoricContorWindow, TheProceduresGiveTheLayoutTheWindowReads)
{
    ASSERT_FALSE(s_meter[0].isEmpty());
    ASSERT_FALSE(s_meter[1].isEmpty());
    db::Recordset h = SqlDb.OpenRecordset(HistorySql(s_meter[1]), db::dbOpenSnapshot, db::dbSQLPassThrough);
    ASSERT_GE(h.Fields().Count(), 37);
    const struct {
        int pos;
        const char* name;
    } layout[] = {{8, "COD"}, {22, "CONSUM_ABO"}, {23, "ORE_APA"}, {24, "ORE_INC"}, {25, "NR_PERS"},
                  {26, "MP"}, {27, "CONS_PT2"}, {28, "COEF_GCH"}, {29, "COEF_GCMP"}, {36, "GCAL_MP"}};
    for (const auto& c : layout)
        EXPECT_EQ(h.Fields()[c.pos].Name().toUpper(), QString::fromLatin1(c.name));
    // Oldest first, ten years and more, the period as "m.yyyy".
    int previous = 0, rows = 0, noTemperature = 0;
    for (; !h.IsEOF(); h.MoveNext(), ++rows) {
        const int key = int(CLng(h(QStringLiteral("An")).Value())) * 12 + int(CLng(h(QStringLiteral("luna")).Value()));
        EXPECT_GT(key, previous);
        previous = key;
        EXPECT_EQ(Text(h(0).Value()),
                  Text(h(QStringLiteral("luna")).Value()) + u'.' + Text(h(QStringLiteral("An")).Value()));
        if (h(QStringLiteral("TEMP_MEDIE")).Value().isNull()) ++noTemperature;
    }
    EXPECT_GT(rows, 60); // heating months only, from 2005
    EXPECT_GT(noTemperature, 0);
    EXPECT_LT(noTemperature, rows / 10);

    // Twelve months in order, also for a meter installed weeks ago.
    const QString young = Text(ServerValue(QStringLiteral(
        "SELECT COD FROM Contori GROUP BY COD HAVING COUNT(*) < 6 AND MAX(An)=2026 ORDER BY COD")));
    for (const QString& code : {s_meter[0], s_meter[1], young}) {
        if (code.isEmpty()) continue;
        db::Recordset m =
            SqlDb.OpenRecordset(MeanCoefficientsSql(code, 3), db::dbOpenSnapshot, db::dbSQLPassThrough);
        int month = 0;
        for (; !m.IsEOF(); m.MoveNext())
            EXPECT_EQ(CLng(m(0).Value()), ++month);
        EXPECT_EQ(month, 12) << code.toStdString();
    }
    // The hot-water mean of October over one year is that October's coefficient.
    const double october = CDbl(ServerValue(
        QStringLiteral("SELECT COEF_GCH FROM Contori WHERE COD=%1 AND An=2026 AND Luna=10").arg(s_meter[0])));
    db::Recordset one = SqlDb.OpenRecordset(MeanCoefficientsSql(s_meter[0], 1), db::dbOpenSnapshot,
                                            db::dbSQLPassThrough);
    one.Move(9);
    EXPECT_NEAR(CDbl(one(1).Value()), october, 1e-8);
}

TEST_F(IstoricContorWindow, ActivationSetsTheMonthsAndThreeYearsAndTheListLoadsNothing)
{
    const struct {
        QDate today;
        MonthYear calc, ref;
    } cases[] = {{QDate(2027, 1, 5), {12, 2026}, {11, 2026}},
                 {QDate(2027, 2, 5), {1, 2027}, {12, 2026}},
                 {QDate(2027, 3, 5), {2, 2027}, {1, 2027}}};
    for (const auto& c : cases) {
        frmIstoricContor* f = open(c.today);
        EXPECT_EQ(f->CalcMonth(), c.calc);
        EXPECT_EQ(f->RefMonth(), c.ref);
        TearDown();
    }
    frmIstoricContor* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Istoric consumuri lunare contori PT/CT"));
    EXPECT_EQ(ReportTitle, QStringLiteral("Consum inregistrat"));
    EXPECT_EQ(f->View(), hvConsum);
    EXPECT_EQ(f->cmbMedieAni->ListCount(), 10);
    EXPECT_EQ(f->cmbMedieAni->ColumnText(0, 1), QStringLiteral("Ultimul an"));
    EXPECT_EQ(f->cmbMedieAni->ColumnText(4, 1), QStringLiteral("Medie pe 5 ani"));
    EXPECT_EQ(f->cmbMedieAni->ListIndex(), 2);
    EXPECT_EQ(f->Years(), 3);
    EXPECT_TRUE(f->optAproximare[0]->isChecked());
    // One row per meter; the first meter is current, nothing is loaded.
    EXPECT_EQ(f->gridKET->Rows() - 1, int(CLng(ServerValue(QStringLiteral("SELECT COUNT(DISTINCT COD) FROM Contori")))));
    EXPECT_EQ(f->gridKET->TextMatrix(0, 1), QStringLiteral("DEN_PT"));
    EXPECT_FALSE(f->DataControl->Recordset());
    EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(5));

    // A row change sets the heading and the meter, and loads nothing.
    pick(s_meter[1]);
    const int pt = int(CLng(ServerValue(QStringLiteral("SELECT PT FROM Contori WHERE COD=%1").arg(s_meter[1]))));
    const QString plant = Text(ServerValue(QStringLiteral("SELECT Denumire FROM nomptct WHERE cod=%1").arg(pt)));
    ASSERT_FALSE(plant.isEmpty());
    EXPECT_EQ(f->lblMesaj[0]->text(), currentName() + QStringLiteral(" - ") + plant);
    EXPECT_EQ(f->Circuit(), 1);
    EXPECT_EQ(SelectedKind, 1);
    EXPECT_EQ(ParamText2, currentName());
    pick(s_meter[0]);
    EXPECT_EQ(f->Circuit(), 0);
    EXPECT_FALSE(f->DataControl->Recordset());

    // Another number of years reloads the history with it; activation sets 3 back.
    f->cmbMedieAni->SetListIndex(4);
    EXPECT_EQ(f->Years(), 5);
    ASSERT_GT(f->msGrid->Rows(), 1);
    EXPECT_EQ(f->DataMedieAn->Recordset().Name(), MeanCoefficientsSql(s_meter[0], 5));
    activate();
    EXPECT_EQ(f->Years(), 3);
    EXPECT_EQ(f->cmbMedieAni->ListIndex(), 2);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(IstoricContorWindow, TypingFindsTheBeginningAndTheButtonFindsInsideOneAfterAnother)
{
    frmIstoricContor* f = open();
    // Two meters whose names hold the same two letters inside.
    db::Recordset names = f->DataControlDate->Recordset().Clone();
    QMap<QString, QStringList> byPair; // a pair of letters inside a name -> the names, in list order
    for (names.MoveFirst(); !names.IsEOF(); names.MoveNext()) {
        const QString name = Text(names(QStringLiteral("DEN_PT")).Value()).toUpper();
        if (name.size() > 4) byPair[name.mid(2, 2)] << name;
    }
    QString pair;
    for (auto it = byPair.begin(); it != byPair.end(); ++it)
        if (it.value().size() >= 2 && !it.key().contains(u' ') && !it.key().contains(u'\'')) {
            pair = it.key();
            break;
        }
    ASSERT_FALSE(pair.isEmpty());
    QStringList matches;
    for (names.MoveFirst(); !names.IsEOF(); names.MoveNext()) {
        const QString name = Text(names(QStringLiteral("DEN_PT")).Value());
        if (name.contains(pair, Qt::CaseInsensitive)) matches << name;
    }
    names.Close();

    // One character, or one between blanks: nothing.
    f->gridKET->SetRow(f->gridKET->Rows() - 1);
    const QString last = currentName();
    for (const char* t : {"a", " a "}) {
        f->txtFind->setText(QString::fromLatin1(t));
        f->gridKET->SetRow(f->gridKET->Rows() - 1);
        f->cmdCaut->click();
        EXPECT_EQ(currentName(), last) << t;
    }
    // Every press the next one; after the last a miss, then from the first again.
    {
        const QSignalBlocker quiet(f->txtFind); // the typing search is not under test here
        f->txtFind->setText(pair.toLower());
    }
    for (const QString& expected : matches) {
        f->cmdCaut->click();
        EXPECT_EQ(currentName(), expected);
    }
    f->cmdCaut->click(); // nothing more: the list stays
    EXPECT_EQ(currentName(), matches.last());
    f->cmdCaut->click();
    EXPECT_EQ(currentName(), matches.first());

    // A quote or a * is text: it finds nothing here and harms nothing.
    const QString before = currentName();
    for (const char* t : {"o'b", "a*", "'; DROP"}) {
        {
            const QSignalBlocker quiet(f->txtFind);
            f->txtFind->setText(QString::fromLatin1(t));
        }
        f->cmdCaut->click();
        EXPECT_EQ(currentName(), before) << t;
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // Typing finds a name that begins with the text, not one that holds it.
    f->txtFind->setText(QStringLiteral("scoala"));
    const QString school = currentName();
    EXPECT_TRUE(school.startsWith(QStringLiteral("SCOALA"))) << school.toStdString();
    f->txtFind->setText(QStringLiteral("GIMNAZIALA")); // inside many names, at the start of none
    EXPECT_EQ(currentName(), school);
    f->txtFind->setText(matches.first().left(5));
    EXPECT_TRUE(currentName().startsWith(matches.first().left(5), Qt::CaseInsensitive));

    // Page Down, Page Up, Home and End empty the box; Down and Up do not.
    const struct {
        Qt::Key key;
        bool empties;
    } keys[] = {{Qt::Key_Down, false}, {Qt::Key_Up, false}, {Qt::Key_PageDown, true},
                {Qt::Key_PageUp, true}, {Qt::Key_Home, true}, {Qt::Key_End, true}};
    for (const auto& k : keys) {
        {
            const QSignalBlocker quiet(f->txtFind);
            f->txtFind->setText(QStringLiteral("xy"));
        }
        QTest::keyClick(f->txtFind, k.key);
        EXPECT_EQ(f->txtFind->text().isEmpty(), k.empties) << k.key;
    }
    EXPECT_EQ(f->gridKET->Row(), f->gridKET->Rows() - 1); // End: the last meter
    // Enter in the box loads the current meter's history.
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_EQ(ServerSql, HistorySql(f->MeterCode()));
}

TEST_F(IstoricContorWindow, TheHistoryFollowsCircuitAndViewAndTheChartItsChecks)
{
    frmIstoricContor* f = open();
    for (int circuit : {0, 1}) {
        SCOPED_TRACE(circuit);
        load(s_meter[circuit]);
        EXPECT_EQ(ServerSql, HistorySql(s_meter[circuit]));
        for (int view : {0, 1, 2}) {
            f->ctToolBar1->Click(1 + view);
            EXPECT_EQ(f->View(), view);
            const char* names[] = {"Coeficienti", "Consum inregistrat", "Consum facturat"};
            EXPECT_EQ(ReportTitle, QString::fromLatin1(names[view]));
            for (int b = 1; b <= 3; ++b)
                EXPECT_EQ(f->ctToolBar1->Button(b)->isChecked(), b == 1 + view);
            EXPECT_EQ(f->lblMesaj[1]->text(), s_meter[circuit] + (circuit ? QStringLiteral(" - INC - ")
                                                                          : QStringLiteral(" - ACM - ")) +
                                                  ReportTitle);
            for (int col = 0; col < f->msGrid->Cols(); ++col)
                EXPECT_EQ(f->msGrid->ColHidden(col), !HistoryColumnShown(col, circuit, view)) << col;
            // The line: one point per row, the view's column, the circuit's colour.
            ASSERT_EQ(f->TChart1->SeriesCount(), 1);
            const chart::ChartSeries& s = f->TChart1->Series(0);
            EXPECT_EQ(s.Count(), f->msGrid->Rows() - 1);
            const int col = view == 0 ? (circuit ? 29 : 28) : view == 1 ? 27 : 22;
            const int r = f->msGrid->Rows() - 1;
            EXPECT_EQ(s.Label(r - 1), f->msGrid->TextMatrix(r, 0));
            // The grid shows the value to six decimals.
            EXPECT_NEAR(s.YValue(r - 1), CDbl(Variant(f->msGrid->TextMatrix(r, col))), 5.1e-7);
            EXPECT_EQ(s.Color(), circuit ? QColor(255, 0, 0) : QColor(64, 126, 229));
        }
    }
    f->ctToolBar1->Click(2);

    // The temperature area and the average: series 1 or 2; a checkbox acts at the next load.
    const struct {
        bool temperature, mean;
        int series, average;
    } checks[] = {{false, true, 2, 1}, {true, false, 2, -1}, {true, true, 3, 2}};
    for (const auto& c : checks) {
        f->chkTemperatura->setChecked(c.temperature);
        f->chkMedie->setChecked(c.mean);
        EXPECT_EQ(f->TChart1->SeriesCount(), 1);
        f->ToolbarButton(2);
        ASSERT_EQ(f->TChart1->SeriesCount(), c.series);
        if (c.average > 0) {
            EXPECT_EQ(f->TChart1->Series(c.average).AverageOf(), 0);
        }
        f->chkTemperatura->setChecked(false);
        f->chkMedie->setChecked(false);
        f->ToolbarButton(2);
    }
    // A month without temperature is a gap, not a zero.
    f->chkTemperatura->setChecked(true);
    f->ToolbarButton(2);
    const chart::ChartSeries& t = f->TChart1->Series(1);
    EXPECT_EQ(t.Kind(), chart::SeriesKind::Area);
    EXPECT_EQ(t.Color(), QColor(250, 150, 0));
    int gaps = 0;
    for (int i = 0; i < t.Count(); ++i) {
        const QString temp = f->msGrid->TextMatrix(i + 1, f->msGrid->Cols() - 1);
        EXPECT_EQ(t.IsNull(i), temp.isEmpty()) << i;
        gaps += t.IsNull(i);
    }
    EXPECT_GT(gaps, 0);
    f->grab().save(GalleryPath("frmIstoricContor.png"));

    // Pointing at 1.2024 selects that row, not 11.2024.
    const chart::ChartSeries& line = f->TChart1->Series(0);
    for (const char* label : {"11.2024", "1.2024", "3.2024"}) {
        int point = -1;
        for (int i = 0; i < line.Count(); ++i)
            if (line.Label(i) == QString::fromLatin1(label)) point = i;
        ASSERT_GE(point, 0) << label;
        Q_EMIT f->TChart1->PointHovered(0, point);
        EXPECT_EQ(f->msGrid->TextMatrix(f->msGrid->Row(), 0), QString::fromLatin1(label));
    }
    f->chkTemperatura->setChecked(false);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// The means grid writes each month's coefficient out in full, as the
// procedure gives it, never in E-notation.
TEST_F(IstoricContorWindow, TheMeanCoefficientsShowAsPlainDecimals)
{
    frmIstoricContor* f = open();
    for (int circuit : {0, 1}) {
        SCOPED_TRACE(circuit);
        load(s_meter[circuit]);
        db::Recordset rs = f->DataMedieAn->Recordset();
        ASSERT_EQ(f->GridMedieAni->Rows(), 13);
        int shown = 0;
        for (int r = 1; r < f->GridMedieAni->Rows(); ++r) {
            const QString text = f->GridMedieAni->TextMatrix(r, 1);
            rs.SetAbsolutePosition(r - 1);
            const Variant v = rs(1).Value();
            if (v.isNull()) {
                EXPECT_EQ(text, QString());
                continue;
            }
            ++shown;
            EXPECT_FALSE(text.contains(u'E', Qt::CaseInsensitive)) << text.toStdString();
            EXPECT_NEAR(CDbl(Variant(text)), CDbl(v), 1e-12) << text.toStdString();
        }
        EXPECT_GT(shown, 0);
    }
}

TEST_F(IstoricContorWindow, ARowOrAPointOpensTheMeterInformationOfItsMonth)
{
    frmIstoricContor* f = open();
    // A hot-water meter billing somebody in November 2023.
    const QString code = Text(ServerValue(QStringLiteral(
        "SELECT MIN(CODA) FROM ConsumAbonati WHERE An=2023 AND Luna=11 AND CODA IS NOT NULL")));
    ASSERT_FALSE(code.isEmpty());
    load(code);
    const int row = historyRow(QStringLiteral("11.2023"));
    ASSERT_GT(row, 0);
    f->msGrid->SetRow(row);
    ParamText2 = QStringLiteral("x");
    Q_EMIT f->msGrid->DblClick();
    frmInfo* info = ui::ExistingForm<frmInfo>();
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_EQ(info->lblInfo->text(), QStringLiteral("Abonati contor : %1 (Noiembrie 2023)").arg(code));
    EXPECT_EQ(ParamText1, code);
    EXPECT_TRUE(ParamText2.isEmpty());
    EXPECT_EQ(SelectedMonth, 11);
    EXPECT_EQ(SelectedYear, 2023);
    EXPECT_EQ(ServerSql, QStringLiteral("EXEC procIndex @codKET=%1,@Luna=11,@An=2023").arg(code));
    info->close();

    // Clicking the point of March 2024 opens March 2024.
    const chart::ChartSeries& line = f->TChart1->Series(0);
    int point = -1;
    for (int i = 0; i < line.Count(); ++i)
        if (line.Label(i) == u"3.2024") point = i;
    ASSERT_GE(point, 0);
    Q_EMIT f->TChart1->OnClickSeries(0, point);
    info = ui::ExistingForm<frmInfo>();
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_EQ(info->lblInfo->text(), QStringLiteral("Abonati contor : %1 (Martie 2024)").arg(code));
    info->close();
    // Toolbar 8 does the same for the current row.
    f->msGrid->SetRow(row);
    f->ctToolBar1->Click(8);
    info = ui::ExistingForm<frmInfo>();
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_EQ(SelectedMonth, 11);
    info->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(IstoricContorWindow, EmptyAndFailedLoadsKeepTheWindowUsable)
{
    const test::ExpectErrorBoxes reported; // the server's absence is reported
    frmIstoricContor* f = open();
    load(s_meter[0]);
    // The server gone: the error report, and the window goes on.
    db::Database server = SqlDb;
    SqlDb = db::Database();
    f->ctToolBar1->Click(3);
    SqlDb = server;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().first().title.startsWith(QStringLiteral("Eroare! Versiune program: ")));
    EXPECT_TRUE(f->isVisible());
    boxes.clear();

    // A meter without months: the box; print and export then do nothing.
    f->DataControlDate->SetRecordset(SqlDb.OpenRecordset(
        QStringLiteral("SELECT 999999 AS cod, 'CONTOR NOU' AS DEN_PT, 'ACM' AS Tip, 1 AS pt"), db::dbOpenSnapshot,
        db::dbSQLPassThrough));
    QApplication::processEvents();
    ASSERT_EQ(f->MeterCode(), QStringLiteral("999999"));
    f->IncarcaIstoric();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Nu exista date pentru perioada selectata."));
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Grafic consum contori"));
    EXPECT_EQ(f->TChart1->SeriesCount(), 0);
    EXPECT_TRUE(f->lblMesaj[1]->text().isEmpty());
    EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(5));
    EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(6));
    boxes.clear();
    s_previews.clear();
    f->ctToolBar1->Click(5);
    f->ctToolBar1->Click(6);
    f->ctToolBar1->Click(8);
    QApplication::processEvents();
    EXPECT_TRUE(s_previews.isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmDatabaseExport*>(w) && w->isVisible());
    EXPECT_FALSE(QFile::exists(QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp"))));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(IstoricContorWindow, TheReportPrintsTheCircuitsColumnsOnEveryPage)
{
    frmIstoricContor* f = open();
    const QString grafic = QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp"));
    for (int circuit : {0, 1}) {
        SCOPED_TRACE(circuit);
        load(s_meter[circuit]);
        f->ctToolBar1->Click(3);
        QTest::qWait(50);
        s_previews.clear();
        f->ctToolBar1->Click(5);
        ASSERT_EQ(s_previews.size(), 1);
        report::Report* r = s_previews.first()->report();
        EXPECT_EQ(r->caption(), QStringLiteral("Istoric consum contor"));
        r->finish();
        EXPECT_FALSE(QFile::exists(grafic));
        EXPECT_EQ(r->control(QStringLiteral("Image2")).picture.size(), QSize(700, 300));
        ASSERT_GE(r->document().pageCount(), 2);
        const QString page1 = PageTexts(r->document(), 0).join(u'\n');
        const QString page2 = PageTexts(r->document(), 1).join(u'\n');
        EXPECT_TRUE(page1.contains(QStringLiteral("Grafic Consum facturat")));
        for (const QString& page : {page1, page2})
            EXPECT_TRUE(page.contains(circuit ? QStringLiteral("Gcal/ore/mp") : QStringLiteral("Gcal/ore/pers")));
        CompareWithReference(page1 + QStringLiteral("\n----\n") + page2,
                             circuit ? "rapIstoric_INC.txt" : "rapIstoric_ACM.txt");
        RenderPageImage(r->document(), 0, 110)
            .save(GalleryPath(circuit ? "rapIstoric_INC_page1.png" : "rapIstoric_ACM_page1.png"));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST(RoundedText, HalvesToEvenWithoutTrailingZerosInEitherNumberFormat)
{
    const struct {
        double value;
        int decimals;
        const char* point; // as written with a decimal point
    } cases[] = {
        {2.5, 0, "2"},       {3.5, 0, "4"},        {-2.5, 0, "-2"},     {0.125, 2, "0.12"},
        {0.135, 2, "0.14"},  {525.0, 1, "525"},    {525.02, 1, "525"},  {516.38, 1, "516.4"},
        {2.675, 2, "2.68"},  {4.32, 6, "4.32"},    {1234567.1234565, 6, "1234567.123456"},
        {0.0000125, 6, "0.000012"}, {-0.0000001, 3, "0"},
    };
    for (QChar sep : {QChar(u'.'), QChar(u',')}) {
        const ScopedRegional regional(sep, sep == u'.' ? u',' : u'.');
        for (const auto& c : cases) {
            const QString expected = QString::fromLatin1(c.point).replace(u'.', sep);
            const QString text = RoundedText(c.value, c.decimals);
            EXPECT_EQ(text, expected) << c.value << " at " << c.decimals;
            // Read back to the number it shows.
            ASSERT_TRUE(NumberOfText(text).has_value()) << text.toStdString();
            EXPECT_DOUBLE_EQ(*NumberOfText(text), QString::fromLatin1(c.point).toDouble());
        }
        for (const char* bad : {"", "  ", "abc", "1,2.3"})
            EXPECT_FALSE(NumberOfText(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

class EstimatePanel : public IstoricContorWindow
{
protected:
    static QString clip() { return QApplication::clipboard()->text(); }
    static QString colour(QWidget* w) { return w->styleSheet(); }
};

TEST_F(EstimatePanel, EstimateCasesShowTheRegisterIndicesAndTheirHeat)
{
    frmIstoricContor* f = open();
    load(s_meter[0]); // hot water: navy
    struct Case {
        const char* name;
        EstimateInput in;
        bool previous;
        int reg;
        const char *gcal, *index, *v3, *n3, *implied;
    };
    const Case cases[] = {
        // The worked example: E 4.32, the new index 525.0 shown as 525.
        {"example", {0.002, 720, 3, {520.7, 0, 0}, {510.2, 0, 0}, {1, 0, 0}}, false, 1, "4.32", "525", "520.7", "525", "4.3"},
        {"previous index", {0.002, 720, 3, {520.7, 0, 0}, {510.2, 0, 0}, {1, 0, 0}}, true, 1, "4.32", "516.4", "516.4", "520.7", "4.3"},
        // C3 and C1 with C2 zero: register 3 (GJ, two decimals).
        {"register 3", {0.002, 720, 3, {520.7, 0, 2180.25}, {0, 0, 0}, {1, 0, 0.2388}}, false, 3, "4.32", "2198.34", "2180.25", "2198.34", "4.319892"},
        // d = 0: a whole index; the heat keeps six decimals.
        {"whole index", {0.0000137, 731, 1210, {48210, 0, 0}, {0, 0, 0}, {1, 0, 0}}, false, 1, "12.117787", "48222", "48210", "48222", "12"},
        // H x U past 2^31 (a plant's square metres times hours).
        {"64 bits", {0.00000002, 744, 3000000, {100, 0, 0}, {0, 0, 0}, {1, 0, 0}}, false, 1, "44.64", "145", "100", "145", "45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->chkIndex->setChecked(c.previous);
        f->optAproximare[1]->setChecked(true);
        f->ShowEstimate(c.in);
        EXPECT_EQ(f->Register(), c.reg);
        EXPECT_EQ(f->txtGcal->text(), QString::fromLatin1(c.gcal));
        EXPECT_EQ(f->txtIndex->text(), QString::fromLatin1(c.index));
        EXPECT_EQ(f->lblIndexV[3]->text(), QString::fromLatin1(c.v3));
        EXPECT_EQ(f->lblIndexN[3]->text(), QString::fromLatin1(c.n3));
        EXPECT_EQ(f->lblGcalCalculat->text(), QString::fromLatin1(c.implied));
        EXPECT_EQ(clip(), f->txtGcal->text()); // "Memoreaza consum"
        for (int i = 0; i < 3; ++i) {
            const bool chosen = i == c.reg - 1;
            EXPECT_EQ(colour(f->lblIndexN[i]), chosen ? QStringLiteral("color: #C00000") : QStringLiteral("color: #404040"));
            EXPECT_EQ(colour(f->lblCoefTrs[i]), colour(f->lblIndexN[i]));
            EXPECT_EQ(colour(f->lblIndexV[i]), QStringLiteral("color: #404040"));
        }
        EXPECT_EQ(colour(f->txtGcal), QStringLiteral("color: #000080"));
        f->optAproximare[0]->setChecked(true);
        f->ShowEstimate(c.in);
        EXPECT_EQ(clip(), f->txtIndex->text()); // "Memoreaza Index"
    }

    // Recalculation: the heat of a typed index with the last register; the
    // estimate's figure stays; the clipboard takes the option's box.
    f->chkIndex->setChecked(false);
    f->ShowEstimate(cases[0].in);
    f->txtIndex->setText(QStringLiteral("530,5"));
    QTest::keyClick(f->txtIndex, Qt::Key_Return);
    EXPECT_EQ(f->lblGcalCalculat->text(), RoundedText(9.8, 6));
    EXPECT_EQ(f->txtGcal->text(), QStringLiteral("4.32"));
    EXPECT_EQ(clip(), QStringLiteral("530,5"));
    f->optAproximare[1]->setChecked(true);
    f->txtIndex->setText(QStringLiteral("521.7"));
    f->cmdRecalculare->click();
    EXPECT_EQ(f->lblGcalCalculat->text(), QStringLiteral("1"));
    EXPECT_EQ(clip(), QStringLiteral("4.32"));
    f->chkIndex->setChecked(true); // a previous index typed: the new one minus it
    f->cmdRecalculare->click();
    EXPECT_EQ(f->lblGcalCalculat->text(), QStringLiteral("3.3"));
    // Not a number: nothing happens.
    f->chkIndex->setChecked(false);
    f->txtIndex->setText(QStringLiteral("abc"));
    f->cmdRecalculare->click();
    EXPECT_EQ(f->lblGcalCalculat->text(), QStringLiteral("3.3"));

    // E = 0 (no hours) and all coefficients 0: group 3 cleared, register 0,
    // nothing of the earlier estimate on the clipboard; recalculation does nothing.
    const EstimateInput none[] = {{0.002, 0, 3, {520.7, 0, 0}, {510.2, 0, 0}, {1, 0, 0}},
                                  {0.002, 720, 3, {520.7, 0, 0}, {510.2, 0, 0}, {0, 0, 0}},
                                  {0, 720, 3, {520.7, 0, 0}, {510.2, 0, 0}, {1, 0, 0}}};
    for (const EstimateInput& in : none) {
        f->ShowEstimate(cases[0].in);
        ASSERT_FALSE(clip().isEmpty());
        f->ShowEstimate(in);
        EXPECT_EQ(f->Register(), 0);
        for (QLabel* l : {f->lblIndexN[3], f->lblIndexV[3], f->lblCoefTrs[3], f->lblGcalCalculat})
            EXPECT_TRUE(l->text().isEmpty());
        EXPECT_TRUE(f->txtGcal->text().isEmpty());
        EXPECT_TRUE(f->txtIndex->text().isEmpty());
        EXPECT_TRUE(clip().isEmpty());
        EXPECT_EQ(f->lblIndexN[0]->text(), QStringLiteral("520.7")); // the inputs still show
        f->txtIndex->setText(QStringLiteral("600"));
        f->cmdRecalculare->click();
        EXPECT_TRUE(f->lblGcalCalculat->text().isEmpty());
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(EstimatePanel, TheEstimateReadsTheCircuitsHoursAndUnitsOfItsMonths)
{
    for (const QDate today : {QDate(2026, 3, 15), QDate(2026, 1, 20)}) {
        SCOPED_TRACE(today.toString().toStdString());
        frmIstoricContor* f = open(today);
        const MonthYear calc = f->CalcMonth(), ref = f->RefMonth();
        for (int circuit : {0, 1}) {
            SCOPED_TRACE(circuit);
            load(s_meter[circuit]);
            const int pt = int(CLng(ServerValue(QStringLiteral("SELECT PT FROM Contori WHERE COD=%1").arg(s_meter[circuit]))));
            db::Recordset hours = LocalDb.OpenRecordset(
                QStringLiteral("SELECT %1 FROM DateFacturare WHERE COD_PT=%2 AND An=%3 AND Luna=%4")
                    .arg(circuit ? QStringLiteral("ORE_INC") : QStringLiteral("ORE_APA"))
                    .arg(pt).arg(calc.year).arg(calc.month),
                db::dbOpenSnapshot);
            ASSERT_FALSE(hours.IsEOF());
            ASSERT_FALSE(hours(0).Value().isNull()) << pt << " " << calc.month << "." << calc.year;
            const int h = CLng(hours(0).Value());
            const Variant units = ServerValue(QStringLiteral("SELECT %1 FROM Contori WHERE COD=%2 AND An=%3 AND Luna=%4")
                                               .arg(circuit ? QStringLiteral("MP") : QStringLiteral("NR_PERS"))
                                               .arg(s_meter[circuit]).arg(ref.year).arg(ref.month));
            ASSERT_FALSE(units.isNull()) << ref.month << "." << ref.year;
            const int u = CLng(units);
            EXPECT_EQ(f->Label4[0]->text(), QString::number(h));
            EXPECT_EQ(f->Label4[1]->text(), QString::number(u));
            // M: the calculation month's row of the means, which stands selected.
            EXPECT_EQ(f->GridMedieAni->Row(), calc.month);
            const double m = CDbl(Variant(f->GridMedieAni->TextMatrix(calc.month, 1)));
            EXPECT_NEAR(CDbl(Variant(f->Label4[2]->text())), m, std::abs(m) * 1e-4);
            ASSERT_GT(f->Register(), 0);
            EXPECT_NEAR(CDbl(Variant(f->txtGcal->text())), CDbl(Variant(f->Label4[2]->text())) * h * u, 1e-5);
            EXPECT_EQ(f->txtGcal->styleSheet(), circuit ? QStringLiteral("color: #800000") : QStringLiteral("color: #000080"));
            EXPECT_EQ(QApplication::clipboard()->text(), f->txtIndex->text()); // option 0 after the load
        }
        if (today.month() == 3) f->grab().save(GalleryPath("frmIstoricContor_estimate.png"));
        TearDown();
    }

    // A meter whose registers have no coefficient, after one that has.
    frmIstoricContor* f = open();
    load(s_meter[0]);
    ASSERT_GT(f->Register(), 0);
    const QString bare = Text(ServerValue(QStringLiteral(
        "SELECT COD FROM Contori WHERE An=2026 AND COEF_TRS1=0 AND COEF_TRS2=0 AND COEF_TRS3=0 ORDER BY COD")));
    ASSERT_FALSE(bare.isEmpty());
    load(bare);
    EXPECT_EQ(f->Register(), 0);
    EXPECT_TRUE(f->txtIndex->text().isEmpty());
    EXPECT_TRUE(f->lblGcalCalculat->text().isEmpty());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// In the main window the form's frame has the designed size: nothing of
// the estimate panel lies over another control, and the mean coefficient
// shows whole, as its row of the means grid shows it.
TEST_F(EstimatePanel, AtItsSizeInTheMainWindowNothingLiesOverAnotherControl)
{
    ui::MdiHost host;
    host.resize(1280, 860);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
    m_form = new frmIstoricContor;
    m_form->Run();
    QApplication::processEvents();
    frmIstoricContor* f = m_form;
    // The frame becomes the active one, as when the user clicks it.
    if (f->CalcMonth().month == 0) {
        host.mdiArea()->setActiveSubWindow(nullptr);
        host.mdiArea()->setActiveSubWindow(host.subWindowOf(f));
        QApplication::processEvents();
    }
    ASSERT_EQ(f->CalcMonth().month, 10);
    QMdiSubWindow* frame = host.subWindowOf(f);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(ui::KalvorForm::Px(13020), ui::KalvorForm::Px(8595)));
    load(s_meter[1]);
    QApplication::processEvents();
    f->grab().save(GalleryPath("frmIstoricContor_mdi.png"));

    // The form's own controls, and each group's, stand apart and inside.
    const auto apart = [](QWidget* parent, const QList<QWidget*>& controls) {
        QStringList out;
        for (int i = 0; i < controls.size(); ++i) {
            const QRect a(controls[i]->mapTo(parent, QPoint(0, 0)), controls[i]->size());
            if (!parent->rect().contains(a))
                out << controls[i]->objectName() + QStringLiteral(" outside ") + parent->objectName();
            for (int j = i + 1; j < controls.size(); ++j) {
                const QRect b(controls[j]->mapTo(parent, QPoint(0, 0)), controls[j]->size());
                if (a.intersects(b)) out << controls[i]->objectName() + u'/' + controls[j]->objectName();
            }
        }
        return out;
    };
    QList<QWidget*> main;
    for (QWidget* w : {static_cast<QWidget*>(f->gridKET), static_cast<QWidget*>(f->txtFind),
                       static_cast<QWidget*>(f->TChart1), static_cast<QWidget*>(f->msGrid),
                       static_cast<QWidget*>(f->chkTemperatura), static_cast<QWidget*>(f->chkMedie)})
        main << w;
    const QList<QGroupBox*> groups = f->findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 3);
    for (QGroupBox* g : groups) {
        main << g;
        QList<QWidget*> inside;
        for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) inside << w;
        for (int i = 0; i < inside.size(); ++i)
            if (inside[i]->objectName().isEmpty())
                inside[i]->setObjectName(QStringLiteral("label %1").arg(i));
        EXPECT_EQ(apart(g, inside), QStringList()) << g->title().toStdString();
    }
    EXPECT_EQ(apart(f, main), QStringList());

    const int month = f->CalcMonth().month;
    ASSERT_FALSE(f->GridMedieAni->TextMatrix(month, 1).isEmpty());
    EXPECT_EQ(f->Label4[2]->text(), f->GridMedieAni->TextMatrix(month, 1));
    QStringList cut;
    for (const test::Misfit& m : test::Misfits(f))
        if (m.control.startsWith(QStringLiteral("Label4"))) cut << m.line(QStringLiteral("frmIstoricContor"));
    EXPECT_EQ(cut, QStringList());
    m_form->close();
    delete m_form.data();
}

// A click on a meter in the list, in the program's theme and at the window's
// size in the main window, leaves the meter's code and name in view; so do
// the keys the user goes on with in the find box, which has the focus after
// the click, and the next click, on another meter.
TEST_F(IstoricContorWindow, AClickOnAMeterLeavesItsCodeAndNameInView)
{
    ui::MdiHost host;
    host.resize(1344, 860);
    ApplyTheme(&host, *FindTheme(2896));
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
    m_form = new frmIstoricContor;
    m_form->Run();
    QApplication::processEvents();
    ui::DataGrid* list = m_form->gridKET;
    QWidget* view = list->viewport();
    ASSERT_GT(list->Rows(), 3);
    // The meters with the longest names: theirs are wider than the list.
    std::vector<int> rows;
    for (int r = 1; r < list->Rows(); ++r) rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return list->TextMatrix(a, 1).size() > list->TextMatrix(b, 1).size();
    });
    ASSERT_GT(list->columnWidth(1), view->width());
    const auto inView = [&](const char* after) {
        const int row = list->Row();
        for (int col : {0, 1}) {
            const QRect cell = list->visualRect(list->model()->index(row - 1, col));
            EXPECT_TRUE(cell.left() >= 0 && cell.left() < view->width() && view->rect().intersects(cell))
                << "after " << after << ", column " << col << " of row " << row << " starts at " << cell.left()
                << " in a list " << view->width() << " wide";
        }
    };
    for (int row : {rows[0], rows[1]}) {
        const QString code = list->TextMatrix(row, 0).trimmed();
        SCOPED_TRACE(code.toStdString());
        // Scrolled down to it, then clicked on its name where the list shows it.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + list->rowViewportPosition(row - 1));
        QApplication::processEvents();
        const QRect name = list->visualRect(list->model()->index(row - 1, 1)) & view->rect();
        ASSERT_FALSE(name.isEmpty());
        QTest::mouseClick(view, Qt::LeftButton, {}, name.center());
        QApplication::processEvents();
        ASSERT_EQ(m_form->MeterCode(), code);
        inView("the click");
        ASSERT_EQ(QApplication::focusWidget(), m_form->txtFind);
        QTest::keyClick(m_form->txtFind, Qt::Key_Down);
        QApplication::processEvents();
        inView("Down");
        QTest::keyClick(m_form->txtFind, Qt::Key_Up);
        QApplication::processEvents();
        ASSERT_EQ(m_form->MeterCode(), code);
        inView("Up");
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    m_form->close();
    delete m_form.data();
}

// A meter clicked while a history loads, once the server has answered: the
// click waits for the load's end and is then a row change. The rows, their
// caption, the plotted column, the means, the estimate and a print stay the
// first meter's; the list, its heading and the meter of the next load are
// the clicked one's, and Enter then shows that meter's history.
TEST_F(IstoricContorWindow, AMeterClickedWhileAHistoryLoadsChangesTheRowAfterIt)
{
    frmIstoricContor* f = open();
    const QString acm = s_meter[0], inc = s_meter[1];
    pick(acm);
    f->ctToolBar1->Click(1); // "Coeficienti": the plotted column is the circuit's
    ui::DataGrid* list = f->gridKET;
    const int incRow = list->FindRow(inc, -1, 0, false, true);
    ASSERT_GT(incRow, 0);
    // The meter in sight, read by the user before the history loads.
    list->scrollTo(list->model()->index(incRow - 1, 1));
    QTest::qWait(ui::kReadingMs + 50);
    QObject::connect(
        f->DataControl, &ui::DataControl::Refreshed, f,
        [list, incRow] {
            const QPoint at = list->visualRect(list->model()->index(incRow - 1, 1)).center();
            for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    list->viewport(),
                    new QMouseEvent(t, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        },
        Qt::SingleShotConnection);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    test::HandOnHeldInput();

    // The row change, as a click on the row makes it.
    EXPECT_EQ(f->MeterCode(), inc);
    EXPECT_EQ(f->Circuit(), 1);
    EXPECT_EQ(SelectedKind, 1);
    EXPECT_TRUE(f->lblMesaj[0]->text().startsWith(currentName() + QStringLiteral(" - ")));
    // Everything of the history is the meter whose rows are shown.
    const auto expectHistoryOf = [&](const QString& code, int circuit) {
        ASSERT_GT(f->msGrid->Rows(), 1);
        for (int r = 1; r < f->msGrid->Rows(); ++r)
            ASSERT_EQ(f->msGrid->TextMatrix(r, kHistCod).trimmed(), code) << r;
        EXPECT_EQ(f->lblMesaj[1]->text(),
                  code + (circuit ? QStringLiteral(" - INC - ") : QStringLiteral(" - ACM - ")) +
                      QStringLiteral("Coeficienti"));
        for (int col = 0; col < f->msGrid->Cols(); ++col)
            EXPECT_EQ(f->msGrid->ColHidden(col), !HistoryColumnShown(col, circuit, hvCoeficienti)) << col;
        ASSERT_EQ(f->TChart1->SeriesCount(), 1);
        const chart::ChartSeries& line = f->TChart1->Series(0);
        EXPECT_EQ(line.Color(), circuit ? QColor(255, 0, 0) : QColor(64, 126, 229));
        const int last = f->msGrid->Rows() - 1;
        EXPECT_NEAR(line.YValue(last - 1), CDbl(Variant(f->msGrid->TextMatrix(last, circuit ? 29 : 28))), 5.1e-7);
        EXPECT_EQ(f->DataMedieAn->Recordset().Name(), MeanCoefficientsSql(code, 3));
        const MonthYear ref = f->RefMonth();
        const Variant units = ServerValue(QStringLiteral("SELECT %1 FROM Contori WHERE COD=%2 AND An=%3 AND Luna=%4")
                                              .arg(circuit ? QStringLiteral("MP") : QStringLiteral("NR_PERS"))
                                              .arg(code)
                                              .arg(ref.year)
                                              .arg(ref.month));
        EXPECT_EQ(f->Label4[1]->text(), QString::number(units.isNull() ? 0 : CLng(units)));
        EXPECT_EQ(f->txtGcal->styleSheet(), circuit ? QStringLiteral("color: #800000") : QStringLiteral("color: #000080"));
    };
    expectHistoryOf(acm, 0);
    // A print is of the rows shown: their circuit's headings.
    s_previews.clear();
    f->ctToolBar1->Click(5);
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    r->finish();
    const QString page = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("Gcal/ore/pers"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("Gcal/ore/mp")));
    EXPECT_EQ(r->control(QStringLiteral("Label104")).text, QStringLiteral("ACM"));
    EXPECT_TRUE(page.contains(QStringLiteral("Grafic Coeficienti")));

    // Enter on the meter now current shows its own history.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    test::HandOnHeldInput();
    expectHistoryOf(inc, 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(IstoricContorWindow, TheCommandNeedsM3AndTheMainServer)
{
    ExpectCommandNeedsM3AndTheMainServer<frmIstoricContor>(20012);
}

} // namespace
} // namespace kalvor::test
