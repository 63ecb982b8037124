// The two leave documents of the register's leave pane: the leave note of
// one leave entry (four identical copies on a landscape sheet, its sentences
// from NOM_MESAJE) and the employee's leave sheet (data, photo, every leave
// entry). The pane runs their queries in its report data control.
#pragma once

#include "platform/report/report.h"
#include "platform/sys/variant.h"

#include <functional>
#include <memory>

namespace kalvor::personnel
{

class frmMembri;

// The note's paragraph for an id ("" for a missing row).
using ParagraphLookup = std::function<QString(int id)>;

// The note's text for one record (NUME, PRENUME, FUNCTIE, MARCA, CNP,
// NR_ZILE, DATA_INCEPUT, NR_CERERE, DATA_CERERE).
QString LeaveNoteText(const std::function<Variant(const char* field)>& field, const ParagraphLookup& paragraph);

std::unique_ptr<report::Report> MakeLeaveNote();
std::unique_ptr<report::Report> MakeLeaveSheet();

// The pane's prints: the query in the register's DataRaport, "Lipsa date"
// for no row, else the document in its preview at the whole page.
void PrintLeaveSheet(frmMembri& reg);
void PrintLeaveNote(frmMembri& reg);

} // namespace kalvor::personnel
