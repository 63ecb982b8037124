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
#include "platform/ui/toolbar.h"
#include "tests/demo/demofixture.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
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

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

Variant ServerValue(const QString& sql)
{
    db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    return rs.IsEOF() ? Variant::Null() : rs(0).Value();
}

QString GalleryPath(const char* name)
{
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
}

QString Reference(const char* name)
{
    QFile f(QStringLiteral(KALVOR_METERING_DATA "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

void CompareWithReference(const QString& actual, const char* name)
{
    if (actual != Reference(name)) {
        QFile out(QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name));
        if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8() + '\n');
    }
    EXPECT_EQ(actual, Reference(name));
}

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

class IstoricContorWindow : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
        LocalDb = RelinkAtStartup(folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"), true, true,
                                  [](const QString&) {});
        SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                           QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                          "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        // The oldest hot-water and heating meters that still run.
        for (const char* tip : {"ACM", "INC"})
            s_meter[tip[0] == 'I'] = Text(ServerValue(
                QStringLiteral("SELECT COD FROM Contori WHERE TIP='%1' GROUP BY COD HAVING MAX(An)=2026 "
                               "ORDER BY MIN(An*12+Luna), COD")
                    .arg(QString::fromLatin1(tip))));
    }
    static void TearDownTestSuite()
    {
        for (auto& p : s_previews)
            delete p.data();
        delete ui::ExistingForm<frmInfo>();
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void TearDown() override
    {
        if (frmInfo* info = ui::ExistingForm<frmInfo>()) info->close();
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }

    frmIstoricContor* open(QDate today = QDate(2026, 11, 15))
    {
        m_clock.reset();
        m_clock = std::make_unique<FixedClock>(today);
        m_form = new frmIstoricContor;
        m_form->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        activate();
        return m_form;
    }
    void activate()
    {
        if (!m_other) m_other = std::make_unique<QWidget>();
        m_other->show();
        m_other->activateWindow();
        QTest::qWaitForWindowActive(m_other.get(), 2000);
        m_form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form, 2000));
        QApplication::processEvents();
    }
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
    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<frmIstoricContor> m_form;
    std::unique_ptr<QWidget> m_other;
    MessageRecorder boxes;
};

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
            EXPECT_NEAR(s.YValue(r - 1), CDbl(Variant(f->msGrid->TextMatrix(r, col))), 1e-9);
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
        if (c.average > 0) EXPECT_EQ(f->TChart1->Series(c.average).AverageOf(), 0);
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

TEST_F(IstoricContorWindow, TheCommandNeedsM3AndTheMainServer)
{
    Register();
    const CommandEntry* c = FindCommand(20012);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmIstoricContor*>(form), nullptr);
    delete form;
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
    SetCommandForm(20012, nullptr);
}

} // namespace
} // namespace kalvor::test
