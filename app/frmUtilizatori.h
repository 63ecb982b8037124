// The users register: the rows of `Utilizatori` by name, with add, modify
// and delete. Its data control is the one data source of the user editor,
// which reads and writes the register's current row.
#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/kalvorform.h"

#include <QIcon>

namespace kalvor
{

namespace ui
{
class DataControl;
class DataGrid;
class ToolBar;
} // namespace ui
class cMsgBox;

class frmUtilizatori : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmUtilizatori();

    // Toolbar positions.
    enum { btnAdauga = 1, btnModifica = 2, btnSterge = 3 };

    ui::DataControl* Data1;
    ui::DataGrid* msGrid;
    ui::ToolBar* ctToolBar1;
    cMsgBox* MsgBoxEx1;
    QIcon imgIco;

    // The register's recordset (Nothing while the window has none).
    db::Recordset Recordset() const;

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void ctToolBar1_ButtonClick(int position);
    void msGrid_AfterDataRefresh();
    void msGrid_DblClick();
    void Adauga();
    void Modifica();
    void Sterge();
    // Why the current row may not go, or an empty text.
    QString deletionRefusal() const;
};

} // namespace kalvor
