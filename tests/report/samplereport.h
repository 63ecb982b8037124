// A sample report shared by the report tests and the benchmark: receipts of
// the owners' associations grouped by sector and association, with running
// numbers, sums per association, sector and report, a logo from a file and
// "Pagina N din M" in the page footer.
#pragma once

#include "platform/report/report.h"

#include <memory>

namespace kalvor::test {

struct SampleRow {
    int sector;
    int code;     // association
    QString name; // association
    int day;      // of January 2024
    int document;
    double energy;
    double penalty;
};

// Deterministic rows sorted by sector and association: `associations`
// associations spread over three sectors, `perAssociation` receipts each.
std::vector<SampleRow> SampleRows(int associations, int perAssociation);
std::shared_ptr<report::MemoryRowSource> SampleSource(const std::vector<SampleRow>& rows);

// A small logo written as PNG at a host path.
void WriteSampleLogo(const QString& hostPath);

class SampleReport : public report::Report {
public:
    // A4 portrait, or A3 landscape with the columns widened to the page.
    explicit SampleReport(const QString& logoPath, bool a3Landscape = false);
};

} // namespace kalvor::test
