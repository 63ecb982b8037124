#include "meterdevices/rapCitiri.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "meterdevices/loggerfile.h"
#include "platform/report/shorthand.h"

namespace kalvor::meterdevices
{

using namespace report;
using namespace report::shorthand;

const std::array<ReadingParameter, 7>& ReadingParameters()
{
    static const std::array<ReadingParameter, 7> all = {{
        {"Temperatura TUR", fTemperaturaTur, QColor(255, 0, 0), "Temp TUR", false},
        {"Temperatura ReTUR", fTemperaturaRetur, QColor(245, 160, 160), "Temp RET", false},
        {"Diferenta Temperatura", fDiferentaTemperatura, QColor(229, 120, 229), "TUR-RET", false},
        {"Volum", fVolumZilnic, QColor(160, 188, 232), "Volum", true},
        {"Debit Instantaneu", fDebitTarif1, QColor(48, 96, 184), "Debit Instant", false},
        {"Energie Termica", fEnergieZilnic, QColor(0, 200, 0), "Energie Termica", true},
        {"Putere Instantanee", fPutereTarif1, QColor(255, 188, 104), "Putere instantanee", false},
    }};
    return all;
}

namespace
{

constexpr int kWidth = 10080;
const QColor kRule(0x33, 0x4E, 0x6E);

} // namespace

rapCitiri::rapCitiri()
{
    setObjectName(QStringLiteral("rapCitiri"));
    setCaption(QStringLiteral("Grafic parametri"));
    pageSetup().leftMargin = pageSetup().rightMargin = 900;
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    setDefaultFont(base);

    reportHeader().height = 6500;
    addControls(reportHeader(), {
        // name      kind left   top  width height font          text
        {"imgLogo",  Pic,     0,    0, 6210,  720, "",            ""},
        {"Label94",  Lbl,  6300,    0, 3780,  720, "Arial 12 B",  "", "", R},
        {"Image2",   Pic,     0,  800, kWidth, 5220, "",          ""},
    });
    control(QStringLiteral("imgLogo")).picture = Letterhead();
    control(QStringLiteral("Label94")).wordWrap = true;
    // The legend row: a swatch and its label per parameter.
    const int pair = kWidth / 7;
    for (int i = 0; i < 7; ++i) {
        const ReadingParameter& p = ReadingParameters()[std::size_t(i)];
        const QString shape = QStringLiteral("Shape%1").arg(i + 1);
        const QString label = QStringLiteral("Label%1").arg(103 + i);
        addControls(reportHeader(), {
            {qPrintable(shape), ControlKind::Box, i * pair, 6150, 250, 160, "", ""},
            {qPrintable(label), Lbl, i * pair + 300, 6100, pair - 320, 260, "Arial 7", p.legend},
        });
        control(shape).backColor = p.colour;
        control(shape).foreColor = p.colour;
    }
    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("Label94")).text = ReportTitle;
        for (int i = 0; i < 7; ++i) {
            const bool shown = legendShown && legendShown(i);
            control(QStringLiteral("Shape%1").arg(i + 1)).visible = shown;
            control(QStringLiteral("Label%1").arg(103 + i)).visible = shown;
        }
    };
    // The chart of the window that opened the report, handed over once.
    reportHeader().onBeforePrint = [this](Section&) { TakeChartPicture(*this, QStringLiteral("Image2")); };

    const int h = 260, t2 = h;
    pageHeader().height = 2 * h + 40;
    addControls(pageHeader(), {
        {"lblData",     Lbl,    0,  0, 1400, 2 * h, "Arial 8 B", "Data citire",     "", C},
        {"lblTemp",     Lbl, 1400,  0, 3000, h,     "Arial 8 B", "Temperaturi",     "", C},
        {"lblTur",      Lbl, 1400, t2, 1000, h,     "Arial 8 B", "TUR",             "", C},
        {"lblRetur",    Lbl, 2400, t2, 1000, h,     "Arial 8 B", "RETUR",           "", C},
        {"lblDif",      Lbl, 3400, t2, 1000, h,     "Arial 8 B", "DIF",             "", C},
        {"lblVolum",    Lbl, 4400,  0, 1420, 2 * h, "Arial 8 B", "Volum",           "", C},
        {"lblVolumZ",   Lbl, 5820,  0, 1420, 2 * h, "Arial 8 B", "Volum zilnic",    "", C},
        {"lblEnergie",  Lbl, 7240,  0, 1420, 2 * h, "Arial 8 B", "Energie",         "", C},
        {"lblEnergieZ", Lbl, 8660,  0, 1420, 2 * h, "Arial 8 B", "Energie Zilnica", "", C},
    });
    ShadeHeadings(pageHeader(), QColor(0xE4, 0xEC, 0xF4));

    detail().height = 240;
    // The two energy controls carry each other's field name; the values print under the right headings.
    addControls(detail(), {
        {"txtData_Citire",           Txt,    0, 0, 1400, 240, "", "Data_Citire",           "dd.mm.yyyy", C},
        {"txtTemperatura_tur",       Txt, 1400, 0, 1000, 240, "", "Temperatura_tur",       "",           R},
        {"txtTemperatura_retur",     Txt, 2400, 0, 1000, 240, "", "Temperatura_retur",     "",           R},
        {"txtDiferenta_temperatura", Txt, 3400, 0, 1000, 240, "", "Diferenta_temperatura", "",           R},
        {"txtVolum_tarif1",          Txt, 4400, 0, 1420, 240, "", "Volum_tarif1",          "0.00",       R},
        {"txtVolum_Zilnic",          Txt, 5820, 0, 1420, 240, "", "Volum_Zilnic",          "0.0000",     R},
        {"txtEnergie_Zilnic",        Txt, 7240, 0, 1420, 240, "", "Energie_tarif2",        "0.0000",     R},
        {"txtEnergie_tarif2",        Txt, 8660, 0, 1420, 240, "", "Energie_Zilnic",        "0.0000",     R},
    });

    pageFooter().height = 360;
    addControls(pageFooter(), {
        {"linSubsol", Lin,            0,  40, kWidth,   0, "",        ""},
        {"lblName",   Lbl,            0, 100,   5000, 220, "Arial 8", ""},
        {"lblPagina", Lbl, kWidth - 5000, 100,   5000, 220, "Arial 8", "Pagina {PageNumber} din {PageCount}", "", R},
    });
    control(QStringLiteral("linSubsol")).foreColor = kRule;
    pageFooter().onFormat = [this](Section&) { control(QStringLiteral("lblName")).text = ProgramNameVersion(); };

    connect(this, &Report::toolbarClick, this, [this](int tool) {
        if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

} // namespace kalvor::meterdevices
