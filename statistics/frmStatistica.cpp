/*
 * Shows eight charts on four stacked frames, two to a frame, with a list at the left that brings
 * one frame to the front. Loading fills the year lists, opens the first section and draws the
 * charts; a new start year redraws them except for the disconnection pair. Rows come from the main
 * server through serverRows or from the local database through localRows, and DrawRows turns a
 * recordset and a ChartSpec into series, the balance pie being drawn by hand. Each row helper
 * keeps its current recordset in one shared data control, so rows must be drawn before the same
 * helper is called again. YearsReady holds back the year lists' signals until Form_Load has read
 * both years.
 */
#include "statistics/frmStatistica.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modServer.h"
#include "platform/sys/vbformat.h"
#include "platform/chart/chart.h"
#include "platform/db/dao.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/listcontrol.h"
#include "statistics/chartpictures.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>

namespace kalvor::statistics
{

namespace
{

// First entry of both year lists. Form_Load finds the current year's index by subtracting it, so
// with one entry a year 2024 is at 2024 - 2002 = 22; the lists and the subtraction must keep the
// same base.
constexpr int kFirstYear = 2002;

// One entry of the section list: the text for the list's three columns, the number of its picture
// in the list's own picture set, and the heading shown above the frame. The heading may be null
// for an entry that opens no frame.
struct SectionRow {
    const char* item;
    int picture;
    const char* caption;
};
// The order is tied to frameOptiuni: entry 0 opens frame 0, and so on to 3. The fifth entry has no
// frame and a null caption, and sectionChosen turns its index away before either is used.
const SectionRow kSections[] = {
    {";;Sold/Incasari", 4, "Sold/Incasari"}, {";;Debransari", 5, "Debransari"}, {";;Productie", 6, "Productie"},
    {";;Majorari", 7, "Majorari"},           {";;Tehnic", 2, nullptr},
};

// The charts' rectangles inside their frames, in pixels.
const QRect kChartRects[8] = {
    {2, 2, 701, 239}, {2, 264, 701, 239}, {2, 0, 703, 239}, {2, 238, 701, 265},
    {2, 2, 703, 247}, {2, 246, 703, 257}, {2, 2, 703, 247}, {2, 246, 703, 257},
};

const QColor kGreen(0, 202, 0);
const QColor kOrange(255, 80, 24);
const QColor kRed(219, 44, 8);

// The look given once, when a chart is built. ResetChart later changes the 3D depth from 25 to 30
// but leaves the colours and the title font, so these last through redraws. Title and legend start
// hidden and appear when rows are drawn.
void DashboardLook(chart::Chart* c)
{
    c->SetGradientColors(QColor(160, 188, 232), QColor(160, 188, 232));
    c->SetGradientVisible(true);
    c->SetBackWallColors(QColor(160, 188, 240), QColor(255, 252, 255));
    c->SetSideWallColors(QColor(228, 228, 228), QColor(228, 228, 228));
    c->SetView3D(true);
    c->SetChart3DPercent(25);
    QFont title = c->font();
    title.setBold(true);
    title.setPixelSize(13);
    c->SetTitleFont(title, QColor(73, 123, 204));
    c->SetTitleVisible(false);
    c->SetLegendVisible(false);
}

// What one chart draws from its rows.
struct ChartSpec {
    chart::SeriesKind kind;
    // Each field adds a series of its own, so two fields give two lines over the same labels; a
    // single row holding two amounts cannot become two slices of one pie this way.
    QStringList values;      // one series per field
    QString label;           // the field every point is labelled by
    QList<QColor> colours;   // pies: by row; bars: one; lines: automatic
    bool marks = false;      // the slices' label and percentage
    QStringList titles;      // the lines' titles
    QString title;
    // A negative number draws every row; the ring chart sets 2, which matches its two colours.
    int maxRows = -1;
};

// Null and Empty both mean that there is no amount, which differs from a stored 0: a 0 still
// becomes a point. Callers test this before CDbl or CStr.
bool NoValue(const Variant& v) { return v.isNull() || v.isEmpty(); }

} // namespace

// Builds the controls and charts but reads no data; the year lists stay empty until Form_Load. The
// signals are connected here already, which is why their handlers check YearsReady.
frmStatistica::frmStatistica() : KalvorForm(12990, 8490)
{
    setObjectName(QStringLiteral("frmStatistica"));
    setWindowTitle(QStringLiteral("Statistica"));
    setWindowIcon(ChartPicture(11));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));

    ctList1 = new ui::ListControl(this);
    ctList1->setObjectName(QStringLiteral("ctList1"));
    ctList1->setFont(QFont(QStringLiteral("Verdana"), 8));
    ctList1->setHeaderHidden(true);
    ctList1->setIconSize(QSize(24, 24));
    ctList1->setGeometry(2, 2, 140, 534);

    auto* ctFrame4 = new QGroupBox(this);
    ctFrame4->setObjectName(QStringLiteral("ctFrame4"));
    ctFrame4->setGeometry(145, 0, 240, 32);
    lblTitlu = new QLabel(QStringLiteral("Optiunile programului"), ctFrame4);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = lblTitlu->font();
    big.setPointSize(12);
    big.setBold(true);
    lblTitlu->setFont(big);
    lblTitlu->setStyleSheet(QStringLiteral("color: #497BCC"));
    // Inside the frame's line: the untitled frame draws it a few pixels down.
    lblTitlu->setGeometry(8, 6, 226, 22);

    auto* ctFrame5 = new QGroupBox(this);
    ctFrame5->setObjectName(QStringLiteral("ctFrame5"));
    ctFrame5->setGeometry(388, 0, 464, 32);
    auto* Label2 = new QLabel(QStringLiteral("Selectati perioada"), ctFrame5);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    Label2->setGeometry(6, 8, 118, 16);
    auto* from = new QLabel(QStringLiteral("Din anul :"), ctFrame5);
    from->setGeometry(128, 8, 56, 16);
    cmbAnulStart = new ui::ComboBox(ctFrame5);
    cmbAnulStart->setObjectName(QStringLiteral("cmbAnulStart"));
    cmbAnulStart->setGeometry(186, 6, 80, 22);
    auto* to = new QLabel(QStringLiteral("pana in anul :"), ctFrame5);
    to->setGeometry(274, 8, 80, 16);
    cmbAnulStop = new ui::ComboBox(ctFrame5);
    cmbAnulStop->setObjectName(QStringLiteral("cmbAnulStop"));
    cmbAnulStop->setGeometry(356, 6, 80, 22);
    auto* Image4 = new QLabel(ctFrame5);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setPixmap(ChartPicture(10).pixmap(22, 22));
    Image4->setGeometry(437, 6, 22, 22);

    // The four frames share one rectangle, so the one raised last hides the others. The filled
    // background is needed for that: without it the charts underneath could show through.
    for (int i = 0; i < 4; ++i) {
        frameOptiuni[i] = new QFrame(this);
        frameOptiuni[i]->setObjectName(QStringLiteral("frameOptiuni_%1").arg(i));
        frameOptiuni[i]->setGeometry(145, 33, 707, 505);
        frameOptiuni[i]->setAutoFillBackground(true);
    }
    // Frame i / 2 holds chart i: charts 0 and 1 go in frame 0, charts 6 and 7 in frame 3. The draw
    // methods rely on this pairing to put their charts under the right section.
    for (int i = 0; i < 8; ++i) {
        chart::Chart* c = new chart::Chart(frameOptiuni[i / 2]);
        c->setObjectName(QStringLiteral("TChart%1").arg(i + 1));
        c->setGeometry(kChartRects[i]);
        DashboardLook(c);
        // A placeholder until the first drawing.
        chart::ChartSeries& s = c->AddSeries(i == 0 || i == 2 ? chart::SeriesKind::Pie : chart::SeriesKind::Bar);
        if (i != 0 && i != 2) s.SetColor(kGreen);
        TChart[i] = c;
    }
    // The collections chart's legend has a band below its items for the
    // month's total under the mouse.
    TChart[1]->SetLegendPadding(QMargins(40, 0, 0, 30));
    connect(TChart[1], &chart::Chart::AfterDraw, this, &frmStatistica::drawLegendBand);
    connect(TChart[1], &chart::Chart::OnMouseEnterSeries, this, &frmStatistica::collectionsHovered);

    connect(ctList1, &ui::ListControl::ItemChosen, this, &frmStatistica::sectionChosen);
    connect(cmbAnulStart, &QComboBox::currentIndexChanged, this, &frmStatistica::startYearChosen);
    connect(cmbAnulStop, &QComboBox::currentIndexChanged, this, &frmStatistica::endYearChosen);
}

// The order matters: the lists are filled and set to the current year while YearsReady is still
// down, so their signals draw nothing. The years are then read from the lists directly, and one
// drawSections call draws every chart.
void frmStatistica::Form_Load()
{
    ui::WaitCursor wait;
    DataControlDate->SetConnect(QStringLiteral("Access 2000;"));
    DataControlDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControl->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControl->SetRecordsetType(ui::vbRSTypeSnapShot);
    const std::int16_t now = std::int16_t(Today().year());
    FillNumberList(cmbAnulStart, kFirstYear, now);
    FillNumberList(cmbAnulStop, kFirstYear, now);
    MeniuDraw();
    cmbAnulStart->SetListIndex(now - kFirstYear);
    cmbAnulStop->SetListIndex(now - kFirstYear);
    StartYear = std::int16_t(cmbAnulStart->ItemData(cmbAnulStart->ListIndex()).toInt());
    EndYear = std::int16_t(cmbAnulStop->ItemData(cmbAnulStop->ListIndex()).toInt());
    // Raised after both years are known; from here on a choice in the start list redraws the
    // charts.
    YearsReady = true;
    drawSections(true);
}

void frmStatistica::MeniuDraw()
{
    ctList1->ClearAll();
    // The design's 34, 10 and 140 units: a picture, a gap, the name, within the list's width.
    ctList1->AddColumn({}, 34);
    ctList1->AddColumn({}, 10);
    ctList1->AddColumn({}, 88);
    QList<QIcon> pictures;
    // kSections numbers its pictures from 1 up to 7 in this set of seven, not by ChartPicture's
    // own numbers. For example Debransari has number 5, and the fifth picture added is
    // ChartPicture(13).
    for (int n = 1; n <= 7; ++n)
        pictures << ChartPicture(n == 2 ? 14 : n == 4 ? 3 : n == 5 ? 13 : n == 6 ? 11 : n == 7 ? 4 : n);
    ctList1->SetPictures(pictures);
    for (const SectionRow& s : kSections)
        ctList1->AddItem(QString::fromLatin1(s.item), s.picture);
    ctList1->SetListIndex(0);
    // Called directly so that the first frame and its heading are set whether or not the line
    // above emits ItemChosen; running it twice gives the same result.
    sectionChosen(0);
}

// Switches the view without querying: the charts of the hidden frames are already drawn. An index
// below 0 (no choice) or above 3 (no frame) leaves the current section in place.
void frmStatistica::sectionChosen(int index)
{
    if (index < 0 || index > 3) return;
    m_section = index;
    frameOptiuni[index]->raise();
    lblTitlu->setText(QString::fromLatin1(kSections[index].caption));
}

// An index below 0 is what the list signals when it has no selection. The disconnection charts are
// left out of the redraw because their queries take no year.
void frmStatistica::startYearChosen(int index)
{
    ui::WaitCursor wait;
    ui::LetEventsRun();
    if (!YearsReady || index < 0) return;
    StartYear = std::int16_t(cmbAnulStart->ItemData(index).toInt());
    drawSections(false);
}

void frmStatistica::endYearChosen(int index)
{
    ui::WaitCursor wait;
    ui::LetEventsRun();
    if (!YearsReady || index < 0) return;
    EndYear = std::int16_t(cmbAnulStop->ItemData(index).toInt());
}

// The draws share one try block, so an error in one skips those after it while charts finished
// earlier keep their new contents. The penalties come last: they read the local database, yet are
// reached only once the server queries have gone through.
void frmStatistica::drawSections(bool withDisconnections)
{
    ui::WaitCursor wait;
    // Without the main server the first query fails: the charts stay as
    // they are and the window goes on, without a box.
    try {
        DrawBalanceAndCollections();
        if (withDisconnections) DrawDisconnections();
        DrawProductionAndLosses();
        DrawPenalties();
    } catch (...) {
    }
}

// Returns a chart to its base state before a draw. With removeSeries it also drops the
// constructor's placeholder or the previous draw's series; callers then turn the legend back on if
// there are rows.
void frmStatistica::ResetChart(bool removeSeries, chart::Chart* chart)
{
    if (removeSeries) chart->RemoveAllSeries();
    chart->SetView3D(true);
    chart->SetChart3DPercent(30);
    chart->SetLegendVisible(false);
    chart->SetBottomLabelsAngle(90);
}

// Runs the text on the server as a pass-through query, so it can be a server command such as EXEC.
// The new recordset replaces the one in DataControlDate, and the old one is closed, so rows from
// an earlier call must not be used after this one. If opening throws, the earlier recordset stays
// in place.
db::Recordset frmStatistica::serverRows(const QString& sql)
{
    ServerSql = sql;
    db::Recordset rs = SqlDb.OpenRecordset(ServerSql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    db::Recordset old = DataControlDate->Recordset();
    DataControlDate->SetRecordset(rs);
    // Closed after the swap, so the control never holds a closed recordset, and only when it is a
    // different one: closing the same one would close the rows about to be returned.
    if (old && !(old == rs)) old.Close();
    ui::LetEventsRun();
    return rs;
}

// The rows belong to DataControl and are replaced at its next refresh, so DrawPenalties draws one
// table before it asks for the other.
db::Recordset frmStatistica::localRows(const QString& sql)
{
    DataControl->SetRecordSource(sql);
    DataControl->Refresh();
    ui::LetEventsRun();
    return DataControl->Recordset();
}

namespace
{

// Clears the chart first, so a missing or empty recordset leaves it without series and with its
// legend hidden. Otherwise it adds one series per value field, then walks the rows once and gives
// each series its point.
void DrawRows(frmStatistica& f, chart::Chart* c, db::Recordset rs, const ChartSpec& look)
{
    f.ResetChart(true, c);
    if (!rs || rs.RecordCount() == 0) return;
    const bool line = look.kind == chart::SeriesKind::Line;
    QList<chart::ChartSeries*> series;
    for (int k = 0; k < look.values.size(); ++k) {
        chart::ChartSeries& s = c->AddSeries(look.kind);
        s.SetBorderVisible(false);
        s.SetPointerVisible(line);
        s.SetMarksVisible(look.marks);
        if (look.marks) s.SetMarksStyle(chart::MarksStyle::LabelPercent);
        series << &s;
    }
    // Has to come after ResetChart, which switches the 3D view on for every kind of chart.
    if (line) c->SetView3D(false);
    c->SetValueTips(true, 10);
    int row = 0;
    // Walks a clone and closes just that, so the recordset held by the data control stays open.
    db::Recordset walk = rs.Clone();
    for (walk.MoveFirst(); !walk.IsEOF() && (look.maxRows < 0 || row < look.maxRows); walk.MoveNext(), ++row) {
        const Variant label = walk(look.label).Value();
        const QString text = NoValue(label) ? QString() : CStr(label);
        for (int k = 0; k < series.size(); ++k) {
            const Variant v = walk(look.values[k]).Value();
            QColor colour;
            // Pies and rings take their colour by row number, and row also counts rows without an
            // amount: if the first is empty, the second still gets the second colour. Rows beyond
            // the list get an invalid QColor, which names no colour.
            if (look.kind == chart::SeriesKind::Pie || look.kind == chart::SeriesKind::Ring)
                colour = row < look.colours.size() ? look.colours[row] : QColor();
            else if (!look.colours.isEmpty())
                colour = look.colours[0];
            // An empty amount is no slice, and a gap in a line or a row of bars.
            if (NoValue(v)) {
                // The null point keeps the series in step: point n is row n in both lines, which
                // collectionsHovered needs to add the two amounts of one month.
                if (look.kind != chart::SeriesKind::Pie && look.kind != chart::SeriesKind::Ring)
                    series[k]->AddNull(text);
            } else {
                series[k]->Add(CDbl(v), text, colour);
            }
        }
    }
    walk.Close();
    for (int k = 0; k < look.titles.size() && k < series.size(); ++k)
        series[k]->SetTitle(look.titles[k]);
    c->SetLegendVisible(true);
    c->SetTitleVisible(true);
    c->SetTitle(look.title);
}

} // namespace

// The first recordset must be fully drawn before the second query, since serverRows closes it
// then. The balance is one row with two amounts, so its slices are added here by hand; amounts of
// 300 and 100 would be marked 75% and 25%.
void frmStatistica::DrawBalanceAndCollections()
{
    ui::WaitCursor wait;
    const QString year = QString::number(StartYear);
    db::Recordset a = serverRows(QStringLiteral("EXEC procStatSold"));
    const Variant date = ServerDLookup(QStringLiteral("DataSold"), QStringLiteral("SoldAsoc_Data"), QString());
    // Without a balance date the text is empty and the title simply ends after "la: ".
    const QString dateText = NoValue(date) ? QString() : FormatText(CDate(date), Regional().shortDate);
    ChartSpec pie{chart::SeriesKind::Pie, {QStringLiteral("SoldEnergie")}, {}, {kGreen, kOrange}, true};
    pie.title = QStringLiteral("Sold asociatii (fara sume date catre birouri recuperatori) la: ") + dateText;
    // The balance's two sums are the pie's two slices.
    ResetChart(true, TChart[0]);
    if (a && a.RecordCount() > 0) {
        chart::ChartSeries& s = TChart[0]->AddSeries(chart::SeriesKind::Pie);
        s.SetBorderVisible(false);
        s.SetMarksVisible(true);
        s.SetMarksStyle(chart::MarksStyle::LabelPercent);
        TChart[0]->SetValueTips(true, 10);
        a.MoveFirst();
        const Variant energy = a(QStringLiteral("SoldEnergie")).Value();
        const Variant penalties = a(QStringLiteral("SoldPenalizari")).Value();
        if (!NoValue(energy)) s.Add(CDbl(energy), QStringLiteral("Energie"), kGreen);
        if (!NoValue(penalties)) s.Add(CDbl(penalties), QStringLiteral("Penalizari"), kOrange);
        TChart[0]->SetLegendVisible(true);
        TChart[0]->SetTitleVisible(true);
        TChart[0]->SetTitle(pie.title);
    }
    db::Recordset b = serverRows(QStringLiteral("EXEC procStatIncasari @An=") + year);
    // The two fields become series 0 and 1 in this order, and collectionsHovered reads both by
    // those numbers. The Data label has to keep the year-month form it takes the month from.
    DrawRows(*this, TChart[1], b,
             {chart::SeriesKind::Line, {QStringLiteral("ASOC"), QStringLiteral("PRIV")}, QStringLiteral("Data"), {},
              false, {QStringLiteral("Asociatii"), QStringLiteral("Agenti")},
              QStringLiteral("Evolutie incasari lunare (asociatii si privati) in anul ") + year});
}

// Neither query takes a year, so this runs once, on loading. The ring stops after two rows, one
// for each of its colours.
void frmStatistica::DrawDisconnections()
{
    ui::WaitCursor wait;
    db::Recordset c = serverRows(QStringLiteral("EXEC procStatDebransariPTCT"));
    DrawRows(*this, TChart[2], c,
             {chart::SeriesKind::Ring, {QStringLiteral("Nr")}, QStringLiteral("Tip"), {kGreen, kOrange}, true, {},
              QStringLiteral("Pondere debransari PT/CT"), 2});
    db::Recordset d = serverRows(QStringLiteral("EXEC procStatDebransariAni"));
    DrawRows(*this, TChart[3], d,
             {chart::SeriesKind::Bar, {QStringLiteral("NrDebransari")}, QStringLiteral("An"), {kRed}, false, {},
              QStringLiteral("Evolutie anuala debransari")});
}

// The year is read once, so both queries and both titles name the same one.
void frmStatistica::DrawProductionAndLosses()
{
    ui::WaitCursor wait;
    const QString year = QString::number(StartYear);
    db::Recordset e = serverRows(QStringLiteral("EXEC procStatProductie @An=") + year);
    DrawRows(*this, TChart[4], e,
             {chart::SeriesKind::Line, {QStringLiteral("Cumparata"), QStringLiteral("Vanduta")}, QStringLiteral("Data"),
              {}, false, {QStringLiteral("Cumparata"), QStringLiteral("Vanduta")},
              QStringLiteral("Energie termica (Cumparata + Produsa)/Vanduta lunar in anul ") + year});
    db::Recordset f = serverRows(QStringLiteral("EXEC procStatPierderi @An=") + year);
    DrawRows(*this, TChart[5], f,
             {chart::SeriesKind::Bar, {QStringLiteral("Pierdere")}, QStringLiteral("Luna"), {kRed}, false, {},
              QStringLiteral("Evolutie lunara pierderi energie termica in anul ") + year});
}

// Draws the same chart twice, from the associations' table and from the agents'. Grouping by month
// gives one bar for each month that has rows; a month without rows gets no bar, not a zero one.
void frmStatistica::DrawPenalties()
{
    ui::WaitCursor wait;
    const QString year = QString::number(StartYear);
    const struct {
        int chart;
        const char* table;
        const char* title;
    } sides[] = {{6, "MajorariAsoc", "Penalitati calculate asociatiilor in anul "},
                 {7, "MajorariPriv", "Penalitati calculate agentilor in anul "}};
    for (const auto& s : sides) {
        db::Recordset rs = localRows(QStringLiteral("SELECT Month(Data_Fact) AS Luna,SUM(Penalit) AS Suma FROM ") +
                                     QLatin1String(s.table) + QStringLiteral(" WHERE Year(Data_Fact)=") + year +
                                     QStringLiteral(" GROUP BY Month(Data_Fact)"));
        DrawRows(*this, TChart[s.chart], rs,
                 {chart::SeriesKind::Bar, {QStringLiteral("Suma")}, QStringLiteral("Luna"), {kRed}, false, {},
                  QLatin1String(s.title) + year});
    }
}

void frmStatistica::drawLegendBand(QPainter* painter)
{
    const QRectF legend = TChart[1]->LegendRect();
    // The line is drawn only when the painter works on this chart's own viewport, so painting the
    // chart onto another device leaves it out.
    if (legend.isEmpty() || painter->device() != TChart[1]->view()->viewport()) return;
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    // The 30 is the bottom padding given to the legend in the constructor and must change with it.
    // With the legend's bottom at 230 the line is at 200, and collectionsHovered writes at 202 and
    // 214, both inside the band.
    const double y = legend.bottom() - 30;
    painter->drawLine(QPointF(legend.left(), y), QPointF(legend.right(), y));
    painter->restore();
    TChart[1]->SetCanvasFont(8, QColor(0, 0, 255));
}

// The month under the mouse and the sum of both lines' amounts, in the
// legend's band.
void frmStatistica::collectionsHovered(int series)
{
    chart::Chart* c = TChart[1];
    const int point = c->MousePoint(series);
    // No point under the mouse, or a chart left without its two lines by an empty result, ends the
    // call before any series is read.
    if (point < 0 || c->SeriesCount() < 2) return;
    const chart::ChartSeries& first = c->Series(0);
    const chart::ChartSeries& second = c->Series(1);
    if (point >= first.Count() || point >= second.Count()) return;
    // The label is the point's own month ("2024-6").
    const QString label = first.Label(point);
    // Takes what follows the first dash: "2024-6" gives "6" and so month 6. A label without a dash
    // would give 0.
    const int month = label.section(u'-', 1).toInt();
    // A month missing from one line counts as 0 there, so 120 and no amount make 120. IsNull is
    // asked first because a null point has no amount to read.
    const double sum = (first.IsNull(point) ? 0.0 : first.YValue(point)) +
                       (second.IsNull(point) ? 0.0 : second.YValue(point));
    const QRectF legend = c->LegendRect();
    if (legend.isEmpty()) return;
    c->SetCanvasFont(8, QColor(0, 0, 255));
    c->TextOut(int(legend.left()) + 8, int(legend.bottom()) - 28,
               QStringLiteral("Total ") + MonthNameRo(std::int16_t(month), false));
    c->TextOut(int(legend.left()) + 8, int(legend.bottom()) - 16, CStr(Variant(sum)));
}

} // namespace kalvor::statistics
