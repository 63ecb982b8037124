// "Incasari saptamanale": the owners' associations grouped by the substation
// or boiler plant they belong to, in two views: the month's collections
// week by week (balance, the invoice of the month before, the month's
// receipts), built from five saved queries rebuilt at each run; and the
// current balances of energy and penalties. Printed through the weekly and
// balance reports, exported through the export dialog.
#pragma once

#include "platform/ui/combobox.h"
#include "platform/ui/kalvorform.h"

#include "collections/savedqueries.h"
#include "platform/report/report.h"
#include "platform/sys/variant.h"

#include <QDate>
#include <QPointer>

class QComboBox;
class QRadioButton;
class QPushButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

// The week of the year of a day: weeks run Monday to Sunday, week 1 holds
// 1 January (so a year has up to 54).
int WeekOfYearFromMonday(const QDate& day);

// One week of a month: its number in the year and its days within the month.
struct MonthWeek {
    int week = 0;
    QDate start, end;
};
// The weeks a month spans, first to last (four to six).
std::vector<MonthWeek> MonthWeeks(int month, int year);

// The LIKE pattern of the assignment filter: 0 "PT+CT", 1 "PT", 2 "CT".
QString AssignmentPattern(int filter);

// The five saved queries of the weekly view of a month, in building order.
std::vector<SavedQuery> WeeklyQueries(int month, int year);
QString WeeklyGridSql(int filter);
QString BalancesSql(int filter);

// "Plati prin BANCA pana la: 14.11.2026 (inclusiv)"; a Null date leaves the
// prefix followed by " (inclusiv)".
QString PaymentsText(const QString& prefix, const Variant& date);

class frmIncasariSaptamanale : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIncasariSaptamanale();
    ~frmIncasariSaptamanale() override;

    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    QComboBox* cmbTipCent;
    QRadioButton* optTip[2];
    QPushButton* cmdCod;
    ui::ToolBar* ctToolBar1;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;

    void cmdCod_Click();
    // Answer whether the grid got the view's rows.
    bool BuildWeeklyQueries();
    bool RunSubstationBalances();
    void Print();
    void Export();

    // The report last shown by "&Imprima" (nothing before).
    report::Report* Report() const { return m_report; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    void activated();
    void chooseView(int view);
    bool showRows(const QString& sql, const QString& procedure);
    void layoutGrid();

    int m_month = 1;
    int m_year = 2002;
    int m_filter = 0;
    int m_view = 0;
    // The view and month of the rows in the grid (-1 before any run).
    int m_runView = -1;
    int m_runMonth = 1;
    int m_runYear = 2002;
    QPointer<report::Report> m_report;
};

} // namespace kalvor::collections
