#include "disconnections/summaryreports.h"

#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "app/modDateNumber.h"
#include "disconnections/dcshared.h"
#include "platform/report/rowsource.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <QPointer>

#include <algorithm>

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
    // The statement selects neither the flats before disconnection nor those
    // left: their columns print empty, and so do their totals, not a 0 that
    // would read as an association without flats.
    reportFooter().onFormat = [this](Section&) {
        const RowSource* rows = rowSource();
        const std::pair<const char*, const char*> totals[] = {{"apart", "sumApart"}, {"Ramase", "sumRamase"}};
        for (auto [field, total] : totals) {
            bool present = false;
            for (int i = 0; rows && i < rows->fieldCount() && !present; ++i)
                present = rows->fieldName(i).compare(QString::fromLatin1(field), Qt::CaseInsensitive) == 0;
            if (!present) control(QString::fromLatin1(total)).value = Variant::Null();
        }
    };
}

QString DisconnectedShares(double flatsInit, double flatsDebr, double setInit, double setDebr)
{
    if (flatsInit == 0 && setInit == 0) return QStringLiteral("Debransari [Apart: 0 %   -  SET: 0 %");
    const auto share = [](double part, double whole) {
        return whole == 0 ? QStringLiteral("0") : RoundedText(100.0 * part / whole, 2);
    };
    return QStringLiteral("Debransari [Apart: ") + share(flatsDebr, flatsInit) + QStringLiteral(" %") +
           QStringLiteral("  -  SET: ") + share(setDebr, setInit) + QStringLiteral(" %]");
}

namespace
{

// The six number columns of the server's summary, with their formats.
struct SumColumn {
    const char* field;
    int left, width;
    const char* format;
};
const SumColumn kPtColumns[] = {
    {"APART_INIT", 5200, 900, kCountFormat},  {"APART_DEBR", 6100, 900, kCountFormat},
    {"APART_RAMASE", 7000, 900, kCountFormat}, {"SET_INIT", 7900, 950, kAreaFormat},
    {"SET_DEBR", 8850, 950, kAreaFormat},      {"PERS_DEBR", 9800, 900, kAreaFormat},
};

// A row of sums of the six columns under `prefix`, summed over `scope`.
void SumRow(Report& r, Section& s, const QString& prefix, int top, SummaryScope scope, const QString& group)
{
    for (const SumColumn& c : kPtColumns) {
        Control ctl;
        ctl.name = prefix + QString::fromLatin1(c.field);
        ctl.kind = ControlKind::TextBox;
        ctl.left = c.left;
        ctl.top = top;
        ctl.width = c.width;
        ctl.height = 260;
        ctl.font = ParseFont(QStringLiteral("Arial 8 B"), r.defaultFont());
        ctl.field = QString::fromLatin1(c.field);
        ctl.format = QString::fromLatin1(c.format);
        ctl.align = Align::Right;
        ctl.summary = {SummaryFunc::Sum, scope, group};
        ctl.border = {AllSides, 0.5, kRuleColour};
        s.controls().push_back(ctl);
    }
}

double Total(Report& r, const QString& name)
{
    const Variant v = r.control(name).value;
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

void Headings(Report& r, Section& s, const QString& prefix, int top, const char* asocCaption)
{
    struct Cell {
        int left, dy, width, height;
        const char* text;
    };
    const Cell cells[] = {
        {0, 0, 5200, 520, asocCaption},      {5200, 0, 2700, 260, "Apartamente"}, {5200, 260, 900, 260, "Initial"},
        {6100, 260, 900, 260, "Debransate"}, {7000, 260, 900, 260, "Ramase"},     {7900, 0, 1900, 260, "S.E.T. (mpe)"},
        {7900, 260, 950, 260, "Initial"},    {8850, 260, 950, 260, "Debransata"}, {9800, 0, 900, 520, " Persoane debransate"},
    };
    int i = 0;
    for (const Cell& c : cells) {
        Control ctl = Control::fromRow({"", Lbl, c.left, top + c.dy, c.width, c.height, "Arial 7 B", c.text, "", C},
                                       r.defaultFont());
        ctl.name = prefix + QString::number(i++);
        ctl.wordWrap = true;
        s.controls().push_back(ctl);
    }
    ShadeHeadings(s, kHeadingBack, top);
}

} // namespace

rapSectorPT::rapSectorPT()
{
    BeginDisconnectionReport(*this, "rapSectorPT", "Centralizator debransari PT/CT", true);

    Group& sector = addGroup(QStringLiteral("GroupSector"), QStringLiteral("SECTOR"));
    sector.header.height = 1500;
    addControls(sector.header, {
        {"imgAntet",  Pic,    0,   0,  6210, 720, "",           ""},
        {"lblTitlu",  Lbl,    0, 850, 10700, 400, "Arial 13 B", "CENTRALIZATOR DEBRANSARI", "", C},
        {"lblSector", Lbl,    0, 1220, 10700, 260, "Arial 10 B", "", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    sector.header.onFormat = [this](Section&) {
        control(QStringLiteral("lblSector")).text = QStringLiteral("SECTORUL ") + FieldText(fields()[QStringLiteral("sector")]);
    };

    Group& plant = addGroup(QStringLiteral("GroupPT"), QStringLiteral("COD_PT"));
    plant.header.height = 900;
    addControls(plant.header, {
        {"txtCodPT", Txt,    0, 40,  900, 280, "Arial 10 B", "COD_PT"},
        {"txtDenPT", Txt, 1000, 40, 6000, 280, "Arial 10 B", "DEN_PT"},
    });
    Headings(*this, plant.header, QStringLiteral("hdPT"), 360, "Asociatia (Cod, Denumire)");

    detail().height = 260;
    addControls(detail(), {
        {"txtCodAsoc", Txt,    0, 0,  900, 260, "", "COD_ASOC", "", C},
        {"txtDenAsoc", Txt,  900, 0, 4300, 260, "", "DEN_ASOC"},
    });
    for (const SumColumn& c : kPtColumns) {
        Control ctl = Control::fromRow({"", Txt, c.left, 0, c.width, 260, "", c.field, c.format, R}, defaultFont());
        ctl.name = QStringLiteral("txt") + QString::fromLatin1(c.field);
        detail().controls().push_back(ctl);
    }
    Framed(detail());

    plant.footer.height = 620;
    addControls(plant.footer, {{"lblProcent", Lbl, 900, 320, 9800, 260, "Arial 8 B I", "", "", R}});
    SumRow(*this, plant.footer, QStringLiteral("pt"), 20, SummaryScope::Group, QStringLiteral("GroupPT"));
    plant.footer.onFormat = [this](Section&) {
        control(QStringLiteral("lblProcent")).text =
            DisconnectedShares(Total(*this, QStringLiteral("ptAPART_INIT")), Total(*this, QStringLiteral("ptAPART_DEBR")),
                               Total(*this, QStringLiteral("ptSET_INIT")), Total(*this, QStringLiteral("ptSET_DEBR")));
    };

    sector.footer.height = 400;
    addControls(sector.footer, {{"lblTotSector", Lbl, 900, 60, 4300, 260, "Arial 9 B", "TOTAL SECTOR", "", R}});
    SumRow(*this, sector.footer, QStringLiteral("sec"), 60, SummaryScope::Group, QStringLiteral("GroupSector"));

    reportFooter().height = 2300;
    addControls(reportFooter(), {
        {"imgAntetT",  Pic,    0,    0,  6210, 720, "",           ""},
        {"lblTitluT",  Lbl,    0,  800, 10700, 400, "Arial 13 B", "CENTRALIZATOR DEBRANSARI", "", C},
        {"lblTotal",   Lbl,    0, 1180, 10700, 260, "Arial 10 B", "T O T A L", "", C},
        {"lblStat",    Lbl,    0, 1520,  5200, 260, "Arial 9 B",  "Statistica", "", C},
        {"lblProcentTotal", Lbl, 900, 2060, 9800, 240, "Arial 8 B I", "", "", R},
    });
    control(QStringLiteral("imgAntetT")).picture = Letterhead();
    Headings(*this, reportFooter(), QStringLiteral("hdTot"), 1500, "");
    SumRow(*this, reportFooter(), QStringLiteral("tot"), 1790, SummaryScope::Report, QString());
    reportFooter().onFormat = [this](Section&) {
        control(QStringLiteral("lblProcentTotal")).text = DisconnectedShares(
            Total(*this, QStringLiteral("totAPART_INIT")), Total(*this, QStringLiteral("totAPART_DEBR")),
            Total(*this, QStringLiteral("totSET_INIT")), Total(*this, QStringLiteral("totSET_DEBR")));
    };
}

QString DisconnectedShareOfFlats(double flatsInit, double flatsDebr)
{
    if (flatsInit == 0) return QStringLiteral("0");
    return QStringLiteral("Debransari : ") + RoundedText(100.0 * flatsDebr / flatsInit, 2) + QStringLiteral(" %");
}

rapSectorPTCT::rapSectorPTCT()
{
    BeginDisconnectionReport(*this, "rapSectorPTCT", "Centralizator debransari", true);

    Group& sector = addGroup(QStringLiteral("GroupSector"), QStringLiteral("sector"));
    sector.header.height = 1500;
    addControls(sector.header, {
        {"imgAntet",  Pic,    0,    0,  6210, 720, "",           ""},
        {"lblTitlu",  Lbl,    0,  850, 10700, 400, "Arial 13 B", "CENTRALIZATOR DEBRANSARI", "", C},
        {"lblSector", Lbl,    0, 1220, 10700, 260, "Arial 10 B", "", "", C},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    sector.header.onFormat = [this](Section&) {
        control(QStringLiteral("lblSector")).text = QStringLiteral("SECTORUL ") + FieldText(fields()[QStringLiteral("sector")]);
    };

    Group& plant = addGroup(QStringLiteral("GroupPT"), QStringLiteral("codpt"));
    plant.header.height = 900;
    addControls(plant.header, {
        {"txtCodPT",   Txt,    0,  40,  900, 280, "Arial 10 B", "codpt"},
        {"txtDenPT",   Txt, 1000,  40, 6000, 280, "Arial 10 B", "denpt"},
        {"lblAsoc",    Lbl,    0, 360, 5000, 520, "Arial 7 B",  "Asociatia (Cod, Denumire,Nr.Debransari)", "", C},
        {"lblApart",   Lbl, 5000, 360, 2700, 260, "Arial 7 B",  "Apartamente", "", C},
        {"lblInitial", Lbl, 5000, 620,  900, 260, "Arial 7 B",  "Initial", "", C},
        {"lblDebrAp",  Lbl, 5900, 620,  900, 260, "Arial 7 B",  "Debr.", "", C},
        {"lblRamase",  Lbl, 6800, 620,  900, 260, "Arial 7 B",  "Ramase", "", C},
        {"lblDebr",    Lbl, 7700, 360, 3000, 260, "Arial 7 B",  "Debransari", "", C},
        {"lblSET",     Lbl, 7700, 620, 1500, 260, "Arial 7 B",  "SET (mpe)", "", C},
        {"lblPers",    Lbl, 9200, 620, 1500, 260, "Arial 7 B",  "Persoane", "", C},
    });
    ShadeHeadings(plant.header, kHeadingBack, 360);

    detail().height = 260;
    addControls(detail(), {
        {"txtCod",      Txt,    0, 0,  800, 260, "", "Cod",        "",            C},
        {"txtDenumire", Txt,  800, 0, 3400, 260, "", "Denumire"},
        {"txtNrDebr",   Txt, 4200, 0,  800, 260, "", "Debransari", kCountFormat, R},
        {"txtApart",    Txt, 5000, 0,  900, 260, "", "apart",      kCountFormat, R},
        {"txtDebr",     Txt, 5900, 0,  900, 260, "", "debransari", kCountFormat, R},
        {"txtRamase",   Txt, 6800, 0,  900, 260, "", "Ramase",     kCountFormat, R},
        {"txtMPE",      Txt, 7700, 0, 1500, 260, "", "mpe",        kAreaFormat,  R},
        {"txtPers",     Txt, 9200, 0, 1500, 260, "", "persoane",   kCountFormat, R},
    });
    Framed(detail());

    struct Sum {
        const char* name;
        const char* field;
        int left, width;
        const char* format;
    };
    const Sum sums[] = {
        {"NrDebr", "Debransari", 4200, 800, kCountFormat}, {"Apart", "apart", 5000, 900, kCountFormat},
        {"Debr", "debransari", 5900, 900, kCountFormat},   {"Ramase", "Ramase", 6800, 900, kCountFormat},
        {"MPE", "mpe", 7700, 1500, kAreaFormat},           {"Pers", "persoane", 9200, 1500, kCountFormat},
    };
    const auto sumRow = [&](Section& s, const QString& prefix, const QString& group) {
        for (const Sum& c : sums) {
            Control ctl = Control::fromRow({"", Txt, c.left, 20, c.width, 260, "Arial 8 B", c.field, c.format, R},
                                           defaultFont());
            ctl.name = prefix + QString::fromLatin1(c.name);
            ctl.summary = {SummaryFunc::Sum, SummaryScope::Group, group};
            ctl.border = {AllSides, 0.5, kRuleColour};
            s.controls().push_back(ctl);
        }
    };
    plant.footer.height = 600;
    addControls(plant.footer, {{"lblProcent", Lbl, 4200, 320, 6500, 260, "Arial 8 B I", "", "", R}});
    sumRow(plant.footer, QStringLiteral("pt"), QStringLiteral("GroupPT"));
    plant.footer.onFormat = [this](Section&) {
        control(QStringLiteral("lblProcent")).text =
            DisconnectedShareOfFlats(Total(*this, QStringLiteral("ptApart")), Total(*this, QStringLiteral("ptDebr")));
    };

    sector.footer.height = 360;
    addControls(sector.footer, {{"lblTotSector", Lbl, 800, 40, 3400, 260, "Arial 9 B", "TOTAL SECTOR", "", R}});
    sumRow(sector.footer, QStringLiteral("sec"), QStringLiteral("GroupSector"));
    sector.footer.onFormat = [this](Section&) {
        // What remains connected, never below nothing.
        const double left = Total(*this, QStringLiteral("secApart")) - Total(*this, QStringLiteral("secDebr"));
        control(QStringLiteral("secRamase")).value = Variant(std::max(0.0, left));
    };
}

rapInfoMicro& RapInfoMicro()
{
    return DefaultReport<rapInfoMicro>();
}

rapSectorMicro& RapSectorMicro()
{
    return DefaultReport<rapSectorMicro>();
}

rapSectorPT& RapSectorPT()
{
    return DefaultReport<rapSectorPT>();
}

rapSectorPTCT& RapSectorPTCT()
{
    return DefaultReport<rapSectorPTCT>();
}

} // namespace kalvor::disconnections
