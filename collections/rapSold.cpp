/*
 * Builds the three balance reports in code: each constructor lays out sections and controls, binds
 * text boxes to fields by column name and hangs format handlers on the sections. BalanceReport
 * supplies the font, page footer, export tools and title block. The two analytic reports share the
 * heading, detail and year group helpers, which use the same column positions so that headings sit
 * over their data. The year group's header handler and the detail handler work together through
 * one row counter owned by the report. Handlers look controls up by name, so a renamed control
 * must be changed in the handlers and in setSummaries too.
 */
#include "collections/rapSold.h"

#include "app/modDateNumber.h"
#include "app/modGlobals.h"
#include "collections/reporttools.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"

#include <QLabel>

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const Align C = Align::Center, R = Align::Right;
const char* const Lei = "# ### ##0.00";
constexpr int kRow = 262;

// Null and empty values become an empty string before CStr sees them, so a row without a name
// still gives a line such as "1234 - ".
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// The two heading rows of the analytic reports, from `top` in `section`.
void AddAnalyticHeadings(Report& r, Section& s, int top)
{
    // The labels under Factura and Scadenta lie in the second row, at t2, while Sold final is 2 *
    // kRow high and covers both rows. The left edges and widths repeat those of AddAnalyticDetail;
    // a column moved here must be moved there as well.
    const int t1 = top, t2 = top + kRow;
    r.addControls(s, {
        {"lblPerioada",  Lbl,    0, t1, 1800, kRow,     "Arial 8 B", "Perioada", "", C},
        {"lblFactura",   Lbl, 1800, t1, 4100, kRow,     "Arial 8 B", "Factura", "", C},
        {"lblSoldFinal", Lbl, 5900, t1, 1700, 2 * kRow, "Arial 8 B", "Sold final", "", C},
        {"lblScadenta",  Lbl, 7600, t1, 2100, kRow,     "Arial 8 B", "Scadenta", "", C},
        {"lblAnul",      Lbl,    0, t2,  900, kRow,     "Arial 8 B", "Anul", "", C},
        {"lblLuna",      Lbl,  900, t2,  900, kRow,     "Arial 8 B", "Luna", "", C},
        {"lblNumar",     Lbl, 1800, t2, 1300, kRow,     "Arial 8 B", "Numar", "", C},
        {"lblDataFct",   Lbl, 3100, t2, 1200, kRow,     "Arial 8 B", "Data", "", C},
        {"lblValoare",   Lbl, 4300, t2, 1600, kRow,     "Arial 8 B", "Valoare", "", C},
        {"lblDataScad",  Lbl, 7600, t2, 1200, kRow,     "Arial 8 B", "Data", "", C},
        {"lblZile",      Lbl, 8800, t2,  900, kRow,     "Arial 8 B", "Zile", "", C},
    });
    // The section may hold other controls, such as the customer line above the headings, so the
    // frame goes only to labels at or below top.
    for (Control& c : s.controls())
        if (c.kind == Lbl && c.top >= top) c.border = {AllSides, 0.5, Qt::black};
}

// The detail of the analytic reports: the year only on a group's first
// row, the month's name from the billing month.
void AddAnalyticDetail(Report& r, int& nrRand)
{
    // The detail handler keeps references to the report and to its counter, so nrRand must be a
    // member of that same report and not a local variable of the constructor.
    r.detail().height = 227;
    r.addControls(r.detail(), {
        {"Field43", Txt,    0, 0,  900, 227, "", "An", "", C},
        {"Field44", Txt,  900, 0,  900, 227, "", "", "", C},
        {"Field1",  Txt, 1800, 0, 1300, 227, "", "nr_fct", "", C},
        {"Field29", Txt, 3100, 0, 1200, 227, "", "data_fct", "dd.mm.yyyy", C},
        {"txtDenA", Txt, 4300, 0, 1600, 227, "", "val_fct", Lei, R},
        {"Field34", Txt, 5900, 0, 1700, 227, "", "sold", Lei, R},
        {"Field30", Txt, 7600, 0, 1200, 227, "", "scadenta", "dd.mm.yyyy", C},
        {"Field42", Txt, 8800, 0,  900, 227, "", "Zile", "", R},
    });
    r.detail().onFormat = [&r, &nrRand](Section&) {
        // The year header sets nrRand to 1. The first row therefore keeps its year and raises the
        // counter to 2, and the rows with 2, 3 and so on have the year blanked until the next year
        // header resets it.
        if (nrRand > 1) r.control("Field43").value = Variant();
        ++nrRand;
        // The month comes from data_fact, while the Data column prints data_fct. A null date
        // leaves the month cell empty instead of reaching CInt.
        const Variant month = Month(r.fields()["data_fact"]);
        r.control("Field44").value =
            month.isNull() ? QString() : MonthNameRo(std::int16_t(CInt(month)), true);
    };
}

// A zero-height year group holding the hidden year field.
Group& AddYearGroup(Report& r, const char* name, int& nrRand)
{
    // The header takes no room on paper but still has a job: its format handler restarts the row
    // counter for each year. Its hidden Field40 keeps the year at hand for a total line. Since
    // Field40 is a fixed name, the helper suits one year group per report.
    Group& g = r.addGroup(QString::fromLatin1(name), QStringLiteral("An"));
    g.header.height = 0;
    r.addControls(g.header, {{"Field40", Txt, 0, 0, 600, 0, "", "An"}});
    r.control("Field40").visible = false;
    g.header.onFormat = [&nrRand](Section&) { nrRand = 1; };
    return g;
}

} // namespace

// The label is held through a QPointer, which turns null if the window destroys the label while
// the report lives on. The two export handlers answer different tool numbers, so both can listen
// to the same report.
BalanceReport::BalanceReport(QLabel* balanceDate) : m_balanceDate(balanceDate)
{
    setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    pageFooter().height = 210;
    addControls(pageFooter(), {{"lblName", Lbl, 0, 0, 4000, 210, "Arial 7", ""}});
    pageFooter().onFormat = [this](Section&) {
        control("lblName").text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
    };
    HandleNamedExportTools(*this);
    HandleExportTool(*this);
}

// Sets up the title block and its format handler. Title is copied into the handler, while the
// balance date and the clock are read when the header is formatted, so a reprint shows the values
// of that moment. A label that is gone leaves the date blank. A derived report that assigns its
// own reportHeader().onFormat must call this one from it.
void BalanceReport::addHeader(const QString& title)
{
    reportHeader().height = 1500;
    addControls(reportHeader(), {
        {"imgSigla", ControlKind::Picture, 0, 0, 4000, 900, "", ""},
        {"lblTitlu", Lbl, 0, 900, 9700, 330, "Arial 12 B", "", "", C},
        {"lblInfo",  Lbl, 6200, 0, 3500, 480, "Arial 8", "", "", R},
    });
    control("lblInfo").wordWrap = true;
    reportHeader().onFormat = [this, title](Section&) {
        control("lblTitlu").text = title;
        control("lblInfo").text = QStringLiteral("Calculat la ") + (m_balanceDate ? m_balanceDate->text() : QString()) +
                                  u'\n' + QStringLiteral("Listat la ") +
                                  CurrentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    };
}

rapSoldAnaliticIndividual::rapSoldAnaliticIndividual(QLabel* balanceDate) : BalanceReport(balanceDate)
{
    setObjectName(QStringLiteral("rapSoldAnaliticIndividual"));
    setCaption(QStringLiteral("Sold analitic"));
    addHeader(QStringLiteral("SOLD ANALITIC ENERGIE TERMICA"));
    // Raised from the 1500 set by addHeader, because the customer line added below runs from 1400
    // to 1700.
    reportHeader().height = 1900;
    addControls(reportHeader(), {{"Field51", Txt, 0, 1400, 9700, 300, "Arial 10 B", ""}});
    // Assigning onFormat replaces the handler, so the one from addHeader is saved first and called
    // inside the new one. Without that call the title and the two dates would stay empty.
    auto title = reportHeader().onFormat;
    reportHeader().onFormat = [this, title](Section& s) {
        title(s);
        control("Field51").value = Text(fields()["Cod"]) + QStringLiteral(" - ") + Text(fields()["Denumire"]);
    };

    pageHeader().height = 2 * kRow;
    AddAnalyticHeadings(*this, pageHeader(), 0);

    Group& year = AddYearGroup(*this, "GroupHeader1", m_nrRand);
    AddAnalyticDetail(*this, m_nrRand);

    year.footer.height = 300;
    addControls(year.footer, {
        {"lblTotalGrup", Lbl,    0, 20, 4300, 260, "Arial 8 B", ""},
        {"Field36",      Txt, 4300, 20, 1600, 260, "Arial 8 B", "val_fct", Lei, R},
        {"Field38",      Txt, 5900, 20, 1700, 260, "Arial 8 B", "sold", Lei, R},
    });
    // The year is read from the hidden Field40 of the group header, giving a line such as "Total
    // 2005".
    year.footer.onFormat = [this](Section&) {
        control("lblTotalGrup").text = QStringLiteral("Total ") + control("Field40").displayText();
    };

    reportFooter().height = 360;
    addControls(reportFooter(), {
        {"Label106", Lbl,    0, 60, 4300, 260, "Arial 8 B", "TOTAL GENERAL"},
        {"Field31",  Txt, 4300, 60, 1600, 260, "Arial 8 B", "val_fct", "", R},
        {"Field33",  Txt, 5900, 60, 1700, 260, "Arial 8 B", "sold", Lei, R},
    });
    // The same two columns are summed twice: Field36 and Field38 start again with each year group,
    // while Field31 and Field33 run through the whole report. The entries refer to the controls
    // and the group by name.
    setSummaries({
        {"Field36", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"Field38", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"Field31", SummaryFunc::Sum, SummaryScope::Report},
        {"Field33", SummaryFunc::Sum, SummaryScope::Report},
    });
}

rapSoldAnaliticCentralizator::rapSoldAnaliticCentralizator(QLabel* balanceDate) : BalanceReport(balanceDate)
{
    setObjectName(QStringLiteral("rapSoldAnaliticCentralizator"));
    setCaption(QStringLiteral("Sold analitic centralizator"));
    // ReportTitle is read here, in the constructor, so it must be set before the report is
    // created; a later change does not reach the printed title.
    addHeader(QStringLiteral("SOLD ANALITIC ENERGIE TERMICA ") + ReportTitle);
    pageHeader().height = 0;

    // Each customer: its line and the headings again.
    Group& customer = addGroup(QStringLiteral("GroupHeader1"), QStringLiteral("Cod"));
    // The customer line takes the first 400, and the two heading rows follow from there: 400 + 2 *
    // 262 = 924. The headings' top passed below must stay equal to that 400.
    customer.header.height = 400 + 2 * kRow;
    addControls(customer.header, {{"Field51", Txt, 0, 60, 9700, 300, "Arial 9 B", ""}});
    AddAnalyticHeadings(*this, customer.header, 400);
    customer.header.onFormat = [this](Section&) {
        control("Field51").value = Text(fields()["Cod"]) + QStringLiteral(" - ") + Text(fields()["Denumire"]);
    };

    Group& year = AddYearGroup(*this, "GroupHeader2", m_nrRand);
    // No totals are printed per year here. The year group is kept for its header handler, which
    // restarts the row counter so that the year shows once per customer and year.
    year.footer.height = 0;
    AddAnalyticDetail(*this, m_nrRand);

    customer.footer.height = 360;
    addControls(customer.footer, {
        {"Label106", Lbl,    0, 20, 4300, 260, "Arial 8 B", "TOTAL"},
        {"Field31",  Txt, 4300, 20, 1600, 260, "Arial 8 B", "val_fct", Lei, R},
        {"Field33",  Txt, 5900, 20, 1700, 260, "Arial 8 B", "sold", Lei, R},
    });
    // Both sums belong to the customer group, not to the year group inside it, so they cover all
    // years of one customer and start again with the next.
    setSummaries({
        {"Field31", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"Field33", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
    });
}

rapSoldSintetic::rapSoldSintetic(QLabel* balanceDate) : BalanceReport(balanceDate)
{
    setObjectName(QStringLiteral("rapSoldSintetic"));
    setCaption(QStringLiteral("Sold sintetic"));
    addHeader(QStringLiteral("SOLD SINTETIC ") + ReportTitle);
    addControls(reportHeader(), {{"lblNume", Lbl, 0, 1250, 9700, 240, "Arial 9 B", ""}});

    pageHeader().height = 2 * kRow;
    addControls(pageHeader(), {
        {"lblClient",    Lbl,    0,    0, 5000, kRow,     "Arial 8 B", "Client", "", C},
        {"lblCod",       Lbl,    0, kRow,  900, kRow,     "Arial 8 B", "Cod", "", C},
        {"lblDenumire",  Lbl,  900, kRow, 4100, kRow,     "Arial 8 B", "Denumire", "", C},
        {"lblEnergie",   Lbl, 5000,    0, 1200, 2 * kRow, "Arial 8 B", "Energie", "", C},
        {"lblPenalitati", Lbl, 6200,   0, 1200, 2 * kRow, "Arial 8 B", "Penalitati", "", C},
        {"lblTotalSold", Lbl, 7400,    0, 1200, 2 * kRow, "Arial 8 B", "Total sold", "", C},
        {"lblDataSold",  Lbl, 8600,    0, 1100, 2 * kRow, "Arial 8 B", "Data sold energie", "", C},
    });
    // The page header holds nothing but heading labels, so all of them are framed without a test.
    // Wrapping lets a long heading such as "Data sold energie" use the height of both rows.
    for (Control& c : pageHeader().controls()) {
        c.border = {AllSides, 0.5, Qt::black};
        c.wordWrap = true;
    }

    // The rows carry no year: one group over all of them.
    Group& all = addGroup(QStringLiteral("GroupHeader1"), [](const Fields&) { return Variant(); });
    all.header.height = 0;
    addControls(all.header, {{"Field40", Txt, 0, 0, 600, 0, "", ""}});
    control("Field40").visible = false;

    detail().height = 227;
    addControls(detail(), {
        {"Field1",      Txt,    0, 0,  900, 227, "", "cod", "", C},
        {"Field29",     Txt,  900, 0, 4100, 227, "", "denumire"},
        {"txtDenA",     Txt, 5000, 0, 1200, 227, "", "energie", Lei, R},
        {"txtNrCereri", Txt, 6200, 0, 1200, 227, "", "penalizari", Lei, R},
        {"Field34",     Txt, 7400, 0, 1200, 227, "", "TotalSold", Lei, R},
        {"Field30",     Txt, 8600, 0, 1100, 227, "", "datasold", "mmm yyyy", C},
    });
    // The detail band's font reaches its six fields: negative balances
    // (money owed to the customer) print in the band's colour.
    detail().onBeforePrint = [this](Section&) {
        // Null and empty totals are ruled out before CDbl and count as no credit, as does a zero
        // balance; -0.01 is already a credit. The colour is set in both cases because the controls
        // are reused from row to row, and a black row after a credit would otherwise stay blue.
        const Variant total = fields()["TotalSold"];
        const bool credit = !total.isNull() && !total.isEmpty() && CDbl(total) < 0;
        for (const char* name : {"Field1", "Field29", "txtDenA", "txtNrCereri", "Field34", "Field30"})
            control(QString::fromLatin1(name)).foreColor = credit ? QColor(0, 0, 160) : QColor(Qt::black);
    };

    all.footer.height = 360;
    addControls(all.footer, {
        {"lblTotalGrup", Lbl,    0, 60, 5000, 260, "Arial 8 B", ""},
        {"Field36",      Txt, 5000, 60, 1200, 260, "Arial 8 B", "energie", Lei, R},
        {"Field37",      Txt, 6200, 60, 1200, 260, "Arial 8 B", "Penalizari", Lei, R},
        {"Field38",      Txt, 7400, 60, 1200, 260, "Arial 8 B", "TotalSold", Lei, R},
    });
    all.footer.onFormat = [this](Section&) {
        control("lblTotalGrup").text = QStringLiteral("Total ") + control("Field40").displayText();
    };
    // The group spans all rows, so these group sums are the totals of the whole report.
    setSummaries({
        {"Field36", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"Field37", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
        {"Field38", SummaryFunc::Sum, SummaryScope::Group, "GroupHeader1"},
    });
}

} // namespace kalvor::collections
