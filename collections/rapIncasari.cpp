#include "collections/rapIncasari.h"

#include "app/modReport.h"
#include "collections/frmIncasari.h"
#include "collections/reporttools.h"

#include <QLabel>

namespace kalvor::collections
{

using namespace kalvor::report;

rapIncasari::rapIncasari(QObject* window, QLabel* customer) : m_customer(customer)
{
    setObjectName(QStringLiteral("rapIncasari"));
    setCaption(QStringLiteral("Incasari"));
    if (!m_customer) {
        if (auto* f = qobject_cast<frmIncasari*>(window)) m_customer = f->lblNume;
    }
    setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const Align C = Align::Center, R = Align::Right;
    const char* const Lei = "# ### ##0.00";

    reportHeader().height = 2130;
    addControls(reportHeader(), {
        // name     kind left   top  width height font           text or field
        {"imgSigla", ControlKind::Picture, 0, 0, 6570, 900, "", ""},
        {"lblInfo",  Lbl, 6660,  240, 4110, 480, "Arial 20 B", " I N C A S A R I"},
        {"lblNume",  Lbl,    0, 1695, 10770, 330, "Arial 11 B", ""},
    });
    control("imgSigla").picture = Letterhead();
    reportHeader().onFormat = [this](Section&) {
        control("lblNume").text = m_customer ? m_customer->text() : QString();
    };

    pageHeader().height = 525;
    addControls(pageHeader(), {
        {"lblDocument",   Lbl,    0,   0, 4535, 262, "Arial 8 B", "Document", "", C},
        {"lblSuma",       Lbl, 4608,   0, 4464, 262, "Arial 8 B", "Suma (RON)", "", C},
        {"lblObservatii", Lbl, 9120,   0, 1650, 525, "Arial 8 B", "Observatii", "", C},
        {"lblTip",        Lbl,    0, 262, 1191, 262, "Arial 8 B", "Tip", "", C},
        {"lblNumar",      Lbl, 1191, 262, 1927, 262, "Arial 8 B", "Numar", "", C},
        {"lblData",       Lbl, 3118, 262, 1417, 262, "Arial 8 B", "Data", "", C},
        {"lblEnergie",    Lbl, 4608, 262, 2256, 262, "Arial 8 B", " Energie Termica", "", C},
        {"lblMajorari",   Lbl, 6864, 262, 2208, 262, "Arial 8 B", "Majorari", "", C},
    });
    for (Control& c : pageHeader().controls())
        c.border = {AllSides, 0.5, Qt::black};

    detail().height = 227;
    addControls(detail(), {
        {"txtTip",        Txt,    0, 0, 1191, 227, "", "tip_doc", "", C},
        {"txtNumar",      Txt, 1191, 0, 1927, 227, "", "nr_doc", "", C},
        {"txtData",       Txt, 3118, 0, 1474, 227, "", "data_doc", "dd.mm.yyyy", C},
        {"txtEnergie",    Txt, 4592, 0, 2272, 227, "", "Energie", Lei, R},
        {"txtMajorari",   Txt, 6864, 0, 2208, 227, "", "Majorari", Lei, R},
        {"txtObservatii", Txt, 9120, 0, 1650, 227, "", ""},
    });

    pageFooter().height = 210;
    addControls(pageFooter(), {
        {"lblName", Lbl, 0, 0, 4000, 210, "Arial 7", ""},
    });
    pageFooter().onFormat = [this](Section&) {
        control("lblName").text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };

    reportFooter().height = 360;
    addControls(reportFooter(), {
        {"lblTotal",         Lbl,    0, 60, 4535, 260, "Arial 8 B", "TOTAL", "", C},
        {"sumEnergie",       Txt, 4535, 60, 2329, 260, "Arial 8 B", "Energie", Lei, R},
        {"sumMajorari",      Txt, 6816, 60, 2256, 260, "Arial 8 B", "Majorari", Lei, R},
        {"txtObservatiiTot", Txt, 9072, 60, 1698, 260, "", ""},
    });
    for (Control& c : reportFooter().controls())
        c.border = {AllSides, 0.5, Qt::black};
    setSummaries({
        {"sumEnergie", SummaryFunc::Sum, SummaryScope::Report},
        {"sumMajorari", SummaryFunc::Sum, SummaryScope::Report},
    });

    HandlePdfTool(*this);
}

} // namespace kalvor::collections
