// "Evidenta bransamente si operatiuni contorizare": the register of the
// metered connections (NomBRANS) and of the device operations on the current
// one (OperBRANS), filtered by PT/CT. Its two data controls are updatable:
// the connection editor and the device-operation editor write through them.
// The register also holds the right to edit both (M9) and the checks every
// connection write passes.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::meterdevices
{

class frmKet : public ui::KalvorForm
{
    Q_OBJECT
public:
    // Button positions of both toolbars.
    enum : int { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnImprima = 4 };

    frmKet();

    ui::DataControl* DataControl; // the connections
    ui::DataControl* Data;        // the current connection's operations
    ui::DataGrid* grid;
    ui::DataGrid* msDataGrid;
    std::array<ui::ComboBox*, 1> cmbDate{};
    QLineEdit* txtFind;
    QLabel* lblTitlu;
    std::array<QLabel*, 6> lblBrans{};
    QCheckBox* chkValabil;
    ui::ToolBar* ctToolBar1;
    ui::ToolBar* ctToolBar2;

    void ActiveazaButoane();
    bool relX(const QString& strNumeRel, const QString& strTabela1, const QString& strTabela2,
              const QString& strCamp);
    // The user's right to edit connections and operations: the editors ask
    // it also once the register closed.
    static bool verificaLOG();
    // The checks of a connection about to be added or updated, from the
    // editor's PT/CT code, name and type; false (its box shown) refuses it.
    static bool ValidateConnection(const QString& ptct, const QString& name, const QString& type);

    // The register when it is open, and its find box given the focus (the
    // editors' last step).
    static frmKet* Open();
    static void FocusFind();

    // The Cod of the current connection, 0 without one.
    std::int32_t CurrentCode() const { return m_code; }

    void Toolbar1Click(int button);
    void Toolbar2Click(int button);

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void IncarcaListaPTCT();
    void filterChosen(int index);
    void connectionChanged();
    void AfiseazaBransament();
    void layoutConnections();
    void layoutOperations();
    void deleteConnection();
    void deleteOperation();
    bool hasConnections() const;
    bool hasOperations() const;

    ui::FindBox* m_find;
    std::int32_t m_code = 0;
    bool m_loading = false;
};

} // namespace kalvor::meterdevices
