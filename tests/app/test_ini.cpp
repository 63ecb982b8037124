/*
 * Checks how the options file is created, brought up to the current version and limited in length.
 * Each test builds its own OptionsFixture first, because the read, write and ensure calls take no
 * path and rely on the global OptionsFilePath that the fixture sets. Raw bytes from the folder are
 * compared as well as values from ReadIniValue, so a wrong layout shows even where the parsed
 * values would still agree.
 */
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/sys/msgbox.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>

using namespace kalvor;

namespace {
// A program folder whose options file path is set as the start-up sets it.
struct OptionsFixture : test::ProgramFolderFixture {
    // The base is constructed before this body runs, so path() can already be used here.
    OptionsFixture() { OptionsFilePath = path() + "\\Optiuni.ini"; }
};
} // namespace

TEST(OptionsFile, DefaultFileIsWrittenByteForByte)
{
    OptionsFixture pf;
    EXPECT_EQ(ReadIniValue("Versiune", "Ver"), ""); // before the file exists
    EnsureOptionsFile();
    const QByteArray bytes = pf.read("Optiuni.ini");
    EXPECT_EQ(bytes, DefaultOptionsFileText());
    // The text ends in a line feed, so split() gives one empty piece after the last line: 57 lines
    // make 58 pieces.
    const QList<QByteArray> lines = bytes.split('\n');
    // 4 headers + 50 keys + 3 empty lines, every one ended by CR LF.
    EXPECT_EQ(lines.size() - 1, 57);
    EXPECT_TRUE(bytes.startsWith("[Versiune]\r\nVer=16.4.1\r\n"));
    // Equal counts of CR LF and of LF mean that no line ends in a bare line feed.
    EXPECT_EQ(bytes.count("\r\n"), 57);
    EXPECT_EQ(bytes.count("\n"), 57);
    EXPECT_TRUE(bytes.contains("\r\n\r\n[Optiuni]\r\nMeniuLateral=Da\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nDateKET=\\KALVOR\\ZIV\\Ket.mdb\\\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\nOracleServer=oracle\r\nLocal=Nu\r\n"));
    EXPECT_EQ(ReadIniValue("Retea", "SQLServerDriver"), "{SQL Server} '{SQL Server Native Client 10.0}");
    EXPECT_EQ(ReadIniValue("cale", "SoldInitloca"), "\\BAZEDATE\\ACHITBUN\\LOCA2002");
    EXPECT_EQ(ReadIniValue("Cale", "CitiriAMCcontori"),
              "\\\\laptop-contori\\C\\My Documents\\CONTOARE\\Citiri cu laptopu'\\CONTORI-Luxterm");
}

TEST(OptionsFile, AnExistingFileOnlyGetsItsVersionMended)
{
    OptionsFixture pf;
    // Lacks most default keys and has a URL of its own, so filling in or resetting anything but
    // Ver would break the comparison.
    const QByteArray old = "[Versiune]\r\nVer=16.3.9\r\nURL=x\r\n\r\n[Retea]\r\nLocal=nu\r\n";
    pf.write("Optiuni.ini", old);
    EnsureOptionsFile();
    QByteArray expected = old;
    expected.replace("16.3.9", "16.4.1");
    EXPECT_EQ(pf.read("Optiuni.ini"), expected);
    EXPECT_EQ(ReadIniValue("Cale", "RegistruDebransari"), "");
    EXPECT_NE(ReadIniValue("Retea", "Local"), "Nu"); // values compare with their case
    // Already current: not even rewritten.
    EnsureOptionsFile();
    EXPECT_EQ(pf.read("Optiuni.ini"), expected);
}

TEST(OptionsFile, LengthLimits)
{
    OptionsFixture pf;
    EnsureOptionsFile();
    MessageRecorder rec;

    const QString v255(255, u'a');
    // 255 characters is the longest value accepted.
    EXPECT_NE(WriteIniValue("Cale", "CaleExport", v255), 0);
    EXPECT_TRUE(rec.boxes().isEmpty());
    EXPECT_EQ(ReadIniValue("Cale", "CaleExport"), QString(254, u'a')); // reads stop at 254

    const QByteArray before = pf.read("Optiuni.ini");
    EXPECT_EQ(WriteIniValue("Cale", "CaleExport", QString(256, u'b')), -1);
    EXPECT_EQ(WriteIniValue("Cale", QString(256, u'k'), "x"), -1);
    EXPECT_EQ(pf.read("Optiuni.ini"), before);
    ASSERT_EQ(rec.boxes().size(), 2);
    EXPECT_EQ(rec.boxes()[0].title, "Fisier *.ini");
    EXPECT_EQ(rec.boxes()[0].text,
              "Nu se pot scrie mai mult de 255\n caractere pentru cheie sau valoare.");
    EXPECT_EQ(rec.boxes()[0].icon(), vbInformation);

    // A stored value longer than any write: the first 254 characters.
    WriteIniValue("Cale", "Lung", "x");
    // Edited in the file itself, since WriteIniValue refuses a value of 300 characters.
    QByteArray text = pf.read("Optiuni.ini");
    text.replace("Lung=x", "Lung=" + QByteArray(300, 'z'));
    pf.write("Optiuni.ini", text);
    EXPECT_EQ(ReadIniValue("Cale", "Lung"), QString(254, u'z'));
}
