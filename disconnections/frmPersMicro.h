// "Persoane debransate": the disconnected flats whose tenant's name begins
// with the typed text, across every association, and the chosen one's
// dossier in a detail panel. The window only reads.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
} // namespace kalvor::ui

namespace kalvor::disconnections
{

// The search's statement: names beginning with the text as typed.
QString PersonSearchSql(const QString& typed);

class frmPersMicro : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmPersMicro();

    QLineEdit* txtFind;
    QPushButton* cmdCautare;
    QPushButton* cmdImprima;
    ui::DataGrid* msGrid;
    ui::DataControl* DataControl;
    ui::DataControl* DataPersoana;
    QLabel* lblPersoana;
    std::array<QLabel*, 14> lblDate{};

    void cmdCautare_Click();

    void Form_Activate() override;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void personMoved();
    void ShowPersonDetails();
    void clearDetails();
    void formatGrid();
    bool moveKey(int key);
};

} // namespace kalvor::disconnections
