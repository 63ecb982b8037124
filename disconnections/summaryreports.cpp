#include "disconnections/summaryreports.h"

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

void Framed(Section& s)
{
    for (Control& c : s.controls())
        if (c.kind != ControlKind::Picture) c.border = {AllSides, 0.5, kRuleColour};
}

} // namespace

rapInfoMicro::rapInfoMicro()
{
    BeginDisconnectionReport(*this, "rapInfoMicro", "Informatii debransari", true);

    reportHeader().height = 1500;
    addControls(reportHeader(), {
        {"imgAntet",  Pic,    0,   0, 6210,  720, "",           ""},
        {"lblData",   Lbl, 8200,   0, 2500,  250, "Arial 8",    "", "", R},
        {"lblTitlu",  Lbl,    0, 950, 10700, 400, "Arial 13 B", "INFORMATII DEBRANSARI", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblData")).text = PrintDay();
    };

    Group& kind = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("PTCT"));
    kind.header.height = 1000;
    addControls(kind.header, {
        {"lblPTCT",    Lbl,    0,  60, 4500, 300, "Arial 10 B", ""},
        {"txtPTCT",    Txt, 4600,  60,  600, 300, "Arial 10 B", "PTCT"},
        {"lblNr",      Lbl, 1500, 440,  600, 540, "Arial 8 B",  "Nr", "", C},
        {"lblCartier", Lbl, 2100, 440, 2800, 540, "Arial 8 B",  "Cartier", "", C},
        {"lblInfo",    Lbl, 4900, 440, 4200, 270, "Arial 8 B",  "Informatii debransari", "", C},
        {"lblNumar",   Lbl, 4900, 710, 1400, 270, "Arial 8 B",  "Numar", "", C},
        {"lblMPE",     Lbl, 6300, 710, 1400, 270, "Arial 8 B",  "MPE", "", C},
        {"lblPers",    Lbl, 7700, 710, 1400, 270, "Arial 8 B",  "Persoane", "", C},
    });
    ShadeHeadings(kind.header, kHeadingBack, 440);
    kind.header.onFormat = [this](Section&) {
        control(QStringLiteral("lblPTCT")).text = FieldText(fields()[QStringLiteral("PTCT")]) == u"P"
                                                      ? QStringLiteral("PUNCTE TERMICE")
                                                      : QStringLiteral("CENTRALE TERMICE");
    };

    detail().height = 260;
    addControls(detail(), {
        {"txtNr",      Txt, 1500, 0,  600, 260, "", "",           "",     C},
        {"txtCartier", Txt, 2100, 0, 2800, 260, "", "CARTIER"},
        {"txtNumar",   Txt, 4900, 0, 1400, 260, "", "Debransari", kCountFormat, R},
        {"txtMPE",     Txt, 6300, 0, 1400, 260, "", "mpe",        kAreaFormat,  R},
        {"txtPers",    Txt, 7700, 0, 1400, 260, "", "persoane",   kCountFormat, R},
    });
    Framed(detail());

    kind.footer.height = 300;
    addControls(kind.footer, {
        {"lblTotal",   Lbl, 2100, 0, 2800, 280, "Arial 8 B", "TOTAL", "", R},
        {"sumNumar",   Txt, 4900, 0, 1400, 280, "Arial 8 B", "Debransari", kCountFormat, R},
        {"sumMPE",     Txt, 6300, 0, 1400, 280, "Arial 8 B", "mpe",        kAreaFormat,  R},
        {"sumPers",    Txt, 7700, 0, 1400, 280, "Arial 8 B", "persoane",   kCountFormat, R},
    });
    Framed(kind.footer);

    reportFooter().height = 500;
    addControls(reportFooter(), {
        {"lblTotalGen", Lbl, 2100, 150, 2800, 300, "Arial 9 B", "TOTAL GENERAL", "", R},
        {"totNumar",    Txt, 4900, 150, 1400, 300, "Arial 9 B", "Debransari", kCountFormat, R},
        {"totMPE",      Txt, 6300, 150, 1400, 300, "Arial 9 B", "mpe",        kAreaFormat,  R},
        {"totPers",     Txt, 7700, 150, 1400, 300, "Arial 9 B", "persoane",   kCountFormat, R},
    });
    Framed(reportFooter());

    setSummaries({
        {"txtNr",    SummaryFunc::Count, SummaryScope::Report},
        {"sumNumar", SummaryFunc::Sum,   SummaryScope::Group, "GroupHeader1"},
        {"sumMPE",   SummaryFunc::Sum,   SummaryScope::Group, "GroupHeader1"},
        {"sumPers",  SummaryFunc::Sum,   SummaryScope::Group, "GroupHeader1"},
        {"totNumar", SummaryFunc::Sum,   SummaryScope::Report},
        {"totMPE",   SummaryFunc::Sum,   SummaryScope::Report},
        {"totPers",  SummaryFunc::Sum,   SummaryScope::Report},
    });
}

rapSectorMicro::rapSectorMicro()
{
    BeginDisconnectionReport(*this, "rapSectorMicro", "Centralizator debransari", true);

    reportHeader().height = 2000;
    addControls(reportHeader(), {
        {"imgAntet",   Pic,    0,    0,  6210, 720, "",           ""},
        {"lblData",    Lbl, 8200,    0,  2500, 250, "Arial 8",    "", "", R},
        {"lblTitlu",   Lbl,    0,  850, 10700, 400, "Arial 13 B", "CENTRALIZATOR DEBRANSARI", "", C},
        {"lblSector",  Lbl,    0, 1250, 10700, 250, "Arial 9 B",  "S E C T O R", "", C},
        {"lblAsoc",    Lbl,    0, 1500,  5000, 500, "Arial 8 B",  "Asociatia (Cod, Denumire, Nr.Debransari)", "", C},
        {"lblApart",   Lbl, 5000, 1500,  2700, 250, "Arial 8 B",  "Apartamente", "", C},
        {"lblInitial", Lbl, 5000, 1750,   900, 250, "Arial 8 B",  "Initial", "", C},
        {"lblDebr",    Lbl, 5900, 1750,   900, 250, "Arial 8 B",  "Debransari", "", C},
        {"lblRamase",  Lbl, 6800, 1750,   900, 250, "Arial 8 B",  "Ramase", "", C},
        {"lblDebr2",   Lbl, 7700, 1500,  3000, 250, "Arial 8 B",  "Debr.", "", C},
        {"lblSET",     Lbl, 7700, 1750,  1500, 250, "Arial 8 B",  "SET (mpe)", "", C},
        {"lblPers",    Lbl, 9200, 1750,  1500, 250, "Arial 8 B",  "Persoane", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    ShadeHeadings(reportHeader(), kHeadingBack, 1500);
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblData")).text = PrintDay();
    };

    detail().height = 260;
    addControls(detail(), {
        {"txtCod",      Txt,    0, 0,  800, 260, "", "Cod",        "",     C},
        {"txtDenumire", Txt,  800, 0, 3400, 260, "", "Denumire"},
        {"txtNrDebr",   Txt, 4200, 0,  800, 260, "", "Debransari", kCountFormat, R},
        {"txtApart",    Txt, 5000, 0,  900, 260, "", "apart",      kCountFormat, R},
        {"txtDebr",     Txt, 5900, 0,  900, 260, "", "debransari", kCountFormat, R},
        {"txtRamase",   Txt, 6800, 0,  900, 260, "", "Ramase",     kCountFormat, R},
        {"txtMPE",      Txt, 7700, 0, 1500, 260, "", "mpe",        kAreaFormat,  R},
        {"txtPers",     Txt, 9200, 0, 1500, 260, "", "persoane",   kCountFormat, R},
    });
    Framed(detail());

    reportFooter().height = 400;
    addControls(reportFooter(), {
        {"lblTotal",   Lbl,    0, 60, 4200, 300, "Arial 9 B", "TOTAL SECTOR", "", R},
        {"sumNrDebr",  Txt, 4200, 60,  800, 300, "Arial 8 B", "Debransari", kCountFormat, R},
        {"sumApart",   Txt, 5000, 60,  900, 300, "Arial 8 B", "apart",      kCountFormat, R},
        {"sumDebr",    Txt, 5900, 60,  900, 300, "Arial 8 B", "debransari", kCountFormat, R},
        {"sumRamase",  Txt, 6800, 60,  900, 300, "Arial 8 B", "Ramase",     kCountFormat, R},
        {"sumMPE",     Txt, 7700, 60, 1500, 300, "Arial 8 B", "mpe",        kAreaFormat,  R},
        {"sumPers",    Txt, 9200, 60, 1500, 300, "Arial 8 B", "persoane",   kCountFormat, R},
    });
    Framed(reportFooter());
    setSummaries({
        {"sumNrDebr", SummaryFunc::Sum, SummaryScope::Report},
        {"sumApart",  SummaryFunc::Sum, SummaryScope::Report},
        {"sumDebr",   SummaryFunc::Sum, SummaryScope::Report},
        {"sumRamase", SummaryFunc::Sum, SummaryScope::Report},
        {"sumMPE",    SummaryFunc::Sum, SummaryScope::Report},
        {"sumPers",   SummaryFunc::Sum, SummaryScope::Report},
    });
}

rapInfoMicro& RapInfoMicro()
{
    return DefaultReport<rapInfoMicro>();
}

rapSectorMicro& RapSectorMicro()
{
    return DefaultReport<rapSectorMicro>();
}

} // namespace kalvor::disconnections
