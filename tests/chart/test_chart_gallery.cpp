// Renders one chart of each kind, as the module windows draw them, to PNG
// files under the build tree's gallery folder for a reviewer to look at.
#include "platform/chart/chart.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace kalvor::chart;

namespace {

const QColor kGreen(0, 202, 0);
const QColor kOrange(255, 80, 24);

const char* const kMonths[] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun",
                               "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};

void save(Chart& chart, const QString& name)
{
    QDir().mkpath(KALVOR_GALLERY_DIR);
    const QString path = QDir(KALVOR_GALLERY_DIR).filePath(name + ".png");
    const QImage picture = chart.Picture(700, 300);
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
    EXPECT_EQ(QImage(path).size(), QSize(700, 300));
}

void invoicedAndCollected(Chart& c)
{
    c.SetTitle("Energie facturata / incasata 2024");
    ChartSeries& in = c.AddSeries(SeriesKind::Area);
    in.SetTitle("EnergieIncasata");
    in.SetColor(QColor(115, 191, 115));
    ChartSeries& fact = c.AddSeries(SeriesKind::Area);
    fact.SetTitle("EnergieFacturata");
    fact.SetColor(QColor(69, 114, 167));
    const double a[] = {610, 700, 540, 420, 260, 120, 90, 80, 150, 380, 520, 640};
    const double f[] = {720, 760, 600, 380, 210, 100, 0, 0, 120, 400, 610, 700};
    for (int m = 0; m < 12; ++m) {
        in.Add(a[m] * 1000, kMonths[m]);
        if (m == 6 || m == 7)
            fact.AddNull();
        else
            fact.Add(f[m] * 1000, kMonths[m]);
    }
}

void disconnectionShares(Chart& c, SeriesKind kind)
{
    c.SetTitle("Pondere debransari PT/CT");
    ChartSeries& s = c.AddSeries(kind);
    s.Add(1240, "PT", kGreen);
    s.Add(415, "CT", kOrange);
    s.SetMarksVisible(true);
    s.SetMarksStyle(MarksStyle::LabelPercent);
    s.SetBorderVisible(kind != SeriesKind::Ring);
}

} // namespace

TEST(ChartGallery, RendersOneChartOfEachKind)
{
    {
        // Monthly collections of one year: bars with vertical month labels.
        Chart c;
        c.SetTitle("Evolutie lunara incasari\nASOCIATII");
        c.SetLegendVisible(false);
        c.SetBottomLabelsAngle(90);
        ChartSeries& s = c.AddSeries(SeriesKind::Bar);
        const double sums[] = {812345, 905120, 700410, 512300, 301200, 150400,
                               120300, 110900, 180200, 420750, 690300, 880100};
        for (int m = 0; m < 12; ++m)
            s.Add(sums[m], QString("%1.2024").arg(m + 1, 2, 10, QChar('0')), kGreen);
        s.SetMarksVisible(true);
        c.SetLeftLabelFormatter([](double v) {
            QString t = QString::number(qint64(v));
            for (int i = t.size() - 3; i > 0; i -= 3)
                t.insert(i, ' ');
            return t;
        });
        save(c, "bar");
    }
    {
        // Meter history: a consumption line, the outdoor temperature as an
        // area with a gap, and the average of the line.
        Chart c;
        c.SetTitle("Consum inregistrat - contor 504");
        c.SetBottomLabelsAngle(90);
        ChartSeries& line = c.AddSeries(SeriesKind::Line);
        line.SetTitle("Gcal");
        line.SetPointerVisible(true);
        ChartSeries& temp = c.AddSeries(SeriesKind::Area);
        temp.SetTitle("Temperatura");
        const double gcal[] = {98, 91, 70, 42, 18, 9, 8, 8, 15, 40, 72, 95};
        const double t[] = {-2, 1, 6, 12, 17, 21, 23, 22, 17, 11, 5, 0};
        for (int m = 0; m < 12; ++m) {
            const QString label = QString("%1.2024").arg(m + 1);
            line.Add(gcal[m], label, QColor(255, 0, 0));
            if (m == 4)
                temp.AddNull(label);
            else
                temp.Add(t[m], label, QColor(250, 150, 0));
        }
        c.AddAverageSeries(0).SetTitle("Medie");
        save(c, "line");
    }
    {
        // Invoiced against collected: two areas, one of them with a gap.
        Chart c;
        invoicedAndCollected(c);
        save(c, "area");
    }
    {
        // Cash desk against bank: a pie with label and percentage marks.
        Chart c;
        c.SetTitle("Pondere incasari casa - banca");
        ChartSeries& s = c.AddSeries(SeriesKind::Pie);
        s.Add(1834520.5, "BANCA", kGreen);
        s.Add(742310.2, "CASIERI", kOrange);
        s.SetMarksVisible(true);
        s.SetMarksStyle(MarksStyle::LabelPercent);
        save(c, "pie");
    }
    {
        // Long marks at either side of a flat pie: the pie leaves them room.
        Chart c;
        c.SetTitle("Avarii pe tipuri");
        ChartSeries& s = c.AddSeries(SeriesKind::Pie);
        s.Add(50, "RETEA SECUNDARA", kGreen);
        s.Add(50, "INSTALATII INTERIOARE", kOrange);
        s.SetMarksVisible(true);
        s.SetMarksStyle(MarksStyle::LabelPercent);
        save(c, "pie_marks");
    }
    {
        // Disconnected flats on substations and boiler plants: a ring.
        Chart c;
        disconnectionShares(c, SeriesKind::Ring);
        save(c, "ring");
    }
    {
        // The dashboard's monthly collections: two lines with markers, a
        // total band drawn under the legend after each redraw.
        Chart c;
        c.resize(700, 300);
        c.show();
        c.SetTitle("Evolutie incasari lunare (asociatii si privati) in anul 2024");
        QFont titleFont;
        titleFont.setPixelSize(13);
        titleFont.setBold(true);
        c.SetTitleFont(titleFont, QColor(73, 123, 204));
        c.SetBackWallColors(QColor(160, 188, 240), QColor(255, 252, 255));
        c.SetBottomLabelsAngle(90);
        c.SetLegendPadding(QMargins(40, 0, 0, 30));
        ChartSeries& a = c.AddSeries(SeriesKind::Line);
        ChartSeries& p = c.AddSeries(SeriesKind::Line);
        a.SetTitle("Asociatii");
        p.SetTitle("Agenti");
        a.SetPointerVisible(true);
        p.SetPointerVisible(true);
        const double as[] = {812, 905, 700, 512, 301, 150, 120, 110, 180, 420, 690, 880};
        const double ps[] = {210, 260, 190, 140, 90, 60, 50, 45, 70, 120, 180, 230};
        for (int m = 0; m < 12; ++m) {
            a.Add(as[m] * 1000, QString("2024-%1").arg(m + 1));
            p.Add(ps[m] * 1000, QString("2024-%1").arg(m + 1));
        }
        QObject::connect(&c, &Chart::AfterDraw, &c, [&c](QPainter* painter) {
            const QRectF r = c.LegendRect();
            painter->setPen(QColor(120, 120, 120));
            painter->drawLine(QPointF(r.left(), r.bottom() - 30),
                              QPointF(r.right(), r.bottom() - 30));
        });
        const QRectF r = c.LegendRect();
        c.SetCanvasFont(8, QColor(0, 0, 255));
        c.TextOut(int(r.left()) + 8, int(r.bottom()) - 28, "Total Iunie");
        c.TextOut(int(r.left()) + 8, int(r.bottom()) - 16, "210000");
        save(c, "lines_dashboard");
    }
}

// The depth look of the charts the windows draw in three dimensions: bars of
// a month's consumption per substation (25 %), invoiced against collected as
// areas (10 %), the share of disconnected flats of a block as a pie, and the
// ring of the flat gallery in depth.
TEST(ChartGallery, DepthLookOfBarsAreasAndPies)
{
    {
        Chart c;
        c.SetView3D(true);
        c.SetChart3DPercent(25);
        c.SetTitleVisible(false);
        c.SetLegendVisible(false);
        c.SetBottomLabelsAngle(90);
        ChartSeries& s = c.AddSeries(SeriesKind::Bar);
        const double gcal[] = {412.5, 388.1, 295.4, 510.9, 120.3, 260.8, 330.2, 441.7};
        for (int i = 0; i < 8; ++i)
            s.Add(gcal[i], QString("PT %1").arg(101 + i), i == 4 ? kOrange : kGreen);
        save(c, "bar_3d");
    }
    {
        Chart c;
        c.SetView3D(true);
        c.SetChart3DPercent(10);
        invoicedAndCollected(c);
        save(c, "area_3d");
    }
    {
        Chart c;
        c.SetView3D(true);
        c.SetChart3DPercent(25);
        c.SetTitle("Bloc A12 - apartamente debransate");
        ChartSeries& s = c.AddSeries(SeriesKind::Pie);
        s.Add(36, "Ramas", QColor(113, 206, 113));
        s.Add(12, "Debransat", QColor(255, 80, 24));
        s.SetMarksVisible(true);
        s.SetMarksStyle(MarksStyle::LabelPercent);
        save(c, "pie_3d");
    }
    {
        Chart c;
        c.SetView3D(true);
        c.SetChart3DPercent(25);
        disconnectionShares(c, SeriesKind::Ring);
        save(c, "ring_3d");
    }
}
