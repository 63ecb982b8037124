#include "collections/rapFisaAnalitica.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "collections/reporttools.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const char* const Lei = "# ### ##0.00";

double Amount(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? 0.0 : CDbl(v);
}

} // namespace

rapFisaAnalitica::rapFisaAnalitica(const QString& customer)
{
    setObjectName(QStringLiteral("rapFisaAnalitica"));
    setCaption(QStringLiteral("Fisa analitica"));
    setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    const Align C = Align::Center, R = Align::Right;

    reportHeader().height = 2130;
    addControls(reportHeader(), {
        {"imgSigla", ControlKind::Picture, 0, 0, 6660, 900, "", ""},
        {"lblInfo", Lbl, 7560, 240, 3210, 900, "Arial 14 B", "", "", C},
        {"lblNume", Lbl, 0, 1695, 10770, 330, "Arial 11 B", ""},
    });
    control("imgSigla").picture = Letterhead();
    control("lblInfo").wordWrap = true;
    reportHeader().onFormat = [this](Section&) {
        control("lblInfo").text = SheetKind != 0 ? QStringLiteral("FISĂ ANALITICĂ MAJORĂRI")
                                                 : QStringLiteral("FISĂ ANALITICĂ ENERGIE TERMICĂ");
    };
    reportHeader().onBeforePrint = [this, customer](Section&) { control("lblNume").text = customer; };

    pageHeader().height = 510;
    addControls(pageHeader(), {
        {"lblDocument", Lbl,    0,   0, 3969, 255, "Arial 8 B", "Document", "", C},
        {"lblData",     Lbl,    0, 255, 1701, 255, "Arial 8 B", "Dată", "", C},
        {"lblTip",      Lbl, 1757, 255, 1078, 255, "Arial 8 B", "Tip", "", C},
        {"lblNumar",    Lbl, 2891, 255, 1078, 255, "Arial 8 B", "Număr", "", C},
        {"lblDebit",    Lbl, 4025,   0, 2211, 510, "Arial 8 B", "Debit", "", C},
        {"lblCredit",   Lbl, 6293,   0, 2211, 510, "Arial 8 B", "Credit", "", C},
        {"lblSold",     Lbl, 8617,   0, 2153, 510, "Arial 8 B", "SOLD", "", C},
    });
    for (Control& c : pageHeader().controls())
        c.border = {AllSides, 0.5, Qt::black};

    Group& month = addGroup(QStringLiteral("GroupHeader1"), [](const Fields& f) -> Variant {
        const Variant d = f.value(QStringLiteral("Data"));
        return d.isNull() || d.isEmpty() ? Variant::Null() : Month(d);
    });
    month.header.height = 0;
    addControls(month.header, {{"linGrup", ControlKind::Line, 0, 0, 10772, 0, "", ""}});

    detail().height = 240;
    addControls(detail(), {
        {"txtData",   Txt,    0, 0, 1701, 240, "", "Data", "dd.mm.yyyy", C},
        {"txtTipDoc", Txt, 1701, 0, 1134, 240, "", "Tip_doc", "", C},
        {"txtNrDoc",  Txt, 2835, 0, 1134, 240, "", "nr_doc", "", C},
        {"txtDebit",  Txt, 3969, 0, 2267, 240, "", "Debit", Lei, R},
        {"txtCredit", Txt, 6236, 0, 2267, 240, "", "Credit", Lei, R},
        {"txtSold",   Txt, 8504, 0, 2267, 240, "", "", Lei, R},
    });
    // Only the opening row shows a balance: its debit less its credit.
    detail().onBeforePrint = [this](Section&) {
        Control& sold = control("txtSold");
        sold.value = Variant::Null();
        if (CStr(Trim(fields().value(QStringLiteral("Tip_doc")))) != QStringLiteral("SOLD")) return;
        const Variant debit = fields().value(QStringLiteral("Debit"));
        const Variant credit = fields().value(QStringLiteral("Credit"));
        // An opening row without earlier movements leaves the cell empty.
        if (debit.isNull() && credit.isNull()) return;
        sold.value = Variant(Amount(debit) - Amount(credit));
    };

    month.footer.height = 705;
    addControls(month.footer, {
        {"txtValoareLuna",  Txt,    0,   0, 3969, 240, "Arial 8 B", "ValoareLuna", ""},
        {"lblRulajLuna",    Lbl,    0,   0, 3969, 240, "Arial 8 B", "RULAJ ÎN LUNĂ", ""},
        {"sumLunaDebit",    Txt, 3969,   0, 2267, 240, "Arial 8 B", "debit", Lei, R},
        {"sumLunaCredit",   Txt, 6236,   0, 2267, 240, "Arial 8 B", "credit", Lei, R},
        {"txtLunaGol",      Txt, 8504,   0, 2267, 240, "Arial 8 B", "", Lei, R},
        {"lblRulajCumulat", Lbl,    0, 240, 3969, 240, "Arial 8 B", "RULAJ CUMULAT", ""},
        {"sumCumDebit",     Txt, 3969, 240, 2267, 240, "Arial 8 B", "debit", Lei, R},
        {"sumCumCredit",    Txt, 6236, 240, 2267, 240, "Arial 8 B", "credit", Lei, R},
        {"txtSoldCumulat",  Txt, 8504, 240, 2267, 240, "Arial 8 B", "", Lei, R},
    });
    control("lblRulajLuna").visible = false;
    setSummaries({
        {"sumLunaDebit", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"sumLunaCredit", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"sumCumDebit", SummaryFunc::Sum, SummaryScope::Report},
        {"sumCumCredit", SummaryFunc::Sum, SummaryScope::Report},
    });
    month.footer.onFormat = [this](Section&) {
        control("txtSoldCumulat").value =
            Variant(Amount(control("sumCumDebit").value) - Amount(control("sumCumCredit").value));
    };

    onDataInitialize = [this] { fields().add(QStringLiteral("ValoareLuna")); };
    onFetchData = [this](bool& eof) {
        if (eof) return;
        const Variant d = fields().value(QStringLiteral("Data"));
        const std::int16_t m = d.isNull() || d.isEmpty() ? 0 : std::int16_t(CInt(Month(d)));
        fields().set(QStringLiteral("ValoareLuna"), Variant(QStringLiteral("   Rulaj ") + MonthNameRo(m, false)));
    };

    pageFooter().height = 210;
    addControls(pageFooter(), {{"lblName", Lbl, 0, 0, 4000, 210, "Arial 7", ""}});
    pageFooter().onBeforePrint = [this](Section&) {
        control("lblName").text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };
    reportFooter().height = 0;

    connect(this, &Report::toolbarClick, this, [this](int id) {
        if (id != ToolPDF && id != ToolXLS) return;
        const QString name = ExportFileName;
        if (ExportReportAs(*this, id == ToolPDF ? QStringLiteral("PDF") : QStringLiteral("XLS"), name, {}))
            ConfirmReportExport(name);
    });
    HandleExportTool(*this);
}

} // namespace kalvor::collections
