// The contract list of one customer type ("CONTRACTE ABONATI"):
// rapContracte2 in binder groups, each on a page of its own with the heading
// block; rapContracte the same list ungrouped, headed once.
#pragma once

#include "platform/report/report.h"

namespace kalvor::documents
{

// The page footer of the module's reports ("Kalvor 16.4.1" and the notice)
// and their PDF tool, which writes "Raport.pdf" and names the folder.
void AddFooterAndPdfTool(report::Report& r);

class rapContracte2 : public report::Report
{
    Q_OBJECT
public:
    rapContracte2();
};

class rapContracte : public report::Report
{
    Q_OBJECT
public:
    rapContracte();
};

} // namespace kalvor::documents
