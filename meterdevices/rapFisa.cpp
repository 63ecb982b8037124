#include "meterdevices/rapFisa.h"

#include "app/modReport.h"
#include "meterdevices/ketparts.h"
#include "platform/db/jetdialect.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbruntime.h"

#include <QPointer>

#include <array>

namespace kalvor::meterdevices
{

using namespace report;
using namespace report::shorthand;

namespace
{

const char* const kDate = "dd.mm.yyyy";

struct SheetRow {
    const char* name;
    const char* caption;
    const char* title;
    std::array<const char*, 3> captions; // the header's three captions
    std::array<const char*, 3> values;   // their fields ("": none)
    const char* deviceHeading;
    const char* device1Caption;
    const char* device1;
    const char* device2Caption;
    const char* device2;
    const char* device2Format;
};

const SheetRow kSheets[] = {
    {"rapFisaCalculator", "Fisa calculator", "FISA CALCULATOR", {"SERIE", "TIP", "UM"},
     {"SERIE_KET", "TIP_KET", "UM_KET"}, "BV Calculator", "Serie", "bvserie_ket", "Data", "bvdata_ket", kDate},
    {"rapFisaDebitmetru", "Fisa Traductor de debit", "FISA TRADUCTOR DE DEBIT", {"SERIE", "DN", "TIP"},
     {"SERIE_DEM", "DN", ""}, "BV Traductor", "Serie", "bvserie_dem", "Data", "bvdata_dem", kDate},
    {"rapFisaBVKET", "Buletin de verificare calculator", "BULETIN DE VERIFICARE CALCULATOR",
     {"NUMAR BV", "DATA BV", "EMIS DE"}, {"BVSERIE_KET", "BVDATA_KET", ""}, "Calculator", "Serie", "serie_ket", "TIP",
     "TIP_ket", ""},
    {"rapFisaBVDEM", "Buletin de verificare traductor debit", "BULETIN DE VERIFICARE TRADUCTOR DEBIT",
     {"NUMAR BV", "DATA BV", "EMIS DE"}, {"BVSERIE_DEM", "BVDATA_DEM", ""}, "Traductor", "Serie", "serie_dem", "DN",
     "dn", ""},
};


constexpr int kWidth = 15300;

QString Printed(const Variant& v)
{
    return ValueText(v);
}

} // namespace

QString SheetSql(Sheet sheet, const QString& connection, const QString& bulletin)
{
    QString sql = QStringLiteral("SELECT NomBRANS.Bloc,NomBRANS.cod_pt,NomBRANS.denumire,") +
                  QStringLiteral("OperatiiKET.* ") + QStringLiteral("FROM NomBRANS,OperatiiKET ") +
                  QStringLiteral("WHERE NomBRANS.Cod=OperatiiKET.Cod ");
    switch (sheet) {
    case Sheet::Calculator:
    case Sheet::Debitmetru:
        sql += QStringLiteral("AND OperatiiKET.COD=") + connection + u' ';
        break;
    case Sheet::BVKET:
        sql += QStringLiteral("AND OperatiiKET.BVSERIE_KET=") + db::JetQuote(bulletin) + u' ';
        break;
    case Sheet::BVDEM:
        sql += QStringLiteral("AND OperatiiKET.BVSERIE_DEM=") + db::JetQuote(bulletin) + u' ';
        break;
    }
    return sql + QStringLiteral("ORDER BY OperatiiKET.DATA_OPERARE");
}

rapFisa::rapFisa(Sheet sheet) : m_sheet(sheet)
{
    const SheetRow& s = kSheets[int(sheet)];
    setObjectName(QString::fromLatin1(s.name));
    setCaption(QString::fromLatin1(s.caption));
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    setDefaultFont(base);
    pageSetup().orientation = Orientation::Landscape;

    reportHeader().height = 2160;
    addControls(reportHeader(), {
        // name          kind left   top   width  height font          text
        {"imgSigla",     Pic,     0,    0,   907,  907, "",            ""},
        {"lblFirma",     Lbl,  1020,   57,  6000,  280, "Arial 10 B",  ""},
        {"lblAdresa",    Lbl,  1020,  340,  6000,  280, "Arial 8",     ""},
        {"lblTelefon",   Lbl,  1020,  624,  6000,  280, "Arial 8",     ""},
        {"linDubla1",    Lin,     0,  960, kWidth,   0, "",            ""},
        {"linDubla2",    Lin,     0, 1000, kWidth,   0, "",            ""},
        {"lblTitlu",     Lbl,     0, 1134, kWidth,  400, "Arial 14 B",  s.title, "", C},
        {"lblCap1",      Lbl, 10205,   57,  1000,  280, "Arial 8 B",   s.captions[0]},
        {"lblCap2",      Lbl, 10205,  340,  1000,  280, "Arial 8 B",   s.captions[1]},
        {"lblCap3",      Lbl, 10205,  624,  1000,  280, "Arial 8 B",   s.captions[2]},
        {"lblVal1",      Lbl, 11282,   57,  3900,  280, "Arial 8",     ""},
        {"lblVal2",      Lbl, 11282,  340,  3900,  280, "Arial 8",     ""},
        {"lblVal3",      Lbl, 11282,  624,  3900,  280, "Arial 8",     ""},
    });
    control(QStringLiteral("imgSigla")).picture = Letterhead().copy(0, 0, 38, 38);
    reportHeader().onFormat = [this, &s](Section&) {
        // The supplier the letterhead names.
        const SupplierFirm firm = Supplier();
        control(QStringLiteral("lblFirma")).text = firm.name;
        control(QStringLiteral("lblAdresa")).text = firm.address;
        control(QStringLiteral("lblTelefon")).text = firm.phone;
        const char* names[] = {"lblVal1", "lblVal2", "lblVal3"};
        for (int i = 0; i < 3; ++i)
            control(QString::fromLatin1(names[i])).text =
                *s.values[i] ? Printed(fields()[QString::fromLatin1(s.values[i])]) : QString();
    };

    const int h = 227;
    pageHeader().height = 454;
    addControls(pageHeader(), {
        {"lblDataOp",    Lbl,     0, 0, 1100, 2 * h, "Arial 8 B", "Data operare", "", C},
        {"lblLoc",       Lbl,  1100, 0, 5600, h,     "Arial 8 B", "Loc montare", "", C},
        {"lblBrans",     Lbl,  1100, h, 1400, h,     "Arial 8 B", "Bransament", "", C},
        {"lblTipAg",     Lbl,  2500, h,  700, h,     "Arial 8 B", "Tip AG.", "", C},
        {"lblCod",       Lbl,  3200, h,  700, h,     "Arial 8 B", "Cod", "", C},
        {"lblDenumire",  Lbl,  3900, h, 2800, h,     "Arial 8 B", "Denumire PT/CT", "", C},
        {"lblAparat",    Lbl,  6700, 0, 2900, h,     "Arial 8 B", s.deviceHeading, "", C},
        {"lblAparat1",   Lbl,  6700, h, 1700, h,     "Arial 8 B", s.device1Caption, "", C},
        {"lblAparat2",   Lbl,  8400, h, 1200, h,     "Arial 8 B", s.device2Caption, "", C},
        {"lblPIF",       Lbl,  9600, 0, 2300, h,     "Arial 8 B", "PIF", "", C},
        {"lblAviz",      Lbl,  9600, h, 1200, h,     "Arial 8 B", "Aviz", "", C},
        {"lblDataPIF",   Lbl, 10800, h, 1100, h,     "Arial 8 B", "Data", "", C},
        {"lblDataMont",  Lbl, 11900, 0, 1200, 2 * h, "Arial 8 B", "Data montare", "", C},
        {"lblMontator",  Lbl, 13100, 0, 2200, 2 * h, "Arial 8 B", "Montator", "", C},
    });
    ShadeHeadings(pageHeader(), QColor(0xE4, 0xEA, 0xF2));

    detail().height = 250;
    const bool calculator = sheet == Sheet::Calculator;
    addControls(detail(), {
        {"txtDataOp",    Txt,     0, 0, 1100, 250, "", "Data_operare", kDate, C},
        {"txtBloc",      Txt,  1100, 0, 1400, 250, "", "Bloc"},
        {"txtTipAg",     Txt,  2500, 0,  700, 250, "", "tip_ag", "", C},
        {"txtCod",       Txt,  3200, 0,  700, 250, "", "cod_pt", "", C},
        {"txtDenumire",  Txt,  3900, 0, 2800, 250, "", calculator ? "NumePTCT" : "denumire"},
        {"txtAparat1",   Txt,  6700, 0, 1700, 250, "", s.device1},
        {"txtAparat2",   Txt,  8400, 0, 1200, 250, "", s.device2, s.device2Format, C},
        {"txtAviz",      Txt,  9600, 0, 1200, 250, "", "aviz_pif"},
        {"txtDataPIF",   Txt, 10800, 0, 1100, 250, "", "data_pif", kDate, C},
        {"txtDataMont",  Txt, 11900, 0, 1200, 250, "", "data_montare", kDate, C},
        {"txtMontator",  Txt, 13100, 0, 2200, 250, "", "Montator"},
    });
    if (calculator) {
        // The name column names the connection's PT/CT.
        onDataInitialize = [this] { fields().add(QStringLiteral("NumePTCT")); };
        onFetchData = [this](bool& eof) {
            if (!eof) fields().set(QStringLiteral("NumePTCT"), PlantName(Printed(fields()[QStringLiteral("cod_pt")])));
        };
    }

    pageFooter().height = 300;
    addControls(pageFooter(), {
        {"lblStanga",  Lbl,    0, 40, 7000, 220, "Arial 7", ""},
        {"lblDreapta", Lbl, 8300, 40, 7000, 220, "Arial 7", "", "", R},
    });
    if (calculator) {
        pageFooter().onFormat = [this](Section&) {
            control(QStringLiteral("lblStanga")).text = QStringLiteral("Kalvor") + u' ' + QStringLiteral("16.4.1");
            control(QStringLiteral("lblDreapta")).text = RightsNotice();
        };
    } else {
        control(QStringLiteral("lblStanga")).text = QStringLiteral("Orvandel");
        control(QStringLiteral("lblDreapta")).text = QStringLiteral("Orvandel");
    }
    // No tool of the viewer's toolbar acts on a sheet.
}

rapFisa& RapFisa(Sheet sheet)
{
    static std::array<QPointer<rapFisa>, 4> instances;
    QPointer<rapFisa>& slot = instances[std::size_t(sheet)];
    if (!slot) slot = new rapFisa(sheet);
    return *slot;
}

} // namespace kalvor::meterdevices
