// The splash window: the product's name and version, and one progress line
// per start-up step.
#pragma once

#include <QWidget>

class QLabel;

namespace kalvor {

class frmSPlash : public QWidget {
    Q_OBJECT
public:
    frmSPlash();
    // Shows the step's line and lets it be painted before the next step.
    void AfiseazaInfo(const QString& Mesaj);

    QLabel* lblAppName;
    QLabel* lblAppVersion;
    QLabel* lblInformatii;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The splash window while it is open.
frmSPlash* SplashWindow();
// Shows it, creating it on first use.
frmSPlash* ShowSplash();
// Closes it when it is open.
void CloseSplash();

} // namespace kalvor
