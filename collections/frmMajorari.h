// "Majorari Asociatii si Privati": the penalty invoices and the penalty
// receipts of one customer of any class, each grid searched with its own
// code box; both grids share one place and the one loaded last is in front.
// A double-click on a receipt lists the invoices it paid.
#pragma once

#include "platform/ui/kalvorform.h"

#include "platform/report/report.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

class CustomerSelection;

class frmMajorari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmMajorari();
    ~frmMajorari() override;

    CustomerSelection* Selection; // optTip, txtCod, cmdCautAbonat (F11)
    QToolButton* cmdCod;
    ui::ToolBar* ctToolBar1;
    QLineEdit* txtNumar;
    QToolButton* cmdChitanta;
    QToolButton* cmdCaut; // F12
    ui::ToolBar* ctToolBar2;
    QRadioButton* optPerioada[2];
    QComboBox* cmbAnul;
    QLabel* lblNume;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;
    ui::DataControl* DataChitanta;
    ui::DataGrid* msGridChitante;
    ui::DataControl* DataChitanteDetaliu;
    ui::DataGrid* GridCH;
    QLabel* lblHint;

    void SearchInvoices();
    void SearchReceipts();
    void ShowInvoicesPaid();
    void UpdateTotals();
    void UpdateTotalsChitante();
    void UpdateTotalsChitanteDetaliu();
    void PrintInvoices();
    void PrintReceipts();
    void ExportInvoices();
    void ExportReceipts();

    // The grid now in front: msGrid or msGridChitante.
    ui::DataGrid* FrontGrid() const { return m_front; }
    // The report last shown by a print tool (nothing before).
    report::Report* Report() const { return m_report; }
    // The table the invoices-paid look-up reads.
    QString ReceiptsTable() const { return m_receiptsTable; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    void activated();
    void choosePeriod(int option);
    void layoutInvoices();
    void layoutReceipts();
    void restoreReceipts();
    void print(ui::DataControl* dc, bool receipts);

    int m_period = 0;
    int m_year = 0;
    QString m_invoicesTable;
    QString m_receiptsTable;
    // The customer of each grid's last search: its report's header line.
    QString m_invoicesCustomer;
    QString m_receiptsCustomer;
    ui::DataGrid* m_front = nullptr;
    QPointer<report::Report> m_report;
};

} // namespace kalvor::collections
