// The contract addendum document printed from the addenda pane: the
// addendum's number and date, the contract it amends, the two parties (the
// employee worded by the code's first digit), up to three amended elements
// and the date it applies from; the legal sentences come from NOM_MESAJE.
#pragma once

#include "personnel/leavedocuments.h"

namespace kalvor::personnel
{

// "n. " and paragraph 44 for an empty element, else "n. ", 50, the element, 51.
QString AddendumElement(int n, const Variant& element, const ParagraphLookup& paragraph);
// The employee's label ("Salariata" or "Salariatul") and sentence; a code
// that does not begin with 2, 4, 6 or 8 (an empty one too) reads as a man's.
QString AddendumEmployeeLabel(const QString& cnp);
QString AddendumEmployeeLine(const std::function<Variant(const char* field)>& field);

std::unique_ptr<report::Report> MakeAddendumDocument();
// The pane's print of its current addendum ("Lipsa date" for none).
void PrintAddendum(frmMembri& reg);

} // namespace kalvor::personnel
