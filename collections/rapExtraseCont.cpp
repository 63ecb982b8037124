#include "collections/rapExtraseCont.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>

namespace kalvor::collections
{

using namespace kalvor::report;

namespace
{

const auto Lbl = ControlKind::Label;
const auto Txt = ControlKind::TextBox;
const auto Pic = ControlKind::Picture;
const char* const Lei = "# ### ##0.00";

const char* const kCalculated[] = {"FurnizorText",     "TextDataSold",       "TextEnergie",
                                   "TextPenalitati",   "TextTotal",          "TextSumaDataSold",
                                   "TextSumaDataCalc", "TextSumaEnergie",    "TextSumaPenalitati",
                                   "TextSumaTotal",    "TextSumaTotalDebit"};

// The head of the invoicing department's signature, drawn once.
QImage Signature()
{
    QImage img(171, 108, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1A, 0x3A, 0x8C), 2.2));
    QPainterPath s;
    s.moveTo(12, 72);
    s.cubicTo(30, 20, 44, 18, 40, 60);
    s.cubicTo(38, 82, 62, 30, 74, 52);
    s.cubicTo(84, 70, 96, 36, 110, 48);
    s.cubicTo(124, 60, 134, 40, 158, 44);
    p.drawPath(s);
    p.drawLine(QPointF(30, 84), QPointF(150, 78));
    return img;
}

} // namespace

rapExtraseCont::rapExtraseCont()
{
    setObjectName(QStringLiteral("rapExtraseCont"));
    setCaption(QStringLiteral("Extras de cont"));
    setDefaultFont(QFont(QStringLiteral("Arial"), 9));
    PageSetup& page = pageSetup();
    page.leftMargin = 500;
    page.rightMargin = 400;
    page.topMargin = page.bottomMargin = 300;

    const Align C = Align::Center, R = Align::Right;
    Section& d = detail();
    d.height = 16100;
    addControls(d, {
        // name                kind  left   top  width height font           text / field
        {"shpSus",    ControlKind::Box,  48,   48, 10800, 8544, "", ""},
        {"imgAntet",           Pic,      90,    0,  6750,  900, "", ""},
        {"lblNrInreg",         Lbl,    6860,  454,  3900,  240, "", "Nr.Inreg........................din.............................."},
        {"lblCatre",           Lbl,     816, 2160,  3000,  260, "Arial 10 B", "Catre,"},
        {"lblClient",          Lbl,     192, 2544, 10464,  300, "Arial 11 B", ""},
        {"lblTitlu",           Lbl,     816, 2976,  9500,  360, "Arial 14 B", "E X T R A S    D E    C O N T", "", C},
        {"lblConform",         Lbl,     816, 3504,  9950,  240, "Arial 8", "Conform dispozitiilor in vigoare, va instiintam ca in evidentele noastre contabile  la data de: ................................"},
        {"TextSumaDataSold",   Txt,    8928, 3360,  1500,  240, "Arial 9 B", "TextSumaDataSold", "dd.mm.yyyy", C},
        {"lblDebite",          Lbl,      96, 3840, 10650,  240, "Arial 8", "unitatea dumneavoastra figureaza cu urmatoarele debite: .................................................................................................."},
        {"TextSumaTotalDebit", Txt,    5232, 3768,  4500,  240, "Arial 9 B", "TextSumaTotalDebit", "", C},
        {"lblDocument",        Lbl,     144, 4320,  3024,  432, "Arial 9 B", "Documentul (felul,numar,data)", "", C},
        {"lblExplicatii",      Lbl,    3168, 4320,  4128,  432, "Arial 9 B", "Explicatii", "", C},
        {"lblSuma",            Lbl,    7296, 4320,  3408,  432, "Arial 9 B", "Suma", "", C},
        {"lblDoc1",            Lbl,     144, 4752,  3024,  336, "", ""},
        {"TextEnergie",        Txt,    3168, 4752,  4128,  336, "", "TextEnergie"},
        {"TextSumaEnergie",    Txt,    7296, 4752,  3408,  336, "", "TextSumaEnergie", Lei, R},
        {"lblDoc2",            Lbl,     144, 5088,  3024,  384, "", ""},
        {"TextPenalitati",     Txt,    3168, 5088,  4128,  384, "", "TextPenalitati"},
        {"TextSumaPenalitati", Txt,    7296, 5088,  3408,  384, "", "TextSumaPenalitati", Lei, R},
        {"lblDoc3",            Lbl,     144, 5472,  3024,  384, "", ""},
        {"TextTotal",          Txt,    3168, 5472,  4128,  384, "Arial 9 B", "TextTotal"},
        {"TextSumaTotal",      Txt,    7296, 5472,  3408,  384, "Arial 9 B", "TextSumaTotal", Lei, R},
        {"lblRugam",           Lbl,     816, 5904,  9950,  240, "Arial 8", "Va rugam, ca in termen de 5 zile de la primire sa ne restituiti acest extras confirmat pentru suma acceptata,"},
        {"lblIar",             Lbl,      96, 6192, 10650,  240, "Arial 8", "iar in cazul constatarii de diferente, sa anexati nota explicativa cuprinzand obiectiile dumneavoastra."},
        {"lblConciliere",      Lbl,     816, 6480,  9950,  240, "Arial 8", "Prezentul extras de cont tine loc de conciliere, conform procedurii arbitrare."},
        {"lblFacturare",       Lbl,    6960, 6912,  3800,  240, "Arial 8 B", "Conducatorul compartimentului facturare,"},
        {"imgSemnatura",       Pic,    8010, 7200,  1710, 1080, "", ""},
        {"lblSemnatura",       Lbl,    6930, 7920,  3800,  240, "", "............................................................"},
        {"lblName1",           Lbl,      96, 8352,  4000,  200, "Arial 6", ""},
        {"TextSumaDataCalc",   Txt,    7296, 8352,  3400,  200, "Arial 6", "TextSumaDataCalc", "", R},
        {"linRupere",   ControlKind::Line,  0, 8832, 10900,    0, "", ""},

        {"shpJos",    ControlKind::Box,  45, 9120, 10800, 6960, "", ""},
        {"lblUnitatea",        Lbl,      96, 9264,  4600,  240, "Arial 8", "Unitatea : ................................................................"},
        {"lblClient2",         Lbl,    1008, 9264,  3408,  528, "Arial 8 B", ""},
        {"lblUnitatea2",       Lbl,     912, 9552,  3800,  240, "Arial 8", " ................................................................"},
        {"lblNrInreg2",        Lbl,    6864, 9264,  3900,  240, "", "Nr.Inreg........................din.............................."},
        {"lblCodFiscal",       Lbl,      96, 9840,  5000,  240, "Arial 8", "Cod de Inregistrare Fiscala: ...................................."},
        {"lblAdresa",          Lbl,      96, 10128, 5000,  240, "Arial 8", "Adresa : .................................................................."},
        {"lblAdresa2",         Lbl,     768, 10416, 4500,  240, "Arial 8", " ..................................................................."},
        {"lblConfirmam",       Lbl,      96, 11328, 10650, 240, "Arial 8", "Confirmam prezentul extras de cont pentru suma de ..................... lei, pentru achitarea careia (se va completa dupa caz):"},
        {"lblA",               Lbl,     912, 11664, 9800,  240, "Arial 8", "a) am depus la banca ordinul de plata nr. ......................................... din .............................................."},
        {"lblB",               Lbl,     912, 12000, 9800,  240, "Arial 8", "b) am depus la Oficiul Postal nr. .................. mandatul postal nr......................din ................................"},
        {"lblC",               Lbl,     912, 12336, 9800,  240, "Arial 8", "c) urmeaza sa efectuam plata intr-un termen de ...................................................................................."},
        {"lblObiectii",        Lbl,      96, 12720, 10650, 240, "Arial 8", "Obiectiile noastre privind sumele din prezentul extras de cont sunt cuprinse in nota explicativa anexata."},
        {"lblConducator",      Lbl,     912, 13536, 4000,  240, "Arial 8 B", "Conducatorul unitatii,"},
        {"lblConducatorSemn",  Lbl,     912, 14016, 4000,  240, "", ".................................."},
        {"lblFinanciar",       Lbl,    6192, 13536, 4600,  240, "Arial 8 B", "Conducatorul compartimentului financiar-contabil,"},
        {"lblFinanciarSemn",   Lbl,    6240, 14016, 4500,  240, "", "............................................................................."},
        {"lblName",            Lbl,     144, 15840, 4000,  200, "Arial 6", ""},
        {"TextSumaDataCalc2",  Txt,    7296, 15840, 3400,  200, "Arial 6", "TextSumaDataCalc", "", R},

        // The supplier's identification, kept with the layout but not printed.
        {"lblFurnizor",        Lbl,     192, 1000,  6000,  240, "Arial 9 B", ""},
        {"lblFurnizorCF",      Lbl,     192, 1240,  6000,  240, "Arial 8", "Cod fiscal: RO 0000000"},
        {"lblFurnizorRC",      Lbl,     192, 1480,  6000,  240, "Arial 8", "Nr. Reg. Comertului: J00/000/2000"},
        {"lblFurnizorAdresa",  Lbl,     192, 1720,  6000,  240, "Arial 8", "Adresa: "},
        {"lblFurnizorCont",    Lbl,    6200, 1240,  4500,  240, "Arial 8", "Cont: "},
        {"lblFurnizorBanca",   Lbl,    6200, 1480,  4500,  240, "Arial 8", "Banca: "},
        {"lblConducator2",     Lbl,     912, 7200,  4000,  240, "Arial 8 B", "Conducatorul unitatii,"},
        {"lblConducator2Semn", Lbl,     912, 7680,  4000,  240, "", ".................................."},
        {"imgMic",             Pic,    6200,  100,   600,  600, "", ""},
    });
    for (const char* hidden : {"lblFurnizor", "lblFurnizorCF", "lblFurnizorRC", "lblFurnizorAdresa", "lblFurnizorCont",
                               "lblFurnizorBanca", "lblConducator2", "lblConducator2Semn", "imgMic"})
        control(QString::fromLatin1(hidden)).visible = false;
    control(QStringLiteral("lblFurnizor")).text = Supplier().name;
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    control(QStringLiteral("imgSemnatura")).picture = Signature();
    control(QStringLiteral("lblClient2")).wordWrap = true;
    for (const char* cell : {"lblDocument", "lblExplicatii", "lblSuma", "lblDoc1", "TextEnergie", "TextSumaEnergie",
                             "lblDoc2", "TextPenalitati", "TextSumaPenalitati", "lblDoc3", "TextTotal",
                             "TextSumaTotal"})
        control(QString::fromLatin1(cell)).border = {AllSides, 0.5, Qt::black};
    control(QStringLiteral("linRupere")).lineWidth = 0.5;

    onDataInitialize = [this] {
        for (const char* name : kCalculated)
            fields().add(QString::fromLatin1(name));
    };
    onFetchData = [this](bool& eof) {
        if (eof) return;
        Fields& f = fields();
        const Variant total = f.value(QStringLiteral("Total"));
        f.set(QStringLiteral("TextEnergie"), QStringLiteral("Energie"));
        f.set(QStringLiteral("TextPenalitati"), QStringLiteral("Penalitati"));
        f.set(QStringLiteral("TextTotal"), QStringLiteral("TOTAL"));
        f.set(QStringLiteral("TextSumaDataSold"), f.value(QStringLiteral("Data_Sold")));
        // An unprocessed statement (no date) prints the caption alone.
        f.set(QStringLiteral("TextSumaDataCalc"),
              QStringLiteral("Prelucrat la: ") + FormatText(f.value(QStringLiteral("Data_Calc")), QStringLiteral("dd.mm.yyyy")));
        f.set(QStringLiteral("TextSumaEnergie"), f.value(QStringLiteral("Energie")));
        f.set(QStringLiteral("TextSumaPenalitati"), f.value(QStringLiteral("Penalitati")));
        f.set(QStringLiteral("TextSumaTotal"), total);
        // The plain number with the regional separator; Null joins as nothing.
        f.set(QStringLiteral("TextSumaTotalDebit"),
              (total.isNull() || total.isEmpty() ? QString() : CStr(total)) + QStringLiteral(" lei"));
    };
    d.onBeforePrint = [this](Section&) {
        const QString version = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
        control(QStringLiteral("lblClient2")).text = StatementCustomer;
        control(QStringLiteral("lblName1")).text = version;
        control(QStringLiteral("lblName")).text = version;
        control(QStringLiteral("lblClient")).text = StatementCustomer;
    };

    connect(this, &Report::toolbarClick, this, [this](int id) {
        if (id != ToolPDF) return;
        const QString name = ExportFileName;
        if (ExportReportAs(*this, QStringLiteral("PDF"), name, {}))
            ConfirmReportExport(QStringLiteral("cu numele : ") + name + QStringLiteral(".pdf"));
    });
    onKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape) return;
        key = 0;
        closePreview();
    };
}

} // namespace kalvor::collections
