#include "disconnections/rapBlocDebransari.h"

#include "app/modDB.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::disconnections
{

using namespace report;
using namespace report::shorthand;

namespace
{

constexpr ControlKind Chk = ControlKind::CheckBox;
constexpr int kWidth = 10700;

QString Name(const QString& table, double code)
{
    return FieldText(DLookup(QStringLiteral("Denumire"), table, QStringLiteral("Cod=") + QString::number(qint64(code))));
}

} // namespace

rapBlocDebransari::rapBlocDebransari()
{
    BeginDisconnectionReport(*this, "rapBlocDebransari", "Informatii bloc", false);

    reportHeader().height = 5000;
    addControls(reportHeader(), {
        // name             kind  left   top  width height font          text
        {"imgAntet",         Pic,     0,    0,  6210,  720, "",           ""},
        {"lblData",          Lbl,  8200,    0,  2500,  250, "Arial 8",    "", "", R},
        {"lblBloc",          Lbl,     0,  900, kWidth, 420, "Arial 14 B", "FISA BLOCULUI", "", C},
        {"lblNrScari",       Lbl,     0, 1350, kWidth, 280, "Arial 9",    "", "", C},
        {"lblPT0",           Lbl,     0, 1800,   900,  260, "Arial 9 B",  ""},
        {"lblPT1",           Lbl,   950, 1800,  4100,  260, "Arial 9",    ""},
        {"lblAsoc0",         Lbl,     0, 2100,   900,  260, "Arial 9 B",  ""},
        {"lblAsoc1",         Lbl,   950, 2100,  4100,  260, "Arial 9",    ""},
        {"lblHApart",        Lbl,     0, 2600,  2450,  280, "Arial 9 B",  "Apartamente", "", C},
        {"lblCapApInit",     Lbl,     0, 2900,  1350,  260, "Arial 8",    "Initiale :"},
        {"lblApInitiale",    Lbl,  1350, 2900,  1100,  260, "Arial 8 B",  "", "", R},
        {"lblCapApDeb",      Lbl,     0, 3180,  1350,  260, "Arial 8",    "Debransate :"},
        {"lblApDebransate",  Lbl,  1350, 3180,  1100,  260, "Arial 8 B",  "", "", R},
        {"lblHSet",          Lbl,  2600, 2600,  2450,  280, "Arial 9 B",  "SET", "", C},
        {"lblCapSetInit",    Lbl,  2600, 2900,  1350,  260, "Arial 8",    "Initiala :"},
        {"lblSetInitial",    Lbl,  3950, 2900,  1100,  260, "Arial 8 B",  "", "", R},
        {"lblCapSetDeb",     Lbl,  2600, 3180,  1350,  260, "Arial 8",    "Debransata :"},
        {"lblSetdebransat",  Lbl,  3950, 3180,  1100,  260, "Arial 8 B",  "", "", R},
        {"Image2",           Pic,  5150, 1800,  5550, 3000, "",           ""},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    for (const char* name : {"lblHApart", "lblHSet"}) {
        control(QString::fromLatin1(name)).backColor = kHeadingBack;
        control(QString::fromLatin1(name)).border = {AllSides, 0.5, kRuleColour};
    }
    for (const char* name : {"lblCapApDeb", "lblApDebransate", "lblCapSetDeb", "lblSetdebransat"})
        control(QString::fromLatin1(name)).border = {BottomSide, 0.5, kRuleColour};
    reportHeader().onFormat = [this](Section&) {
        const auto set = [this](const char* name, const QString& text) { control(QString::fromLatin1(name)).text = text; };
        set("lblData", PrintDay());
        set("lblBloc", QStringLiteral(" Blocul: ") + m_sheet.title);
        set("lblNrScari", QStringLiteral("Numar scari: ") + QString::number(m_sheet.nrScari) + QStringLiteral("  "));
        set("lblApInitiale", QString::number(m_sheet.apInitiale));
        set("lblApDebransate", QString::number(m_sheet.apDebransate));
        set("lblSetInitial", QString::number(m_sheet.setInitial));
        set("lblSetdebransat", QString::number(m_sheet.setDebransat));
        set("lblPT0", QString::number(m_sheet.codPT));
        set("lblPT1", Name(QStringLiteral("NomPTCT"), m_sheet.codPT));
        set("lblAsoc0", QString::number(qint64(m_sheet.code)));
        set("lblAsoc1", QStringLiteral("ASOCIATIA ") + Name(QStringLiteral("NomAsoc"), m_sheet.code));
        // The pie of this print, handed over once.
        TakeChartPicture(*this, QStringLiteral("Image2"));
    };

    Group& scara = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("Scara"));
    scara.header.height = 700;
    addControls(scara.header, {
        {"lblInfo",   Lbl,    0,  40, kWidth, 300, "Arial 9 B", "Informatii debransari"},
        {"lblSocial", Lbl,    0, 400,   900, 300, "Arial 8 B", "Sociala", "", C},
        {"lblApart",  Lbl,  900, 400,   900, 300, "Arial 8 B", "Apart.", "", C},
        {"lblDataS",  Lbl, 1800, 400,  1300, 300, "Arial 8 B", "Data", "", C},
        {"lblMp",     Lbl, 3100, 400,  1300, 300, "Arial 8 B", "MP", "", C},
        {"lblPers",   Lbl, 4400, 400,  1100, 300, "Arial 8 B", "Persoane", "", C},
        {"lblNume",   Lbl, 5500, 400,  5200, 300, "Arial 8 B", "Nume si prenume locatar", "", C},
    });
    ShadeHeadings(scara.header, kHeadingBack, 400);

    detail().height = 250;
    addControls(detail(), {
        {"chkSocial", Chk,     0, 0,  900, 250, "", "social", "", C},
        {"txtApart",  Txt,   900, 0,  900, 250, "", "Apart", "", C},
        {"txtData",   Txt,  1800, 0, 1300, 250, "", "datascazut", "mmm yyyy", C},
        {"txtMp",     Txt,  3100, 0, 1300, 250, "", "MP", "# ### ##0.00", R},
        {"txtPers",   Txt,  4400, 0, 1100, 250, "", "Pers", kCountFormat, R},
        {"txtNume",   Txt,  5600, 0, 5100, 250, "", "Nume"},
    });

    scara.footer.height = 320;
    addControls(scara.footer, {
        {"lblTotScara", Lbl,    0, 30,  1300, 260, "Arial 8 B", "Total scara"},
        {"txtScara",    Txt, 1300, 30,  1800, 260, "Arial 8 B", "scara"},
        {"sumScMp",     Txt, 3100, 30,  1300, 260, "Arial 8 B", "mp", "# ### ##0.00", R},
        {"sumScPers",   Txt, 4400, 30,  1100, 260, "Arial 8 B", "pers", kCountFormat, R},
    });
    for (Control& c : scara.footer.controls()) c.border = {TopSide, 0.5, kRuleColour};

    reportFooter().height = 380;
    addControls(reportFooter(), {
        {"lblTotalBloc", Lbl,    0, 40, 3100, 280, "Arial 9 B", ""},
        {"sumBlMp",      Txt, 3100, 40, 1300, 280, "Arial 9 B", "mp", "# ### ##0.00", R},
        {"sumBlPers",    Txt, 4400, 40, 1100, 280, "Arial 9 B", "pers", kCountFormat, R},
    });
    for (Control& c : reportFooter().controls()) c.border = {TopSide | BottomSide, 0.75, kRuleColour};
    reportFooter().onFormat = [this](Section&) {
        control(QStringLiteral("lblTotalBloc")).text = QStringLiteral("TOTAL BLOCUL ") + m_sheet.title;
    };

    setSummaries({
        {"sumScMp",   SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"sumScPers", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"sumBlMp",   SummaryFunc::Sum, SummaryScope::Report},
        {"sumBlPers", SummaryFunc::Sum, SummaryScope::Report},
    });
}

void rapBlocDebransari::TakeSheetValues()
{
    m_sheet = {BlocCodPT, BlocNrScari, BlocApInitiale, BlocApDebransate, BlocSetInitial, BlocSetDebransat, CurrentCode,
               ReportTitle};
}

rapBlocDebransari& RapBlocDebransari()
{
    return DefaultReport<rapBlocDebransari>();
}

} // namespace kalvor::disconnections
