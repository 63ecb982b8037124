// "Localizare": the substations and boiler plants on the map. A searchable
// list of every PT/CT beside the map page; for the PT/CT chosen (button
// "Blocuri" down) the window writes the points of the plant and its blocks
// and shows the page, which asks the window for the plant's networks
// (Retele) and, from its own "Blocuri" control, for the blocks (Blocuri).
// "Imprima" captures the map and prints it (rapHartaRetea).
#pragma once

#include "platform/ui/kalvorform.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::web
{
class WebView;
}

namespace kalvor::technical
{

class frmLocalizare : public ui::KalvorForm
{
    Q_OBJECT
public:
    enum Button { btnBlocuri = 1, btnRetele = 2, btnImprima = 3 };

    frmLocalizare();

    QLabel* lblFind;
    QLineEdit* txtFind;
    ui::DataGrid* msGrid;
    ui::ToolBar* ctToolBar1;
    web::WebView* SBrowser1;
    // Stands in the map's place while the chosen PT/CT has no position.
    QLabel* lblFaraPozitie;
    QGroupBox* ctFrame1;
    QGroupBox* ctFrame2;
    ui::DataControl* DataControl;

public Q_SLOTS:
    // The map page's entry points. Retele writes "dataLine.xml" with the
    // current PT/CT's networks; Blocuri writes "dataPoint.js" with its blocks
    // and the plant last. Each answers false, leaving its file as it was,
    // when the server gave no rows.
    bool Retele();
    bool Blocuri();
    void ClickMarkerEvent(double Lat, double Lng);

public:
    void ToolbarClick(int button);

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void listLoaded();
    void rowChanged();
    // Writes the plant's and its blocks' points and (re)loads the page.
    void ShowPTCTMap();
    // The map, or in its place the note that the PT/CT has no position.
    void showMap(bool placed);
    // Captures the map, converts it and opens the print.
    void print();
    // "hartaAvarie.bmp" to "hartaAvarie.jpg"; false after the "Error!" box.
    bool ConvertMapToJpeg();
    // The current row's code as the statements take it; empty without a row.
    QString currentCode() const;
    QString currentField(const QString& name) const;

    ui::FindBox* m_find;
};

// What the map page reaches of the window, under the name "harta": only
// its three entry points.
class LocalizareBridge : public QObject
{
    Q_OBJECT
public:
    explicit LocalizareBridge(frmLocalizare* form) : QObject(form), m_form(form) {}

public Q_SLOTS:
    bool Retele() { return m_form->Retele(); }
    bool Blocuri() { return m_form->Blocuri(); }
    void ClickMarkerEvent(double Lat, double Lng) { m_form->ClickMarkerEvent(Lat, Lng); }

private:
    frmLocalizare* m_form;
};

} // namespace kalvor::technical
