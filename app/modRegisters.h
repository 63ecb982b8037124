// What the registers of every module repeat: the question before a row is
// deleted, and the page footer of their prints with the program's name and
// version, the rights notice and the PDF tool that writes "Raport.pdf".
#pragma once

#include <QString>

class QWidget;

namespace kalvor {

namespace report {
class Report;
}

// "Stergere Inregistare" with Yes and No, No preselected, the form's own
// picture as its icon; true for Yes.
bool AskDeleteRecord(QWidget* form, const QString& prompt);

// A rule across `width` twips, "Kalvor 16.4.1" (7-point) at the left and the
// rights notice (6-point) at the right, both set before every page footer is
// printed; the preview's PDF tool writes the report into the export folder
// and names the folder in the "Export raport" box.
void AddRegisterPageFooter(report::Report& report, int width);

} // namespace kalvor
