// The map points file: its text for tables of cases, byte for byte, in both
// spacings; what is left out of a value so that the statement stays whole;
// the code page; overwriting; and a folder that cannot take the file.
#include "platform/sys/programfolder.h"
#include "platform/web/mappoints.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kalvor;
using namespace kalvor::web;

namespace {

// The table is the body of a JavaScript template literal that opens with the backtick here and
// ends with the one in kClose. A backtick, a backslash or ${ inside a value would therefore
// disturb the script.
const QString kHeader = QStringLiteral("var csvContent = `lat;lng;icon;titlu;info\r\n");
const QString kClose = QStringLiteral("\r\n`;\r\n");

// Compares the whole text, so each space, separator and line break counts. A point needs both
// coordinates: one with a null position or only a latitude is left out. A third part after the
// longitude is dropped, while the space in front of the longitude stays as given.
TEST(MapPoints, TextOfEachCase)
{
    // Null and empty info are different inputs: in form A, null leaves the info column out and the
    // row ends after the title as "B7 ", while an empty text keeps its separator, as in "T;  ".
    const Variant null = Variant::Null();
    const struct {
        const char* name;
        std::vector<MapPoint> points;
        // The forms differ in spacing. A puts a line break before each point, which leaves a blank
        // line under the header row. B ends each block's row with a break and writes " ;" before
        // its info. C has breaks only between points.
        MapPointsForm form;
        // In the expected texts, semicolons, backticks, backslashes and ${ are removed from values
        // and a line break becomes one space: "a;b\nc\rd" turns into "ab c d".
        QString text;
    } cases[] = {
        {"a plant with its blocks, with and without info or position",
         {{QStringLiteral("45.655120,25.601340"), MapPointIconPTCT, QStringLiteral("PT 12 ASTRA"), QStringLiteral("STR. ZIZINULUI NR. 4")},
          {QStringLiteral("45.656010,25.603020"), MapPointIconBloc, QStringLiteral("A3"), QStringLiteral("STR. X NR. 5")},
          {QStringLiteral("45.654400, 25.599870,12"), MapPointIconBloc, QStringLiteral("B7"), null},
          {null, MapPointIconBloc, QStringLiteral("C1"), QStringLiteral("fara coordonate")},
          {QStringLiteral("45.654400"), MapPointIconBloc, QStringLiteral("D2"), null}},
         MapPointsForm::A,
         kHeader + "\r\n45.655120;25.601340; PinPTCT.png; PT 12 ASTRA; STR. ZIZINULUI NR. 4 " +
             "\r\n45.656010;25.603020; PinBloc.png; A3; STR. X NR. 5 " + "\r\n45.654400; 25.599870; PinBloc.png; B7 " +
             kClose},
        {"a block alone without coordinates", {{null, MapPointIconBloc, QStringLiteral("A3"), null}}, MapPointsForm::A,
         kHeader + kClose},
        {"no point at all", {}, MapPointsForm::A, kHeader + kClose},
        {"texts that would break the statement or the table",
         {{QStringLiteral("45.1;,25.2`"), MapPointIconBloc, QStringLiteral("BL. `X` ${Y};Z\r\nW\\"),
           QStringLiteral("a;b\nc\rd")},
          {QStringLiteral("45.2,25.3"), MapPointIconBloc, QStringLiteral("T"), QString()}},
         MapPointsForm::A,
         kHeader + "\r\n45.1;25.2; PinBloc.png; BL. X Y}Z W; ab c d " + "\r\n45.2;25.3; PinBloc.png; T;  " + kClose},
        {"the network map's plant first, with its blocks",
         {{QStringLiteral("45.64,25.60"), MapPointIconPTCT, QStringLiteral("PT 7"), null},
          {null, MapPointIconBloc, QStringLiteral("C9"), QStringLiteral("X")},
          {QStringLiteral("45.65,25.61"), MapPointIconBloc, QStringLiteral("A12"), QStringLiteral("BL. A12")}},
         MapPointsForm::C,
         kHeader + "45.64;25.60; PinPTCT.png; PT 7 " + "\r\n45.65;25.61; PinBloc.png; A12; BL. A12 " + kClose},
        {"blocks listed by the network map, the plant last",
         {{QStringLiteral("45.656010,25.603020"), MapPointIconBloc, QStringLiteral("A3"), QStringLiteral("X")},
          {QStringLiteral("45.654400,25.599870"), MapPointIconBloc, QStringLiteral("B7"), QString()},
          {QStringLiteral("45.655120,25.601340"), MapPointIconPTCT, QStringLiteral("PT 12"), null}},
         MapPointsForm::B,
         kHeader + "45.656010;25.603020; PinBloc.png; A3 ;X \r\n" + "45.654400;25.599870; PinBloc.png; B7 \r\n" +
             "45.655120;25.601340; PinPTCT.png; PT 12;  " + kClose},
        {"the block window's staircase, with and without a remark",
         {{QStringLiteral("45.656010,25.603020"), MapPointIconBloc, QStringLiteral("A3"), null},
          {QStringLiteral("45.654400,25.599870"), MapPointIconBloc, QStringLiteral("B7"), QStringLiteral("STR. X")}},
         MapPointsForm::C,
         kHeader + "45.656010;25.603020; PinBloc.png; A3 \r\n" + "45.654400;25.599870; PinBloc.png; B7; STR. X " +
             kClose},
        {"the block window without a point", {}, MapPointsForm::C, kHeader + kClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapPointsText(c.points, c.form), c.text);
    }
}

TEST(MapPoints, WritesTheWholeFileInTheCodePageAndOverwritesIt)
{
    QTemporaryDir dir;
    // Moves the program folder to a temporary one, so the test writes nothing into a real
    // installation.
    qputenv("KALVOR_HOME", dir.path().toUtf8());
    // The path is given with backslashes, yet the file is found below under Resurse in the
    // temporary folder.
    EXPECT_EQ(MapPointsPath(), sys::ProgramFolder() + "\\Resurse\\dataPoint.js");

    // No form is passed, and the bytes expected below start with the blank line of form A, so that
    // is the default.
    const QString first = MapPointsText({{QStringLiteral("45.1,25.1"), MapPointIconBloc,
                                          QString::fromUtf8("Bloc Ştefan ţ"), Variant::Null()}});
    ASSERT_TRUE(WriteMapPoints(first)); // the folder is made
    QFile file(dir.filePath("Resurse/dataPoint.js"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The two Romanian letters must come out as one byte each, 0xAA and 0xFE; in UTF-8 they would
    // take two.
    EXPECT_EQ(file.readAll(), QByteArray("var csvContent = `lat;lng;icon;titlu;info\r\n\r\n45.1;25.1; PinBloc.png; Bloc "
                                         "\xAAtefan \xFE \r\n`;\r\n"));
    // Closed before the second write, so that no open handle stands in the way of replacing the
    // file, and so that the same object can be opened again.
    file.close();

    // A second request replaces the first one's points.
    const QString second = MapPointsText({{QStringLiteral("45.2,25.2"), MapPointIconPTCT, QStringLiteral("PT 2"),
                                           QStringLiteral("STR. A")}});
    ASSERT_TRUE(WriteMapPoints(second));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second text is plain ASCII, so reading it as Latin-1 gives it back exactly. Equality
    // also shows that nothing of the first file is left behind the new end.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), second);
    file.close();
    // Only the one file may remain, with no temporary or backup copy next to it.
    EXPECT_EQ(QDir(dir.filePath("Resurse")).entryList(QDir::Files), QStringList{"dataPoint.js"});

    // A file where the folder should be: refused with the reason.
    QTemporaryDir blocked;
    // The new value takes effect at once, so the folder is looked up again for each write instead
    // of being remembered from the first.
    qputenv("KALVOR_HOME", blocked.path().toUtf8());
    QFile blocker(blocked.filePath("Resurse"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(WriteMapPoints(second, &error));
    // Only the start is compared, because what follows depends on the temporary folder.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Dosarul nu poate fi creat: "))) << error.toStdString();
    // Cleared so that later tests do not look for the program folder in a directory that is about
    // to be deleted.
    qunsetenv("KALVOR_HOME");
}

} // namespace
