/*
 * Tests the path, file and folder helpers with Windows paths on a temporary program folder, where
 * "unitati" holds the drives and "retea" the network shares. Files are made through host paths and
 * asked for through Windows ones, so the mapping and its indifference to letter case are exercised
 * too.
 */
#include "app/modFiles.h"
#include "platform/sys/vberror.h"
#include "platform/ui/filedialogs.h"
#include "tests/common/testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kalvor;

TEST(Files, ExistenceTestsOnDrivesAndSharesIgnoreLetterCase)
{
    test::ProgramFolderFixture pf;
    pf.write("unitati/D/BAZEDATE/Rulaj.DBF", "x");
    pf.write("unitati/D/BAZEDATE/.ascuns", "x");
    pf.write("retea/server/KALVOR/ZIV/Ket.mdb", "x");

    struct Case {
        const char* path;
        // The columns are the results of PathExists, FileExists and DirExists. DirExists also
        // accepts a plain file and a mask with a match, as "rul*.dbf" finds Rulaj.DBF.
        bool path_, file, dir;
    } cases[] = {
        {"D:\\bazedate\\RULAJ.dbf", true, true, true},
        {"d:\\BazeDate", true, false, true},
        {"D:\\BAZEDATE\\", true, false, true},
        {"D:\\BAZEDATE\\.ascuns", true, false, false},
        {"D:\\BAZEDATE\\lipsa.dbf", false, false, false},
        {"D:\\BAZEDATE\\rul*.dbf", false, false, true},
        {"\\\\SERVER\\kalvor\\ziv\\KET.MDB", true, true, true},
        {"\\\\server\\kalvor\\lipsa\\", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathExists(c.path), c.path_) << c.path;
        EXPECT_EQ(FileExists(c.path), c.file) << c.path;
        EXPECT_EQ(DirExists(c.path), c.dir) << c.path;
    }
}

TEST(Files, MakePathCreatesMissingLevelsButNotAShareRoot)
{
    test::ProgramFolderFixture pf;
    QDir().mkpath(pf.file("unitati/C/Temp"));
    // "temp" has to find the existing "Temp"; otherwise a second folder would appear beside it and
    // the next check would fail.
    MakePath("C:\\temp\\Export\\2024\\Ian");
    EXPECT_TRUE(QFileInfo(pf.file("unitati/C/Temp/Export/2024/Ian")).isDir());
    MakePath("C:\\Temp\\Export\\2024\\Ian\\"); // nothing left to make
    EXPECT_TRUE(DirExists("C:\\TEMP\\EXPORT\\2024\\IAN"));

    try {
        // Making the share itself is refused with 76, path not found.
        MakePath("\\\\server\\share\\Export");
        FAIL() << "a share root cannot be made";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 76);
    }
}

TEST(Files, ModifiedTextReadsTheTimeWithoutOpeningTheFile)
{
    test::ProgramFolderFixture pf;
    pf.write("unitati/C/a.txt", "x");
    const QString host = pf.file("unitati/C/a.txt");
    {
        QFile f(host);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The enclosing block closes the file before its time is read.
        f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(9, 7)), QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(FileModifiedText("C:\\A.TXT"), "05.03.2024 ora 09:07");
    // Read-only: the time is still there to read.
    QFile::setPermissions(host, QFileDevice::ReadOwner);
    EXPECT_EQ(FileModifiedText("C:\\a.txt"), "05.03.2024 ora 09:07");
    EXPECT_EQ(FileModifiedText("C:\\lipsa.txt"), "Eroare");
    // A drive root gives the same text as a missing file.
    EXPECT_EQ(FileModifiedText("C:\\"), "Eroare");
}

TEST(Files, FillFileListNumbersTheMatches)
{
    test::ProgramFolderFixture pf;
    pf.write("unitati/D/IAN2024/a.dbf", "");
    pf.write("unitati/D/IAN2024/B.DBF", "");
    pf.write("unitati/D/IAN2024/c.dbfx", "");
    pf.write("unitati/D/IAN2024/d.txt", "");
    QStringList rows{"titlu"};
    // The mask "*.dbf" also takes c.dbfx, as Windows does with longer extensions that begin with
    // the mask's three letters.
    FillFileList("D:\\ian2024\\", "*.dbf", [&](const QString& r) { rows << r; });
    EXPECT_EQ(rows, (QStringList{"titlu", "1\ta.dbf", "2\tB.DBF", "3\tc.dbfx"}));

    rows.clear();
    FillFileList("D:\\lipsa\\", "*", [&](const QString& r) { rows << r; });
    EXPECT_TRUE(rows.isEmpty());
}

TEST(Files, BrowseForFolderCancelIsEmpty)
{
    // The setter returns the earlier picker, which is put back at the end. An empty text stands
    // for a cancelled dialog.
    auto old = ui::SetFolderPicker([](const QString& title) {
        return title == "Selecteaza un director." ? QString() : QStringLiteral("/x");
    });
    EXPECT_EQ(BrowseForFolder("Selecteaza un director."), "");
    EXPECT_EQ(BrowseForFolder("Alt"), "/x");
    ui::SetFolderPicker(old);
}
