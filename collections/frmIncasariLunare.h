// "Incasari zilnice in luna pentru asociatii": the associations' receipts
// day by day (one row per association, one column per day with receipts and
// the period's total) as one crosstab over the receipts links, with a TOTAL
// row, a live search by name and the three printed centralisers.
#pragma once

#include "platform/ui/kalvorform.h"

#include "collections/rapIncasariLunare.h"

#include <QPointer>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class DropDate;
class FindBox;
} // namespace kalvor::ui

namespace kalvor::collections
{

// A typed list of association codes as the SQL's IN list ("12,15,20"):
// whole numbers separated by commas and blanks; nothing for an empty or
// malformed list.
std::optional<QString> CodeList(const QString& text);

class frmIncasariLunare : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIncasariLunare();
    ~frmIncasariLunare() override;

    QRadioButton* optTipFactura[2];
    QRadioButton* optPerioada[2];
    ui::ComboBox* cmbLuna;
    QComboBox* cmbAnul;
    ui::DropDate* cmbStart;
    ui::DropDate* cmbStop;
    QRadioButton* optTip[4];
    QLineEdit* txtCod;
    QToolButton* cmdCod;
    QPushButton* cmdRaport[3];
    QLabel* lblFind;
    QLineEdit* txtFind;
    QLabel* lblTip;
    QLabel* lblInfo;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;

    void ExecutaSQL();
    void UpdateTotals();
    // Opens centraliser 0 ("01 - 16"), 1 ("16 - 31") or 2 ("1 - 31").
    void OpenReport(int index);

    // The report last opened (nothing before).
    DayCentraliser* Report() const { return m_report; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    void activated();
    void choosePeriodKind(int kind);
    void chooseSelection(int index);
    void layoutGrid();

    int m_month = 1;
    int m_year = 2002;
    int m_selection = 0;
    int m_receiptKind = 0;
    int m_periodKind = 0;
    QString m_periodFilter;
    // The choices of the run that filled the grid, for the titles.
    std::optional<CentraliserRun> m_run;
    ui::FindBox* m_find = nullptr;
    QPointer<DayCentraliser> m_report;
};

} // namespace kalvor::collections
