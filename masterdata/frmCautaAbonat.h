// "Cauta Abonat": the customer search dialog the other modules open to pick
// an association, a private or budget-funded customer, a tenant, a plant or
// a foreman. A caller makes a new one, sets frmApel, TipText and TipAbonat,
// and runs it; while the user moves through the list the dialog writes the
// current row's code (and for some targets its name) into the caller's
// boxes, found by object name, so closing it keeps the last row and only
// its cancel button blanks them.
#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/kalvorform.h"

#include <QPointer>

#include <cstdint>

class QLabel;
class QLineEdit;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

// The kinds of list (TipAbonat).
enum TipAbonatValues : std::int16_t {
    abAsociatii = 0,
    abPrivati = 1,
    abLocatari = 2,
    abPTCT = 3,
    abBugetari = 4,
    abMaistri = 5,
};

// The targets (TipText): which boxes of the caller receive the selection.
enum TipTextValues : std::int16_t {
    ttCod = 0,      // txtCod
    ttNumar = 1,    // txtNumar
    ttDate = 3,     // txtDate_0 and txtDate_8 for a plant, else txtDate_1 and txtDate_2
    ttMaistru = 5,  // txtMaistru and txtDate_4
    ttAvarii = 10,  // the breakdown form's plant: txtDate_0 and txtDate_1
};

// The caller's boxes of a target and kind: code and name (empty: none).
struct SearchTarget {
    QString code, name;
};
SearchTarget TargetBoxes(int tipText, int tipAbonat);

class frmCautaAbonat : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmCautaAbonat();

    QPointer<QWidget> frmApel;
    std::int16_t TipText = 0;
    std::int16_t TipAbonat = 0;

    ui::DataControl* DataControl;
    ui::DataGrid* msGrid;
    QLabel* lblFind;
    QLineEdit* txtFind;
    QToolButton* cmdCaut;
    QToolButton* cmdOK;
    QToolButton* cmdCancel;
    QLabel* lblAsoc;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    // Reads a list from the server; a failure is shown and the list on
    // screen stays.
    void readList(const QString& call);
    void listLoaded();
    void rowChanged();
    void writeRow();
    void search();
    void closeOnRow();
    void cancel();
    void writeToCaller(const QString& box, const QString& text) const;

    ui::FindBox* m_find;
    int ColoanaCautare = 0;
};

} // namespace kalvor::masterdata
