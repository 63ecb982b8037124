#include "meterdevices/loggerfile.h"

#include "app/modDateNumber.h"
#include "platform/sys/codepage.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"

#include "platform/sys/vbruntime.h"

#include <QDate>
#include <QStringList>

#include <limits>
#include <optional>

namespace kalvor::meterdevices
{

namespace
{

constexpr int kBlockLines = 45;

// Lines ended by CR LF or a lone CR; a final line break adds no line.
QStringList Lines(const QString& text)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') continue;
        out << text.mid(start, i - start);
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) out << text.mid(start);
    return out;
}

// A whole number that fits the 32-bit field.
Variant WholeNumber(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return Variant::Null();
    return Variant(std::int32_t(n));
}

// "dd.mm.yy" (any one-character separators) as a date of 2000 to 2099.
std::optional<VbDate> ShortDate(const QString& text)
{
    if (text.size() < 8) return std::nullopt;
    bool okD = false, okM = false, okY = false;
    const int d = text.mid(0, 2).toInt(&okD);
    const int m = text.mid(3, 2).toInt(&okM);
    const int y = text.mid(6, 2).toInt(&okY);
    if (!okD || !okM || !okY || text.mid(6, 2).contains(u' ')) return std::nullopt;
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const QDate date(2000 + y, m, d);
    if (!date.isValid()) return std::nullopt;
    return VbDate{double(QDate(1899, 12, 30).daysTo(date))};
}

// A register's value: 0 for an empty text, nothing when it is no number.
std::optional<double> Register(const Variant& v)
{
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    if (v.type() != VarType::String) return CDbl(v);
    try {
        return ToDouble(CStr(v).trimmed());
    } catch (const VbError&) {
        return std::nullopt;
    }
}

LoggerRow EmptyRow()
{
    LoggerRow row;
    row.fill(Variant::Null());
    return row;
}

} // namespace

std::vector<LoggerRow> ParseBlockFile(const QByteArray& bytes)
{
    const QStringList lines = Lines(sys::Decode(bytes));
    std::vector<LoggerRow> rows;
    for (qsizetype first = 0; first < lines.size(); first += kBlockLines) {
        LoggerRow row = EmptyRow();
        const QString& header = lines[first];
        if (const qsizetype at = header.indexOf(QStringLiteral("nr ")); at >= 0)
            row[fAutocitireNr] = WholeNumber(header.mid(at + 3));
        // A block cut short by the end of the file is still a reading.
        for (int k = 1; k < kBlockLines && first + k < lines.size(); ++k) {
            const QString& line = lines[first + k];
            const QString value = line.mid(line.indexOf(u':') + 1).trimmed();
            row[std::size_t(k)] = value;
            if (k == 1)
                if (const auto d = ShortDate(value)) row[fDataCitire] = *d;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<LoggerRow> ParseTabFile(const QByteArray& bytes)
{
    const QStringList lines = Lines(sys::Decode(bytes));
    std::vector<LoggerRow> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cols = lines[i].split(u'\t');
        LoggerRow row = EmptyRow();
        auto column = [&cols](int c) { return c < cols.size() ? cols[c].trimmed() : QString(); };
        row[fAutocitireNr] = WholeNumber(column(0));
        const QString date = column(9).left(8);
        if (const auto d = ShortDate(date)) {
            row[fDataAutocitire] = date.left(2) + u'.' + date.mid(3, 2) + u'.' + date.mid(6, 2);
            row[fDataCitire] = *d;
        }
        // The value less its unit's two characters.
        for (auto [c, field] : {std::pair{1, fEnergieTarif2}, std::pair{2, fVolumTarif1}}) {
            if (c >= cols.size()) continue;
            const QString text = column(c);
            try {
                row[std::size_t(field)] = ToDouble(text.left(text.size() - 2).trimmed());
            } catch (const VbError&) {
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ComputeDifferences(int make, std::vector<LoggerRow>& rows)
{
    if (rows.empty()) return;
    std::optional<double> volume = Register(rows.front()[fVolumTarif1]);
    std::optional<double> energy = Register(rows.front()[fEnergieTarif2]);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        LoggerRow& row = rows[i];
        const auto step = [make, &row](LoggerField from, LoggerField to, std::optional<double>& previous) {
            const std::optional<double> now = Register(row[from]);
            if (!now) return; // no value; the previous register stays
            if (previous) row[to] = make == 0 ? *now - *previous : *previous - *now;
            previous = now;
        };
        step(fVolumTarif1, fVolumZilnic, volume);
        step(fEnergieTarif2, fEnergieZilnic, energy);
    }
}

LoggerFile ReadLoggerFile(int make, const QByteArray& bytes)
{
    LoggerFile f;
    f.rows = make == 0 ? ParseBlockFile(bytes) : ParseTabFile(bytes);
    ComputeDifferences(make, f.rows);
    if (f.rows.empty()) {
        f.refusal = QStringLiteral("Nu s-au importat datele din fisier");
        return f;
    }
    for (const LoggerRow& r : f.rows)
        if (r[fAutocitireNr].isNull() || r[fDataAutocitire].isNull() || r[fDataCitire].isNull()) {
            f.refusal = make == 0 ? QStringLiteral("Atentie fisierul deschis nu este de tip LUXTERM")
                                  : QStringLiteral("Atentie fisierul deschis nu este de tip DANFOSS");
            break;
        }
    return f;
}

} // namespace kalvor::meterdevices
