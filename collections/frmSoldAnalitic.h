// "Solduri abonati": what the customers still owe, read from the billing
// system's debt files through the links. One customer's invoices by year,
// every customer's invoices of a class (or of a typed list of codes) by
// customer, or one balance line per customer; the date the billing system
// last wrote the debt file is shown as the balance date.
#pragma once

#include "app/modFiles.h"

#include "platform/ui/kalvorform.h"

#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kalvor::report
{
class Report;
}

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

class CustomerSelection;

using kalvor::BalanceFolder;

// A typed list of codes ("12, 345,6") as SQL text ("12,345,6"); nothing
// when it is empty or holds anything but whole numbers between commas.
std::optional<QString> ParseCodeList(const QString& text);

class frmSoldAnalitic : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmSoldAnalitic();
    ~frmSoldAnalitic() override;

    CustomerSelection* Selection;
    QToolButton* cmdCod;
    QLabel* lblNume;
    QCheckBox* chkCoduri;
    QLineEdit* txtCoduri;
    QPushButton* cmdAnalitic;
    QRadioButton* optOrdonare[5];
    QCheckBox* chkValabil;
    QCheckBox* chkContract;
    QLineEdit* txtData;
    QPushButton* cmdSintetic;
    QLabel* lblData;
    QLabel* lblSodData;
    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;
    ui::ToolBar* ctToolBar1;

    // The three runs, as the buttons (and Enter in txtCod) start them.
    void RunIndividual();
    void RunAnalitic();
    void RunSintetic();
    void UpdateTotals();
    void UpdateSubtotals();
    void Print();
    void Export();

    // 0 nothing run, 1 individual, 2 synthetic, 3 analytic centraliser.
    int TipSold() const { return m_tipSold; }
    QString Ordonare() const { return m_ordonare; }
    // The report last opened by Print (nothing before).
    report::Report* Report() const { return m_report; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void chooseClass(int clasa);
    void showBalanceDate(const QString& key, const QString& file);
    void layoutGrid();
    bool run(const QString& procedure, const QString& sql);

    int m_tipSold = 0;
    int m_gridClass = 0; // the class of the run shown
    QString m_ordonare;
    QPointer<report::Report> m_report;
};

} // namespace kalvor::collections
