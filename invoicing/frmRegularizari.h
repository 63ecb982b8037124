// "Regularizari facturi": the regularisations registered for one customer
// (an owners' association or a private customer) in one month or over the
// whole period, with their TOTAL row; the rows shown are exported, and
// "Centralizator" prints the month's summary of every customer of the class.
// The window only reads.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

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
} // namespace kalvor::ui

namespace kalvor::invoicing
{

class frmRegularizari : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmRegularizari();

    // Index 0 "Toata perioada", 1 "Numai luna".
    std::array<QRadioButton*, 2> optPerioada;
    // Index 0 "Asociatii", 1 "Agenti".
    std::array<QRadioButton*, 2> optTip;
    QComboBox* cmbAnul;
    ui::ComboBox* cmbLuna;
    QLineEdit* txtCod;
    QToolButton* cmdCod;
    QToolButton* cmdCaut;
    QLabel* lblNume;
    ui::DataGrid* msGrid;
    QPushButton* cmbRapCent;
    QPushButton* cmdExport;
    ui::DataControl* DataControl;
    ui::DataControl* DataChitanta;

    void UpdateTotals();
    void cmdCod_Click();
    void cmdCaut_Click();
    void cmdExport_Click();
    void cmbRapCent_Click();
    void optPerioada_Click(int index);
    void optTip_Click(int index);
    // What an activation does: the previous month the first time, then the
    // month and year chosen.
    void Form_Activate() override;

    QString MonthText() const { return m_month; }
    QString YearText() const { return m_year; }
    // The regularisation and customer tables of the class chosen.
    QString RegTable() const { return m_regTable; }
    QString NomTable() const { return m_nomTable; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void formatGrid();
    bool openSource(ui::DataControl* control, const QString& sql, const QString& procedure);

    QString m_month, m_year;
    int m_perioada = 1;
    int m_tip = 0;
    QString m_regTable, m_nomTable;
};

} // namespace kalvor::invoicing
