// Writes a table of 1,000,000 records (ten fields of C, N, D and L kinds)
// with clsDBF, then scans it twice: with the engine's sequential cursor and
// with shapelib's DBFRead*Attribute functions, decoding every field in both.
// Prints records per second for each and their ratio.
//
//   dbf_scan [records] [folder]
#include "platform/dbf/clsDBF.h"
#include "platform/dbf/dbfcursor.h"
#include "platform/dbf/dbflayout.h"
#include "tests/common/scratchdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <shapefil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace kalvor;
using Clock = std::chrono::steady_clock;

namespace {

// The steady clock never steps back, so a change of the system time can't distort a measurement.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Fills the file with values computed from the record index, so every run with the same count
// writes the same data. The order of the CreateField calls fixes the indexes 0 to 9 used by
// SetFieldValue below; moving a field means renumbering those calls.
void writeTable(const QString& file, int records)
{
    clsDBF t;
    t.SetSilent(true);
    t.CreateNewFile(file, clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFCharsetDOS866, true);
    t.CreateField("COD", 0, Variant("N"), 10, 0);
    t.CreateField("NUME", 0, Variant("C"), 30, 0);
    t.CreateField("STRADA", 0, Variant("C"), 20, 0);
    t.CreateField("SUMA", 0, Variant("N"), 12, 2);
    t.CreateField("CANT", 0, Variant("N"), 10, 3);
    t.CreateField("ZONA", 0, Variant("N"), 3, 0);
    t.CreateField("DATAF", 0, Variant("D"), 8, 0);
    t.CreateField("DATAS", 0, Variant("D"), 8, 0);
    t.CreateField("ACTIV", 0, Variant("L"), 1, 0);
    t.CreateField("PLATIT", 0, Variant("L"), 1, 0);
    const QString names[] = {QStringLiteral("Петренко Іван"), QStringLiteral("Ionescu Maria"),
                             QStringLiteral("Popa Vasile"), QStringLiteral("Сидоренко Олена")};
    // For i = 7 the record gets COD 8, the fourth name, "Str. Unirii 7", SUMA 8.75, CANT 0.875,
    // ZONA 7 and both logicals false.
    for (int i = 0; i < records; ++i) {
        t.AddNew();
        t.SetFieldValue(0, i + 1);
        t.SetFieldValue(1, names[i % 4]);
        t.SetFieldValue(2, QStringLiteral("Str. Unirii %1").arg(i % 500));
        // The largest amount is 99999 * 1.25 = 124998.75, which fits the 12 characters and two
        // decimals of SUMA.
        t.SetFieldValue(3, (i % 100000) * 1.25);
        t.SetFieldValue(4, (i % 977) * 0.125);
        t.SetFieldValue(5, i % 40);
        t.SetFieldValue(6, Variant(VbDate{double(43000 + i % 2000)}));
        // Records with i = 0, 7, 14 and so on get no DATAS, so the data also has records where
        // this field was not assigned.
        if (i % 7) t.SetFieldValue(7, Variant(VbDate{double(44000 + i % 900)}));
        t.SetFieldValue(8, i % 3 == 0);
        t.SetFieldValue(9, i % 2 == 0);
        t.Update();
    }
}

// Every field decoded: text to QString, numbers to double, dates to serials.
double scanOurs(const QString& file, std::int64_t& records)
{
    clsDBF t;
    t.SetSilent(true);
    // A failed open returns before the count is reset, so the caller's value stays as it was; main
    // starts it at 0.
    if (!t.OpenFile(file, clsDBF::xDBFCharsetDOS866, true)) return 0;
    const auto& f = t.Fields();
    const int charset = t.GetCharSet();
    const std::uint8_t type = t.TypeByte();
    // The cursor works on t, which is declared first and therefore outlives it.
    DbfCursor cursor(t);
    // One string serves as the output of every text decode, instead of a new one for each field.
    QString text;
    double sum = 0;
    records = 0;
    while (cursor.next()) {
        const char* r = cursor.record();
        for (const auto& field : f) {
            // Fields are decoded straight from the record's bytes at their offsets, with no copy
            // of the record made here.
            const char* p = r + field.offset;
            double v = 0;
            switch (field.type) {
            // Text adds its decoded length, numbers and dates their value. When one of these
            // decoders returns false, the field adds nothing. The sum makes each result count, so
            // the decoding can't be optimized away.
            case 'C': if (dbf::DecodeText(p, field.size, charset, type, text)) sum += text.size(); break;
            case 'N': if (dbf::DecodeNumber(p, field.size, v)) sum += v; break;
            case 'D': if (dbf::DecodeDate(p, v)) sum += v; break;
            case 'L': sum += dbf::DecodeLogical(p); break;
            default: break;
            }
        }
        ++records;
    }
    return sum;
}

// Does the same work through shapelib's calls, which take a record and a field index for each
// value. As above, a failed open leaves the count untouched.
double scanShapelib(const QString& file, std::int64_t& records)
{
    DBFHandle h = DBFOpen(QFile::encodeName(file).constData(), "rb");
    if (!h) return 0;
    const int count = DBFGetRecordCount(h);
    const int fields = DBFGetFieldCount(h);
    std::vector<char> kinds(static_cast<size_t>(fields));
    // The field kinds are looked up once, so the inner loop doesn't ask for them again on every
    // record.
    for (int i = 0; i < fields; ++i) kinds[size_t(i)] = DBFGetNativeFieldType(h, i);
    double sum = 0;
    records = 0;
    for (int r = 0; r < count; ++r) {
        if (DBFIsRecordDeleted(h, r)) continue;
        for (int i = 0; i < fields; ++i) {
            switch (kinds[size_t(i)]) {
            // The length here is in bytes of the stored text, without conversion to QString. The
            // pointer belongs to shapelib and is used up at once, before the next read can
            // overwrite it.
            case 'C': sum += double(std::strlen(DBFReadStringAttribute(h, r, i))); break;
            case 'N': sum += DBFReadDoubleAttribute(h, r, i); break;
            // A date is read as one integer from its digits, such as 20240115, while the other
            // scan adds a day serial. The two checksums therefore differ even when both scans read
            // the same data; each is only comparable with itself.
            case 'D': sum += DBFReadIntegerAttribute(h, r, i); break;
            case 'L': sum += *DBFReadLogicalAttribute(h, r, i) == 'T'; break;
            default: break;
            }
        }
        ++records;
    }
    DBFClose(h);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
    kalvor::test::ScratchDir tmp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : tmp.path();
    // With a folder argument the table is written there under this fixed name; otherwise it goes
    // into the scratch folder.
    const QString file = QDir(folder).filePath(QStringLiteral("SCAN.DBF"));

    auto start = Clock::now();
    writeTable(file, records);
    // The clsDBF object in writeTable is destroyed before this reading, so the time includes
    // whatever its destructor does.
    const double writeTime = seconds(start);
    std::printf("write (clsDBF, record by record): %d records in %.2f s, %.0f records/s, %lld bytes\n", records,
                writeTime, records / writeTime, static_cast<long long>(QFile(file).size()));

    // Each scan twice; the second run of each is reported (warm cache for both).
    std::int64_t oursRecords = 0, shpRecords = 0;
    double oursTime = 0, shpTime = 0, oursSum = 0, shpSum = 0;
    // Each round overwrites the times, counts and sums of the one before, which is how only the
    // second is left to print.
    for (int round = 0; round < 2; ++round) {
        start = Clock::now();
        oursSum = scanOurs(file, oursRecords);
        oursTime = seconds(start);
        start = Clock::now();
        shpSum = scanShapelib(file, shpRecords);
        shpTime = seconds(start);
    }
    std::printf("scan DbfCursor + decoders: %lld records in %.3f s, %.0f records/s (checksum %.6g)\n",
                static_cast<long long>(oursRecords), oursTime, oursRecords / oursTime, oursSum);
    std::printf("scan shapelib DBFRead*Attribute: %lld records in %.3f s, %.0f records/s (checksum %.6g)\n",
                static_cast<long long>(shpRecords), shpTime, shpRecords / shpTime, shpSum);
    // A ratio above 1 means the engine's cursor is faster: 4 million records/s against 2 million
    // prints 2.00.
    std::printf("ratio (ours / shapelib): %.2f\n", (oursRecords / oursTime) / (shpRecords / shpTime));
    // The exit code compares only the record counts, not the checksums, which are on different
    // scales.
    return oursRecords == shpRecords ? 0 : 1;
}
