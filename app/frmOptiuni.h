// The options dialog: 42 values of the options file on five pages chosen
// from a side menu. "&Salvare" writes every value back and closes; any other
// way of closing writes nothing. The dialog checks nothing and applies
// nothing: each value acts when its reader next reads the file.
#pragma once

#include "platform/ui/kalvorform.h"

#include <array>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace kalvor
{

namespace ui
{
class ListControl;
}

class frmOptiuni : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmOptiuni();

    ui::ListControl* ctList1;
    QFrame* ctFrame4;
    QLabel* lblTitlu;
    QStackedWidget* pages;
    std::array<QFrame*, 5> frameOptiuni{};

    // Page 0, "Informatii": ModConectare, Ver, URL.
    std::array<QLineEdit*, 3> txtInfo{};
    // Page 1, "Afisare".
    QCheckBox* chkMaximizare;
    QCheckBox* chkTotEcran;
    QCheckBox* chkBaraTitlu;
    QCheckBox* chkMeniuLateral;
    QCheckBox* chkRibon;
    // Page 2, "Baze de date".
    QLineEdit* txtNomenclator;
    QLineEdit* txtIncasariAsociatii;
    QLineEdit* txtIncasariPrivati;
    QLineEdit* txtMajorariAsociatii;
    QLineEdit* txtFacturiAsociatii;
    QLineEdit* txtFacturiPrivati;
    QLineEdit* txtPierderi;
    QLineEdit* txtCitiri;
    std::array<QLineEdit*, 16> txtBazeDate{};
    // Page 3, "Program".
    QLineEdit* txtCaleExport;
    QPushButton* cmdPath;
    QLineEdit* txtDataStopAdeverinta;
    QLineEdit* txtZileAdeverinta;
    QCheckBox* chkPlecati;
    // Page 4, "Setari retea".
    std::array<QLineEdit*, 5> txtRetea{};
    std::array<QCheckBox*, 1> chkRetea{};

    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Builds the side menu and shows page 0.
    void MeniuDraw();

protected:
    void Form_Load() override;

private:
    // One value of the file: the control that shows it, the key it is read
    // from and the key it is written to.
    struct Entry {
        const char* section;
        const char* keyRead;
        const char* keyWritten;
        QLineEdit* text;
        QCheckBox* check;
    };

    void IncarcaOptiuni();
    // False, with nothing written, when a value is too long for the file;
    // false, after a box, when a value could not be written to it.
    bool SalveazaOptiuni();
    void ctList1_ItemChosen(int index);
    void chkMaximizare_Click(bool checked);
    void chkMeniuLateral_Click();
    void cmdPath_Click();
    void cmdOK_Click();

    QWidget* buildPage(int index);
    std::vector<Entry> m_entries; // the 42 values, in the order they are read and written
};

} // namespace kalvor
