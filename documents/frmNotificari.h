// "Notificari abonati": the supply-termination notices sent to customers in
// debt. A customer type and a customer are chosen on the left; the
// customer's notices show on the right (added, changed and deleted through
// the entry dialog with right M13). Below them the notices of one date are
// printed as a list, printed with what was collected since, or exported.
#pragma once

#include "platform/sys/variant.h"
#include "platform/ui/kalvorform.h"

#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::documents
{

class CustomerChoice;

class frmNotificari : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnFisa = 5 };

    frmNotificari();

    CustomerChoice* Abonati;
    QLabel* lblTitlu;
    ui::ToolBar* ctToolBar2;
    ui::DataGrid* msDataGrid;
    // The current customer's notices, an updatable dynaset: the entry dialog
    // writes through it.
    ui::DataControl* DataNotificari;
    ui::DataControl* DataDate;
    // The rows of the prints and the export.
    ui::DataControl* DataRaport;
    ui::ComboBox* cmbDataNotificare;
    std::array<QRadioButton*, 7> optOrdonare{};
    QPushButton* cmdListare;
    QPushButton* cmdSold;
    QPushButton* cmdExport;

    // The chosen sort option and notice date (Null before one is chosen).
    int Ordonare = 0;
    Variant DataNotificare;

    bool verificaLOG() const;
    void ActiveazaButoane();
    void ToolbarClick(int button);
    // The prints and the export of the chosen date.
    void ListeazaNotificari();
    void ListeazaSold();
    void ExportaNotificari();

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void customerMoved();
    void layOutNotices();
    void loadDates();
    void modify();
    void remove();
    bool runPrint(const QString& sql, const QString& procedure);
    // Opens the entry dialog with what this register hands over: the mode,
    // the customer its notices list shows and that customer's type.
    void openEntryDialog(int mode);

    // The customer whose notices the list shows.
    double m_code = 0;
};

} // namespace kalvor::documents
