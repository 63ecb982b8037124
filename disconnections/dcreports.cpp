#include "disconnections/dcreports.h"

#include "app/modGlobals.h"
#include "app/modReport.h"
#include "disconnections/frmDateMicro.h"
#include "export/exportservice.h"
#include "platform/report/shorthand.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"

namespace kalvor::disconnections
{

using namespace report;
using namespace report::shorthand;

void BeginDisconnectionReport(Report& r, const char* name, const char* caption, bool exportTool)
{
    r.setObjectName(QString::fromLatin1(name));
    r.setCaption(QString::fromLatin1(caption));
    QFont base(QStringLiteral("Arial"));
    base.setPointSize(8);
    r.setDefaultFont(base);
    r.pageFooter().height = 300;
    r.addControls(r.pageFooter(), {
        {"lblName",   Lbl,    0, 40, 4000, 220, "Arial 8", ""},
        {"lblNotice", Lbl, 4200, 40, 6500, 220, "Arial 7", "", "", R},
    });
    r.control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
    r.control(QStringLiteral("lblNotice")).text = RightsNotice();
    QObject::connect(&r, &Report::toolbarClick, &r, [&r, exportTool](int tool) {
        if (tool == ToolPDF) {
            if (ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
        } else if (tool == ToolExport && exportTool) {
            // What the dossier window's report source holds now.
            frmDateMicro* w = ui::ExistingForm<frmDateMicro>();
            if (w && w->DataRaport->Recordset()) ExportRecordset(w->DataRaport->Recordset());
        }
    });
}

QString FieldText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

QString PrintDay()
{
    return CStr(Format(Variant(Date()), QStringLiteral("dd.mm.yyyy")));
}

QString InfoMicroSql()
{
    return QStringLiteral("SELECT ") + QStringLiteral("Left(NomPTCT.DENUMIRE, 1) As PTCT, ") +
           QStringLiteral("Count(Microcentrale.COD) As Debransari, ") + QStringLiteral("Sum(Microcentrale.MP) As mpe, ") +
           QStringLiteral("Sum(Microcentrale.PERS) As persoane, ") + QStringLiteral("NomPTCT.CARTIER ") +
           QStringLiteral("FROM Microcentrale Left Join ") +
           QStringLiteral("NomPTCT On NomPTCT.COD = Microcentrale.[COD_PT] ") +
           QStringLiteral("GROUP BY Left(NomPTCT.DENUMIRE, 1), ") + QStringLiteral("NomPTCT.CARTIER;");
}

QString SectorMicroSql()
{
    return QStringLiteral("SELECT ") + QStringLiteral("Count(Microcentrale.COD) As Debransari, ") +
           QStringLiteral("Sum(Microcentrale.MP) As mpe, ") + QStringLiteral("Sum(Microcentrale.PERS) As persoane, ") +
           QStringLiteral("Microcentrale.COD, ") + QStringLiteral("NomAsoc.DENUMIRE ") + QStringLiteral("FROM ") +
           QStringLiteral("Microcentrale Left Join ") + QStringLiteral("NomAsoc On NomAsoc.COD = Microcentrale.COD ") +
           QStringLiteral("Group By ") + QStringLiteral("Microcentrale.COD, ") + QStringLiteral("NomAsoc.DENUMIRE ") +
           QStringLiteral("ORDER BY Microcentrale.COD");
}

QString MicrocentraleSql(std::int32_t associationCode)
{
    return QStringLiteral("SELECT Microcentrale.*,Nomasoc.Tip, Nomasoc.Denumire ") +
           QStringLiteral("FROM Microcentrale,Nomasoc ") + QStringLiteral("WHERE Microcentrale.Cod=Nomasoc.Cod ") +
           QStringLiteral("AND Microcentrale.Cod=") + QString::number(associationCode) + u' ' +
           QStringLiteral("ORDER BY Microcentrale.Bloc,Microcentrale.Scara,val(Microcentrale.Apart),Microcentrale.Apart;");
}

QString MicroLunarSql(int month, int year)
{
    // The association's kind for its heading, and block, staircase and flat
    // after sector, plant and association so that a block's rows arrive together.
    return QStringLiteral("SELECT Microcentrale.*,Nomasoc.Denumire,nomptct.cod AS CODPT, nomptct.denumire AS DENPT, "
                          "Nomasoc.Sector, Nomasoc.Tip ") +
           QStringLiteral("FROM Microcentrale,Nomasoc,nomptct ") +
           QStringLiteral("WHERE Microcentrale.Cod = Nomasoc.Cod AND Nomasoc.pt1 = nomptct.Cod AND ") +
           QStringLiteral("MONTH(Microcentrale.datascazut) = ") + QString::number(month) + QStringLiteral(" AND ") +
           QStringLiteral("YEAR(Microcentrale.datascazut) = ") + QString::number(year) + u' ' +
           QStringLiteral("ORDER BY Nomasoc.Sector, nomptct.cod, Nomasoc.Cod, Microcentrale.Bloc, Microcentrale.Scara, "
                          "val(Microcentrale.Apart), Microcentrale.Apart;");
}

} // namespace kalvor::disconnections
