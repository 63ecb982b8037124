// What the fuzz targets share: an input cut into parts, and the way a target
// states a broken promise (an abort, which libFuzzer and the replay both
// report with the input).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kalvor::fuzz
{

// The input as fields separated by a zero byte; a missing field is empty.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t* data, size_t size)
        : m_bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)))
    {
    }

    bool atEnd() const { return m_at >= m_bytes.size(); }
    // The next byte, 0 past the end.
    std::uint8_t byte() { return atEnd() ? 0 : std::uint8_t(m_bytes[m_at++]); }
    // The bytes up to the next zero byte (or the end).
    QByteArray field()
    {
        if (atEnd()) return {};
        qsizetype end = m_bytes.indexOf('\0', m_at);
        if (end < 0) end = m_bytes.size();
        const QByteArray out(m_bytes.constData() + m_at, end - m_at);
        m_at = end + 1;
        return out;
    }
    QString text() { return QString::fromUtf8(field()); }
    // What is left, as one field.
    QByteArray rest()
    {
        const QByteArray out = atEnd() ? QByteArray() : m_bytes.mid(m_at);
        m_at = m_bytes.size();
        return out;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// A template for the scratch folder of a target that writes files: in memory
// where the system offers it, since a file write that reaches the disk makes
// a run a hundred times slower.
inline QString ScratchTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QDir(shm).exists() && QFileInfo(shm).isWritable()
               ? shm + QStringLiteral("/kalvor-fuzz-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/kalvor-fuzz-XXXXXX");
}

// With KALVOR_FUZZ_SEEDS=<folder> set, writes the seeds there as seed0, seed1 ...
// The seeds are only made then: some targets draw them.
inline void WriteSeeds(std::vector<QByteArray> (*makeSeeds)())
{
    const QString folder = qEnvironmentVariable("KALVOR_FUZZ_SEEDS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    int n = 0;
    for (const QByteArray& seed : makeSeeds()) {
        QFile f(QDir(folder).filePath(QStringLiteral("seed%1").arg(n++)));
        if (f.open(QIODevice::WriteOnly)) f.write(seed);
    }
}

[[noreturn]] inline void Broken(const char* promise, const QString& detail = {})
{
    std::fprintf(stderr, "fuzz: broken promise: %s\n%s\n", promise, qPrintable(detail));
    std::abort();
}

} // namespace kalvor::fuzz
