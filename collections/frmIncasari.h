// "Chitante abonati": the receipts of one customer of any class in a month,
// a year or a period, energy and penalty receipts side by side with a TOTAL
// row; a receipt found by its number whatever the customer; the invoices a
// receipt paid. Everything is read through the links of the local database.
#pragma once

#include "platform/ui/kalvorform.h"

#include "collections/rapIncasari.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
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

namespace kalvor::collections
{

class CustomerSelection;

class frmIncasari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIncasari();
    ~frmIncasari() override;

    CustomerSelection* Selection;
    QCheckBox* chkPlati;
    QToolButton* cmdCod;
    ui::ToolBar* ctToolBar1;
    QRadioButton* optPerioada[3];
    ui::ComboBox* cmbLuna;
    QComboBox* cmbAnul;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QRadioButton* optTipFactura[2];
    QLineEdit* txtNumar;
    QToolButton* cmdChitanta;
    QLabel* lblNume;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;
    ui::DataControl* DataChitanta;
    ui::DataGrid* GridCH;
    QLabel* lblHint;

    // The searches and the look-up of the invoices a receipt paid, as the
    // window's buttons and keys run them.
    void SearchByCustomer();
    void SearchByNumber();
    void ShowInvoicesPaid();
    void UpdateTotals();
    void Print();
    void Export();

    // The report last shown by Print (nothing before).
    rapIncasari* Report() const { return m_report; }
    int SearchMode() const { return m_searchMode; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void activated();
    void chooseDateKind(int kind);
    QString dateCondition() const;
    void layoutGrid();
    void rowClicked();
    void restoreGrid();

    int m_month = 1;
    int m_year = 2002;
    int m_dateKind = 0;
    int m_receiptKind = 0;
    int m_searchMode = 0;
    QString m_ncFilter;
    // The class and receipt kind of the search that filled the grid.
    int m_gridClass = 0;
    int m_gridKind = 0;
    QPointer<rapIncasari> m_report;
};

} // namespace kalvor::collections
