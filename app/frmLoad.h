// The shared wait window, shown around long work with three lines of text.
#pragma once

#include "platform/ui/kalvorform.h"

#include <functional>

class QLabel;

namespace kalvor {

class frmLoad : public ui::KalvorForm {
    Q_OBJECT
public:
    frmLoad();
    QLabel* lblAntet;
    QLabel* lblTitlu;
    QLabel* lblMesaj;
};

// Shows the wait window (loading it when needed); an empty argument keeps its
// line. Lets pending events run so that it is painted before the work starts.
void AfiseazaMesaj(const QString& Antet = {}, const QString& Titlu = {}, const QString& Mesaj = {});

// Closes the wait window when it is open.
void UnloadWaitWindow();

// Runs a step of the work the wait window stands over, trapped as a form's
// errors are (ui::Trap): when the step fails, the wait window closes before
// the error's box shows, so that no box comes up under "Asteptati !".
// Answers whether the step succeeded.
bool TrapUnderWaitWindow(const QString& module, const QString& procedure, const std::function<void()>& step);

} // namespace kalvor
