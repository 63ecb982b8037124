#include "statistics/rapIncasari.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "app/modUtil.h"
#include "platform/report/reportpreview.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace kalvor::statistics
{

using namespace report;
using namespace report::shorthand;

namespace
{

const QColor kGrey(128, 128, 128);
const char* const kAmount = "# ### ##0.00";
// A year total of 0 prints nothing.
const char* const kYearAmount = "# ### ##0.00;-# ### ##0.00;\"\"";

std::vector<ReportColumn> YearColumns()
{
    static const char* const fields[] = {"2007", "2008", "2009", "2010", "2011", "2012",
                                         "2013", "2014", "2015", "2016", "2017", "2018"};
    std::vector<ReportColumn> out{{"Luna", "Luna", 1080, false}};
    for (const char* f : fields)
        out.push_back({f, f, 1200, true});
    return out;
}

const std::vector<ReportDesign>& Designs()
{
    static const std::vector<ReportDesign> designs = {
        {"rapEvolutieIncasari", "Evolutie incasari",
         {{"Data", "data", 3000, false}, {"Suma incasata", "Incasari", 3000, true}}, true, false, true, 12},
        {"rapEvolutieIncasariCasaBanca", "Evolutie zilnica incasari",
         {{"Data", "data", 2400, false}, {"Suma incasata", "Incasari", 2400, true},
          {"Casieri", "Casieri", 2400, true}, {"Banca", "Banca", 2400, true}},
         true, false, true, 10, false, DesignKind::Plain, {{"Din care", 2, 2}}},
        {"rapEvolutieIncasariAnuala", "Evolutie anuala incasari", YearColumns(), true, false, true, 12, true},
        {"rapIncasariMici", "Incasari abonati",
         {{"Cod", "Cod", 1400, false}, {"Denumire", "Denumire", 4600, false, true},
          {"Suma incasata", "Incasari", 2200, true}, {"Sold", "Sold", 2200, true}},
         false, false, false},
        {"rapIncasariPTCT", "Incasari PT/CT", {{"PT / CT", "PTCT", 3000, false}, {"Incasari", "Total", 3000, true}},
         true, false, true, 10, false, DesignKind::Plain, {}, true},
        {"rapFactIncasAnual", "Energie facturata / incasata",
         {{"Luna", "Luna", 2000, false}, {"Energie termica incasata (lei)", "EnergieIncasata", 3600, true},
          {"Energie termica facturata (lei)", "EnergieFacturata", 3600, true}}},
        {"rapIncasariAnuale", "Comparatie anuala", {{"Anul", "Anul", 3000, false}, {"Incasari", "Total", 3000, true}}},
        {"rapCentralizatorIncasari", "Centralizator incasari",
         {{"Tip abonat", "tip", 2400, false}, {"Banca", "Banca", 2400, true}, {"Casa", "Casieri", 2400, true},
          {"Total", "Total", 2400, true}},
         true, true, true, 10, false, DesignKind::Balances},
        {"rapCentralizatorZilnicAsocPriv", "Centralizator zilnic",
         {{"Data", "data", 2400, false}, {"Asociatii", "Asoc", 2400, true}, {"Agenti", "Priv", 2400, true},
          {"Total zilnic", "TotalZilnic", 2400, true}},
         true, true, false, 10, false, DesignKind::DailyClasses},
        {"rapCentralizatorZilnicPTCT", "Centralizator zilnic PT/CT",
         {{"Data", "data", 1600, false}, {"Centrale Termice", "C", 1900, true}, {"Puncte Termice", "P", 1900, true},
          {"Total zilnic", "TotalZilnic", 1900, true}, {"Grafic pondere", "", 1800, false},
          {"Procent %", "Procent", 1300, false}},
         true, false, false, 10, false, DesignKind::DailyPTCT, {{"Incasari ", 1, 2}, {"Incasari Puncte Termice", 4, 2}}},
        {"rapIncasariCasieri", "Incasari pe casieri",
         {{"Casier", "casier", 4000, false, true}, {"Suma incasata", "Incasari", 3000, true}},
         true, false, true, 10, false, DesignKind::Cashiers},
    };
    return designs;
}

// Whether a viewer of the report is open (or being opened).
bool HasPreview(const Report& r)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->report() == &r) return true;
    return false;
}

} // namespace

const ReportDesign* FindReportDesign(const QString& name)
{
    for (const ReportDesign& d : Designs())
        if (name == QLatin1String(d.name)) return &d;
    return nullptr;
}

QString ChartReportName(int group, int item)
{
    static const char* const classReports[] = {
        "rapEvolutieIncasariCasaBanca", "rapEvolutieIncasari", "rapEvolutieIncasariAnuala", "rapEvolutieIncasari",
        "rapIncasariCasieri",           "rapIncasariMici",     "rapIncasariMici",           "rapIncasariPTCT",
        "rapFactIncasAnual",            "rapIncasariAnuale"};
    static const char* const centraliserReports[] = {"rapCentralizatorIncasari", "rapCentralizatorZilnicAsocPriv",
                                                     "rapCentralizatorZilnicPTCT", "rapCentralizatorZilnicPTCT"};
    if ((group == 1 || group == 2) && item >= 1 && item <= 10) return QLatin1String(classReports[item - 1]);
    if (group == 3 && item >= 1 && item <= 4) return QLatin1String(centraliserReports[item - 1]);
    return {};
}

rapIncasariFamily::rapIncasariFamily(const ReportDesign& design) : m_design(design)
{
    setObjectName(QLatin1String(design.name));
    setCaption(QLatin1String(design.caption));
    pageSetup().orientation = design.landscape ? Orientation::Landscape : Orientation::Portrait;
    pageSetup().leftMargin = pageSetup().rightMargin = 600;
    const int width = design.landscape ? 15480 : 10600;
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(9);
    setDefaultFont(f);

    // The landscape page is lower: a lower picture keeps twelve months and
    // their TOTAL line on the first page.
    const int pictureHeight = design.landscape ? 4700 : 5215;
    const int captionsTop =
        (design.picture ? 1785 + pictureHeight : 1800) + (design.spans.empty() ? 0 : 300);
    reportHeader().height = captionsTop + 320;
    const QByteArray dataFont = "Arial " + QByteArray::number(design.dataSize);
    addControls(reportHeader(), {
        {"Image1", Pic, 0, 0, 6660, 900, "", ""},
        {"lblData", Lbl, width - 3870, 0, 3870, 810, dataFont.constData(), "L U N A", "", C},
        {"lbltip", Lbl, 0, 1300, width, 700, "Arial 14.5 B", "", "", C},
    });
    control(QStringLiteral("Image1")).picture = Letterhead();
    Control& data = control(QStringLiteral("lblData"));
    data.foreColor = Qt::white;
    data.backColor = kGrey;
    data.middle = true;
    control(QStringLiteral("lbltip")).wordWrap = true;
    if (design.picture) {
        addControls(reportHeader(), {{"Image2", Pic, (width - 10091) / 2, 1750, 10091, pictureHeight, "", ""}});
    }
    int left = 0;
    int total = 0;
    for (const ReportColumn& c : design.columns)
        total += c.width;
    left = (width - total) / 2;
    int index = 0;
    detail().height = 260;
    reportFooter().height = 420;
    addControls(reportFooter(), {{"lblTotal", Lbl, left, 60, design.columns.front().width, 280, "Arial 9 B", "TOTAL"}});
    for (const ReportColumn& c : design.columns) {
        const QByteArray cap = "lblCol" + QByteArray::number(index);
        const QByteArray txt = "txtCol" + QByteArray::number(index);
        const QByteArray sum = "sumCol" + QByteArray::number(index);
        addControls(reportHeader(), {{cap.constData(), Lbl, left, captionsTop, c.width, 300, "Arial 9 B", c.caption, "", C}});
        control(QString::fromLatin1(cap)).foreColor = kGrey;
        if (*c.field)
            addControls(detail(), {{txt.constData(), Txt, left, 0, c.width, 260, "", c.field,
                                    c.amount ? (design.landscape ? kYearAmount : kAmount) : "",
                                    c.amount ? R : c.name ? L : C}});
        if (c.amount) {
            addControls(reportFooter(), {{sum.constData(), Txt, left, 60, c.width, 280, "Arial 9 B", c.field,
                                          design.landscape ? kYearAmount : kAmount, R}});
            control(QString::fromLatin1(sum)).summary = {SummaryFunc::Sum, SummaryScope::Report, {}};
        }
        left += c.width;
        ++index;
    }
    for (std::size_t i = 0; i < design.spans.size(); ++i) {
        const CaptionSpan& span = design.spans[i];
        const Control& first = control(QStringLiteral("lblCol%1").arg(span.first));
        const Control& last = control(QStringLiteral("lblCol%1").arg(span.first + span.count - 1));
        const QByteArray name = "lblSpan" + QByteArray::number(int(i));
        addControls(reportHeader(), {{name.constData(), Lbl, first.left, captionsTop - 300,
                                      last.left + last.width - first.left, 300, "Arial 9 B", span.caption, "", C}});
        control(QString::fromLatin1(name)).foreColor = kGrey;
    }
    addDesignParts(width, captionsTop);
    if (design.viewerAtStart) {
        onReportStart = [this] {
            // The viewer is up before the pages: started by its own viewer,
            // or one is opened here (whose pump must not run inside this
            // start, so no events then).
            if (!HasPreview(*this)) {
                show();
                return;
            }
            ui::LetEventsRun();
        };
    }
    if (design.rules) {
        addControls(reportFooter(), {{"linTop", Lin, 0, 20, width, 0, "", ""}, {"linBottom", Lin, 0, 380, width, 0, "", ""}});
    }
    pageFooter().height = 300;
    addControls(pageFooter(), {
        {"lblName", Lbl, 0, 40, 3000, 240, "Arial 7", ""},
        {"lblNotice", Lbl, width - 6000, 40, 6000, 240, "Arial 6", "", "", R},
    });
    pageFooter().onFormat = [this](Section&) {
        control(QStringLiteral("lblName")).text = ProgramNameVersion();
        control(QStringLiteral("lblNotice")).text = RightsNotice();
    };
    reportHeader().onFormat = [this](Section&) {
        const bool swap = m_design.periodFromTitle;
        control(QStringLiteral("lblData")).text = swap ? ReportTitle : ReportSubtitle;
        control(QStringLiteral("lbltip")).text = swap ? QStringLiteral("CENTRALIZATOR INCASARI") : ReportTitle;
        if (m_design.picture) TakeChartPicture(*this, QStringLiteral("Image2"));
    };
    connect(this, &Report::toolbarClick, this, &rapIncasariFamily::toolbarClicked);
}

void rapIncasariFamily::addDesignParts(int width, int captionsTop)
{
    auto number = [this](const char* field) {
        const Variant v = fields().value(QLatin1String(field));
        return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
    };
    switch (m_design.kind) {
    case DesignKind::DailyClasses:
        // Tenants are never counted; a missing class column counts 0.
        onDataInitialize = [this] { fields().add(QStringLiteral("TotalZilnic")); };
        onFetchData = [this, number](bool&) {
            fields().set(QStringLiteral("TotalZilnic"), number("Asoc") + number("Priv"));
        };
        break;
    case DesignKind::DailyPTCT: {
        const Control& bar = control(QStringLiteral("lblCol4"));
        addControls(detail(), {{"shpGrafic", ControlKind::Box, bar.left, 40, 0, 180, "", ""}});
        control(QStringLiteral("shpGrafic")).backColor = QColor(0, 128, 192);
        control(QStringLiteral("lblCol4")).text = QStringLiteral("Grafic pondere");
        onDataInitialize = [this] {
            fields().add(QStringLiteral("TotalZilnic"));
            fields().add(QStringLiteral("Procent"));
        };
        onFetchData = [this, number](bool&) {
            const double total = number("C") + number("P");
            fields().set(QStringLiteral("TotalZilnic"), total);
            // A day of 0 has no share and no bar.
            fields().set(QStringLiteral("Procent"),
                         total == 0 ? Variant::Null() : Variant(number("P") * 100.0 / total));
        };
        control(QStringLiteral("txtCol5")).format = QString::fromLatin1(kAmount);
        control(QStringLiteral("txtCol5")).align = Align::Right;
        detail().onFormat = [this](Section&) {
            const Variant share = fields().value(QStringLiteral("Procent"));
            const int full = control(QStringLiteral("lblCol4")).width;
            control(QStringLiteral("shpGrafic")).width =
                share.isNull() ? 0 : int(full * CDbl(share) / 100.0);
            control(QStringLiteral("shpGrafic")).visible = !share.isNull();
        };
        break;
    }
    case DesignKind::Cashiers: {
        Group& day = addGroup(QStringLiteral("grpData"), QStringLiteral("Data"));
        day.header.height = 320;
        day.footer.height = 420;
        // The captions of every day.
        for (int i = 0; i < int(m_design.columns.size()); ++i) {
            Control& caption = control(QStringLiteral("lblCol%1").arg(i));
            Control copy = caption;
            copy.name = QStringLiteral("lblDayCol%1").arg(i);
            copy.top = 0;
            day.header.controls().push_back(copy);
            caption.visible = false;
        }
        addControls(day.footer, {
            {"lblDayTotal", Lbl, control(QStringLiteral("txtCol0")).left, 60, 1500, 280, "Arial 9 B", "TOTAL"},
            {"txtDay", Txt, control(QStringLiteral("txtCol0")).left + 1500, 60, 2500, 280, "Arial 9 B", "Data", "", L},
            {"sumDay", Txt, control(QStringLiteral("txtCol1")).left, 60, m_design.columns[1].width, 280, "Arial 9 B",
             "Incasari", kAmount, R},
            {"linDayTop", Lin, 0, 20, width, 0, "", ""},
            {"linDayBottom", Lin, 0, 380, width, 0, "", ""},
        });
        control(QStringLiteral("sumDay")).summary = {SummaryFunc::Sum, SummaryScope::Group, QStringLiteral("grpData")};
        break;
    }
    case DesignKind::Balances: {
        reportFooter().height = 2000;
        const int half = width / 2;
        addControls(reportFooter(), {
            {"boxAsoc", ControlKind::Box, 0, 500, half - 100, 1300, "", ""},
            {"lblAsoc", Lbl, 0, 540, half - 100, 280, "Arial 9 B", "Asociatii", "", C},
            {"lblSoldAsoc", Lbl, 100, 860, 1600, 260, "", "Sold : "},
            {"txtSoldAsoc", Lbl, 1700, 860, 2400, 260, "Arial 9 B", "", "", R},
            {"lblLeiAsoc", Lbl, 4150, 860, 500, 260, "", "Lei"},
            {"lblMajorari", Lbl, 100, 1140, 1600, 260, "", "Majorari : "},
            {"txtMajorari", Lbl, 1700, 1140, 2400, 260, "Arial 9 B", "", "", R},
            {"lblLeiMajorari", Lbl, 4150, 1140, 500, 260, "", "Lei"},
            {"lblDataAsoc", Lbl, 100, 1420, 2600, 260, "", "Sold calculat la data de :  "},
            {"txtDataAsoc", Lbl, 2700, 1420, 2400, 260, "", ""},
            {"boxPriv", ControlKind::Box, half + 100, 500, half - 100, 1300, "", ""},
            {"lblPriv", Lbl, half + 100, 540, half - 100, 280, "Arial 9 B", "Agenti economici", "", C},
            {"lblSoldPriv", Lbl, half + 200, 860, 1600, 260, "", "Sold : "},
            {"txtSoldPriv", Lbl, half + 1800, 860, 2400, 260, "Arial 9 B", "", "", R},
            {"lblLeiPriv", Lbl, half + 4250, 860, 500, 260, "", "Lei"},
            {"lblDataPriv", Lbl, half + 200, 1140, 2600, 260, "", "Sold calculat la data de :  "},
            {"txtDataPriv", Lbl, half + 2800, 1140, 2400, 260, "", ""},
        });
        break;
    }
    case DesignKind::Plain:
        break;
    }
    (void)captionsTop;
}

void rapIncasariFamily::setBalances(double soldAsoc, double majorariAsoc, const QString& dataAsoc, double soldPriv,
                                    const QString& dataPriv)
{
    if (m_design.kind != DesignKind::Balances) return;
    const QString f = QStringLiteral("### ### ### ###.00");
    control(QStringLiteral("txtSoldAsoc")).text = FormatText(soldAsoc, f).trimmed();
    control(QStringLiteral("txtMajorari")).text = FormatText(majorariAsoc, f).trimmed();
    control(QStringLiteral("txtDataAsoc")).text = dataAsoc;
    control(QStringLiteral("txtSoldPriv")).text = FormatText(soldPriv, f).trimmed();
    control(QStringLiteral("txtDataPriv")).text = dataPriv;
}

void rapIncasariFamily::bindColumns(const db::Recordset& rs)
{
    if (!m_design.landscape) {
        const ReportColumn& first = m_design.columns.front();
        if (QLatin1String(first.field) == u"data")
            control(QStringLiteral("txtCol0")).field =
                FieldExists(rs, QStringLiteral("data")) || !FieldExists(rs, QStringLiteral("Tip"))
                    ? QStringLiteral("data")
                    : QStringLiteral("Tip");
        return;
    }
    QStringList years;
    for (int i = 0; i < rs.Fields().Count(); ++i) {
        const QString name = rs.Fields()[i].Name();
        if (name.compare(QStringLiteral("Luna"), Qt::CaseInsensitive) != 0) years << name;
    }
    // More than twelve years print the last twelve; fewer leave columns empty.
    while (years.size() > 12)
        years.removeFirst();
    for (int k = 0; k < 12; ++k) {
        const QString year = k < years.size() ? years[k] : QString();
        control(QStringLiteral("lblCol%1").arg(k + 1)).text = year;
        // A column without a year is bound to no field of the rows.
        const QString field = year.isEmpty() ? QStringLiteral("-") : year;
        control(QStringLiteral("txtCol%1").arg(k + 1)).field = field;
        control(QStringLiteral("sumCol%1").arg(k + 1)).field = field;
    }
}

void rapIncasariFamily::toolbarClicked(int tool)
{
    // Only the PDF tool: the box once the file is written.
    if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
}

rapIncasariFamily* FamilyReport(const QString& name)
{
    // Never destroyed, like the reports it holds: the table stays reachable
    // at exit instead of freeing the only pointers to live reports.
    static auto& instances = *new QHash<QString, QPointer<rapIncasariFamily>>;
    const ReportDesign* d = FindReportDesign(name);
    if (!d) return nullptr;
    QPointer<rapIncasariFamily>& slot = instances[name];
    if (!slot) slot = new rapIncasariFamily(*d);
    return slot.data();
}

} // namespace kalvor::statistics
