#include "app/modRegisters.h"

#include "app/modReport.h"
#include "platform/report/report.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/messagebox.h"

namespace kalvor {

bool AskDeleteRecord(QWidget* form, const QString& prompt)
{
    return ui::FormMsgBox(form, prompt, vbYesNo | vbDefaultButton2, QStringLiteral("Stergere Inregistare")) == vbYes;
}

void AddRegisterPageFooter(report::Report& r, int width)
{
    using report::ControlKind;
    r.pageFooter().height = 300;
    r.addControls(r.pageFooter(), {
        {"linSubsol",   ControlKind::Line,  0,    20, width,        0,   "",        ""},
        {"lblName",     ControlKind::Label, 0,    60, 3000,         200, "Arial 7", ""},
        {"lblDrepturi", ControlKind::Label, 3000, 60, width - 3000, 200, "Arial 6", "", "", report::Align::Right},
    });
    r.pageFooter().onBeforePrint = [&r](report::Section&) {
        r.control(QStringLiteral("lblName")).text = ProgramNameVersion();
        r.control(QStringLiteral("lblDrepturi")).text = RightsNotice();
    };
    QObject::connect(&r, &report::Report::toolbarClick, &r, [&r](int id) {
        if (id == ToolPDF && ExportReport(r, QStringLiteral("PDF"))) ConfirmReportExport();
    });
}

} // namespace kalvor
