/*
 * Lays out the sheet of one registered document. The registration data sits in the report header
 * and so prints once, while the detail section repeats for the hand-over rows under the column
 * titles that close the header. Letterhead and print date are set when the header is formatted,
 * not at construction, so the date is that of the printing.
 */
#include "documents/rapFisaDocument.h"

#include "app/modReport.h"
#include "documents/rapContracte.h"
#include "platform/report/shorthand.h"
#include "platform/sys/clock.h"

namespace kalvor::documents
{

using namespace kalvor::report;
using namespace kalvor::report::shorthand;

rapFisaDocument::rapFisaDocument()
{
    setObjectName(QStringLiteral("rapFisaDocument"));
    setCaption(QStringLiteral("FISA DOCUMENT"));
    setDefaultFont(QFont(QStringLiteral("Arial"), 9));
    reportHeader().height = 3300;
    // "documente.observatii" carries its table name because the detail binds a plain "Observatii"
    // for the hand-over's remarks; without the prefix the two could not be told apart.
    addControls(reportHeader(), {
        {"shpFrame", Lin, 0, 1000, 10680, 0, "", ""},
        {"Image1", Pic, 0, 0, 6210, 720, "", ""},
        {"lblTitlu", Lbl, 6400, 120, 4280, 420, "Arial 16 B", "FISA DOCUMENT", "", R},
        {"lblData", Lbl, 6400, 560, 4280, 255, "Arial 9", "", "", R},
        {"lblNr", Lbl, 0, 1130, 2600, 255, "Arial 9 B", "Numar Inregistrare"},
        {"txtNr", Txt, 2700, 1130, 2000, 255, "", "NrInreg"},
        {"lblDataInreg", Lbl, 0, 1420, 2600, 255, "Arial 9 B", "Data Inregistrare"},
        {"txtDataInreg", Txt, 2700, 1420, 2000, 255, "", "Datainreg", "dd.mm.yyyy"},
        {"lblExpeditor", Lbl, 0, 1710, 2600, 255, "Arial 9 B", "Expeditor"},
        {"txtExpeditor", Txt, 2700, 1710, 7980, 255, "", "expeditor"},
        {"lblLocatie", Lbl, 0, 2000, 2600, 255, "Arial 9 B", "Locatie document scanat"},
        {"txtLocatie", Txt, 2700, 2000, 7980, 255, "", "documente.observatii"},
        {"lblContinut", Lbl, 0, 2290, 2600, 255, "Arial 9 B", "Continut"},
        {"txtContinut", Txt, 2700, 2290, 7980, 255, "", "continut"},
        {"lblColData", Lbl, 0, 2950, 1400, 255, "Arial 9 B", "Data", "", C},
        {"lblColCompartiment", Lbl, 1450, 2950, 3600, 255, "Arial 9 B", "Compartiment"},
        {"lblColObservatii", Lbl, 5100, 2950, 5580, 255, "Arial 9 B", "Observatii"},
    });
    reportHeader().onFormat = [this](Section&) {
        control("Image1").picture = Letterhead();
        control("lblData").text = Today().toString(QStringLiteral("dd.MM.yyyy"));
    };
    pageHeader().height = 0;
    detail().height = 255;
    // Lefts and widths repeat those of the three column titles at the foot of the header (0, 1450
    // and 5100), so the two sets must change together.
    addControls(detail(), {
        {"txtDataPredare", Txt, 0, 0, 1400, 255, "", "Datapredare", "dd.mm.yyyy", C},
        {"txtCompartiment", Txt, 1450, 0, 3600, 255, "", "Compartiment"},
        {"txtObservatii", Txt, 5100, 0, 5580, 255, "", "Observatii"}, // the hand-over's: the later of the two
    });
    AddFooterAndPdfTool(*this);
    reportFooter().height = 0;
}

} // namespace kalvor::documents
