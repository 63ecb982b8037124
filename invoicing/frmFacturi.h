// "Facturi abonati": a customer's heat-energy or penalty invoices of a month,
// a year or a period, alone or with the receipts that settled each; an
// invoice number among all customers of a class; and the receipts of any
// invoice shown. Everything is read through the billing tables linked into
// the local database; amounts of the old currency are shown converted.
#pragma once

#include "invoicing/facturiqueries.h"
#include "platform/ui/kalvorform.h"

#include <QPointer>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::report
{
class Report;
}

namespace kalvor::invoicing
{

class frmFacturi : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmFacturi();
    ~frmFacturi() override;

    std::array<QRadioButton*, 3> optTip;
    std::array<QRadioButton*, 2> optTipFactura;
    std::array<QRadioButton*, 3> optPerioada;
    QLineEdit* txtCod;
    QToolButton* cmdCod;
    QToolButton* cmdCaut;
    QCheckBox* chkPlati;
    QLabel* lblTip;
    QLabel* lblNume;
    QComboBox* cmbAnul;
    ui::ComboBox* cmbLuna;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QLineEdit* txtNumar;
    QToolButton* cmdFactura;
    QLabel* lblHint;
    ui::DataControl* DataControl;
    ui::DataControl* DataChitanta;
    ui::DataGrid* msGrid;
    ui::DataGrid* GridCH;
    ui::ToolBar* ctToolBar1;

    void UpdateTotals();
    void UpdateTotalsAchitari();
    void UpdateTotalsChitante();

    // The searches and the toolbar, as the buttons, keys and double-click run them.
    void cmdCod_Click();
    void cmdCaut_Click();
    void cmdFactura_Click();
    void msGrid_DblClick();
    void ctToolBar1_ButtonClick(int button);

    // Search mode: 0 by customer, 1 by invoice number.
    int SearchMode() const { return m_mode; }
    // Whether the rows shown are invoices with their receipts.
    bool ShowsPayments() const { return m_payments; }
    // The report the last print opened (none before).
    report::Report* LastReport() const { return m_report; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void Form_Activate() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void optTip_Click(int index);
    void optTipFactura_Click(int index);
    void optPerioada_Click(int index);
    void formatInvoices();
    void formatReceipts();
    void hideReceipts();
    // Opens a record source on a data control; a failure goes to the error
    // report and the control is left empty. Answers whether it opened.
    bool openSource(ui::DataControl* control, const QString& sql, const QString& procedure);
    bool hasRows() const;
    void print();
    void exportRows();

    std::int16_t m_month = 0;
    QString m_year;
    int m_tipFactura = FacturaEnergie;
    int m_perioada = PerioadaAn;
    int m_clasa = ClasaAsociatii;
    int m_mode = 0;
    bool m_payments = false;
    InvoiceTables m_tables;
    report::Report* m_report = nullptr;
};

} // namespace kalvor::invoicing
