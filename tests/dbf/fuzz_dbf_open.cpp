// Fuzz body for opening and reading tables. The input is a table file and
// a memo file: four bytes with the table's length (little-endian), the
// table's bytes, then the memo's bytes. The table is read through the engine,
// its block reader, and a dBase link inside SELECT *. The libFuzzer program
// is tests/fuzz/fuzz_dbf.cpp (KALVOR_FUZZ_SEEDS=<folder> writes the seed
// inputs there); in the normal tests the same body runs over the fixtures
// and their mutations.
#include "platform/dbf/clsDBF.h"
#include "platform/dbf/dbfcursor.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/vberror.h"
#include "tests/dbf/foreigntable.h"
#include "tests/fuzz/fuzzinput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstring>
#include <vector>

namespace kalvor::test {

namespace {

// The table as the forms see it: through a dBase link of a local database,
// every field of every row of SELECT *.
void ReadThroughLink(const QString& driveRoot)
{
    const QByteArray savedRoot = qgetenv("KALVOR_DRIVE_ROOT");
    qputenv("KALVOR_DRIVE_ROOT", driveRoot.toLocal8Bit());
    try {
        static db::Database local =
            db::DBEngine::CreateDatabase(QDir(driveRoot).filePath(QStringLiteral("local.mdb")));
        try {
            local.TableDefs().Delete(QStringLiteral("F"));
        } catch (const VbError&) {
            // The first input: no link yet.
        }
        db::TableDef link = local.CreateTableDef(QStringLiteral("F"));
        link.SetConnect(QStringLiteral("dBASE IV;DATABASE=X:\\T"));
        link.SetSourceTableName(QStringLiteral("F"));
        local.TableDefs().Append(link);
        db::Recordset rs = local.OpenRecordset(QStringLiteral("SELECT * FROM F"), db::dbOpenSnapshot);
        for (int n = 0; n < 256 && !rs.IsEOF(); ++n, rs.MoveNext())
            for (int i = 0; i < rs.Fields().Count(); ++i)
                rs.Fields(i).Value();
    } catch (const VbError&) {
        // The engine's error for a damaged table: what the form shows.
    }
    qputenv("KALVOR_DRIVE_ROOT", savedRoot);
}

} // namespace

int DbfFuzzOne(const std::uint8_t* data, size_t size)
{
    static QTemporaryDir root{kalvor::fuzz::ScratchTemplate()};
    static const QDir dir = [] {
        QDir(root.path()).mkpath(QStringLiteral("X/T"));
        return QDir(root.filePath(QStringLiteral("X/T")));
    }();
    if (size < 5) return 0;
    std::uint32_t tableLength = 0;
    std::memcpy(&tableLength, data, 4);
    const QByteArray all(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    const QByteArray table = all.left(std::min<qsizetype>(tableLength, all.size()));
    const QByteArray memo = all.mid(table.size());
    for (const char* name : {"F.DBF", "F.fpt", "F.dbt"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(name[0] == 'F' && name[1] == '.' && name[2] == 'D' ? table : memo);
    }

    ReadThroughLink(root.path());

    clsDBF t;
    t.SetSilent(true);
    if (!t.OpenFile(dir.filePath(QStringLiteral("F.DBF")), int(data[4] % 4), true)) return 0;
    t.RecordCount(false);
    int records = 0;
    for (bool on = t.MoveFirst(true); on && records < 64; on = t.MoveNext(true), ++records) {
        for (int i = 0; i < t.FieldsCount(); ++i) {
            bool binary = false;
            t.GetFieldValue(i, binary);
            t.GetMemoDataSize(i);
            bool chunked = false;
            for (int part = 0; part < 4 && !t.GetFieldValue(i, chunked, 7).isNull(); ++part) {
            }
        }
    }
    t.MoveLast();
    t.MovePrev(true);
    if (t.FieldsCount() > 0) t.FindFirst(0, Variant(QStringLiteral("*a?[b-d]#")));
    DbfCursor cursor(t, true);
    for (int n = 0; n < 256 && cursor.next(); ++n)
        for (int i = 0; i < t.FieldsCount(); ++i) {
            const auto& f = t.Fields()[size_t(i)];
            if (f.type == 'M' || f.type == 'G') t.ReadMemo(i, cursor.record(), n % 2 == 1);
            else t.DecodeField(i, cursor.record());
        }
    return 0;
}

// Seed inputs: a small table of each kind with every field type it holds.
std::vector<QByteArray> DbfFuzzSeeds()
{
    QTemporaryDir dir;
    std::vector<QByteArray> seeds;
    // An input: the table's length, the table, the memo.
    auto addSeed = [&seeds](const QByteArray& table, const QByteArray& memo) {
        QByteArray seed(4, '\0');
        const auto n = std::uint32_t(table.size());
        std::memcpy(seed.data(), &n, 4);
        seeds.push_back(seed + table + memo);
    };
    struct Kind { int type; std::vector<const char*> letters; } kinds[] = {
        {0x83, {"C", "N", "F", "D", "L", "M"}},
        {0x8B, {"C", "N", "D", "L", "M", "G"}},
        {0xF5, {"C", "N", "D", "L", "M", "G"}},
        {0x30, {"C", "I", "Y", "B", "T", "M", "G"}},
        {0x77, {"C", "1", "2", "4", "V", "T", "N", "M"}},
        {0x03, {"C", "N", "D", "L"}},
    };
    for (const Kind& k : kinds) {
        const QString path = dir.filePath(QStringLiteral("S.DBF"));
        {
            clsDBF t;
            t.SetSilent(true);
            if (!t.CreateNewFile(path, k.type, 3, true)) continue;
            for (const char* l : k.letters) t.CreateField(QStringLiteral("F") + QLatin1String(l), 0, Variant(l), 6, 2);
            for (int r = 0; r < 3; ++r) {
                t.AddNew();
                for (int i = 0; i < t.FieldsCount(); ++i) {
                    const char type = t.Fields()[size_t(i)].type;
                    if (type == 'M' || type == 'C') t.SetFieldValue(i, QStringLiteral("text %1").arg(r));
                    else if (type == 'G') t.SetFieldValue(i, Variant(QByteArray("\x00\x01\x02", 3)));
                    else if (type == 'D' || type == 'T') t.SetFieldValue(i, Variant(ToVbDate({2020, 1, r + 1, 10})));
                    else t.SetFieldValue(i, r + 1);
                }
                t.Update();
            }
            if (k.type != 0x03) {
                t.GoToRecord(1);
                t.Delete();
            }
        }
        QFile table(path);
        QFile memo(dir.filePath(k.type == 0xF5 || k.type == 0x30 ? QStringLiteral("S.fpt") : QStringLiteral("S.dbt")));
        if (!table.open(QIODevice::ReadOnly)) continue;
        const QByteArray t = table.readAll();
        addSeed(t, memo.open(QIODevice::ReadOnly) ? memo.readAll() : QByteArray());
        QFile::remove(path);
        memo.remove();
    }
    // Another writer's FoxPro table: spare header bytes, "?" logical, blank-ended memo.
    const QString stem = dir.filePath(QStringLiteral("FOXTAB"));
    QFile table(stem + QStringLiteral(".DBF")), memo(stem + QStringLiteral(".FPT"));
    if (WriteForeignFoxTable(stem, 263) && table.open(QIODevice::ReadOnly) && memo.open(QIODevice::ReadOnly))
        addSeed(table.readAll(), memo.readAll());
    return seeds;
}

} // namespace kalvor::test
