// The readings window's import through the file dialog and the message
// recorder: a good file, a refused one after it (the first file's rows,
// lists and buttons stay), a second good file replacing every row, a cancel,
// each demo file as a new user imports it, the chart of a range, the report
// and the export of the rows shown.
#include "tests/meterdevices/ketfixture.h"

#include "app/modIni.h"
#include "app/modReport.h"
#include "export/frmDatabaseExport.h"
#include "meterdevices/frmCitiri.h"
#include "meterdevices/rapCitiri.h"
#include "platform/chart/chart.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "tests/report/reporttestutil.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/filedialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QGraphicsView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace kalvor::test
{
namespace
{

using meterdevices::frmCitiri;

QByteArray Blocks(int count, int firstNr)
{
    QByteArray out;
    for (int b = 0; b < count; ++b) {
        out += "Inregistrare nr " + QByteArray::number(firstNr + b) + "\r\n";
        for (int k = 1; k <= 44; ++k)
            out += "Valoare " + QByteArray::number(k) + ": " +
                   (k == 1 ? QByteArray::number(10 + b) + ".12.25" : QByteArray::number(100 * b + k)) + "\r\n";
    }
    return out;
}

class Readings : public KetFixture
{
protected:
    void SetUp() override
    {
        KetFixture::SetUp();
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        m_previous = ui::SetFilePicker([this](const ui::FileDialogRequest&) { return m_answer; });
    }
    void TearDown() override
    {
        ui::SetFilePicker(m_previous);
        for (auto& p : s_previews) delete p.data();
        s_previews.clear();
        if (m_win) {
            m_win->close();
            delete m_win.data();
        }
        KetFixture::TearDown();
    }
    frmCitiri* open()
    {
        m_win = ui::SharedForm<frmCitiri>();
        m_win->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_win));
        return m_win;
    }
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void import(const QString& path)
    {
        m_answer = path;
        QTest::mouseClick(m_win->cmdCaut, Qt::LeftButton);
        QApplication::processEvents();
    }
    static long stored() { return Count(QStringLiteral("SELECT Count(*) FROM DATE_CITIRI")); }
    void tick(std::initializer_list<int> boxes)
    {
        for (int i : boxes) {
            QCheckBox* c = m_win->chkSelect[std::size_t(i)];
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2)); // on the box itself
        }
    }
    void draw() { QTest::mouseClick(m_win->cmdGRAFIC, Qt::LeftButton); }
    // The values and labels of a series, "-" for a gap.
    QStringList points(int series) const
    {
        QStringList out;
        const chart::ChartSeries& s = m_win->TChart1->Series(series);
        for (int i = 0; i < s.Count(); ++i)
            out << s.Label(i) + u'=' + (s.IsNull(i) ? QStringLiteral("-") : QString::number(s.YValue(i)));
        return out;
    }
    // Chooses a list's entry as the keyboard does.
    static void choose(ui::ComboBox* list, Qt::Key key)
    {
        list->setFocus();
        QTest::keyClick(list, key);
    }

    QTemporaryDir m_dir;
    QString m_answer;
    ui::FilePicker m_previous;
    QPointer<frmCitiri> m_win;
    static inline QList<QPointer<report::ReportPreview>> s_previews;
};

TEST_F(Readings, OnlyAnAcceptedFileReplacesTheReadings)
{
    frmCitiri* w = open();
    EXPECT_FALSE(w->cmdGRAFIC->isEnabled());
    import(file("bun.txt", Blocks(3, 1)));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(w->cmbStart->ListCount(), 3);
    EXPECT_EQ(w->cmbStart->Text(), QStringLiteral("10.12.2025"));
    EXPECT_EQ(w->cmbStop->Text(), QStringLiteral("12.12.2025"));
    EXPECT_TRUE(w->cmdGRAFIC->isEnabled());
    EXPECT_EQ(w->lblCale->text(), QStringLiteral("Citirile contorului Luxterm au fost importate cu succes!"));
    EXPECT_EQ(ReportTitle, QStringLiteral("LUXTERM\r\nbun"));
    EXPECT_EQ(w->msGrid->Rows(), 4);

    // A refused file: its box, and the first file's rows, lists and button.
    QByteArray bad = Blocks(2, 1);
    bad.replace("Inregistrare nr 2", "Inregistrare 2");
    import(file("rau.txt", bad));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Atentie fisierul deschis nu este de tip LUXTERM"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare de date!"));
    // The window's own picture, in the box as on the window.
    ASSERT_FALSE(w->windowIcon().isNull());
    EXPECT_EQ(qvariant_cast<QIcon>(boxes.boxes()[0].picture).cacheKey(), w->imgIco.cacheKey());
    EXPECT_EQ(qvariant_cast<QIcon>(boxes.boxes()[0].windowIcon).cacheKey(), w->imgIco.cacheKey());
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(w->cmbStart->ListCount(), 3);
    EXPECT_TRUE(w->cmdGRAFIC->isEnabled());
    EXPECT_FALSE(w->lblCale->text().contains(QStringLiteral("succes")));

    // An empty file of make 1 names make 1's emptiness.
    boxes.clear();
    w->tipContor[1]->click();
    import(file("gol.txt", "Nr\tEnergie\tVolum\r\n"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu s-au importat datele din fisier"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("ATENTIE! "));
    EXPECT_EQ(qvariant_cast<QIcon>(boxes.boxes()[0].picture).cacheKey(), w->imgIco.cacheKey());
    EXPECT_EQ(stored(), 3);

    // A second good file replaces every row; make 1 lists the newest first.
    boxes.clear();
    import(file("tab.txt", "Nr\tE\tV\r\n"
                           "40001\t12 GJ\t130 m3\tx\tx\tx\tx\tx\tx\t02.01.26\r\n"
                           "40000\t10 GJ\t120,5 m3\tx\tx\tx\tx\tx\tx\t01.01.26\r\n"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(w->cmbStart->ItemData(0).toInt(), 40001);
    EXPECT_EQ(w->cmbStop->ItemData(1).toInt(), 40000);
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Volum_Zilnic FROM DATE_CITIRI WHERE Autocitire_nr=40000"))), 9.5);

    // A cancel after a chart keeps the table, disables the three buttons and
    // empties the chart.
    tick({5});
    draw();
    ASSERT_EQ(w->TChart1->SeriesCount(), 1);
    import(QString());
    EXPECT_EQ(w->lblCale->text(), QStringLiteral("Selectarea fisierului a fost anulata!"));
    EXPECT_FALSE(w->cmdGRAFIC->isEnabled());
    EXPECT_FALSE(w->cmdExport->isEnabled());
    EXPECT_FALSE(w->cmdRaport->isEnabled());
    EXPECT_EQ(w->TChart1->SeriesCount(), 0);
    EXPECT_EQ(stored(), 2);
    // The next file draws again.
    import(file("tab.txt", "Nr\tE\tV\r\n"
                           "7\t12 GJ\t130 m3\tx\tx\tx\tx\tx\tx\t02.01.26\r\n"
                           "6\t10 GJ\t120 m3\tx\tx\tx\tx\tx\tx\t01.01.26\r\n"));
    tick({5});
    draw();
    ASSERT_EQ(w->TChart1->SeriesCount(), 1);
    EXPECT_EQ(w->TChart1->Series(0).Count(), 2);
}

TEST_F(Readings, DemoFilesOfBothMakes)
{
    frmCitiri* w = open();
    const QDir folder(sys::MapPath(ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CitiriAMCcontori"))));
    for (int make : {0, 1}) {
        SCOPED_TRACE(make);
        w->tipContor[make]->click();
        import(folder.filePath(folder.entryList({QStringLiteral("*tip%1.txt").arg(make)}).value(0)));
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_GT(w->cmbStart->ListCount(), 100);
        EXPECT_EQ(w->msGrid->ColHidden(31), make == 1);
        EXPECT_FALSE(w->msGrid->ColHidden(46));
        // The winter charted whole: the supply temperature, or make 1's daily energy.
        tick({make == 0 ? 0 : 5});
        draw();
        ASSERT_EQ(w->TChart1->SeriesCount(), 1);
        EXPECT_EQ(w->TChart1->Series(0).Count(), w->cmbStart->ListCount());
        QApplication::processEvents();
        w->grab().save(galleryPath(qPrintable(QStringLiteral("frmCitiri_tip%1.png").arg(make))));
    }
}


TEST_F(Readings, ChartDrawsATickedParameterPerSeriesOverTheRange)
{
    frmCitiri* w = open();
    import(file("bun.txt", Blocks(3, 1)));

    // Nothing ticked: the box, and no chart.
    draw();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("ATENTIE! Nu ai selectat ce date doresti sa afisezi"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("EROARE"));
    EXPECT_EQ(w->TChart1->SeriesCount(), 0);
    EXPECT_FALSE(w->cmdRaport->isEnabled());

    // A temperature and the daily volume: the first reading has no daily value.
    tick({0, 3});
    draw();
    ASSERT_EQ(w->TChart1->SeriesCount(), 2);
    EXPECT_EQ(points(0), QStringList({"10.12.25=31", "11.12.25=131", "12.12.25=231"}));
    EXPECT_EQ(points(1), QStringList({"10.12.25=-", "11.12.25=100", "12.12.25=100"}));
    EXPECT_EQ(w->TChart1->Series(1).Color(), QColor(160, 188, 232));
    EXPECT_TRUE(w->cmdExport->isEnabled());
    EXPECT_TRUE(w->cmdRaport->isEnabled());

    // One reading: one point a series.
    choose(w->cmbStop, Qt::Key_Home);
    draw();
    ASSERT_EQ(w->TChart1->SeriesCount(), 2);
    EXPECT_EQ(points(0), QStringList({"10.12.25=31"}));
    EXPECT_EQ(w->msGrid->Rows(), 2);

    // Make 1 chosen over these rows: only volume and energy get points.
    choose(w->cmbStop, Qt::Key_End);
    w->tipContor[1]->click();
    EXPECT_FALSE(w->chkSelect[0]->isVisible());
    tick({5});
    draw();
    ASSERT_EQ(w->TChart1->SeriesCount(), 3);
    EXPECT_EQ(w->TChart1->Series(0).Count(), 0);
    EXPECT_EQ(w->TChart1->Series(1).Count(), 3);
    EXPECT_EQ(points(2), QStringList({"10.12.25=-", "11.12.25=100", "12.12.25=100"}));
    EXPECT_TRUE(w->msGrid->ColHidden(31));
}

// Make 1 lists its readings newest first: the default range runs downwards
// and still charts every reading, oldest first.
TEST_F(Readings, ADownwardRangeChartsEveryReadingAscending)
{
    frmCitiri* w = open();
    w->tipContor[1]->click();
    import(file("tab.txt", "Nr\tE\tV\r\n"
                           "40002\t15 GJ\t145 m3\tx\tx\tx\tx\tx\tx\t03.01.26\r\n"
                           "40001\t12 GJ\t130 m3\tx\tx\tx\tx\tx\tx\t02.01.26\r\n"
                           "40000\t10 GJ\t120 m3\tx\tx\tx\tx\tx\tx\t01.01.26\r\n"));
    ASSERT_EQ(w->cmbStart->ItemData(w->cmbStart->ListIndex()).toInt(), 40002);
    ASSERT_EQ(w->cmbStop->ItemData(w->cmbStop->ListIndex()).toInt(), 40000);
    tick({3});
    draw();
    // The differences run from the newest reading back: the newest has none.
    EXPECT_EQ(points(0), QStringList({"01.01.26=10", "02.01.26=15", "03.01.26=-"}));
    EXPECT_EQ(w->msGrid->Rows(), 4);
    EXPECT_EQ(w->msGrid->TextMatrix(1, 0), QStringLiteral("40000"));
}

// Pointing at a point of the chart makes its reading the grid's current row.
TEST_F(Readings, PointingAtAPointSelectsItsReading)
{
    frmCitiri* w = open();
    import(file("bun.txt", Blocks(3, 1)));
    tick({0});
    draw();
    chart::Chart* c = w->TChart1;
    QApplication::processEvents();
    std::optional<QPoint> last;
    for (int y = 0; y < c->height() && !last; y += 2)
        for (int x = c->width() - 1; x >= 0 && !last; x -= 2)
            if (c->PointAt(QPointF(x, y)) == chart::Chart::Hit{0, 2}) last = QPoint(x, y);
    ASSERT_TRUE(last);
    w->msGrid->SetRow(1);
    QWidget* viewport = c->view()->viewport();
    QTest::mouseMove(viewport, viewport->mapFrom(c, *last));
    QApplication::processEvents();
    EXPECT_EQ(w->msGrid->Row(), 3);
    EXPECT_TRUE(w->msGrid->TextMatrix(3, 1).startsWith(QStringLiteral("12.12.25")));
}

// The report prints the rows charted under the chart's picture, with the
// legend of the boxes ticked when it prints; the picture is gone after.
TEST_F(Readings, ReportPrintsTheChartedRowsAndTheLegendTickedAtPrintTime)
{
    frmCitiri* w = open();
    import(file("bun.txt", Blocks(3, 1)));
    tick({0, 3});
    draw();
    tick({5}); // ticked after drawing: in the legend, not in the picture
    QTest::mouseClick(w->cmdRaport, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    EXPECT_EQ(r->caption(), QStringLiteral("Grafic parametri"));
    const QString page = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(MatchesReference(page, QStringLiteral(KALVOR_METERDEVICES_TESTS "/rapCitiri_page1.txt"),
                                 galleryPath("rapCitiri_page1.txt")));
    report::RenderPageImage(r->document(), 0, 110).save(galleryPath("rapCitiri_page1.png"));
    for (const char* shown : {"Temp TUR", "Volum", "Energie Termica"}) EXPECT_TRUE(page.contains(QLatin1String(shown)));
    for (const char* hidden : {"Temp RET", "Debit Instant", "Putere instantanee"})
        EXPECT_FALSE(page.contains(QLatin1String(hidden))) << hidden;
    EXPECT_FALSE(r->control(QStringLiteral("Image2")).picture.isNull());
    EXPECT_FALSE(QFile::exists(ChartFilePath()));

    // Printed again: the picture is written anew and taken again.
    QTest::mouseClick(w->cmdRaport, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(ChartFilePath()));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Another workstation holds the database while a file is imported: the
// failure is reported and the earlier readings stay, in the table and the view.
TEST_F(Readings, AWriteFailingMidwayKeepsThePreviousReadings)
{
    const test::ExpectErrorBoxes reported; // the locked write's box
    frmCitiri* w = open();
    import(file("bun.txt", Blocks(3, 1)));
    ASSERT_EQ(stored(), 3);
    const int wait = db::DBEngine::BusyTimeout();
    db::DBEngine::SetBusyTimeout(50);
    LocalDb.connection().exec("BEGIN IMMEDIATE");
    import(file("alt.txt", Blocks(5, 20)));
    LocalDb.connection().exec("ROLLBACK");
    db::DBEngine::SetBusyTimeout(wait);
    EXPECT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM DATE_CITIRI WHERE Autocitire_nr >= 20")), 0);
    EXPECT_EQ(w->cmbStart->ListCount(), 3);
    EXPECT_TRUE(w->cmdGRAFIC->isEnabled());
    EXPECT_FALSE(w->lblCale->text().contains(QStringLiteral("succes")));
}

// The export takes every field of the rows the grid shows.
TEST_F(Readings, ExportHandsOverTheRowsShown)
{
    frmCitiri* w = open();
    import(file("bun.txt", Blocks(3, 1)));
    tick({3});
    choose(w->cmbStart, Qt::Key_Down);
    draw();
    QTest::mouseClick(w->cmdExport, Qt::LeftButton);
    QApplication::processEvents();
    frmDatabaseExport* e = nullptr;
    for (QWidget* x : QApplication::allWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(x)) e = d;
    ASSERT_TRUE(e);
    db::Recordset rs = e->oRsExport;
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs.Fields().Count(), 48);
    rs.MoveLast();
    EXPECT_EQ(rs.RecordCount(), 2);
    e->close();
    delete e;
}

} // namespace
} // namespace kalvor::test
