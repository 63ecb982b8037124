#include "collections/rapAjutoare.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/customerselection.h"
#include "collections/reporttools.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const Align C = Align::Center, R = Align::Right;
const char* const Lei = "### ### ### ##0.00";

QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

QString MonthLine()
{
    return MonthNameRo(SelectedMonth, false) + u' ' + QString::number(SelectedYear);
}

// What both reports share: A4 portrait, the version line at the foot of each
// page and only the PDF tool of the preview answered.
void Frame(Report& r, const QString& caption)
{
    r.setCaption(caption);
    r.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    r.pageFooter().height = 210;
    r.addControls(r.pageFooter(), {{"lblName", Lbl, 0, 0, 4000, 210, "Arial 7", ""}});
    r.pageFooter().onFormat = [&r](Section&) {
        r.control("lblName").text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };
    HandlePdfTool(r);
}

void Borders(Section& s, int fromTop = 0)
{
    for (Control& c : s.controls())
        if (c.top >= fromTop) c.border = {AllSides, 0.5, Qt::black};
}

} // namespace

QString AssociationLine(const Variant& code)
{
    const QString criteria = QStringLiteral("Cod = ") + PlainNumber(CodeValue(Text(code)));
    const Variant tip = DLookup(QStringLiteral("Tip"), QStringLiteral("NomAsoc"), criteria, false);
    const Variant name = DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"), criteria, false);
    return QStringLiteral("ASOCIATIA DE ") + Text(tip) + u' ' + Text(name);
}

QString CentraliserKindLine(int kind)
{
    if (kind == 1) return QStringLiteral("- PUNCTE TERMICE -");
    if (kind == 2) return QStringLiteral("- CENTRALE TERMICE -");
    return {};
}

rapPersAjutoare::rapPersAjutoare()
{
    setObjectName(QStringLiteral("rapPersAjutoare"));
    Frame(*this, QStringLiteral("Persoane beneficiare de ajutor in asociatie"));
    reportHeader().height = 2220;
    addControls(reportHeader(), {
        {"imgSigla",  ControlKind::Picture, 0, 0, 6210, 720, "", ""},
        {"lblData",   Lbl, 6800, 0, 3670, 300, "Arial 10 B", "", "", R},
        {"lblTitlu",  Lbl, 0, 840, 10470, 360, "Arial 14 B", "BORDEROU PERSOANE", "", C},
        {"lblTitlu2", Lbl, 0, 1200, 10470, 280, "Arial 10 I", "ajutoare pentru încălzirea locuinţei", "", C},
        {"Field30",   Txt, 0, 1560, 1100, 280, "Arial 10 B", "Cod"},
        {"Field29",   Txt, 1134, 1560, 9336, 280, "Arial 10 B", ""},
        {"lblNr",     Lbl, 0, 1920, 794, 300, "Arial 8 B", "Nr", "", C},
        {"lblTitular", Lbl, 794, 1920, 7426, 300, "Arial 8 B",
         "T I T U L A R      /     A D R E S Ă (Bloc, Scara, Apartament)", "", C},
        {"lblAjutor", Lbl, 8220, 1920, 1078, 300, "Arial 8 B", "Ajutor ", "", C},
        {"lblRegularizari", Lbl, 9298, 1920, 1077, 300, "Arial 8 B", "Regularizari", "", C},
    });
    Borders(reportHeader(), 1920);
    control("imgSigla").picture = Letterhead();
    reportHeader().onFormat = [this](Section&) {
        control("lblData").text = MonthLine();
        control("Field29").value = AssociationLine(fields()["COD"]);
    };

    Group& block = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("bloc"));
    block.header.height = 280;
    addControls(block.header, {{"txtBloc", Txt, 0, 20, 10470, 260, "Arial 9 B", ""}});
    block.header.onFormat = [this](Section&) {
        control("txtBloc").value = QStringLiteral("Blocul ") + Text(fields()["bloc"]);
    };

    detail().height = 240;
    addControls(detail(), {
        {"txtNr",       Txt, 0, 0, 794, 240, "", "", "", C},
        {"txtNumtitaj", Txt, 794, 0, 5442, 240, "", "Numtitaj"},
        {"txtBlocAp",   Txt, 6236, 0, 964, 240, "", "Bloc", "", C},
        {"txtScara",    Txt, 7200, 0, 680, 240, "", "Scara", "", C},
        {"txtAp",       Txt, 7880, 0, 340, 240, "", "Ap", "", C},
        {"txtCuantum",  Txt, 8220, 0, 1078, 240, "", "Cuantum", Lei, R},
        {"txtRCuantum", Txt, 9298, 0, 1077, 240, "", "RCuantum", Lei, R},
    });

    reportFooter().height = 340;
    addControls(reportFooter(), {
        {"lblTotal",     Lbl, 6236, 40, 1984, 280, "Arial 9 B", "T O T A L", "", C},
        {"sumCuantum",   Txt, 8220, 40, 1078, 280, "Arial 8 B", "Cuantum", Lei, R},
        {"sumRCuantum",  Txt, 9298, 40, 1077, 280, "Arial 8 B", "RCuantum", Lei, R},
    });
    Borders(reportFooter());
    setSummaries({
        {"txtNr", SummaryFunc::Count, SummaryScope::Group, "GroupHeader1"},
        {"sumCuantum", SummaryFunc::Sum, SummaryScope::Report},
        {"sumRCuantum", SummaryFunc::Sum, SummaryScope::Report},
    });
}

rapCentAjutoare::rapCentAjutoare()
{
    setObjectName(QStringLiteral("rapCentAjutoare"));
    Frame(*this, QStringLiteral("Centralizator ajutoare"));
    reportHeader().height = 1830;
    addControls(reportHeader(), {
        {"lblFirma",  Lbl, 0, 0, 5000, 280, "Arial 10 B", ""},
        {"lblTitlu",  Lbl, 0, 420, 10650, 400, "Arial 14 B", "CENTRALIZATOR ASOCIATII", "", C},
        {"lblLuna",   Lbl, 0, 840, 10650, 300, "Arial 10 B", "", "", C},
        {"lblTip",    Lbl, 0, 1140, 10650, 300, "Arial 10 B", "", "", C},
        {"lblNr",     Lbl, 0, 1530, 576, 300, "Arial 8 B", "Nr", "", C},
        {"lblCod",    Lbl, 576, 1530, 912, 300, "Arial 8 B", "Cod", "", C},
        {"lblAsoc",   Lbl, 1488, 1530, 5232, 300, "Arial 8 B", " Asociatia", "", C},
        {"lblBenef",  Lbl, 6720, 1530, 1008, 300, "Arial 8 B", "Beneficiari", "", C},
        {"lblAjutor", Lbl, 7728, 1530, 1392, 300, "Arial 8 B", "Ajutor", "", C},
        {"lblRegul",  Lbl, 9120, 1530, 1488, 300, "Arial 8 B", "Regularizari", "", C},
    });
    Borders(reportHeader(), 1530);
    reportHeader().onFormat = [this](Section&) {
        control("lblFirma").text = Supplier().name;
        control("lblLuna").text = MonthLine();
        control("lblTip").text = CentraliserKindLine(SelectedKind);
    };
    pageHeader().height = 240;
    addControls(pageHeader(), {
        {"lbl0", Lbl, 0, 0, 576, 240, "Arial 7", "0", "", C},
        {"lbl1", Lbl, 576, 0, 912, 240, "Arial 7", "1", "", C},
        {"lbl2", Lbl, 1488, 0, 5232, 240, "Arial 7", "2", "", C},
        {"lbl3", Lbl, 6720, 0, 1008, 240, "Arial 7", "3", "", C},
        {"lbl4", Lbl, 7728, 0, 1392, 240, "Arial 7", "4", "", C},
        {"lbl5", Lbl, 9120, 0, 1488, 240, "Arial 7", "5", "", C},
    });
    Borders(pageHeader());
    detail().height = 240;
    addControls(detail(), {
        {"txtNr",       Txt, 0, 0, 576, 240, "", "", "", C},
        {"txtCod",      Txt, 576, 0, 912, 240, "", "Cod", "", C},
        {"txtDenumire", Txt, 1488, 0, 5232, 240, "", "Denumire"},
        {"txtNrCereri", Txt, 6720, 0, 1008, 240, "", "NrCereri", "### ### ### ### ### ###", R},
        {"txtSuma",     Txt, 7728, 0, 1392, 240, "", "Suma", Lei, R},
        {"txtRSuma",    Txt, 9120, 0, 1488, 240, "", "RSuma", Lei, R},
    });
    reportFooter().height = 340;
    addControls(reportFooter(), {
        {"lblTotal",    Lbl, 1488, 40, 5232, 280, "Arial 9 B", "TOTAL", "", C},
        {"sumNrCereri", Txt, 6720, 40, 1008, 280, "Arial 8 B", "NrCereri", "### ### ### ### ### ###", R},
        {"sumSuma",     Txt, 7728, 40, 1392, 280, "Arial 8 B", "Suma", Lei, R},
        {"sumRSuma",    Txt, 9120, 40, 1488, 280, "Arial 8 B", "RSuma", Lei, R},
    });
    Borders(reportFooter());
    setSummaries({
        {"txtNr", SummaryFunc::Count, SummaryScope::Report},
        {"sumNrCereri", SummaryFunc::Sum, SummaryScope::Report},
        {"sumSuma", SummaryFunc::Sum, SummaryScope::Report},
        {"sumRSuma", SummaryFunc::Sum, SummaryScope::Report},
    });
}

} // namespace kalvor::collections
