// The one-page site-check record of the register's current certificate:
// rapPVCU with the favourable advice for a gas cooker and its document code,
// rapPVCUGol with the findings left to be written by hand. Both read the
// register's current row each time their page is laid out.
#pragma once

#include "platform/report/report.h"

namespace kalvor::technical
{

class SiteCheckRecord : public report::Report
{
    Q_OBJECT
protected:
    explicit SiteCheckRecord(bool gas);

private:
    void fillFromRegister();
    bool m_fetched = false;
};

class rapPVCU : public SiteCheckRecord
{
    Q_OBJECT
public:
    rapPVCU();
};

class rapPVCUGol : public SiteCheckRecord
{
    Q_OBJECT
public:
    rapPVCUGol();
};

// The single instances, made on first use.
rapPVCU& RapPVCU();
rapPVCUGol& RapPVCUGol();

} // namespace kalvor::technical
