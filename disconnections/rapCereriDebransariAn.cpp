#include "disconnections/rapCereriDebransariAn.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "disconnections/dcshared.h"
#include "platform/report/shorthand.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <QPointer>

namespace kalvor::disconnections
{

using namespace report;
using namespace report::shorthand;

namespace
{

constexpr int kWidth = 10700;

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

} // namespace

rapCereriDebransariAn::rapCereriDebransariAn()
{
    setObjectName(QStringLiteral("rapCereriDebransariAn"));
    setCaption(QStringLiteral("Cereri debransare"));
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    setDefaultFont(base);

    reportHeader().height = 2790;
    const int top = 2150, h = 300, t2 = top + h;
    addControls(reportHeader(), {
        // name        kind left   top   width  height font          text
        {"Image2",      Pic,    0,    0,  6600,   570, "",            ""},
        {"lblInfo",     Lbl, 8200,    0,  2500,   250, "Arial 8",     "", "", R},
        {"lblTitlu",    Lbl,    0, 1200, kWidth,  400, "Arial 13 B",  "", "", C},
        {"lblNr",       Lbl,    0,  top,   450, 2 * h, "Arial 8 B",   "Nr", "", C},
        {"lblNrOrd",    Lbl,  450,  top,   650, 2 * h, "Arial 8 B",   "Nr.Ord.", "", C},
        {"lblSolic",    Lbl, 1100,  top,  2050, 2 * h, "Arial 8 B",   "Solicitant", "", C},
        {"lblAdresa",   Lbl, 3150,  top,  2950, 2 * h, "Arial 8 B",   "Adresa", "", C},
        {"lblCerere",   Lbl, 6100,  top,  1550, h,     "Arial 8 B",   "Cerere", "", C},
        {"lblCerNr",    Lbl, 6100,  t2,    650, h,     "Arial 8 B",   "Numar", "", C},
        {"lblCerData",  Lbl, 6750,  t2,    900, h,     "Arial 8 B",   "Data ", "", C},
        {"lblRaspuns",  Lbl, 7650,  top,  1550, h,     "Arial 8 B",   "Raspuns", "", C},
        {"lblRasNr",    Lbl, 7650,  t2,    650, h,     "Arial 8 B",   "Numar", "", C},
        {"lblRasData",  Lbl, 8300,  t2,    900, h,     "Arial 8 B",   "Data ", "", C},
        {"lblPrimire",  Lbl, 9200,  top,   900, 2 * h, "Arial 8 B",   "Data primire", "", C},
        {"lblZona",     Lbl,10100,  top,   600, 2 * h, "Arial 7 B",   "Zona unitara", "", C},
    });
    control(QStringLiteral("Image2")).picture = Letterhead();
    for (const char* n : {"lblPrimire", "lblZona"}) control(QString::fromLatin1(n)).wordWrap = true;
    for (Control& c : reportHeader().controls())
        if (c.name.startsWith(u"lbl") && c.name != u"lblInfo" && c.name != u"lblTitlu")
            c.border = {AllSides, 0.5, QColor(0x33, 0x4E, 0x6E)};
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblInfo")).text = CStr(Format(Variant(Date()), QStringLiteral("dd.mm.yyyy")));
        control(QStringLiteral("lblTitlu")).text = ReportTitle;
        // Each run starts with the design text; the report footer names the program.
        control(QStringLiteral("lblName")).text = QStringLiteral("Orvandel");
    };

    detail().height = 280;
    addControls(detail(), {
        {"txPerioada",  Txt,    0, 0,  450, 250, "Arial 8", "Cod",         "",           C},
        {"txNrOrd",     Txt,  450, 0,  650, 250, "Arial 8", "NumarVechi",  "",           C},
        {"txSolic",     Txt, 1100, 0, 2050, 250, "Arial 8", "Solicitant",  "",           L},
        {"txAdresa",    Txt, 3150, 0, 2950, 250, "Arial 8", "",            "",           L},
        {"txCerNr",     Txt, 6100, 0,  650, 250, "Arial 8", "NrInreg",     "0",          C},
        {"txCerData",   Txt, 6750, 0,  900, 250, "Arial 8", "DataInreg",   "dd.mm.yyyy", C},
        {"txRasNr",     Txt, 7650, 0,  650, 250, "Arial 8", "NrRaspuns",   "0",          C},
        {"txRasData",   Txt, 8300, 0,  900, 250, "Arial 8", "DataRaspuns", "dd.mm.yyyy", C},
        {"txPrimire",   Txt, 9200, 0,  900, 250, "Arial 8", "DataPrimire", "dd.mm.yyyy", C},
        {"chkZona",     ControlKind::CheckBox, 10100, 0, 600, 250, "Arial 8", "ZonaUnitara", "", C},
    });
    setSummaries({{"txPerioada", SummaryFunc::Count, SummaryScope::Report}});
    // Long names and addresses take a second line; the rule under the row
    // is every cell's lower edge, so it follows a taller row.
    for (const char* n : {"txSolic", "txAdresa"}) control(QString::fromLatin1(n)).canGrow = true;
    for (Control& c : detail().controls()) {
        c.takeSectionHeight = true;
        c.border = {BottomSide, 0.75, Qt::black};
    }
    detail().onFormat = [this](Section&) {
        const Fields& f = fields();
        control(QStringLiteral("txAdresa")).value = Variant(Text(f[QStringLiteral("Strada")]) + QStringLiteral(" ") +
                                                   QStringLiteral("Bl.") + Text(f[QStringLiteral("Bloc")]) +
                                                   QStringLiteral(",Sc.") + Text(f[QStringLiteral("sc")]) +
                                                   QStringLiteral(",Ap.") + Text(f[QStringLiteral("ap")]));
    };

    pageFooter().height = 225;
    addControls(pageFooter(), {
        {"lblName",    Lbl,    0, 0, 5000, 220, "Arial 8", "Orvandel"},
        {"lblNotice",  Lbl, 5700, 0, 5000, 220, "Arial 8", "Orvandel", "", R},
    });
    reportFooter().height = 75;
    reportFooter().onFormat = [this](Section&) {
        control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
    };

    connect(this, &Report::toolbarClick, this, [this](int tool) {
        if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

rapCereriDebransariAn& RapCereriDebransariAn()
{
    return DefaultReport<rapCereriDebransariAn>();
}

} // namespace kalvor::disconnections
