// The report toolbar every report is shown with, and the report export the
// reports' toolbar handlers call: the PDF, XLS and Export tools, the files
// written into the export folder of the options file, and the confirmation.
#pragma once

#include <QColor>
#include <QString>

namespace kalvor {

namespace report {
class Report;
class Section;
}
namespace chart {
class Chart;
}

// "Grafic.bmp" in the program folder: the chart picture a window hands to
// its report just before the report opens; the report loads it into its
// header and deletes it.
QString ChartFilePath();
// Writes the chart there as a 700 x 300 bitmap without its panel gradient,
// replacing an earlier file; false when it cannot be written.
bool SaveChartPicture(chart::Chart& chart);
// Loads that picture into the report's picture control and deletes the file;
// with no file the control keeps what it shows (a second layout of the same
// print keeps its chart).
void TakeChartPicture(report::Report& report, const QString& control);

// The heading cells of a report: the labels of the section from `top` down,
// shaded with `back` and framed by a thin rule.
void ShadeHeadings(report::Section& section, const QColor& back, int top = 0);

// Identifiers of the tools the program adds to the viewer's toolbar.
inline constexpr int ToolPDF = 5001;
inline constexpr int ToolExport = 5002;
inline constexpr int ToolXLS = 5003;

// Turns the viewer's toolbar of a report about to be shown into the
// program's Romanian one with the PDF, XLS and Export tools, and hands the
// report its preview zoom (a percentage, or report::ZoomWholePage).
void SetupReportToolbar(report::Report& report, int zoom);

// Writes the report as "Raport.pdf" in the export folder (kind "PDF"; other
// kinds do nothing). The folder is not made. True when the file was written;
// otherwise the user has been told why.
bool ExportReport(report::Report& report, const QString& kind);

// Writes the report as `fileName` + ".pdf" (kind "PDF") or + ".xlsx" (kind
// "XLS") in the export folder followed by `subFolder` (which, when given,
// begins with "\"), making the folder when missing. True when written;
// otherwise the user has been told why.
bool ExportReportAs(report::Report& report, const QString& kind, const QString& fileName,
                    const QString& subFolder);

// The box a report's toolbar handler shows after an export: the export
// folder, and the file name for a named export.
void ConfirmReportExport(const QString& fileName = {});

} // namespace kalvor

class QImage;

namespace kalvor {

// The supplier's own data: the one place every report and window that
// names the supplier reads, and the built-in letterhead too. The section
// [Firma] of the options file ("Denumire", "Adresa", "Telefon",
// "Localitate", "Judet"); a key missing there keeps the firm the reports were
// laid out with (NORDALIS DRAVENA SRL, Dravena).
// The employer's particulars of the personnel documents ("SediuAdministrativ",
// "Email", "NumeAdministrator", "PrenumeAdministrator", "CoordonatorRU") are
// that firm's own people and seat: a missing key keeps them only while the
// name is the laid-out firm's. A firm of another name that leaves one out gets
// its registered office for the seat and an empty text for the others, never
// a stranger's name under its own.
struct SupplierFirm {
    QString name;    // "NORDALIS DRAVENA SRL"
    QString address; // street, postcode and town: the registered office
    QString phone;   // telephone and fax
    QString place;   // the town, in capitals
    QString county;  // in capitals
    QString seat;    // the administrative seat: street, number, town
    QString email;
    QString administratorSurname;   // signs for the employer
    QString administratorFirstName;
    QString hrCoordinator;          // signs the leave notes
};
SupplierFirm Supplier();
// The line under the name on a letterhead drawn from the firm's data.
QString SupplierLetterheadLine(const SupplierFirm& firm);

// The supplier's letterhead at the head of the reports (440 x 38 pixels,
// printed 6210 x 720 twips): "Resurse\Antet.png" of the program folder when
// the supplier has put its own there, otherwise one drawn from Supplier().
QImage Letterhead();
// A letterhead of that size: the flame, the supplier's name and a line below it.
QImage DrawLetterhead(const QString& name, const QString& line);
// The rights notice printed beside the letterhead or in the page footers.
QString RightsNotice();
// The product and version of the page footers: "Kalvor 16.4.1".
QString ProgramNameVersion();

} // namespace kalvor
