// "Verifica conexiune PT-uri automatizate si camere supraveghere": the
// automated substations or the surveillance cameras of the main server, and
// on "&Verifica" an echo to each: a tick and the answer's time, or a cross
// and "-", with the broken links counted under the list. The echoes go out
// through the window's parallel echo engine; the window stays usable
// meanwhile, except for what would disturb the check under way.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QPixmap>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kalvor
{
class ClassPingBase;
}

namespace kalvor::ui
{
class DataControl;
class DataGrid;
} // namespace kalvor::ui

namespace kalvor::technical
{

class frmPing : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmPing();
    ~frmPing() override;

    QRadioButton* optIP[2];
    ui::DataGrid* msDataGrid;
    QLabel* lblInfo;
    QPushButton* btnPingAsync;
    ui::DataControl* DataControl;
    QPixmap imgPing[2]; // the tick and the cross

    // Whether a check is under way.
    bool Checking() const;

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    void Form_Unload() override;

private:
    void loadList(int option);
    void setupGrid();
    void fillGrid();
    void check();
    void showResult(int arrayIndex, bool answered, long ms);

    std::unique_ptr<ClassPingBase> m_clsPingBase;
    int m_failures = 0;
    bool m_closeAfterCheck = false; // closing waits for the check to end
};

} // namespace kalvor::technical
