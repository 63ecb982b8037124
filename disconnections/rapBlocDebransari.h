// "Informatii bloc": the block sheet of one staircase, its statistics and
// SET pie in the header, then its disconnected flats by staircase with the
// persons and areas summed per staircase and for the block. Everything it
// prints beyond the rows comes from the block window's sheet values.
#pragma once

#include "platform/report/report.h"

#include <cstdint>

namespace kalvor::disconnections
{

class rapBlocDebransari : public report::Report
{
    Q_OBJECT
public:
    rapBlocDebransari();

    // Takes the block sheet values, CurrentCode and ReportTitle as they stand
    // now: every layout of this print (the preview's pages, a PDF made
    // later) shows the staircase that was current when it was asked for.
    void TakeSheetValues();

private:
    struct Sheet {
        std::int32_t codPT = 0, nrScari = 0, apInitiale = 0, apDebransate = 0, setInitial = 0, setDebransat = 0;
        double code = 0;
        QString title;
    } m_sheet;
};

rapBlocDebransari& RapBlocDebransari();

} // namespace kalvor::disconnections
