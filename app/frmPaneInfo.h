// The information pane docked at the left of the main window ("Info"): a
// month calendar, the weather page beside the program, a clock when the pane
// is tall enough, and buttons that open the master-data browser and the
// calendar window. It is not a child window, so no form ever disables it.
#pragma once

#include "app/ribbonCommands.h"
#include "platform/ui/kalvorform.h"

#include <QColor>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTextBrowser;
class QTimer;
class QToolButton;

namespace kalvor {

// An analog clock face in the pane's colour.
class PaneClock : public QWidget {
    Q_OBJECT
public:
    explicit PaneClock(QWidget* parent = nullptr);
    void setColor(const QColor& c);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
    QTimer* m_timer;
};

class frmPaneInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmPaneInfo(QWidget* parent = nullptr);

    // Loads the weather page program folder + "\VremeaKalvor.html" into the
    // browser; a missing page leaves the browser hidden.
    void VremeaCurs();

    // The theme colour: background, calendar, clock and buttons.
    void setThemeColor(const QColor& c);
    QColor themeColor() const { return m_color; }

    // The master-data browser, for panes made from now on; empty until its
    // module registers it (SetPaneForm), and while it is empty "Nomenclatoare"
    // is disabled. Answers the one it held.
    static FormFactory setNomenclatorForm(FormFactory factory);
    // Whether the internet answers. Unset, the pane probes in the background
    // and shows the weather page when the probe connects.
    static void setInternetCheck(std::function<bool()> check);

    QCalendarWidget* ctDate1;
    QTextBrowser* WebBrowser1;
    QPushButton* btnUtil[2];
    PaneClock* ctClock1;
    QLabel* imgPDF;
    QLabel* imgXLS;
    QLabel* imgExport;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Form_Load();
    void placeControls();
    void probeInternet();

    QColor m_color;
    QToolButton* m_today = nullptr;
};

} // namespace kalvor
