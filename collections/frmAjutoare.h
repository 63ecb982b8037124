// "Ajutoare si Suplimente": the heating aids and supplements of one month,
// read from the main server's procedures: the holders of one association,
// one person by name or personal numeric code, one holder's sheet and the
// monthly centraliser per association, with the two reports and the export
// of the grid's rows. The window writes nothing.
#pragma once

#include "platform/ui/kalvorform.h"
#include "platform/ui/rowload.h"

#include "platform/db/recordset.h"
#include "platform/report/report.h"

#include <QPointer>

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
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

class CustomerSelection;

// The values of a procedure call, written as the server reads them: a text
// quoted with its apostrophes doubled, a number bare. Nothing typed reaches
// the call otherwise.
QString AidCall(const QString& procedure, const std::vector<std::pair<QString, QString>>& arguments);

// The person search's choice: a personal numeric code begins with 1, 2, 5, 6,
// 7 or 8 (after the blanks are trimmed); anything else is a name.
bool IsPersonalCode(const QString& text);

class frmAjutoare : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmAjutoare();
    ~frmAjutoare() override;

    QRadioButton* optTip[2];
    ui::ComboBox* cmbLuna;
    QComboBox* cmbAnul;
    CustomerSelection* Selection; // txtCod, cmdCaut (F12), associations only
    QLineEdit* txtCod;
    QToolButton* cmdCod;
    QToolButton* cmdCaut;
    QLineEdit* txtNume;
    QToolButton* cmdPersoane;
    QLabel* lblNume;
    ui::DataGrid* msGrid;
    ui::ToolBar* ctToolBar1;
    QComboBox* cmbTipCent;
    ui::ToolBar* ctToolBar2;
    ui::DataControl* DataControl;
    ui::DataControl* DataPersoana;

    QString TipAjutor() const { return m_tipAjutor; }
    QString TipPTCT() const { return m_tipPTCT; }
    QString DenLuna() const { return m_denLuna; }

    void SearchAssociation();
    void SearchPerson();
    void ShowHolder();
    void UpdateTotals();
    void PrintAssociationList();
    void PrintCentraliser();
    void Export();

    // The report last shown (nothing before a print).
    report::Report* Report() const { return m_report; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void activated();
    void chooseKind(int index);
    void chooseMonth();
    void chooseYear();
    void chooseCentraliser();
    void rebuildKey();
    // The period rules; false after their box.
    bool seasonAllows();
    bool startAllows();
    void periodRefused(const QString& text);
    // Opens a call on the main server; a failure is a box and no record set.
    db::Recordset openCall(const QString& call);
    void layoutGrid();
    void showReport(report::Report* report, const db::Recordset& rs);

    QString m_tipAjutor = QStringLiteral("c");
    QString m_tipPTCT;
    QString m_denLuna;
    int m_month = 0;
    int m_year = 0;
    QPointer<report::Report> m_report;
    // Holders asked for; only the newest one reaches the sheet.
    ui::RowLoads m_holderLoads;
};

} // namespace kalvor::collections
