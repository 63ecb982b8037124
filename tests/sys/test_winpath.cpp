#include "platform/sys/winpath.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kalvor;

TEST(MapPath, DrivesSharesAndLetterCase)
{
    test::ProgramFolderFixture pf;
    pf.write("unitati/D/BAZEDATE/ACHITBUN/ASOC2002/RULAJ.DBF", "x");
    pf.write("retea/server/KALVOR/Nomenclatoare/NOMASOC.DBF", "x");
    const QString home = pf.path();

    struct Case {
        const char* windows;
        QString host;
    } cases[] = {
        {"d:\\bazedate\\achitbun\\asoc2002\\Rulaj.dbf", home + "/unitati/D/BAZEDATE/ACHITBUN/ASOC2002/RULAJ.DBF"},
        {"\\\\SERVER\\kalvor\\nomenclatoare\\Nomasoc.DBF", home + "/retea/server/KALVOR/Nomenclatoare/NOMASOC.DBF"},
        // Missing parts keep their spelling below the last part that exists.
        {"D:\\BazeDate\\Nou\\Fisier.txt", home + "/unitati/D/BAZEDATE/Nou/Fisier.txt"},
        {"C:\\Temp\\", home + "/unitati/C/Temp/"},
        // A program folder joined with a Windows tail.
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sys::MapPath(QString::fromUtf8(c.windows)), c.host) << c.windows;
    EXPECT_EQ(sys::MapPath(home + "\\unitati\\d\\bazedate"), home + "/unitati/D/BAZEDATE");
}

TEST(MapPath, RootsFollowTheEnvironment)
{
    test::ProgramFolderFixture pf;
    qputenv("KALVOR_UNC_ROOT", (pf.path() + "/net").toUtf8());
    qputenv("KALVOR_DRIVE_ROOT", (pf.path() + "/drv").toUtf8());
    EXPECT_EQ(sys::MapPath("\\\\h\\s\\f"), pf.path() + "/net/h/s/f");
    EXPECT_EQ(sys::MapPath("x:\\f"), pf.path() + "/drv/X/f");
    EXPECT_TRUE(sys::IsShareRoot("\\\\h\\s"));
    EXPECT_TRUE(sys::IsShareRoot("\\\\h"));
    EXPECT_FALSE(sys::IsShareRoot("\\\\h\\s\\f"));
}

TEST(WindowsPath, SharesAndDrivesBackToTheirWindowsNames)
{
    test::ProgramFolderFixture pf;
    pf.write("retea/localhost/My Documents/scan7.pdf", "x");
    pf.write("unitati/D/BAZEDATE/a.txt", "x");
    const QString home = pf.path();
    struct Case {
        QString local;
        const char* windows;
    } cases[] = {
        {home + "/retea/localhost/My Documents/scan7.pdf", "\\\\localhost\\My Documents\\scan7.pdf"},
        {home + "/unitati/D/BAZEDATE/a.txt", "D:\\BAZEDATE\\a.txt"},
        {"/tmp/elsewhere/x.pdf", "/tmp/elsewhere/x.pdf"}, // no share of ours: as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::WindowsPath(c.local), QString::fromUtf8(c.windows)) << c.local.toStdString();
        if (c.local.startsWith(home)) {
            EXPECT_EQ(sys::MapPath(sys::WindowsPath(c.local)), c.local);
        }
    }
}
