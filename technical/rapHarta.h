// The map prints. rapHartaRetea prints the map the network map window has
// just captured into "hartaAvarie.jpg", with its contrast raised, under the
// PT/CT's name (ReportTitle); rapHarta prints the picture on the clipboard.
// Neither has rows of its own.
#pragma once

#include "platform/report/report.h"

#include <QString>

namespace kalvor::technical
{

// "hartaAvarie.jpg" in the program folder.
QString MapPicturePath();

class rapHartaRetea : public report::Report
{
    Q_OBJECT
public:
    rapHartaRetea();
};

class rapHarta : public report::Report
{
    Q_OBJECT
public:
    rapHarta();
};

// The single instances, made on first use.
rapHartaRetea& RapHartaRetea();
rapHarta& RapHarta();

} // namespace kalvor::technical
