// The two logger parsers over small files: rows, fields, daily values, and
// whether the file is accepted or refused with which message.
#include "meterdevices/loggerfile.h"

#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"

#include <gtest/gtest.h>

#include <QDate>

namespace kalvor::meterdevices
{
namespace
{

const QString kNoRows = QStringLiteral("Nu s-au importat datele din fisier");
const QString kNotMake0 = QStringLiteral("Atentie fisierul deschis nu este de tip LUXTERM");
const QString kNotMake1 = QStringLiteral("Atentie fisierul deschis nu este de tip DANFOSS");

// One 45-line block: its header, the date, and "Valoare k: ..." lines where
// the volume (line 40) and energy (line 43) registers stand; `lines` cuts it.
QByteArray Block(const QByteArray& header, const QByteArray& date, const QByteArray& volume,
                 const QByteArray& energy, const QByteArray& eol, int lines = 45)
{
    QByteArray out = header + eol;
    for (int k = 1; k < lines; ++k) {
        QByteArray value = k == 1 ? date : k == 40 ? volume : k == 43 ? energy : QByteArray::number(k * 10);
        out += "Valoare " + QByteArray::number(k) + " : " + value + "  " + eol;
    }
    return out;
}

QDate DateOf(const Variant& v)
{
    return v.isNull() ? QDate() : QDate(1899, 12, 30).addDays(qint64(CDate(v).serial));
}

QString Daily(const LoggerRow& r, LoggerField f)
{
    return r[f].isNull() ? QStringLiteral("-") : QString::number(CDbl(r[f]));
}

TEST(LoggerFile, BlockFiles)
{
    const QByteArray crlf = "\r\n", cr = "\r";
    const struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t rows;
        const char* volumes; // daily volumes, "-" for none
        const char* energies;
        QString refusal;
    } cases[] = {
        {"three blocks, CR LF",
         Block("Inregistrare nr 1", "01.12.25", "100,5", "10", crlf) + Block("Inregistrare nr 2", "02.12.25", "103", "12", crlf) +
             Block("Inregistrare nr 3", "03.12.25", "110.5", "15", crlf),
         3, "- 2.5 7.5", "- 2 3", {}},
        {"three blocks, lone CR",
         Block("nr 1", "01.12.25", "1", "1", cr) + Block("nr 2", "02.12.25", "2", "3", cr) + Block("nr 3", "03.12.25", "4", "6", cr),
         3, "- 1 2", "- 2 3", {}},
        {"a block cut after its date line",
         Block("nr 1", "01.12.25", "1", "1", crlf) + Block("nr 2", "02.12.25", "", "", crlf, 2), 2, "- -", "- -", {}},
        {"a block cut before its date line",
         Block("nr 1", "01.12.25", "1", "1", crlf) + Block("nr 2", "", "", "", crlf, 1), 2, "- -", "- -", kNotMake0},
        {"a header without \"nr \"", Block("Inregistrare 1", "01.12.25", "1", "1", crlf), 1, "-", "-", kNotMake0},
        {"a register that is no number between good ones",
         Block("nr 1", "01.12.25", "10", "1", crlf) + Block("nr 2", "02.12.25", "abc", "2", crlf) +
             Block("nr 3", "03.12.25", "15", "4", crlf),
         3, "- - 5", "- 1 2", {}},
        {"an empty register counts as 0",
         Block("nr 1", "01.12.25", "10", "1", crlf) + Block("nr 2", "02.12.25", "", "2", crlf), 2, "- -10", "- 1", {}},
        {"an empty file", QByteArray(), 0, "", "", kNoRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoggerFile f = ReadLoggerFile(0, c.bytes);
        ASSERT_EQ(f.rows.size(), c.rows);
        EXPECT_EQ(f.refusal, c.refusal);
        QStringList vol, en;
        for (const LoggerRow& r : f.rows) {
            vol << Daily(r, fVolumZilnic);
            en << Daily(r, fEnergieZilnic);
        }
        EXPECT_EQ(vol.join(u' '), QString::fromLatin1(c.volumes));
        EXPECT_EQ(en.join(u' '), QString::fromLatin1(c.energies));
    }
}

TEST(LoggerFile, BlockFieldsByPosition)
{
    const LoggerFile f = ReadLoggerFile(0, Block("Inregistrare nr 40000", "31.01.99", "7", "8", "\r\n") +
                                                   Block("nr 2", "01.02.99", "9", "9", "\r\n"));
    ASSERT_TRUE(f.accepted());
    const LoggerRow& r = f.rows.front();
    EXPECT_EQ(CLng(r[fAutocitireNr]), 40000);
    EXPECT_EQ(CStr(r[fDataAutocitire]), QStringLiteral("31.01.99"));
    EXPECT_EQ(DateOf(r[fDataCitire]), QDate(2099, 1, 31)) << "every year in 2000 to 2099";
    EXPECT_EQ(CStr(r[2]), QStringLiteral("20")) << "trimmed";
    EXPECT_EQ(CStr(r[fTemperaturaTur]), QStringLiteral("310"));
    EXPECT_EQ(CStr(r[fVolumTarif1]), QStringLiteral("7"));
    EXPECT_EQ(CStr(r[44]), QStringLiteral("440"));
    EXPECT_TRUE(r[fVolumZilnic].isNull());

    // A label with a letter of the code page; the value after the first ":".
    QByteArray b = Block("nr 1", "01.12.25", "1", "1", "\r\n");
    b.replace("Valoare 2 : 20", "Temperatur\xe3 tur: a:b");
    const LoggerFile g = ReadLoggerFile(0, b);
    EXPECT_EQ(CStr(g.rows.front()[2]), QStringLiteral("a:b"));
}

TEST(LoggerFile, TabFiles)
{
    const QByteArray header = "Nr\tEnergie\tVolum\tc3\tc4\tc5\tc6\tc7\tc8\tData\r\n";
    auto line = [](const char* nr, const char* energy, const char* volume, const char* date) {
        return QByteArray(nr) + '\t' + energy + '\t' + volume + "\tx\tx\tx\tx\tx\tx\t" + date;
    };
    // Newest first: the daily value is the older register subtracted from the newer.
    const QByteArray three = header + line("3", "15 GJ", "1234,5 m3", "03.12.25 00:00") + "\r\n" +
                             line("2", "12 GJ", "1230.5 m3", "02.12.25 00:00") + "\r\n" +
                             line("1", "10 GJ", "1220 m3", "01.12.25 00:00");
    const struct Case {
        const char* what;
        QByteArray bytes;
        std::size_t rows;
        const char* volumes;
        QString refusal;
    } cases[] = {
        {"header only", header, 0, "", kNoRows},
        {"three lines", three, 3, "- 4 10.5", {}},
        {"a final line break adds no row", three + "\r\n", 3, "- 4 10.5", {}},
        {"a blank line after the header", header + "\r\n" + line("1", "1 GJ", "1 m3", "01.12.25"), 2, "- -", kNotMake1},
        {"a record number above 32767", header + line("40000", "1 GJ", "1 m3", "01.12.25"), 1, "-", {}},
        {"a line of five columns", header + "1\t1 GJ\t2 m3\tx\tx", 1, "-", kNotMake1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LoggerFile f = ReadLoggerFile(1, c.bytes);
        ASSERT_EQ(f.rows.size(), c.rows);
        EXPECT_EQ(f.refusal, c.refusal);
        QStringList vol;
        for (const LoggerRow& r : f.rows) vol << Daily(r, fVolumZilnic);
        EXPECT_EQ(vol.join(u' '), QString::fromLatin1(c.volumes));
    }
    const LoggerFile big = ReadLoggerFile(1, cases[4].bytes);
    EXPECT_EQ(CLng(big.rows.front()[fAutocitireNr]), 40000);

    // "1234,5 m3" is 1234.5 under a point and under a comma.
    const RegionalSettings before = Regional();
    for (QChar mark : {QChar(u'.'), QChar(u',')}) {
        RegionalSettings s = before;
        s.decimalSeparator = mark;
        s.groupSeparator = mark == u'.' ? u',' : u'.';
        SetRegional(s);
        const LoggerFile f = ReadLoggerFile(1, three);
        EXPECT_EQ(CDbl(f.rows.front()[fVolumTarif1]), 1234.5) << mark.toLatin1();
        EXPECT_EQ(CDbl(f.rows.front()[fEnergieTarif2]), 15);
        EXPECT_EQ(CStr(f.rows.front()[fDataAutocitire]), QStringLiteral("03.12.25"));
        EXPECT_EQ(DateOf(f.rows.front()[fDataCitire]), QDate(2025, 12, 3));
        // Every value field but the registers stays empty.
        for (int i = 2; i < 45; ++i)
            if (i != fVolumTarif1 && i != fEnergieTarif2) {
                EXPECT_TRUE(f.rows.front()[std::size_t(i)].isNull()) << i;
            }
    }
    SetRegional(before);
}

} // namespace
} // namespace kalvor::meterdevices
