// The register's hand-over to the billing system (Export button and
// exportDBF). Its file writing comes with the hand-over's own change; until
// then the button tells the user that nothing was written.
#include "invoicing/frmRegularizariFacturare.h"

#include "app/modGlobals.h"
#include "platform/sys/msgbox.h"

namespace kalvor::invoicing
{

void frmRegularizariFacturare::exportClick()
{
    if (!FindKind(SelectedType)) {
        MsgBox(QStringLiteral("Nu ai selectat ce exporti"), vbCritical, QStringLiteral("Eroare export"));
        return;
    }
    exportDBF(QString());
}

void frmRegularizariFacturare::exportDBF(const QString& numeDBF)
{
    Q_UNUSED(numeDBF);
    MsgBox(QStringLiteral("Exportul in format *.dbf nu este disponibil in aceasta versiune."), vbExclamation,
           QStringLiteral("Eroare export"));
}

} // namespace kalvor::invoicing
