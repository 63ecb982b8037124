// "Statistica": the supplier's figures in eight charts of four sections
// (balances and collections, disconnections, production and losses,
// penalties), drawn for the start year at opening and again at each new
// start year; the list on the left brings a section to the front. Six
// charts come from the main server's procedures, two from the local links.
// The window writes, prints and exports nothing.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QString>

#include <cstdint>

class QFrame;
class QLabel;

namespace kalvor::chart
{
class Chart;
}

namespace kalvor::db
{
class Recordset;
}

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class ListControl;
} // namespace kalvor::ui

namespace kalvor::statistics
{

class frmStatistica : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmStatistica();

    ui::ListControl* ctList1;
    QLabel* lblTitlu;
    QFrame* frameOptiuni[4];
    chart::Chart* TChart[8]; // TChart1 to TChart8
    ui::ComboBox* cmbAnulStart;
    ui::ComboBox* cmbAnulStop;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlDate;

    std::int16_t StartYear = 0;
    std::int16_t EndYear = 0;
    bool YearsReady = false;

    // The section in front (0 to 3).
    int Section() const { return m_section; }

    void MeniuDraw();
    void ResetChart(bool removeSeries, chart::Chart* chart);

    void DrawBalanceAndCollections();
    void DrawDisconnections();
    void DrawProductionAndLosses();
    void DrawPenalties();

protected:
    void Form_Load() override;

private:
    void sectionChosen(int index);
    void startYearChosen(int index);
    void endYearChosen(int index);
    // Runs the draws in order; the first failure stops the rest, silently.
    void drawSections(bool withDisconnections);
    // A server procedure's rows into DataControlDate; a local query's into DataControl.
    db::Recordset serverRows(const QString& sql);
    db::Recordset localRows(const QString& sql);
    void collectionsHovered(int series);
    void drawLegendBand(QPainter* painter);

    int m_section = 0;
};

} // namespace kalvor::statistics
