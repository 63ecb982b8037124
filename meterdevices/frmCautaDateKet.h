// "Cautare avansata informatii contorizare": the search of the device
// history (OperatiiKET) by one of its serial, bulletin, approval, remark or
// date columns, with the block of each operation's connection, a detail
// pane of the operation chosen, and the buttons of the device sheets, which
// follow the column last searched. The window only reads.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class DropDate;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::meterdevices
{

// The statement of a search: a prefix of typed text (written as literal
// text) or a day number for the date columns (index 8 to 10).
QString DeviceSearchSql(int column, const QString& typed, int dayNumber);

class frmCautaDateKet : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum : int { btnKET = 1, btnDEM = 2, btnBVKET = 3, btnBVDEM = 4 };
    static constexpr int kPaneValues = 23;

    frmCautaDateKet();

    QLineEdit* txtCautare;
    std::array<ui::ComboBox*, 1> cmbDate{};
    ui::DropDate* cmbCautaData;
    QPushButton* cmdCautare;
    ui::DataGrid* msGrid;
    QLabel* lblInfoKET;
    std::array<QLabel*, kPaneValues> lblDate{};
    ui::ToolBar* ctToolBar1;
    ui::DataControl* DataControl;
    ui::DataControl* DataContori;
    ui::DataControl* DataRaport;

    void Cauta();
    // The sheet of a toolbar button for the result's current row.
    void PrintSheet(int button);
    // The detail pane of the grid's current row (after a search).
    void AfiseazaDetalii();
    bool Searched() const { return m_searched; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void columnChosen(int index);
    void formatGrid();

    bool m_searched = false;
    int m_column = 0; // the column of the last search
};

} // namespace kalvor::meterdevices
