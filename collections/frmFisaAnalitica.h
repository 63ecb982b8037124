// "Fisa Analitica": the analytic account sheet of one customer over a
// period, of heat energy or of penalties: the opening balance, then every
// debit and credit of the period with month, year and grand subtotals and
// the final balance. The rows come from the second server's procedures
// ("Foloseste LinkedServer") or from three saved queries of the local
// database over the billing links.
#pragma once

#include "platform/ui/kalvorform.h"

#include "platform/report/report.h"

#include <QColor>
#include <QPointer>

class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

class CustomerSelection;

inline const QColor kFisaMonthBack{255, 162, 159};
inline const QColor kFisaYearBack{247, 92, 70};
inline const QColor kFisaTotalBack{128, 0, 0};

// The first day a sheet may start on (30.04.2021), as a day number.
int FisaFirstDay();

// The three saved queries' texts: the customer's movements of a class
// (0 associations, 1 private customers, 2 tenants) and kind (0 energy,
// 1 penalties), the opening balance at the start day, and the sheet.
QString FancumSql(int clasa, int kind, double code);
QString SoldInitSql(int startDay);
QString FisaAnalSql(int startDay, int stopDay);
// The pass-through call of the server path; the stop is the last day shown.
QString FisaServerSql(int clasa, int kind, double code, int startDay, int stopDay);

class frmFisaAnalitica : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmFisaAnalitica();
    ~frmFisaAnalitica() override;

    CustomerSelection* Selection; // optTip, txtCod, cmdCaut (F12)
    QRadioButton* optTipFisa[2];
    QCheckBox* chkServer;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QToolButton* cmdCod;
    ui::ToolBar* ctToolBar1;
    QLabel* lblInfo;
    QLabel* lblSold;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;

    void cmdCod_Click();
    // Answer whether the rows were loaded.
    bool IncarcaFisaLocala(double code);
    bool IncarcaFisaServer(double code);
    void UpdateTotalsFisa();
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
    void layoutGrid();

    QPointer<report::Report> m_report;
};

} // namespace kalvor::collections
