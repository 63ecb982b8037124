// The breakdown register on the demo data: the list and its grid at load,
// the filter's query, title and subtitle, the detail panel, the monthly
// statistics against counts made here, the boxes, both prints and the
// ribbon command.
#include "technical/frmAvarii.h"
#include "technical/rapAvarii.h"

#include "app/modIni.h"
#include "app/modReport.h"
#include "platform/report/render.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/technical/technicalfixture.h"

#include <gtest/gtest-spi.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <tuple>

namespace kalvor::test
{
namespace
{

using namespace kalvor::technical;
using Form = frmAvarii;

const QString kOrder = QStringLiteral("ORDER BY avarii.DataInreg DESC,avarii.DenPT ASC");

class Avarii : public TechnicalWindow<Form>
{
protected:
    // Chooses an item with the keyboard, as a user does.
    static void choose(ui::ComboBox* combo, int index)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->ListIndex(), index);
    }
    static void type(ui::DropDate* date, const char* text)
    {
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, QString::fromLatin1(text).remove(u'.'));
        QTest::keyClick(date, Qt::Key_Tab);
    }
    void filter() { QTest::mouseClick(m_form->cmdPrelucrare, Qt::LeftButton); }
    // The unit list's index of a code.
    int unitIndex(int code) const
    {
        for (int i = 0; i < m_form->cmbPTCT->ListCount(); ++i)
            if (m_form->cmbPTCT->ItemData(i).toInt() == code) return i;
        return -1;
    }
    static long Count(const QString& where)
    {
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT Count(*) FROM avarii ") + where, db::dbOpenSnapshot);
        return CLng(rs(0).Value());
    }
    // A unit with events: the code of the list's first row.
    static int SomeUnit()
    {
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT CodPT FROM avarii WHERE DataInreg IS NOT NULL ORDER BY DataInreg DESC"),
            db::dbOpenSnapshot);
        return CLng(rs(0).Value());
    }
    // Incidents, breakdowns and planned stops per (year, month) of the rows
    // with `unit` (every unit for 0), counted row by row; Null dates as (0, 0).
    using Counts = std::map<std::pair<int, int>, std::tuple<int, int, int>>;
    static Counts CountByMonth(int unit)
    {
        Counts out;
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM avarii"), db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            if (unit != 0 && CLng(rs(QStringLiteral("CodPT")).Value()) != unit) continue;
            const Variant d = rs(QStringLiteral("DataInreg")).Value();
            std::pair<int, int> key{0, 0};
            if (!d.isNull()) {
                const QDate day = QDate(1899, 12, 30).addDays(qint64(CDate(d).serial));
                key = {day.year(), day.month()};
            }
            auto& [i, a, p] = out[key];
            i += CBool(rs(QStringLiteral("incident")).Value()) ? 1 : 0;
            a += CBool(rs(QStringLiteral("Avarie")).Value()) ? 1 : 0;
            p += CBool(rs(QStringLiteral("Planificata")).Value()) ? 1 : 0;
        }
        return out;
    }
    // The statistics recordset as the same map, and the order of its keys.
    Counts Statistics(std::vector<std::pair<int, int>>* order)
    {
        Counts out;
        db::Recordset rs = m_form->DataControlStatistica->Recordset().Clone();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const Variant an = rs(QStringLiteral("AN")).Value(), luna = rs(QStringLiteral("Luna")).Value();
            const std::pair<int, int> key{an.isNull() ? 0 : CLng(an), luna.isNull() ? 0 : CLng(luna)};
            order->push_back(key);
            out[key] = {CLng(rs(QStringLiteral("Incidente")).Value()), CLng(rs(QStringLiteral("Avarii")).Value()),
                        CLng(rs(QStringLiteral("Planificari")).Value())};
        }
        return out;
    }
    report::Report* lastReport() const { return s_previews.isEmpty() ? nullptr : s_previews.last()->report(); }
};

TEST_F(Avarii, LoadListsEveryRowNewestFirstInItsGridLayout)
{
    Form* f = open();
    ui::DataGrid* g = f->msGrid;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Avarii - Incidente - Opriri planificate"));
    EXPECT_EQ(f->DataControl->RecordSource(), QStringLiteral("SELECT * FROM avarii ") + kOrder);
    EXPECT_EQ(ReportTitle, QStringLiteral("AVARII-INCIDENTE PT/CT"));
    EXPECT_EQ(ReportSubtitle, QStringLiteral("Toate datele"));
    ASSERT_EQ(g->Rows() - 1, Count({}));
    // The nine columns in view by position, the date first.
    QStringList shown;
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->ColHidden(c)) shown << g->TextMatrix(0, c);
    EXPECT_EQ(shown, QStringList({"DataInreg", "CodPT", "Ora_Start", "Ora_Stop", "DenPT", "TIPAGENT", "NRBLOC",
                                  "NRAPART", "OBSERVATII"}));
    for (auto [c, w] : {std::pair{1, 1000}, {8, 2200}})
        EXPECT_NEAR(g->ColWidth(c), w, 15) << c;
    // The hours' 500 twips, widened to the headings they cannot hold.
    for (int c : {4, 5, 6}) {
        EXPECT_GE(g->ColWidth(c), 495) << c;
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(0, c)) + 2 * ui::DataGrid::CellMargin,
                  g->columnWidth(c))
            << c;
    }
    EXPECT_EQ(g->MergeCells(), ui::flexMergeFree);
    for (int c = 0; c < g->Cols(); ++c)
        EXPECT_EQ(g->MergeCol(c), c == 1) << c;
    // Dates as dd.mm.yyyy, descending, names ascending within a date; the
    // undated rows last.
    QDate previous(9999, 1, 1);
    QString name;
    int undated = 0;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString text = g->TextMatrix(r, 1);
        if (text.isEmpty()) {
            ++undated;
            continue;
        }
        ASSERT_EQ(undated, 0) << "a dated row after an undated one, row " << r;
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        ASSERT_TRUE(d.isValid()) << text.toStdString();
        EXPECT_LE(d, previous);
        if (d == previous) {
            EXPECT_LE(name.compare(g->TextMatrix(r, 8), Qt::CaseInsensitive), 0);
        }
        previous = d;
        name = g->TextMatrix(r, 8);
    }
    EXPECT_EQ(undated, Count(QStringLiteral("WHERE DataInreg IS NULL")));
    EXPECT_GE(undated, 2);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Avarii, ActivationPutsTheFirstYearAndTodayIntoUntouchedPickers)
{
    Form* f = open(QDate(2026, 11, 15));
    EXPECT_EQ(f->cmbStart->Text(), QStringLiteral("01.01.2014"));
    EXPECT_EQ(f->cmbStop->Text(), QStringLiteral("15.11.2026"));
    // A date the user chose stays through the next activation.
    QTest::mouseClick(f->optPerioada[2], Qt::LeftButton, {}, QPoint(5, 5));
    type(f->cmbStart, "03.02.2015");
    activate(f);
    EXPECT_EQ(f->cmbStart->Text(), QStringLiteral("03.02.2015"));
    EXPECT_EQ(f->cmbAnProductie->ListCount(), 2026 - 2014 + 1);
    EXPECT_EQ(f->cmbAnProductie->Text(), QStringLiteral("2014"));
}

TEST_F(Avarii, TheFilterBuildsItsQueryTitleAndSubtitle)
{
    const int unit = SomeUnit();
    const QString unitName = Text(LocalDb.OpenRecordset(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE Cod=%1").arg(unit),
                                                        db::dbOpenSnapshot)(0).Value());
    const struct {
        const char* trace;
        int kind;        // cmbSelectiePTCT
        int unit;        // chosen in cmbPTCT, 0: none
        int period;      // optPerioada
        int year;        // cmbAnProductie, for period 1
        const char* from, *to; // for period 2
        QString where, title, subtitle;
    } cases[] = {
        {"unit and year", 3, unit, 1, 2014, "", "", QStringLiteral("WHERE CodPT=%1 AND YEAR(DataInreg)=2014 ").arg(unit),
         QStringLiteral("STATISTICA AVARII-INCIDENTE \n") + unitName, QStringLiteral("2014")},
        {"substations", 1, 0, 0, 0, "", "", QStringLiteral("WHERE LEFT(DenPT,1)='P' "),
         QStringLiteral("STATISTICA AVARII-INCIDENTE\nPUNCTE TERMICE"), QStringLiteral("Toate datele")},
        {"boiler plants in 2015", 2, 0, 1, 2015, "", "",
         QStringLiteral("WHERE LEFT(DenPT,1)='C' AND YEAR(DataInreg)=2015 "),
         QStringLiteral("STATISTICA AVARII-INCIDENTE\nCENTRALE TERMICE"), QStringLiteral("2015")},
        {"a period", 0, 0, 2, 0, "01.01.2014", "31.12.2014",
         QStringLiteral("WHERE DataInreg BETWEEN #1/1/2014# AND #12/31/2014# "),
         QStringLiteral("STATISTICA AVARII-INCIDENTE PT/CT"), QStringLiteral("01.01.2014\n31.12.2014")},
        {"no unit chosen yet", 3, 0, 0, 0, "", "", QStringLiteral("WHERE CodPT=0 "),
         QStringLiteral("STATISTICA AVARII-INCIDENTE \n"), QStringLiteral("Toate datele")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        Form* f = open();
        choose(f->cmbSelectiePTCT, c.kind);
        EXPECT_EQ(f->cmbPTCT->isEnabled(), c.kind == 3);
        if (c.unit) choose(f->cmbPTCT, unitIndex(c.unit));
        QTest::mouseClick(f->optPerioada[std::size_t(c.period)], Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(f->cmbAnProductie->isEnabled(), c.period == 1);
        EXPECT_EQ(f->cmbStart->isEnabled(), c.period == 2);
        if (c.period == 1) choose(f->cmbAnProductie, c.year - 2014);
        if (c.period == 2) {
            type(f->cmbStart, c.from);
            type(f->cmbStop, c.to);
        }
        filter();
        EXPECT_EQ(f->DataControl->RecordSource(), QStringLiteral("SELECT * FROM avarii ") + c.where + kOrder);
        EXPECT_EQ(ReportTitle, c.title);
        EXPECT_EQ(ReportSubtitle, c.subtitle);
        EXPECT_EQ(f->msGrid->Rows() - 1, Count(c.where));
        m_form->close();
        delete m_form.data();
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Avarii, TheStatisticsCountEachFlagPerMonthWithTheUndatedGroupFirst)
{
    Form* f = open();
    press(f->ctToolBar1, Form::btnStatistica);
    ASSERT_NE(dynamic_cast<rapStatisticaAvarii*>(lastReport()), nullptr);
    std::vector<std::pair<int, int>> order;
    const Counts got = Statistics(&order);
    EXPECT_EQ(got, CountByMonth(0));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), std::make_pair(0, 0));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    // The January 2014 row with both flags counts as incident and breakdown.
    const auto jan = got.find({2014, 1});
    ASSERT_NE(jan, got.end());
    EXPECT_EQ(jan->second, std::make_tuple(1, 2, 0));

    // A unit chosen without "Filtreaza" restricts the statistics, not the list.
    const int unit = SomeUnit();
    const long rows = f->msGrid->Rows();
    choose(f->cmbSelectiePTCT, 3);
    choose(f->cmbPTCT, unitIndex(unit));
    press(f->ctToolBar1, Form::btnStatistica);
    order.clear();
    EXPECT_EQ(Statistics(&order), CountByMonth(unit));
    EXPECT_EQ(f->msGrid->Rows(), rows);
    EXPECT_EQ(f->DataControl->RecordSource(), QStringLiteral("SELECT * FROM avarii ") + kOrder);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Avarii, AUnitChosenAfterAPeriodFilterRestrictsTheStatisticsToBoth)
{
    Form* f = open();
    // "Numai anul" 2014 filtered alone, then a unit chosen without "Filtreaza".
    QTest::mouseClick(f->optPerioada[1], Qt::LeftButton, {}, QPoint(5, 5));
    choose(f->cmbAnProductie, 0);
    filter();
    db::Recordset rs = LocalDb.OpenRecordset(
        QStringLiteral("SELECT CodPT FROM avarii WHERE YEAR(DataInreg)=2014 ORDER BY DataInreg"), db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    const int unit = CLng(rs(0).Value());
    rs.Close();
    Counts expected;
    for (const auto& [key, counts] : CountByMonth(unit))
        if (key.first == 2014) expected[key] = counts;
    ASSERT_FALSE(expected.empty());
    ASSERT_NE(expected, CountByMonth(unit)); // the unit has events of other years too
    choose(f->cmbSelectiePTCT, 3);
    choose(f->cmbPTCT, unitIndex(unit));
    const int previews = int(s_previews.size());
    press(f->ctToolBar1, Form::btnStatistica);
    ASSERT_EQ(int(s_previews.size()), previews + 1);
    ASSERT_NE(dynamic_cast<rapStatisticaAvarii*>(lastReport()), nullptr);
    std::vector<std::pair<int, int>> order;
    EXPECT_EQ(Statistics(&order), expected);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // "Filtreaza" then lists the same rows, and the statistics stay the same.
    filter();
    EXPECT_EQ(f->DataControl->RecordSource(), QStringLiteral("SELECT * FROM avarii WHERE CodPT=") +
                                                  QString::number(unit) + QStringLiteral(" AND YEAR(DataInreg)=2014 ") +
                                                  kOrder);
    press(f->ctToolBar1, Form::btnStatistica);
    EXPECT_EQ(int(s_previews.size()), previews + 2);
    order.clear();
    EXPECT_EQ(Statistics(&order), expected);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Avarii, ThePanelShowsTheCurrentRowTheLastTrueFlagWinning)
{
    Form* f = open();
    // The boiler plants: the undated row that stopped them all comes last.
    choose(f->cmbSelectiePTCT, 2);
    filter();
    ui::DataGrid* g = f->msGrid;
    ASSERT_GT(g->Rows(), 2);
    g->setFocus();
    g->SetRow(g->Rows() - 1);
    QApplication::processEvents();
    const auto expectRow = [&] {
        db::Recordset rs = f->DataControl->Recordset();
        const QString kind = CBool(rs(QStringLiteral("Planificata")).Value()) ? QStringLiteral("Oprire planificata")
                             : CBool(rs(QStringLiteral("Avarie")).Value())    ? QStringLiteral("Avarie")
                             : CBool(rs(QStringLiteral("incident")).Value())  ? QStringLiteral("Incident")
                                                                              : QString();
        EXPECT_EQ(f->txtDate[6]->text(), kind);
        const QString all = CBool(rs(QStringLiteral("ToateCT")).Value())   ? QStringLiteral("Toate Centralele Termice")
                            : CBool(rs(QStringLiteral("ToatePT")).Value()) ? QStringLiteral("Toate Punctele Termice")
                                                                           : QString();
        EXPECT_EQ(f->txtDate[8]->text(), all);
        EXPECT_TRUE(f->lblPTCT->text().startsWith(Text(rs(QStringLiteral("CodPT")).Value()) + QStringLiteral(" - ")));
    };
    EXPECT_TRUE(f->DataControl->Recordset()(QStringLiteral("DataInreg")).Value().isNull());
    EXPECT_EQ(f->txtDate[0]->text(), QString());
    EXPECT_EQ(f->txtDate[8]->text(), QStringLiteral("Toate Centralele Termice"));
    expectRow();
    // 2014: a planned stop, a breakdown, and an incident that was also a breakdown.
    QTest::mouseClick(f->optPerioada[1], Qt::LeftButton, {}, QPoint(5, 5));
    choose(f->cmbSelectiePTCT, 0);
    filter();
    ASSERT_EQ(g->Rows(), 4);
    QStringList kinds, dates;
    g->setFocus();
    for (int r = 1; r < g->Rows(); ++r) {
        g->SetRow(r);
        QApplication::processEvents();
        expectRow();
        kinds << f->txtDate[6]->text();
        dates << f->txtDate[0]->text();
        EXPECT_EQ(f->txtDate[1]->text(), QStringLiteral("08:00"));
        EXPECT_TRUE(f->txtDate[5]->text().startsWith(u' '));
    }
    EXPECT_EQ(kinds, QStringList({"Oprire planificata", "Avarie", "Avarie"}));
    EXPECT_EQ(dates, QStringList({"03.11.2014", "20.01.2014", "14.01.2014"}));
}

TEST_F(Avarii, BoxesOnAnEmptyListAndTheDeleteQuestion)
{
    Form* f = open();
    // 2016 has no events: nothing to modify, delete, print or count.
    QTest::mouseClick(f->optPerioada[1], Qt::LeftButton, {}, QPoint(5, 5));
    choose(f->cmbAnProductie, 2016 - 2014);
    filter();
    ASSERT_EQ(f->msGrid->Rows(), 1);
    const int previews = int(s_previews.size());
    press(f->ctToolBar1, Form::btnModifica);
    press(f->ctToolBar1, Form::btnSterge);
    press(f->ctToolBar1, Form::btnRaport);
    press(f->ctToolBar1, Form::btnStatistica);
    QTest::mouseDClick(f->msGrid->viewport(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 3);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    EXPECT_EQ(boxes.boxes()[2].title, QStringLiteral("Modificare"));
    EXPECT_EQ(int(s_previews.size()), previews);
    for (const MessageBoxRequest& b : boxes.boxes())
        EXPECT_TRUE(b.picture.isValid());
    boxes.clear();

    // The current row, asked about with No preselected: No keeps it.
    QTest::mouseClick(f->optPerioada[0], Qt::LeftButton, {}, QPoint(5, 5));
    filter();
    const long all = Count({});
    ASSERT_EQ(f->msGrid->Rows() - 1, all);
    db::Recordset rs = f->DataControl->Recordset();
    const QString cod = Text(rs(QStringLiteral("CodPT")).Value()), den = Text(rs(QStringLiteral("DenPT")).Value());
    press(f->ctToolBar1, Form::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& q = boxes.boxes().first();
    EXPECT_EQ(q.title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(q.text, QStringLiteral("Sigur vrei sa stergi \n\nAvaria de la ") + cod + QStringLiteral(" - ") + den +
                            QStringLiteral("\nATENTIE!   Aceasta stergere este permaneta."));
    EXPECT_EQ(q.defaultResult(), vbNo);
    EXPECT_TRUE(q.picture.isValid());
    EXPECT_EQ(Count({}), all);
    // Yes deletes it; the panel follows the new current row.
    boxes.clear();
    f->msGrid->SetRow(2);
    QApplication::processEvents();
    boxes.answer(vbYes);
    press(f->ctToolBar1, Form::btnSterge);
    EXPECT_EQ(Count({}), all - 1);
    EXPECT_EQ(f->msGrid->Rows() - 1, all - 1);
    rs = f->DataControl->Recordset();
    EXPECT_EQ(f->txtDate[9]->text(), Text(rs(QStringLiteral("OBSERVATII")).Value()));
    EXPECT_EQ(f->txtDate[0]->text(), FormatText(rs(QStringLiteral("DataInreg")).Value(), QStringLiteral("dd.mm.yyyy")));
}

TEST_F(Avarii, TheTwoPrintsOnTwoDatesAndTwoYears)
{
    Form* f = open();
    QTest::mouseClick(f->optPerioada[1], Qt::LeftButton, {}, QPoint(5, 5));
    choose(f->cmbAnProductie, 2015 - 2014);
    filter();
    ASSERT_EQ(f->msGrid->Rows(), 4);
    press(f->ctToolBar1, Form::btnRaport);
    auto* list = dynamic_cast<rapAvarii*>(lastReport());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->pageSetup().orientation, report::Orientation::Landscape);
    const QString text = FirstPageText(*list);
    CompareWithReference(text, "rapAvarii.txt");
    EXPECT_EQ(std::make_tuple(list->Incidente(), list->Avarii(), list->Planificari()), std::make_tuple(1, 1, 1));
    RenderPageImage(list->document(), 0, 110).save(GalleryPath("rapAvarii_page1.png"));

    // The PDF tool writes "Raport.pdf" and names the folder.
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    QFile::remove(sys::MapPath(folder + QStringLiteral("\\Raport.pdf")));
    Q_EMIT list->toolbarClick(ToolPDF);
    EXPECT_TRUE(QFile::exists(sys::MapPath(folder + QStringLiteral("\\Raport.pdf"))));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().title, QStringLiteral("Export raport"));
    EXPECT_EQ(boxes.boxes().first().text, QStringLiteral("Raportul a fost exportat in:\n") + folder);
    boxes.clear();

    // The statistics of 2014 and 2015: two years with their totals.
    QTest::mouseClick(f->optPerioada[2], Qt::LeftButton, {}, QPoint(5, 5));
    type(f->cmbStart, "01.01.2014");
    type(f->cmbStop, "31.12.2015");
    filter();
    press(f->ctToolBar1, Form::btnStatistica);
    auto* stats = dynamic_cast<rapStatisticaAvarii*>(lastReport());
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->pageSetup().orientation, report::Orientation::Portrait);
    CompareWithReference(FirstPageText(*stats), "rapStatisticaAvarii.txt");
    RenderPageImage(stats->document(), 0, 110).save(GalleryPath("rapStatisticaAvarii_page1.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Avarii, GalleryOnTheDemo)
{
    Form* f = open();
    f->msGrid->SetRow(3);
    QApplication::processEvents();
    f->grab().save(GalleryPath("frmAvarii.png"));
    EXPECT_FALSE(f->txtDate[6]->text().isEmpty() && f->txtDate[9]->text().isEmpty());
}

TEST_F(Avarii, TheCommandOpensForTheDispatcherWithTheMainServer)
{
    ExpectCommandOpensFor<Form>(30014, "dispecer", "avarii", "vizitator", "vizitator", true);
    SetCommandForm(30014, nullptr);
}

} // namespace
} // namespace kalvor::test

namespace kalvor::test
{
namespace
{

// The window fixture reports a trapped error as the program does, with its
// box; a box the test did not ask for fails the test, one it expects does not.
TEST_F(Avarii, AnErrorBoxFailsTheTestUnlessTheTestExpectsIt)
{
    EXPECT_NONFATAL_FAILURE(ui::ReportFormError(QStringLiteral("frmAvarii"), QStringLiteral("Incarca"), 3078,
                                                QStringLiteral("no such table")),
                            "unexpected error box: frmAvarii.Incarca 3078");
    {
        const ExpectErrorBoxes expected;
        ui::ReportFormError(QStringLiteral("frmAvarii"), QStringLiteral("Incarca"), 3078, QStringLiteral("no such table"));
    }
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].title, ErrorBoxTitle());
    EXPECT_TRUE(boxes.boxes()[1].text.contains(QStringLiteral("Procedura: Incarca")));
}

} // namespace
} // namespace kalvor::test
