/*
 * Lays out two printed listings of disconnected flats that share one body. ListingBody adds the
 * association and block groups, the detail row and the totals; each report's constructor first
 * adds its own heading, and the monthly one also its sector and plant groups, so those enclose the
 * shared ones. Fixed texts and bound fields are set at construction, while texts that depend on
 * the current row, the print day or the chosen month are filled in by onFormat handlers.
 */
#include "disconnections/listingreports.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "platform/report/shorthand.h"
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

// The association group, the block group, the rows and their totals.
void ListingBody(Report& r, bool blockRule)
{
    Group& asoc = r.addGroup(QStringLiteral("GroupAsoc"), QStringLiteral("COD"));
    asoc.header.height = 900;
    // The column headings use the same left edges and widths as the detail controls below, from 0
    // to 9100 + 1600 = 10700. A column moved here must be moved there and in the footers too.
    r.addControls(asoc.header, {
        {"txtCod",     Txt,    0,  60, 1000, 300, "Arial 9 B", "COD"},
        {"lblAsoc",    Lbl, 1100,  60, 9600, 300, "Arial 9 B", ""},
        {"lblNr",      Lbl,    0, 500,  600, 300, "Arial 8 B", "Nr.", "", C},
        {"lblNume",    Lbl,  600, 500, 3800, 300, "Arial 8 B", "Nume", "", C},
        {"lblDosar",   Lbl, 4400, 500, 1000, 300, "Arial 8 B", "Dosar", "", C},
        {"lblBloc",    Lbl, 5400, 500, 1100, 300, "Arial 8 B", "Bloc", "", C},
        {"lblScara",   Lbl, 6500, 500,  800, 300, "Arial 8 B", "Scara", "", C},
        {"lblApart",   Lbl, 7300, 500,  900, 300, "Arial 8 B", "Apart.", "", C},
        {"lblPers",    Lbl, 8200, 500,  900, 300, "Arial 8 B", "Pers.", "", C},
        {"lblMp",      Lbl, 9100, 500, 1600, 300, "Arial 8 B", "Mp", "", C},
    });
    // 500 is the top of the column headings, so the association line at 60 lies above the shaded
    // part.
    ShadeHeadings(asoc.header, kHeadingBack, 500);
    // The line joins two fields, so it cannot be bound to one and is composed each time the header
    // is formatted. The handler holds a reference to the report that stores it.
    asoc.header.onFormat = [&r](Section&) {
        const Fields& f = r.fields();
        r.control(QStringLiteral("lblAsoc")).text =
            QStringLiteral("ASOCIATIA ") + FieldText(f[QStringLiteral("TIP")]) + u' ' + FieldText(f[QStringLiteral("DENUMIRE")]);
    };

    Group& block = r.addGroup(QStringLiteral("GroupBloc"), QStringLiteral("BLOC"));
    // Without the rule the header takes no height, but the group is still needed for the block
    // totals in its footer.
    block.header.height = blockRule ? 40 : 0;
    if (blockRule) {
        r.addControls(block.header, {{"linBloc", Lin, 0, 20, 10700, 0, "", ""}});
        r.control(QStringLiteral("linBloc")).foreColor = kRuleColour;
    }

    r.detail().height = 250;
    // txtNr names no field; the summaries below give it a count over the whole report, so the
    // numbering does not start again at each block or association.
    r.addControls(r.detail(), {
        {"txtNr",    Txt,    0, 0,  600, 250, "", "",          "",    C},
        {"txtNume",  Txt,  600, 0, 3800, 250, "", "NUME"},
        {"txtDosar", Txt, 4400, 0, 1000, 250, "", "DOSAR_NR",  "",    C},
        {"txtBloc",  Txt, 5400, 0, 1100, 250, "", "BLOC",      "",    C},
        {"txtScara", Txt, 6500, 0,  800, 250, "", "SCARA",     "",    C},
        {"txtApart", Txt, 7300, 0,  900, 250, "", "APART",     "",    C},
        {"txtPers",  Txt, 8200, 0,  900, 250, "", "PERS",      kCountFormat, R},
        {"txtMp",    Txt, 9100, 0, 1600, 250, "", "MP",        "# ### ##0.00", R},
    });

    block.footer.height = 300;
    r.addControls(block.footer, {
        {"lblTotBloc", Lbl,  600, 20, 1300, 260, "Arial 8 B", "Total bloc"},
        {"txtTotBloc", Txt, 1900, 20, 1500, 260, "Arial 8 B", "BLOC"},
        {"cntBloc",    Txt, 7300, 20,  900, 260, "Arial 8 B", "",     kCountFormat, C},
        {"sumBlPers",  Txt, 8200, 20,  900, 260, "Arial 8 B", "PERS", kCountFormat, R},
        {"sumBlMp",    Txt, 9100, 20, 1600, 260, "Arial 8 B", "MP",   "# ### ##0.00", R},
    });
    // The border is set control by control, so the loop must come after addControls, and the line
    // is drawn only where a control stands.
    for (Control& c : block.footer.controls()) c.border = {TopSide, 0.5, kRuleColour};

    asoc.footer.height = 360;
    r.addControls(asoc.footer, {
        {"lblTotAsoc", Lbl,  600, 40, 3800, 280, "Arial 9 B", "TOTAL ASOCIATIE"},
        {"sumAsPers",  Txt, 8200, 40,  900, 280, "Arial 9 B", "PERS", kCountFormat, R},
        {"sumAsMp",    Txt, 9100, 40, 1600, 280, "Arial 9 B", "MP",   "# ### ##0.00", R},
    });
    for (Control& c : asoc.footer.controls()) c.border = {TopSide | BottomSide, 0.75, kRuleColour};

    // Entries find their controls and groups by name, so a rename above has to be repeated here.
    // Group scope starts afresh for each group: blocks with 3 and 5 persons show 3 and 5, and
    // their association shows 8.
    r.setSummaries({
        {"txtNr",     SummaryFunc::Count, SummaryScope::Report},
        {"cntBloc",   SummaryFunc::Count, SummaryScope::Group, "GroupBloc"},
        {"sumBlPers", SummaryFunc::Sum,   SummaryScope::Group, "GroupBloc"},
        {"sumBlMp",   SummaryFunc::Sum,   SummaryScope::Group, "GroupBloc"},
        {"sumAsPers", SummaryFunc::Sum,   SummaryScope::Group, "GroupAsoc"},
        {"sumAsMp",   SummaryFunc::Sum,   SummaryScope::Group, "GroupAsoc"},
    });
}

} // namespace

rapMicrocentrale::rapMicrocentrale()
{
    BeginDisconnectionReport(*this, "rapMicrocentrale", "Debransari asociatie", false);
    reportHeader().height = 1400;
    addControls(reportHeader(), {
        {"imgAntet",    Pic,    0,   0,  6210, 720, "",           ""},
        {"lblDataAFIS", Lbl, 8200,   0,  2500, 250, "Arial 8",    "", "", R},
        {"lblTitlu",    Lbl,    0, 900, 10700, 400, "Arial 13 B", "DEBRANSARI ", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    // The day is read when the header is formatted, not when the report object is built, so an
    // object kept for a later printing does not show an old date.
    reportHeader().onFormat = [this](Section&) { control(QStringLiteral("lblDataAFIS")).text = PrintDay(); };
    ListingBody(*this, true);
}

rapMicroLunar::rapMicroLunar()
{
    BeginDisconnectionReport(*this, "rapMicroLunar", "Debransari lunare", true);
    // The letterhead and title sit in the sector's header instead of the report header, so each
    // sector begins with its own heading.
    Group& sector = addGroup(QStringLiteral("GroupSector"), QStringLiteral("sector"));
    sector.header.height = 1400;
    addControls(sector.header, {
        {"imgAntet",  Pic,    0,   0, 6210, 720, "",           ""},
        {"lblLuna",   Lbl, 7700,   0, 3000, 520, "Arial 9 B",  "", "", R},
        {"lblTitlu",  Lbl,    0, 900, 10700, 400, "Arial 13 B", "", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    // The label holds two lines, the sector and the print day, joined by a line break.
    control(QStringLiteral("lblLuna")).wordWrap = true;
    // Month and year are read at formatting time, so SelectedMonth and SelectedYear must already
    // hold the wanted period when the report runs.
    sector.header.onFormat = [this](Section&) {
        control(QStringLiteral("lblTitlu")).text =
            QStringLiteral("DEBRANSARI ") + MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
        control(QStringLiteral("lblLuna")).text =
            QStringLiteral("SECTORUL ") + FieldText(fields()[QStringLiteral("sector")]) + u'\n' + PrintDay();
    };
    // Rows are grouped by the plant's code, and its name is only printed beside it.
    Group& plant = addGroup(QStringLiteral("GroupPT"), QStringLiteral("codpt"));
    plant.header.height = 340;
    addControls(plant.header, {
        {"txtCodPT", Txt,    0, 40, 1000, 280, "Arial 10 B", "codpt"},
        {"txtDenPT", Txt, 1100, 40, 6000, 280, "Arial 10 B", "denpt"},
    });
    // Comes after the sector and plant groups so that associations and blocks fall inside them;
    // false leaves out the line between blocks.
    ListingBody(*this, false);
}

// Gives a reference, so the caller sets the row source on the very object it then shows, as
// cmdImprimare_Click in frmInfoDebransari does.
rapMicrocentrale& RapMicrocentrale()
{
    return DefaultReport<rapMicrocentrale>();
}

rapMicroLunar& RapMicroLunar()
{
    return DefaultReport<rapMicroLunar>();
}

} // namespace kalvor::disconnections
