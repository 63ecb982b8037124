// "Contracte abonati": the customers' supply contracts. A customer type and a
// customer of it are chosen on the left; the customer's contracts show on
// the right, with the thumbnails of the customer's scanned documents below
// them. Contracts are added, changed and deleted through the entry dialog
// (right M13); everybody who opens the window can browse, view and export.
#pragma once

#include "platform/ui/kalvorform.h"

class QAction;
class QLabel;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::view
{
class ThumbnailStrip;
}

namespace kalvor::documents
{

class CustomerChoice;

class frmContracte : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnImprima = 5, btnExport = 6, btnScanate = 7 };

    frmContracte();

    CustomerChoice* Abonati;
    QLabel* lblTitlu;
    ui::DataGrid* msDataGrid;
    // The current customer's contracts, an updatable dynaset: the entry dialog
    // writes through it.
    ui::DataControl* DataContracte;
    // The printed contract list's rows.
    ui::DataControl* DataRaport;
    ui::ToolBar* ctToolBar2;
    view::ThumbnailStrip* ImageKitThumb1;
    // Scans pages into the current customer's archive: on the arrow beside
    // "Scanate" and on the strip's menu. Enabled as "Scanate" is, since it
    // adds to the archive: with the right M13 and a contract.
    QAction* actScanare;

    // The archive folder of the current customer.
    QString CaleArhiva;

    // The toolbar's states from the right M13 and the customer's contracts.
    void ActiveazaButoane();
    // Lists the customer's archive folder in the thumbnail strip.
    void IncarcaDocumente(const QString& cod);
    // The user's right M13.
    bool verificaLOG() const;

    void ToolbarClick(int button);
    // Prints the contract list of the chosen type.
    void ImprimaContracte();

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void typeChosen();
    void customerMoved();
    void layOutContracts();
    void modify();
    void remove();
    void openViewer();
    void openScanning();
    void reloadDocuments();
    void thumbnailChosen(const QString& folder, const QString& fileName, int number);
    // Opens a form of the module with what this register hands over: the
    // mode (0 leaves it), the customer its contracts list shows and that
    // customer's type.
    void handOver(int mode, const QString& form);

    // The customer whose contracts the list shows.
    double m_code = 0;
};

} // namespace kalvor::documents
