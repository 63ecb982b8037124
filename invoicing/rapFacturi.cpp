/*
 * Builds two invoice reports in code: a flat list of invoices with a total, and a list grouped by
 * invoice with the payments under each. The constructors lay out sections and controls by position
 * and bind text boxes to row fields by name; AddFrame gives both the same banner and page footer.
 * RapFacturi and RapAchitariFacturi return shared instances, so the layout is built once and
 * SetData then supplies the rows, customer and title of each print. The header handlers read those
 * strings only while formatting, so SetData has to come before the report runs.
 */
#include "invoicing/rapFacturi.h"

#include "app/modReport.h"
#include "platform/report/recordsetsource.h"

#include <QPointer>

namespace kalvor::invoicing
{

using namespace kalvor::report;

namespace
{

const char* const kMoney = "# ### ##0.00";
const char* const kDate = "dd.mm.yyyy";
const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kHeading(0xE4, 0xEA, 0xF2);

// The title, the customer line and the page footer, alike in both reports.
void AddFrame(Report& r, int titleWidth)
{
    // titleWidth sets the right edge of the right-aligned title, which starts at 6660: 4050 takes
    // it to 10710 in rapFacturi, 4140 to 10800 in rapAchitariFacturi.
    const auto Lbl = ControlKind::Label, Pic = ControlKind::Picture, Lin = ControlKind::Line;
    r.reportHeader().height = 1380;
    r.addControls(r.reportHeader(), {
        {"imgBanner", Pic,    0,    0,       6660, 900, "",           ""},
        {"lblInfo",   Lbl, 6660,  300, titleWidth, 400, "Arial 14 B", "", "", Align::Right},
        {"lblNume",   Lbl,    0, 1000,      10770, 300, "Arial 11 B", ""},
    });
    r.control("imgBanner").picture = Letterhead();

    r.pageFooter().height = 340;
    r.addControls(r.pageFooter(), {
        {"linSubsol",  Lin,    0,  40, 10770,   0, "",        ""},
        {"lblProgram", Lbl,    0,  90,  5000, 220, "Arial 8", ""},
        {"lblPagina",  Lbl, 5770,  90,  5000, 220, "Arial 8", "", "", Align::Right},
    });
    r.control("linSubsol").foreColor = kRule;
    // Holding r by reference works because the handler is stored in a section of that same report
    // and goes away with it.
    r.pageFooter().onFormat = [&r](Section&) {
        r.control("lblProgram").text = QStringLiteral("Kalvor 16.4.1");
        r.control("lblPagina").text = QStringLiteral("Pagina {PageNumber} din {PageCount}");
    };
    QObject::connect(&r, &Report::toolbarClick, &r, [&r](int id) {
        // The confirmation follows only when ExportReport returns true; other toolbar buttons are
        // ignored here.
        if (id == ToolPDF && ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

void Outline(Report& r, std::initializer_list<const char*> names)
{
    // Controls are looked up by name, so they must have been added before this is called.
    for (const char* n : names)
        r.control(QString::fromLatin1(n)).border = {AllSides, 0.5, kRule};
}

// Tells whether the rows have a column of this name, ignoring case. A report without a source
// counts as having none.
bool HasField(const RowSource* source, const QString& name)
{
    if (!source) return false;
    for (int i = 0; i < source->fieldCount(); ++i)
        if (source->fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

rapFacturi::rapFacturi()
{
    setObjectName(QStringLiteral("rapFacturi"));
    setCaption(QStringLiteral("Facturi"));
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const Align C = Align::Center, R = Align::Right;
    AddFrame(*this, 4050);
    // The strings are still empty when the constructor runs, so they are copied to the labels when
    // the header is formatted.
    reportHeader().onFormat = [this](Section&) {
        control("lblInfo").text = m_title;
        control("lblNume").text = m_customer;
    };

    pageHeader().height = 520;
    addControls(pageHeader(), {
        {"lblDocument",   Lbl,    0,   0, 6803, 260, "Arial 9 B", "Document",     "", C},
        {"lblNumar",      Lbl,    0, 260, 2268, 260, "Arial 9 B", "Numar",        "", C},
        {"lblData",       Lbl, 2324, 260, 2211, 260, "Arial 9 B", "Data",         "", C},
        {"lblDataEmit",   Lbl, 4592, 260, 2211, 260, "Arial 9 B", "Data Emiteri", "", C},
        {"lblSuma",       Lbl, 6860,   0, 2211, 520, "Arial 9 B", "Suma (RON)",   "", C},
        {"lblObservatii", Lbl, 9128,   0, 1642, 520, "Arial 9 B", "Observatii",   "", C},
    });
    // Styles whatever the page header holds at this point, so a heading added after the loop would
    // stay plain.
    for (Control& c : pageHeader().controls()) {
        c.backColor = kHeading;
        c.border = {AllSides, 0.5, kRule};
    }

    detail().height = 260;
    addControls(detail(), {
        {"txtNumar",      Txt,    0, 0, 2268, 260, "Arial 9", "Numar",          "",     C},
        {"txtData",       Txt, 2324, 0, 2211, 260, "Arial 9", "Data",           kDate,  C},
        {"txtDataEmit",   Txt, 4592, 0, 2268, 260, "Arial 9", "DataEmit",       kDate,  C},
        {"txtSuma",       Txt, 6860, 0, 2211, 260, "Arial 9", "SumaDenominata", kMoney, R},
        {"txtObservatii", Txt, 9128, 0, 1642, 260, "Arial 9", ""},
    });
    Outline(*this, {"txtNumar", "txtData", "txtDataEmit", "txtSuma", "txtObservatii"});

    reportFooter().height = 420;
    // The sum box starts further left than the amount column but ends with it: 6803 + 2268 and
    // 6860 + 2211 both give 9071, which keeps the right-aligned figures in line.
    addControls(reportFooter(), {
        {"lblTotal", Lbl,    0, 100, 6803, 300, "Arial 10 B", "TOTAL",          "",     C},
        {"sumSuma",  Txt, 6803, 100, 2268, 300, "Arial 10 B", "SumaDenominata", kMoney, R},
    });
    Outline(*this, {"lblTotal", "sumSuma"});
    // The total adds up SumaDenominata, the same field the detail line prints, so the two agree
    // whichever way that field was filled.
    setSummaries({{"sumSuma", SummaryFunc::Sum, SummaryScope::Report}});

    // The rows of an invoice-number search carry the stored amount and no
    // issue date: the amount is printed as it is shown.
    onFetchData = [this](bool&) {
        // Copying Suma into the bound field lets txtSuma and sumSuma work unchanged for both kinds
        // of rows. When the source does have SumaDenominata, its value is left alone.
        if (!HasField(rowSource(), QStringLiteral("SumaDenominata")))
            fields().set(QStringLiteral("SumaDenominata"), fields()[QStringLiteral("Suma")]);
    };
}

// Replaces the rows and both strings of the shared instance, so nothing of the previous print is
// left in the headings.
void rapFacturi::SetData(const db::Recordset& rows, const QString& customer, const QString& title)
{
    setRowSource(std::make_shared<RecordsetSource>(rows));
    m_customer = customer;
    m_title = title;
}

rapAchitariFacturi::rapAchitariFacturi()
{
    setObjectName(QStringLiteral("rapAchitariFacturi"));
    setCaption(QStringLiteral("Achitari facturi"));
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const Align C = Align::Center, R = Align::Right;
    AddFrame(*this, 4140);
    reportHeader().onFormat = [this](Section&) {
        control("lblInfo").text = QStringLiteral("Achitari ") + m_title;
        control("lblNume").text = m_customer;
    };
    // The captions stand in the invoice group's header instead, so no space is kept for a page
    // heading.
    pageHeader().height = 0;

    // One group per invoice number. FirstDetail asks that the invoice line not be left at the foot
    // of a page without its first payment.
    Group& factura = addGroup(QStringLiteral("ghFactura"), QStringLiteral("NrFact"));
    factura.keepTogether = KeepTogether::FirstDetail;
    factura.header.height = 300;
    // The invoice's date and amount come from the same rows as its payments and are printed once
    // per group. DenomFact is not summed anywhere: an invoice with three payment rows would be
    // counted three times.
    addControls(factura.header, {
        {"lblFactura",   Lbl,    0, 40, 1134, 260, "Arial 9 B", "FACTURA :"},
        {"txtNrFact",    Txt, 1134, 40, 1134, 260, "Arial 9 B", "NrFact",    "",     C},
        {"txtDataFact",  Txt, 2268, 40, 1134, 260, "Arial 9 B", "DataFact",  kDate,  C},
        {"txtDenomFact", Txt, 3402, 40, 1700, 260, "Arial 9 B", "DenomFact", kMoney, R},
    });
    for (Control& c : factura.header.controls())
        c.backColor = kHeading;

    detail().height = 240;
    addControls(detail(), {
        {"txtTip",        Txt,    0, 0, 1008, 240, "Arial 9", "Tip",        "",     C},
        {"txtNrPlata",    Txt, 1008, 0, 1296, 240, "Arial 9", "NrPlata",    "",     C},
        {"txtDataPlata",  Txt, 2268, 0, 1134, 240, "Arial 9", "DataPlata",  kDate,  C},
        {"txtDenomPLata", Txt, 3458, 0, 1644, 240, "Arial 9", "DenomPLata", kMoney, R},
    });

    factura.footer.height = 320;
    // The invoice amount, the payments and their sum end at one edge, since 3402 + 1700 and 3458 +
    // 1644 are both 5102.
    addControls(factura.footer, {
        {"lblTotalAchitari", Lbl,    0, 20, 3402, 260, "Arial 9 B I", "Total achitari :", "", R},
        {"sumAchitari",      Txt, 3402, 20, 1700, 260, "Arial 9 B I", "DenomPLata",       kMoney, R},
    });
    control("sumAchitari").border = {TopSide, 0.5, kRule};

    reportFooter().height = 460;
    addControls(reportFooter(), {
        {"lblTotalGeneral", Lbl,    0, 120, 7370, 300, "Arial 10 B", "TOTAL GENERAL ACHITARI", "", C},
        {"sumGeneral",      Txt, 7370, 120, 3458, 300, "Arial 10 B", "DenomPLata",             kMoney, R},
    });
    Outline(*this, {"lblTotalGeneral", "sumGeneral"});
    // Both sums add DenomPLata; the first is tied to ghFactura by name and covers one invoice, the
    // second runs over the whole report.
    setSummaries({
        {"sumAchitari", SummaryFunc::Sum, SummaryScope::Group, "ghFactura"},
        {"sumGeneral",  SummaryFunc::Sum, SummaryScope::Report},
    });
}

void rapAchitariFacturi::SetData(const db::Recordset& rows, const QString& customer, const QString& title)
{
    setRowSource(std::make_shared<RecordsetSource>(rows));
    m_customer = customer;
    m_title = title;
}

rapFacturi& RapFacturi()
{
    // QPointer turns null when the report is deleted, so the next call builds a new one instead of
    // returning a dead object. A caller should therefore ask again for each print and not keep the
    // reference.
    static QPointer<rapFacturi> instance;
    if (!instance) instance = new rapFacturi();
    return *instance;
}

rapAchitariFacturi& RapAchitariFacturi()
{
    // Works as in RapFacturi: a deleted report is noticed and rebuilt, with its strings empty
    // until SetData is called.
    static QPointer<rapAchitariFacturi> instance;
    if (!instance) instance = new rapAchitariFacturi();
    return *instance;
}

} // namespace kalvor::invoicing
