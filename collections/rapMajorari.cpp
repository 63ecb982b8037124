#include "collections/rapMajorari.h"

#include "collections/reporttools.h"

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const char* const Lei = "# ### ##0.00";

// The frame both layouts share: header with picture, title and customer,
// the version line at the foot of each page, the bordered TOTAL band and
// the PDF tool.
void Frame(Report& r, const QString& customer, const char* title, int titleLeft, int pictureW, int pictureH,
           int footerHeight)
{
    r.setCaption(QStringLiteral("Majorari"));
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    r.reportHeader().height = 2130;
    r.addControls(r.reportHeader(), {
        {"imgSigla", ControlKind::Picture, 0, 0, pictureW, pictureH, "", ""},
        {"lblInfo", Lbl, titleLeft, 240, 10875 - titleLeft, 480, "Arial 20 B", title},
        {"lblNume", Lbl, 0, 1695, 10770, 330, "Arial 11 B", ""},
    });
    r.reportHeader().onFormat = [&r, customer](Section&) { r.control("lblNume").text = customer; };
    r.pageHeader().height = 510;
    r.detail().height = 227;
    r.pageFooter().height = 210;
    r.addControls(r.pageFooter(), {{"lblName", Lbl, 0, 0, 4000, 210, "Arial 7", ""}});
    r.pageFooter().onFormat = [&r](Section&) {
        r.control("lblName").text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };
    r.reportFooter().height = footerHeight;
    HandlePdfTool(r);
}

void Borders(Section& s)
{
    for (Control& c : s.controls())
        c.border = {AllSides, 0.5, Qt::black};
}

} // namespace

rapMajorari::rapMajorari(const QString& customer)
{
    setObjectName(QStringLiteral("rapMajorari"));
    Frame(*this, customer, "FACTURI MAJORARI", 6406, 6300, 720, 360);
    const Align C = Align::Center, R = Align::Right;
    addControls(pageHeader(), {
        {"lblFactura",   Lbl,    0,   0, 3061, 255, "Arial 8 B", "Factura", "", C},
        {"lblPenalizare", Lbl, 3118,  0, 2495, 510, "Arial 8 B", "Penalizare", "", C},
        {"lblAchitat",   Lbl, 5669,   0, 2608, 510, "Arial 8 B", "Achitat", "", C},
        {"lblRamas",     Lbl, 8334,   0, 2436, 510, "Arial 8 B", "Ramas de achitat", "", C},
        {"lblNumar",     Lbl,    0, 255, 1701, 255, "Arial 8 B", "Numar", "", C},
        {"lblData",      Lbl, 1757, 255, 1304, 255, "Arial 8 B", "Data", "", C},
    });
    Borders(pageHeader());
    addControls(detail(), {
        {"txtNumar",      Txt,    0, 0, 1701, 227, "", "nr_fact", "", C},
        {"txtData",       Txt, 1701, 0, 1417, 227, "", "data_fact", "dd.mm.yyyy", C},
        {"txtPenalizare", Txt, 3118, 0, 2495, 227, "", "penalit", "", R},
        {"txtAchitat",    Txt, 5613, 0, 2664, 227, "", "Achitat", Lei, R},
        {"txtRamas",      Txt, 8277, 0, 2493, 227, "", "Ramas", Lei, R},
    });
    addControls(reportFooter(), {
        {"lblTotal",      Lbl,    0, 60, 3118, 260, "Arial 8 B", "TOTAL", "", C},
        {"sumPenalizare", Txt, 3118, 60, 2495, 260, "Arial 8 B", "penalit", "", R},
        {"sumAchitat",    Txt, 5613, 60, 2664, 260, "Arial 8 B", "Achitat", Lei, R},
        {"sumRamas",      Txt, 8277, 60, 2493, 260, "Arial 8 B", "Ramas", Lei, R},
    });
    Borders(reportFooter());
    setSummaries({
        {"sumPenalizare", SummaryFunc::Sum, SummaryScope::Report},
        {"sumAchitat", SummaryFunc::Sum, SummaryScope::Report},
        {"sumRamas", SummaryFunc::Sum, SummaryScope::Report},
    });
}

rapChitanteMajorari::rapChitanteMajorari(const QString& customer)
{
    setObjectName(QStringLiteral("rapChitanteMajorari"));
    Frame(*this, customer, "ACHITARI MAJORARI", 6660, 6660, 900, 525);
    const Align C = Align::Center, R = Align::Right;
    addControls(pageHeader(), {
        {"lblDocument", Lbl,    0,   0, 3969, 255, "Arial 8 B", "Document", "", C},
        {"lblSuma",     Lbl, 4025,   0, 2268, 510, "Arial 8 B", "Suma", "", C},
        {"lblData",     Lbl,    0, 255, 1701, 255, "Arial 8 B", "Data", "", C},
        {"lblTip",      Lbl, 1757, 255, 1078, 255, "Arial 8 B", "Tip", "", C},
        {"lblNumar",    Lbl, 2891, 255, 1078, 255, "Arial 8 B", "Numar", "", C},
    });
    Borders(pageHeader());
    addControls(detail(), {
        {"txtData",  Txt,    0, 0, 1701, 227, "", "Data_doc", "dd.mm.yyyy", C},
        {"txtTip",   Txt, 1701, 0, 1134, 227, "", "Tip_doc", "", C},
        {"txtNumar", Txt, 2835, 0, 1077, 227, "", "nr_doc", "", C},
        {"txtSuma",  Txt, 3912, 0, 2381, 227, "", "suma", Lei, R},
    });
    addControls(reportFooter(), {
        {"lblTotal", Lbl,    0, 60, 3969, 260, "Arial 8 B", "TOTAL", "", C},
        {"sumSuma",  Txt, 3969, 60, 2324, 260, "Arial 8 B", "suma", Lei, R},
    });
    Borders(reportFooter());
    setSummaries({{"sumSuma", SummaryFunc::Sum, SummaryScope::Report}});
}

} // namespace kalvor::collections
