// "Localizare 2": the map window. It shows the map page of the program
// folder's "Resurse", which draws the points the opener has just written
// into "dataPoint.js" beside it; the window is given nothing else.
#pragma once

#include "platform/ui/kalvorform.h"

namespace kalvor::web
{
class WebView;
}

namespace kalvor::masterdata
{

class frmGPSWebKit : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmGPSWebKit();

    web::WebView* SBrowser1;

protected:
    void Form_Load() override;
};

} // namespace kalvor::masterdata
