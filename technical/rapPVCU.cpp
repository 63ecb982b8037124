#include "technical/rapPVCU.h"

#include "app/modReport.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "technical/frmCU.h"

#include <QPointer>

namespace kalvor::technical
{

using namespace report;
using namespace report::shorthand;

namespace
{

QString Blanks(int n)
{
    return QString(n, u' ');
}

} // namespace

SiteCheckRecord::SiteCheckRecord(bool gas)
{
    setObjectName(gas ? QStringLiteral("rapPVCU") : QStringLiteral("rapPVCUGol"));
    setCaption(QStringLiteral("Proces Verbal de verificare amplasamanet CU"));
    pageSetup().paper = Paper::A4;
    pageSetup().orientation = Orientation::Portrait;
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(12);
    setDefaultFont(base);

    // The whole record stands in the page header; the detail only carries
    // the one row.
    pageHeader().height = 14835;
    addControls(pageHeader(), {
        // name            kind left   top    width  height font           text or field  format
        {"Image1",         Pic,    0,    90,  6660,   630, "",             ""},
        {"lblNumar",       Lbl, 6672,     0,  3936,   816, "Arial 16",     "Numar", "", C},
        {"lblTitluGroup",  Lbl,  720,  2016,  9360,   384, "Arial 18 B",   "PROCES VERBAL", "", C},
        {"Label1",         Lbl,  720,  2400,  9360,   384, "Arial 14.5 B", "DE VERIFICARE AMPLASAMENT CONFORM C.U.", "", C},
        {"Label2",         Lbl,  480,  3888, 10224,   336, "",             ""},
        {"Field1",         Txt, 1776,  3888,  2064,   288, "",             "", "dd.mm.yyyy"},
        {"Label3",         Lbl,  144,  4272, 10560,   336, "",             ""},
        {"Field3",         Txt, 1344,  4272,  1488,   288, "",             ""},
        {"Field2",         Txt, 3792,  4272,  2016,   288, "",             "", "dd.mm.yyyy"},
        {"Label4",         Lbl,  480,  4800, 10224,   336, "",             ""},
        {"Field4",         Txt,  144,  5136, 10560,   288, "",             ""},
        {"Label5",         Lbl,  144,  5472, 10560,   336, "",             "mentionata in C.U. de mai sus si au constatat urmatoarele:"},
        {"Label6",         Lbl,  528, 10080, 10176,   336, "",             "2. La verificarile din teren a mai participat si:"},
        {"Field5",         Txt,  144, 10416, 10560,   336, "",             ""},
        {"Field6",         Txt,  144, 10704, 10560,   336, "",             ""},
        {"Label10",        Lbl,  240, 13200, 10176,   336, "",             ""},
        {"Label11",        Lbl,  270, 13590,  2340,   450, "Arial 10",     "Predat S.E.", "", C},
        {"Label12",        Lbl, 2610, 13590,  1440,   450, "Arial 10",     "Data", "", C},
        {"Label16",        Lbl, 4050, 13590,  2070,   450, "Arial 10",     "Sectia Exploatare", "", C},
        {"Label17",        Lbl, 6120, 13590,  1440,   450, "Arial 10",     "Data", "", C},
        {"Field7",         Txt,  270, 14040,  2340,   360, "Arial 10",     "", "dd.mm.yyyy", C},
        {"Field8",         Txt, 2610, 14040,  1440,   360, "Arial 10",     "", "dd.mm.yyyy", C},
        {"Field11",        Txt, 4050, 14040,  2070,   360, "Arial 10",     "", "dd.mm.yyyy", C},
        {"Field12",        Txt, 6120, 14040,  1440,   360, "",             "", "dd.mm.yyyy", C},
    });
    if (gas) {
        addControls(pageHeader(), {
            {"Label7",  Lbl,  528,  7680, 10176, 336, "", "Se da aviz de principiu favorabil pentru alimentarea cu gaze naturale numai a masinii de"},
            {"Label8",  Lbl,  528,  8016, 10176, 336, "", "gatit in conformitate cu HCL 459/29.10.2009, potrivit Legii 325/2006 si Ordinul 91/20.03.2007,"},
            {"Label9",  Lbl,  528,  8352, 10176, 336, "", "articolul 249."},
            {"Label15", Lbl, 7968, 14448,  2592, 240, "Arial 8.5", "FF-PVCU-01-1-0", "", R},
        });
    } else {
        Control& image = control(QStringLiteral("Image1"));
        image.top = 0;
        image.height = 810;
    }
    // The fields print in the gaps the runs of blanks leave.
    control(QStringLiteral("Label2")).text =
        QStringLiteral("Incheiat azi") + Blanks(33) + QStringLiteral("cu ocazia verificarii amplasamentului conform C.U.");
    control(QStringLiteral("Label3")).text = QStringLiteral("cu numarul") + Blanks(23) + QStringLiteral("din data") +
                                             Blanks(32) + QStringLiteral("eliberat de Primaria Municipiului Dravena.");
    control(QStringLiteral("Image1")).picture = Letterhead();
    const QString firm = Supplier().name;
    control(QStringLiteral("Label4")).text =
        QStringLiteral("1. Reprezentantii ") + firm + QStringLiteral("  s-au deplasat la adresa");
    control(QStringLiteral("Label10")).text = QStringLiteral("Reprezentanti ") + firm;
    control(QStringLiteral("lblNumar")).border = {AllSides, 0.5, Qt::black};
    control(QStringLiteral("lblNumar")).middle = true;
    for (const char* cell : {"Label11", "Label12", "Label16", "Label17", "Field7", "Field8", "Field11", "Field12"}) {
        Control& c = control(QString::fromLatin1(cell));
        c.border = {AllSides, 0.5, Qt::black};
        c.middle = true;
    }
    for (const char* line : {"Field5", "Field6"})
        control(QString::fromLatin1(line)).border = {BottomSide, 0.5, Qt::black};

    detail().height = 0;
    pageFooter().height = 225;
    addControls(pageFooter(), {
        {"lblName",   Lbl,    0, 0, 1134, 170, "Arial 7", ""},
        {"lblNotice", Lbl, 7470, 0, 3150, 180, "Arial 6", "", "", R},
    });

    // One row, the register's current one.
    onReportStart = [this] { m_fetched = false; };
    onFetchData = [this](bool& eof) {
        eof = m_fetched;
        m_fetched = true;
    };
    pageHeader().onFormat = [this](Section&) { fillFromRegister(); };
    pageFooter().onBeforePrint = [this](Section&) {
        control(QStringLiteral("lblNotice")).text = RightsNotice();
        control(QStringLiteral("lblName")).text = ProgramNameVersion();
    };
}

void SiteCheckRecord::fillFromRegister()
{
    Variant nr, received, number, day, address, handed, head;
    const frmCU* r = ui::ExistingForm<frmCU>();
    if (r && r->HasCertificate()) {
        db::Recordset rs = r->DataControl->Recordset();
        auto field = [&](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
        nr = field("Nr");
        received = field("DataPrimire");
        number = field("NumarCU");
        day = field("dataCU");
        address = field("adresa");
        handed = field("DataPredareSE");
        head = field("SefSector");
    }
    const QString receivedText =
        received.isNull() || received.isEmpty() ? QString() : FormatText(received, QStringLiteral("dd.mm.yyyy"));
    control(QStringLiteral("lblNumar")).text =
        (nr.isNull() || nr.isEmpty() ? QString() : CStr(nr)) + u'/' + receivedText;
    control(QStringLiteral("Field1")).value = received;
    control(QStringLiteral("Field3")).value = number;
    control(QStringLiteral("Field2")).value = day;
    control(QStringLiteral("Field4")).value = address;
    control(QStringLiteral("Field8")).value = handed;
    control(QStringLiteral("Field7")).value = head;
}

rapPVCU::rapPVCU() : SiteCheckRecord(true) {}

rapPVCUGol::rapPVCUGol() : SiteCheckRecord(false) {}

rapPVCU& RapPVCU()
{
    static QPointer<rapPVCU> instance;
    if (!instance) instance = new rapPVCU();
    return *instance;
}

rapPVCUGol& RapPVCUGol()
{
    static QPointer<rapPVCUGol> instance;
    if (!instance) instance = new rapPVCUGol();
    return *instance;
}

} // namespace kalvor::technical
