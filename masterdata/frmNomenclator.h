// "Nomenclatoare": the browser of the master data. One list at a time
// (associations, private customers, plants, tenants, blocks, prices) read
// from the main server, filtered there and searched here; it exports the
// list, deletes tenants and prices, and opens the editors, the detail
// windows and the map. The editors and detail windows read its current row
// through DataControl, give the focus back to txtFind and ask verificaLOG.
#pragma once

#include "app/ribbonCommands.h"
#include "platform/ui/kalvorform.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor
{
class cMsgBox;
}

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

// The kinds of list (TipNomenclator).
enum TipNomenclatorValues : std::int16_t {
    nomAsociatii = 0,
    nomPrivati = 1,
    nomPTCT = 2,
    nomLocatari = 3,
    nomBlocuri = 4,
    nomPreturi = 5,
};

// The windows the browser opens that other parts of the module build; each
// registers itself here, and an empty slot keeps its buttons disabled.
enum class NomenclatorWindow { TenantEditor, PriceEditor, Association, Plant };
FormFactory SetNomenclatorForm(NomenclatorWindow window, FormFactory form);

// Positions of ctToolBar2's buttons.
enum : int { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnInfo = 5, btnLocalizare = 6 };
inline constexpr int btnExport = 7; // ctToolBar1

class frmNomenclator : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmNomenclator();

    // Whether the user logged in may change the master data (right M11).
    bool verificaLOG() const;

    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;
    QLineEdit* txtFind;
    QLabel* lblFind;
    QRadioButton* Option2[2];
    QToolButton* cmdCaut;
    ui::ToolBar* ctToolBar1;
    ui::ToolBar* ctToolBar2;

    std::int16_t TipNomenclator = nomAsociatii;
    QString CampCautare = QStringLiteral("Denumire");
    std::int16_t ColoanaCautare = 0;

    // Reads the kind's list with the filter (empty: every row); a list that
    // cannot be read is reported, the one on screen stays, and false comes back.
    bool IncarcaNomenclator(const QString& filter);

protected:
    void Form_Load() override;
    void Form_Unload() override;
    void Form_Activate() override;

private:
    void listLoaded();
    void markRows();
    void setActionButtons();
    void kindClicked(int button);
    void actionClicked(int button);
    void exportList();
    void openEditor(std::int16_t mode);
    void deleteRow();
    bool deleteFromTable();
    void openInfo();
    void showMap();
    void doubleClicked();
    int ask(const QString& text, const QString& title, int style);

    ui::FindBox* m_find;
    QLabel* imgIco;
    cMsgBox* MsgBoxEx1;
    QString m_filter; // of the list on screen, for reading it again
};

} // namespace kalvor::masterdata
