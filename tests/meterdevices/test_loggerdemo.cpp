// The demo's logger files, as a new user imports them: both accepted, one
// reading a day over a winter, the daily volumes positive in either make
// (make 1 lists the newest first); and the empty readings table.
#include "tests/meterdevices/ketfixture.h"

#include "app/modIni.h"
#include "meterdevices/loggerfile.h"
#include "platform/sys/winpath.h"

#include <QFile>

namespace kalvor::test
{
namespace
{

using namespace meterdevices;

TEST_F(KetFixture, DemoLoggerFilesAreAcceptedWhole)
{
    const QDir folder(sys::MapPath(ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CitiriAMCcontori"))));
    std::size_t days = 0;
    for (int make : {0, 1}) {
        SCOPED_TRACE(make);
        const QStringList files = folder.entryList({QStringLiteral("*tip%1.txt").arg(make)}, QDir::Files);
        ASSERT_EQ(files.size(), 1);
        QFile f(folder.filePath(files.first()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const LoggerFile file = ReadLoggerFile(make, f.readAll());
        EXPECT_TRUE(file.accepted()) << file.refusal.toStdString();
        ASSERT_GT(file.rows.size(), 100u);
        if (days) {
            EXPECT_EQ(file.rows.size(), days);
        }
        days = file.rows.size();
        for (std::size_t i = 1; i < file.rows.size(); ++i) {
            ASSERT_FALSE(file.rows[i][fVolumZilnic].isNull()) << i;
            EXPECT_GT(CDbl(file.rows[i][fVolumZilnic]), 0) << i;
            EXPECT_GT(CDbl(file.rows[i][fEnergieZilnic]), 0) << i;
        }
    }
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM DATE_CITIRI"), db::dbOpenSnapshot);
    EXPECT_EQ(rs.Fields().Count(), kLoggerFields);
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.Fields(fTemperaturaTur).Name(), QStringLiteral("Temperatura_tur"));
    EXPECT_EQ(rs.Fields(fDataCitire).Name(), QStringLiteral("Data_Citire"));
    rs.Close();
}

} // namespace
} // namespace kalvor::test
