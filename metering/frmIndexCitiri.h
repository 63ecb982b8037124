// "Introducere indexi contori locatari": the tenants' meter readings of one
// month, circuit and block, typed straight into the grid. Each edit goes to
// Citiri (a link of the local database to the billing department's
// "DateFact.mdb") as the grid writes it; the window keeps each row's
// consumption, (new index - old index) x coefficient, coloured by its sign,
// stamps the row with the workstation and the time, and sums the
// consumption per block.
//
// The window relies on the positions of Citiri's columns, not their names
// (the Col* constants below).
#pragma once

#include "platform/db/database.h"
#include "platform/ui/kalvorform.h"

#include <QColor>

#include <cstdint>
#include <optional>

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::metering
{

class frmIndexCitiri : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmIndexCitiri();

    // Positions of Citiri's columns in the grid.
    enum : int {
        ColBloc = 1,        // subtotal key
        ColAdresa = 7,      // 7 and 8 merge
        ColValoare = 11,    // a number the user types
        ColIndexVechi = 13, // old index
        ColIndexNou = 14,   // new index
        ColCoeficient = 15,
        ColConsum = 16,
        ColObservatii = 17, // free text
        ColCalculator = 18, // who wrote the row last
        ColDataOperare = 19,
    };
    // Toolbar positions.
    enum : int { BtnLunaNoua = 1, BtnCalcul = 2, BtnImprima = 3, BtnExport = 4 };

    static inline const QColor kTint{227, 237, 255};
    static inline const QColor kEditing{255, 188, 106};
    static inline const QColor kNegative{192, 0, 0};
    static inline const QColor kZero{123, 164, 224};
    static inline const QColor kSubtotal{255, 162, 159};

    ui::ToolBar* ctToolBar1;
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    ui::ComboBox* cmbTip;
    ui::ComboBox* cmbAsoc;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;
    ui::DataGrid* Grid;

    // The filters the grid shows.
    std::int16_t Luna = 0;
    std::int16_t Anul = 0;
    QString FiltruTip = QStringLiteral("*");
    QString FiltruBloc = QStringLiteral("*");

    // (new - old) x coefficient of three cell values; nothing when one is
    // empty or not a number.
    static std::optional<double> Consumption(const Variant& oldIndex, const Variant& newIndex,
                                             const Variant& coefficient);

    // "Calcul": every row's consumption again, then the totals.
    void Recalculate();

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    void Form_Activate() override;

private:
    void fillCircuitList();
    void fillStaircaseList();
    void loadReadings();
    void formatGrid();
    bool computeRow(int row);
    void colourRow(int row);
    std::pair<QColor, bool> rowColour(int row, const QColor& text) const;
    void rebuildTotals();
    bool hasDataRow() const;

    void beforeEdit(int row, int col, bool* cancel);
    void startEdit(int row, int col);
    void keyPressEdit(int col, int* keyAscii);
    void validateEdit(int row, int col, bool* cancel);
    void afterEdit(int row, int col);
    void restoreEditedCell();

    db::Database m_db;
    // The cell being edited and its own colour.
    int m_editedRow = -1, m_editedCol = -1;
    QVariant m_editedBack;
};

} // namespace kalvor::metering
