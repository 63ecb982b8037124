/*
 * Builds repeatable receipt rows, turns them into a row source, draws a logo file and lays out a
 * grouped report that prints them. Rows come out ordered by sector and then association code, and
 * the report groups on those two fields in that order, so the order must survive from one to the
 * other. The report finds fields by column name, adds a calculated Total to each fetched row, and
 * fills its composed headings in format handlers. Column positions are shared by the heading,
 * detail and sum bands. A3 widening comes last because it rescales controls that already exist.
 */
#include "tests/report/samplereport.h"

#include "platform/report/format.h"

#include <QPainter>
#include <QPainterPath>

namespace kalvor::test {

using namespace kalvor::report;

namespace {

// The row builder indexes this with a % 15, so the number there must change with the number of
// entries.
const char* const kStreets[] = {"Primaverii", "Unirii", "Independentei", "Republicii", "Libertatii",
                                "Mihai Viteazu", "Closca", "Crisan", "Horea", "Avram Iancu",
                                "Decebal", "Traian", "Zorilor", "Garii", "Morii"};

const QColor kHeading(0xD9, 0xE4, 0xF0);
const QColor kSector(0xEE, 0xF2, 0xF7);
const QColor kRule(0x33, 0x4E, 0x6E);

} // namespace

// Everything derives from the loop counters, so equal arguments give equal rows and expected
// outputs stay valid. A zero for either count gives an empty list, and with no associations the
// division by that count is not reached.
std::vector<SampleRow> SampleRows(int associations, int perAssociation)
{
    std::vector<SampleRow> rows;
    // Each count is widened before multiplying, so the product is not computed in int.
    rows.reserve(size_t(associations) * size_t(perAssociation));
    for (int a = 0; a < associations; ++a) {
        // Integer division gives sectors that never decrease, which keeps each sector's rows
        // together. With 7 associations, a = 0 to 2 gives sector 1, 3 and 4 give 2, 5 and 6 give
        // 3. A single association gives sector 1 only.
        const int sector = 1 + a * 3 / associations;
        // Streets repeat after 15 associations and house numbers after 40, so a full name comes
        // back only after 120. Association 0 is "Primaverii 3", association 15 "Primaverii 28".
        // The code, not the name, identifies an association.
        const QString name =
            QStringLiteral("%1 %2").arg(QString::fromUtf8(kStreets[a % 15])).arg(3 + (a * 7) % 40);
        for (int i = 0; i < perAssociation; ++i) {
            // n runs on across associations, so document numbers stay unique and the special rows
            // fall at different places in each group.
            const int n = a * perAssociation + i;
            // Every eleventh row is a negative reversal: n = 10 gives -160. Others are positive,
            // such as 157.25 for n = 1. Fractions are quarters, which a double holds exactly, so
            // sums carry no rounding noise.
            const double energy =
                (n % 11 == 10) ? -(150.0 + n % 50) : 120.0 + (n * 37) % 2900 + (n % 4) * 0.25;
            // Every fifth row has a penalty, from 12.5 to 37.5. Row 10 is also a reversal, so it
            // has a negative energy with a penalty of 22.5.
            const double penalty = (n % 5 == 0) ? 12.5 + n % 30 : 0.0;
            rows.push_back({sector, 1000 + a * 3, name, 1 + (n % 31), 5000 + n, energy, penalty});
        }
    }
    return rows;
}

// The values in addRow must follow the order of these column names, because the report looks
// fields up by name. Rows are added in the order given, without sorting.
std::shared_ptr<MemoryRowSource> SampleSource(const std::vector<SampleRow>& rows)
{
    auto src = std::make_shared<MemoryRowSource>(QStringList{
        "Sector", "Cod", "Asociatia", "Data", "Document", "Explicatie", "Energie", "Majorari"});
    for (const SampleRow& r : rows) {
        QString what = r.energy < 0 ? QStringLiteral("Stornare chitanta")
                                    : QStringLiteral("Incasare factura energie termica");
        // Every ninth document, first 5008, gets a text too long for its column, so the rows
        // include some that must grow. This test comes second and so also replaces the reversal
        // text where both apply, as for n = 98.
        if (r.document % 9 == 4)
            what = QStringLiteral("Incasare partiala factura energie termica si apa calda, "
                                  "cu majorari de intarziere recalculate la zi");
        src->addRow({Variant(r.sector), Variant(r.code), Variant(r.name),
                     Variant(ToVbDate({2024, 1, r.day})), Variant(r.document), Variant(what),
                     Variant(r.energy), Variant(r.penalty)});
    }
    return src;
}

void WriteSampleLogo(const QString& hostPath)
{
    // The 420 by 120 image has the same 3.5 to 1 shape as the report's 2940 by 840 logo control.
    QImage img(420, 120, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath flame;
    flame.moveTo(60, 112);
    flame.cubicTo(10, 100, 14, 50, 52, 8);
    flame.cubicTo(50, 48, 84, 52, 78, 22);
    flame.cubicTo(112, 56, 110, 104, 60, 112);
    QLinearGradient g(0, 0, 0, 120);
    g.setColorAt(0, QColor(0xF5, 0x9E, 0x0B));
    g.setColorAt(1, QColor(0xC6, 0x28, 0x28));
    p.fillPath(flame, g);
    p.setPen(kRule);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(46);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(124, 10, 300, 60), Qt::AlignVCenter, QStringLiteral("NORDALIS"));
    f.setPixelSize(24);
    f.setBold(false);
    // The painter keeps its own copy of the font, so changes to f take effect only when it is set
    // again.
    p.setFont(f);
    p.drawText(QRect(126, 66, 300, 40), Qt::AlignVCenter, QStringLiteral("energie termica"));
    img.save(hostPath, "PNG");
}

// The handlers capture this, so the object must stay at its address while they can run. Controls
// are added before they are looked up by name, and an unknown name raises an error.
SampleReport::SampleReport(const QString& logoPath, bool a3Landscape)
{
    setCaption(QStringLiteral("Situatia incasarilor"));
    const auto Lbl = ControlKind::Label, Txt = ControlKind::TextBox;
    const auto Pic = ControlKind::Picture, Lin = ControlKind::Line;
    const Align L = Align::Left, C = Align::Center, R = Align::Right;
    const char* const Lei = "#,##0.00";

    reportHeader().height = 1640;
    addControls(reportHeader(), {
        // name        kind left   top  width height font          text or field
        {"imgLogo",     Pic,    0,    0,  2940, 840, "",           ""},
        {"lblFirma",    Lbl, 3200,   60,  7572, 300, "Arial 11 B", "NORDALIS DRAVENA SRL", "", R},
        {"lblAdresa",   Lbl, 3200,  370,  7572, 240, "Arial 8",    "Furnizor de energie termica",
         "", R},
        {"lblTitlu",    Lbl,    0,  980, 10772, 380, "Arial 14 B",
         "SITUATIA INCASARILOR PE ASOCIATII", "", C},
        {"lblPerioada", Lbl,    0, 1360, 10772, 240, "Arial 9 I",  "luna Ianuarie 2024", "", C},
    });
    control("imgLogo").text = logoPath;

    pageHeader().height = 280;
    // Lefts and widths repeat those of the detail band, and the seven columns add up to 10772
    // twips. Move a column here, in the detail and in the sum bands together.
    addControls(pageHeader(), {
        {"lblNr",         Lbl,    0, 0,  600, 260, "Arial 8 B", "Nr.",        "", C},
        {"lblData",       Lbl,  600, 0, 1200, 260, "Arial 8 B", "Data",       "", C},
        {"lblDocument",   Lbl, 1800, 0, 1100, 260, "Arial 8 B", "Document",   "", C},
        {"lblExplicatie", Lbl, 2900, 0, 3272, 260, "Arial 8 B", "Explicatie", "", C},
        {"lblEnergie",    Lbl, 6172, 0, 1500, 260, "Arial 8 B", "Energie",    "", C},
        {"lblMajorari",   Lbl, 7672, 0, 1500, 260, "Arial 8 B", "Majorari",   "", C},
        {"lblTotal",      Lbl, 9172, 0, 1600, 260, "Arial 8 B", "Total",      "", C},
    });
    for (Control& c : pageHeader().controls()) {
        c.backColor = kHeading;
        c.border = {AllSides, 0.5, kRule};
    }

    // Added first, so it is the outer group. The reference is used again for the footer after the
    // second addGroup call, so this code relies on earlier groups staying in place.
    Group& sector = addGroup(QStringLiteral("ghSector"), QStringLiteral("Sector"));
    sector.header.height = 380;
    addControls(sector.header, {
        {"txtSector", Txt, 0, 80, 10772, 280, "Arial 10 B", ""},
    });
    control("txtSector").backColor = kSector;
    control("txtSector").border = {BottomSide, 1.0, kRule};
    sector.header.onFormat = [this](Section&) {
        control("txtSector").value =
            QStringLiteral("SECTORUL %1").arg(fields()["Sector"].intValue());
    };

    // Grouping is on the code because names can repeat.
    Group& assoc = addGroup(QStringLiteral("ghAsociatie"), QStringLiteral("Cod"));
    // Keeps the heading from standing at the bottom of a page without its first receipt; repeat
    // prints it again where the group continues on a new page.
    assoc.keepTogether = KeepTogether::FirstDetail;
    assoc.repeat = true;
    assoc.header.height = 300;
    addControls(assoc.header, {
        {"txtAsociatie", Txt, 0, 40, 10772, 260, "Arial 9 B I", ""},
    });
    assoc.header.onFormat = [this](Section&) {
        control("txtAsociatie").value = QStringLiteral("Asociatia de proprietari %1 - %2")
                                            .arg(fields()["Cod"].intValue())
                                            .arg(fields()["Asociatia"].stringValue());
    };

    detail().height = 240;
    // txtNr has no field; its running number comes from the Count summary set below.
    addControls(detail(), {
        {"txtNr",         Txt,    0, 0,  600, 240, "", "",           "",           R},
        {"txtData",       Txt,  600, 0, 1200, 240, "", "Data",       "dd.mm.yyyy", C},
        {"txtDocument",   Txt, 1800, 0, 1100, 240, "", "Document",   "",           C},
        {"txtExplicatie", Txt, 2900, 0, 3272, 240, "", "Explicatie", "",           L},
        {"txtEnergie",    Txt, 6172, 0, 1500, 240, "", "Energie",    Lei,          R},
        {"txtMajorari",   Txt, 7672, 0, 1500, 240, "", "Majorari",   Lei,          R},
        {"txtTotal",      Txt, 9172, 0, 1600, 240, "", "Total",      Lei,          R},
    });
    control("txtExplicatie").canGrow = true;
    // The control is reused for every row, so black must be set explicitly or the red of a
    // reversal would carry over to the rows after it.
    detail().onFormat = [this](Section&) {
        const bool storno = fields()["Energie"].doubleValue() < 0;
        control("txtEnergie").foreColor = storno ? QColor(0xC6, 0x28, 0x28) : QColor(Qt::black);
        control("txtTotal").foreColor = control("txtEnergie").foreColor;
    };

    assoc.footer.height = 340;
    // The line starts at 6172 and is 4600 wide, spanning exactly the three amount columns (1500 +
    // 1500 + 1600).
    addControls(assoc.footer, {
        {"linAsociatie",    Lin, 6172, 20, 4600,   0, "",          ""},
        {"lblTotAsoc",      Lbl, 2900, 60, 3272, 240, "Arial 9 B", "Total asociatie", "",  R},
        {"sumEnergieAsoc",  Txt, 6172, 60, 1500, 240, "Arial 9 B", "Energie",         Lei, R},
        {"sumMajorariAsoc", Txt, 7672, 60, 1500, 240, "Arial 9 B", "Majorari",        Lei, R},
        {"sumTotalAsoc",    Txt, 9172, 60, 1600, 240, "Arial 9 B", "Total",           Lei, R},
    });
    control("linAsociatie").lineWidth = 0.5;

    sector.footer.height = 420;
    addControls(sector.footer, {
        {"lblTotSector",      Lbl,    0, 60, 6172, 280, "Arial 10 B", "",         "",  R},
        {"sumEnergieSector",  Txt, 6172, 60, 1500, 280, "Arial 10 B", "Energie",  Lei, R},
        {"sumMajorariSector", Txt, 7672, 60, 1500, 280, "Arial 10 B", "Majorari", Lei, R},
        {"sumTotalSector",    Txt, 9172, 60, 1600, 280, "Arial 10 B", "Total",    Lei, R},
    });
    for (Control& c : sector.footer.controls()) {
        c.backColor = kSector;
        c.border = {TopSide | BottomSide, 1.0, kRule};
    }
    // Relies on the fields still showing the sector that ended, although the next sector's first
    // row may already have been read.
    sector.footer.onFormat = [this](Section&) {
        control("lblTotSector").text =
            QStringLiteral("TOTAL SECTORUL %1").arg(fields()["Sector"].intValue());
    };

    reportFooter().height = 800;
    // cntDocumente has no field, so its Count counts rows; with a field it would leave out Null
    // values.
    addControls(reportFooter(), {
        {"lblTotGeneral", Lbl,    0, 120, 6172, 300, "Arial 11 B", "TOTAL GENERAL",    "",  R},
        {"sumEnergie",    Txt, 6172, 120, 1500, 300, "Arial 10 B", "Energie",          Lei, R},
        {"sumMajorari",   Txt, 7672, 120, 1500, 300, "Arial 10 B", "Majorari",         Lei, R},
        {"sumTotal",      Txt, 9172, 120, 1600, 300, "Arial 10 B", "Total",            Lei, R},
        {"lblDocumente",  Lbl,    0, 480, 1800, 240, "Arial 9",    "Numar documente:", ""},
        {"cntDocumente",  Txt, 1800, 480, 1100, 240, "Arial 9 B",  "",                 "#,##0", C},
    });
    for (const char* name : {"lblTotGeneral", "sumEnergie", "sumMajorari", "sumTotal"})
        control(name).border = {TopSide | BottomSide, 1.5, kRule};

    pageFooter().height = 360;
    // The placeholders are filled from the document's current state, so the page count is final
    // only once the run has ended.
    addControls(pageFooter(), {
        {"linSubsol",  Lin,    0,  40, 10772,   0, "",        ""},
        {"lblProgram", Lbl,    0, 100,  5000, 220, "Arial 8", "Kalvor 16.4.1"},
        {"lblPagina",  Lbl, 5772, 100,  5000, 220, "Arial 8", "Pagina {PageNumber} din {PageCount}",
         "", R},
    });
    control("linSubsol").foreColor = kRule;
    control("linSubsol").lineWidth = 0.75;

    // Group names must match those given to addGroup, or the run raises error 9. In the detail
    // band a group summary shows the value so far, which makes txtNr restart at 1 for each
    // association; in a footer it shows the group's total.
    setSummaries({
        {"txtNr",             SummaryFunc::Count, SummaryScope::Group, "ghAsociatie"},
        {"sumEnergieAsoc",    SummaryFunc::Sum,   SummaryScope::Group, "ghAsociatie"},
        {"sumMajorariAsoc",   SummaryFunc::Sum,   SummaryScope::Group, "ghAsociatie"},
        {"sumTotalAsoc",      SummaryFunc::Sum,   SummaryScope::Group, "ghAsociatie"},
        {"sumEnergieSector",  SummaryFunc::Sum,   SummaryScope::Group, "ghSector"},
        {"sumMajorariSector", SummaryFunc::Sum,   SummaryScope::Group, "ghSector"},
        {"sumTotalSector",    SummaryFunc::Sum,   SummaryScope::Group, "ghSector"},
        {"sumEnergie",        SummaryFunc::Sum,   SummaryScope::Report},
        {"sumMajorari",       SummaryFunc::Sum,   SummaryScope::Report},
        {"sumTotal",          SummaryFunc::Sum,   SummaryScope::Report},
        {"cntDocumente",      SummaryFunc::Count, SummaryScope::Report},
    });

    // The source has no Total column, so the field is added before rows are read and then set for
    // each one. Row 10 gives -160 + 22.5 = -137.5. The end flag is left alone because the row
    // source decides when the data ends.
    onDataInitialize = [this] { fields().add(QStringLiteral("Total")); };
    onFetchData = [this](bool&) {
        double energy = 0, penalty = 0;
        ToNumber(fields()["Energie"], energy);
        ToNumber(fields()["Majorari"], penalty);
        fields().set(QStringLiteral("Total"), Variant(energy + penalty));
    };

    if (a3Landscape) {
        pageSetup().paper = Paper::A3;
        pageSetup().orientation = Orientation::Landscape;
        // Taken after paper and orientation are set, since the printable width depends on both.
        const double k = pageSetup().printWidth() / 10772.0;
        // Only horizontal measures scale; heights and fonts stay. Left and width are cut to whole
        // twips separately, which can leave a one-twip gap but no overlap: with k = 2.1052,
        // Document ends at 3789 + 2315 = 6104 and Explicatie starts at 6105.
        auto widen = [k](Section& s) {
            for (Control& c : s.controls()) {
                c.left = int(c.left * k);
                c.width = int(c.width * k);
            }
        };
        for (Section* s : {&reportHeader(), &pageHeader(), &detail(), &pageFooter()})
            widen(*s);
        widen(reportFooter());
        for (int i = 0; i < groupCount(); ++i) {
            widen(group(i).header);
            widen(group(i).footer);
        }
        control("imgLogo").width = 2940; // the logo keeps its size
    }
}

} // namespace kalvor::test
