// Fuzz target: DBF tables and memos from the billing system (the body, its
// seeds and its replay with mutations are in tests/dbf/fuzz_dbf_open.cpp).
// KALVOR_FUZZ_SEEDS=<folder> writes the seed inputs into that folder.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <vector>

namespace kalvor::test {
int DbfFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> DbfFuzzSeeds();
} // namespace kalvor::test

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QString folder = qEnvironmentVariable("KALVOR_FUZZ_SEEDS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        int n = 0;
        for (const QByteArray& seed : kalvor::test::DbfFuzzSeeds()) {
            QFile f(QDir(folder).filePath(QStringLiteral("seed%1").arg(n++)));
            if (f.open(QIODevice::WriteOnly)) f.write(seed);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    return kalvor::test::DbfFuzzOne(data, size);
}
