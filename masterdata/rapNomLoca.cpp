#include "masterdata/rapNomLoca.h"

#include "app/modDB.h"
#include "app/modReport.h"
#include "platform/report/rowsource.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::masterdata
{

using namespace report;
using namespace report::shorthand;

namespace
{

constexpr int kWidth = 10700;
const QColor kRule(0x33, 0x4E, 0x6E);
const QColor kHeading(0xE4, 0xEC, 0xF4);

} // namespace

rapNomLoca::rapNomLoca()
{
    setObjectName(QStringLiteral("rapNomLoca"));
    setCaption(QStringLiteral("Fisa locatar"));
    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(9);
    setDefaultFont(base);

    reportHeader().height = 10230;
    const int r1 = 1700, h = 330, step = 400;
    auto y = [&](int row) { return r1 + row * step; };
    addControls(reportHeader(), {
        // name         kind  left      top   width height font          source / caption  format
        {"imgAntet",     Pic,     0,        0,  6210,  720, "",            ""},
        {"lblData",      Lbl,  7700,      200,  3000,  300, "Arial 9",     "", "", R},
        {"lblTitlu",     Lbl,     0,     1000, kWidth,  450, "Arial 16 B",  "FISA LOCATAR", "", C},
        // Identification
        {"lblCod",       Lbl,    100,     y(0),  1700, h, "Arial 9 B", "Cod abonat"},
        {"txtCod",       Txt,  1800,     y(0),  1100, h, "",          "cod"},
        {"lblAsoc",      Lbl,  3000,     y(0),  1100, h, "Arial 9 B", "Asociatie"},
        {"txtCodAsoc",   Txt,  4100,     y(0),  1000, h, "",          "cod_asoc"},
        {"txtAsociatie", Txt,  5200,     y(0),  5400, h, "",          ""},
        {"lblNume",      Lbl,    100,     y(1),  1700, h, "Arial 9 B", "Nume si prenume"},
        {"txtDenumire",  Txt,  1800,     y(1),  8800, h, "",          "denumire"},
        {"lblCnp",       Lbl,    100,     y(2),  1700, h, "Arial 9 B", "CNP"},
        {"txtCnp",       Txt,  1800,     y(2),  1600, h, "",          "cnp"},
        {"lblAct",       Lbl,  3500,     y(2),   800, h, "Arial 9 B", "Tip act"},
        {"txtAct",       Txt,  4300,     y(2),  1400, h, "",          "act_id"},
        {"lblSerie",     Lbl,  5800,     y(2),   700, h, "Arial 9 B", "Serie"},
        {"txtSerie",     Txt,  6500,     y(2),   700, h, "",          "bi_serie"},
        {"lblBiNumar",   Lbl,  7300,     y(2),   800, h, "Arial 9 B", "Numar"},
        {"txtBiNumar",   Txt,  8100,     y(2),  2500, h, "",          "bi_numar"},
        {"lblStrada",    Lbl,    100,     y(3),  1700, h, "Arial 9 B", "Strada"},
        {"txtStrada",    Txt,  1800,     y(3),  5400, h, "",          "strada"},
        {"lblNumar",     Lbl,  7300,     y(3),   800, h, "Arial 9 B", "Numar"},
        {"txtNumar",     Txt,  8100,     y(3),  2500, h, "",          "numar"},
        {"lblBloc",      Lbl,    100,     y(4),  1700, h, "Arial 9 B", "Bloc"},
        {"txtBloc",      Txt,  1800,     y(4),  1600, h, "",          "bloc"},
        {"lblScara",     Lbl,  3500,     y(4),   800, h, "Arial 9 B", "Scara"},
        {"txtSc",        Txt,  4300,     y(4),  1400, h, "",          "sc"},
        {"lblAp",        Lbl,  5800,     y(4),  1200, h, "Arial 9 B", "Apartament"},
        {"txtAp",        Txt,  7000,     y(4),  1000, h, "",          "ap"},
        {"lblTelefon",   Lbl,    100,     y(5),  1700, h, "Arial 9 B", "Telefon"},
        {"txtTelefon",   Txt,  1800,     y(5),  2700, h, "",          "telefon"},
        {"lblEmail",     Lbl,  4600,     y(5),   800, h, "Arial 9 B", "E-mail"},
        {"txtEmail",     Txt,  5400,     y(5),  5200, h, "",          "e_mail"},
        {"lblContract",  Lbl,    100,     y(6),  1700, h, "Arial 9 B", "Contract"},
        {"txtContract",  Txt,  1800,     y(6),  1300, h, "",          "nr_contrac"},
        {"lblDataContr", Lbl,  3200,     y(6),   600, h, "Arial 9 B", "Data "},
        {"txtDataContr", Txt,  3800,     y(6),  1300, h, "",          "data_contr", "dd.mm.yyyy"},
        {"lblConventie", Lbl,  5300,     y(6),  1100, h, "Arial 9 B", "Conventie"},
        {"txtConventie", Txt,  6400,     y(6),  1500, h, "",          "nr_conv"},
        {"lblDataConv",  Lbl,  8000,     y(6),   600, h, "Arial 9 B", "Data "},
        {"txtDataConv",  Txt,  8600,     y(6),  1300, h, "",          "data_conv", "dd.mm.yyyy"},
        // The flat
        {"lblCamere",    Lbl,    100,     y(8),  1700, h, "Arial 9 B", "Numar camere"},
        {"txtCamere",    Txt,  1800,     y(8),  1000, h, "",          "camere"},
        {"lblMp",        Lbl,  3500,     y(8),  1600, h, "Arial 9 B", "Mp apartament"},
        {"txtMp",        Txt,  5100,     y(8),  1200, h, "",          "mp"},
        {"lblCota",      Lbl,  6800,     y(8),  1500, h, "Arial 9 B", "Cota indiviza"},
        {"txtCota",      Txt,  8300,     y(8),  1200, h, "",          "cota_indiv"},
        {"lblPersoane",  Lbl,    100,     y(9),  1700, h, "Arial 9 B", "Persoane"},
        {"txtPersoane",  Txt,  1800,     y(9),  1000, h, "",          "persoane"},
        {"lblSetComun",  Lbl,  3500,     y(9),  1600, h, "Arial 9 B", "SET Comuna"},
        {"txtSetComun",  Txt,  5100,     y(9),  1200, h, "",          "set_comun"},
    });
    control(QStringLiteral("imgAntet")).picture = Letterhead();
    control(QStringLiteral("lblTitlu")).foreColor = kRule;
    // The two frames.
    addControls(reportHeader(), {
        {"shpIdent", ControlKind::Box, 0, r1 - 80, kWidth, 7 * step + 80, "", ""},
        {"shpFlat",  ControlKind::Box, 0, y(8) - 80, kWidth, 2 * step + 80, "", ""},
    });

    // The rooms: the name, then six quantities; txtData1..48 by room, 49..56 Fai.
    const int tTop = y(11), rowH = 330, nameW = 2900, qW = (kWidth - nameW) / 6;
    const char* const heads[] = {"Camera", "Mp", "SET", "FA", "FcPC", "FcA", "Fai"};
    for (int c = 0; c < 7; ++c) {
        Control hc;
        hc.name = QStringLiteral("lblCap%1").arg(c);
        hc.kind = Lbl;
        hc.left = c == 0 ? 0 : nameW + (c - 1) * qW;
        hc.top = tTop;
        hc.width = c == 0 ? nameW : qW;
        hc.height = rowH;
        hc.font = ParseFont(QStringLiteral("Arial 9 B"), defaultFont());
        hc.text = QString::fromLatin1(heads[c]);
        hc.align = C;
        hc.backColor = kHeading;
        hc.border = {AllSides, 0.5, kRule};
        reportHeader().controls().push_back(hc);
    }
    const char* const cols[] = {"cam", "mp", "set", "fa", "fcpc", "fca"};
    for (int i = 1; i <= 8; ++i) {
        for (int c = 0; c < 7; ++c) {
            Control v;
            v.kind = Txt;
            v.name = QStringLiteral("txtData%1").arg(c < 6 ? 6 * (i - 1) + c + 1 : 48 + i);
            v.field = (c < 6 ? QString::fromLatin1(cols[c]) : QStringLiteral("fai")) + QString::number(i);
            v.left = c == 0 ? 0 : nameW + (c - 1) * qW;
            v.top = tTop + i * rowH;
            v.width = c == 0 ? nameW : qW;
            v.height = rowH;
            v.font = defaultFont();
            v.format = c == 0 ? QString() : QStringLiteral("0.00");
            v.align = c == 0 ? L : R;
            v.border = {AllSides, 0.5, kRule};
            reportHeader().controls().push_back(v);
        }
    }

    reportHeader().onFormat = [this](Section&) {
        control(QStringLiteral("lblData")).text = FormatText(Variant(Date()), QStringLiteral("DD.MM.YYYY"));
        // A tenant without an association has no name to look up.
        control(QStringLiteral("txtAsociatie")).value =
            m_codAsoc.isNull() || m_codAsoc.isEmpty()
                ? Variant(QString())
                : DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"),
                          QStringLiteral("Cod=") + QString::number(CDbl(m_codAsoc), 'f', 0), false);
        for (int i = 1; i <= 56; ++i) {
            Control& c = oData(i);
            if (!c.value.isNull() && !c.value.isEmpty() && IsNumeric(c.value) && CDbl(c.value) == 0)
                c.value = QString();
        }
    };

    pageHeader().height = 0;
    detail().height = 0;
    reportFooter().height = 0;
    pageFooter().height = 300;
    addControls(pageFooter(), {
        {"lblProgram",   Lbl,    0, 20, 4000, 260, "Arial 8", ""},
        {"lblDrepturi",  Lbl, 4700, 20, 6000, 260, "Arial 8", "", "", R},
    });
    pageFooter().onFormat = [this](Section&) {
        control(QStringLiteral("lblProgram")).text = ProgramNameVersion();
        control(QStringLiteral("lblDrepturi")).text = RightsNotice();
    };
    connect(this, &Report::toolbarClick, this, &rapNomLoca::toolbarClicked);
}

Control& rapNomLoca::oData(int index)
{
    return control(QStringLiteral("txtData") + QString::number(index));
}

void rapNomLoca::SetTenant(const db::Recordset& list)
{
    QStringList names;
    QList<Variant> row;
    m_codAsoc = Variant::Null();
    if (list && !list.IsEOF() && !list.IsBOF()) {
        for (int i = 0; i < list.Fields().Count(); ++i) {
            names << list(i).Name().toLower();
            row << list(i).Value();
        }
        m_codAsoc = list(QStringLiteral("cod_asoc")).Value();
    }
    auto source = std::make_shared<MemoryRowSource>(names);
    if (!names.isEmpty()) source->addRow(row);
    setRowSource(source);
}

void rapNomLoca::toolbarClicked(int tool)
{
    // Only the PDF tool acts on the sheet.
    if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
}

} // namespace kalvor::masterdata
