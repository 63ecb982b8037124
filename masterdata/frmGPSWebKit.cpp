/*
 * Fills the window with a web view and, on loading, opens Resurse/map.html from the program folder
 * in it. The view's language is set before it navigates, so the setting is in place when the page
 * starts loading.
 */
#include "masterdata/frmGPSWebKit.h"

#include "platform/sys/programfolder.h"
#include "platform/web/webview.h"

#include <QVBoxLayout>

namespace kalvor::masterdata
{

frmGPSWebKit::frmGPSWebKit() : KalvorForm(14895, 9630)
{
    setObjectName(QStringLiteral("frmGPSWebKit"));
    setWindowTitle(QStringLiteral("Localizare 2"));
    SBrowser1 = new web::WebView(this);
    SBrowser1->setObjectName(QStringLiteral("SBrowser1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SBrowser1);
}

void frmGPSWebKit::Form_Load()
{
    ui::WaitCursor wait;
    SBrowser1->SetLanguage(QStringLiteral("en-US"));
    SBrowser1->Navigate(sys::ProgramFolder() + QStringLiteral("/Resurse/map.html"));
}

} // namespace kalvor::masterdata
