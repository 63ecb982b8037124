// A report printing the recordset of a window's data control: every record,
// from the first, at every run, and none of the grid's own TOTAL rows.
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/report.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "tests/report/reporttestutil.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace kalvor;
using namespace kalvor::report;
using K = ControlKind;

namespace
{

QStringList allTexts(const Report& r)
{
    QStringList out;
    for (int p = 0; p < r.document().pageCount(); ++p)
        out << test::PageTexts(r.document(), p);
    return out;
}

// Detail: the name and the amount (bound by name in other letter case);
// report footer: the sum of the amounts.
void listing(Report& r)
{
    r.detail().height = 240;
    r.addControls(r.detail(), {{"txtNume", K::TextBox, 0, 0, 2000, 240, "", "NUME"},
                               {"txtSuma", K::TextBox, 2000, 0, 1000, 240, "", "suma", "0.00"}});
    r.reportFooter().height = 240;
    r.addControls(r.reportFooter(),
                  {{"sumSuma", K::TextBox, 2000, 0, 1000, 240, "", "Suma", "0.00"}});
    r.setSummaries({{"sumSuma", SummaryFunc::Sum, SummaryScope::Report}});
}

} // namespace

TEST(RecordsetSource, ReportPrintsTheRecordsAndNotTheGridTotals)
{
    QTemporaryDir dir;
    db::Database db = db::DBEngine::CreateDatabase(dir.filePath("DB.mdb"));
    db.connection().exec("CREATE TABLE Plati (Nume TEXT(20), Suma DOUBLE)");
    db.connection().exec("INSERT INTO Plati VALUES ('Ana', 10.5), ('Ion', 20), ('Dan', 4.25)");
    ui::DataControl dc;
    dc.SetDatabaseName(dir.filePath("DB.mdb"));
    dc.SetRecordsetType(ui::vbRSTypeSnapShot);
    dc.SetRecordSource("SELECT * FROM Plati");
    ui::DataGrid grid;
    grid.SetDataSource(&dc);
    dc.Refresh();
    grid.Subtotal(ui::flexSTSum, -1, 1, "", QColor(247, 92, 70), Qt::white);
    grid.SetTextMatrix(grid.Rows() - 1, 0, "TOTAL");
    ASSERT_EQ(grid.Rows(), 5);

    Report r;
    listing(r);
    auto source = std::make_shared<RecordsetSource>(dc.Recordset());
    EXPECT_EQ(source->fieldCount(), 2);
    EXPECT_EQ(source->fieldName(1), "Suma");
    r.setRowSource(source);
    const QStringList printed = {"Ana", "10.50", "Ion", "20.00", "Dan", "4.25", "34.75"};
    r.run();
    EXPECT_EQ(allTexts(r), printed);
    EXPECT_TRUE(dc.Recordset().IsEOF()); // the report leaves it at its end
    r.run();
    EXPECT_EQ(allTexts(r), printed);

    dc.SetRecordSource("SELECT * FROM Plati WHERE Suma > 100");
    dc.Refresh();
    r.setRowSource(std::make_shared<RecordsetSource>(dc.Recordset()));
    r.run();
    EXPECT_EQ(r.document().pageCount(), 0);
}
