// The seven staff lists the staff reports dialog prints: hired in a year,
// left in a year, hired up to or from a year, addresses by work team, the
// leave-planning sheet by work team, birthdays and name days, leave started
// in a month. Each takes the dialog's rows and ReportTitle; none queries.
#pragma once

#include "platform/report/report.h"

#include <memory>

namespace kalvor::personnel
{

enum class StaffList {
    MiscarePersonalIntrari, // option 0
    MiscarePersonalIesiri,  // 1
    PersonalAdresa,         // 2
    ProgramareConcediu,     // 3
    PersonalIntrari,        // 4 and 5
    ZileNastere,            // 6 and 9
    ListaConcedii,          // 10
};

// The list's shared instance, made on first use.
report::Report& StaffListReport(StaffList list);
// A new instance of the list, owned by the caller.
std::unique_ptr<report::Report> MakeStaffList(StaffList list);

} // namespace kalvor::personnel
