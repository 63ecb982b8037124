// The registry store and the version reader of executables.
#include "platform/sys/fileversion.h"
#include "platform/sys/registry.h"
#include "tests/common/pefixture.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kalvor::test {

using namespace sys;

namespace {

// Gives "name=data" strings in enumeration order. A missing key and a key with no values both give
// an empty list, so tests that need the difference call RegKeyExists or look at the optional.
QStringList Names(const QString& hive, const QString& key)
{
    QStringList out;
    for (const RegValue& v : RegEnumValues(hive, key).value_or(QList<RegValue>())) out << v.name + u'=' + v.data;
    return out;
}

} // namespace

TEST(Registry, KeysAndValues)
{
    ProgramFolderFixture pf;
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");
    EXPECT_FALSE(RegKeyExists("HKLM", key));
    EXPECT_FALSE(RegEnumValues("HKLM", key).has_value());

    ASSERT_TRUE(RegSetValue("HKLM", key, "Ajutor.chm", REG_SZ, "C:\\Kalvor\\"));
    ASSERT_TRUE(RegSetValue("HKLM", key, "", REG_SZ, "implicit"));
    ASSERT_TRUE(RegSetValue("HKLM", key, "Alta.chm", REG_EXPAND_SZ, "%WINDIR%\\Help\\"));
    // Names match without case, the hive by its long name, the key's parents exist.
    ASSERT_TRUE(RegSetValue("HKEY_LOCAL_MACHINE", "software\\microsoft\\windows\\html help", "AJUTOR.CHM", REG_SZ,
                            "D:\\Nou\\"));
    // Writing under another spelling replaced the data but kept the first name and its place. The
    // default value has an empty name, hence "=implicit", and REG_EXPAND_SZ data comes back
    // unexpanded.
    EXPECT_EQ(Names("hklm", key), QStringList({"Ajutor.chm=D:\\Nou\\", "=implicit", "Alta.chm=%WINDIR%\\Help\\"}));
    EXPECT_EQ(RegEnumValues("HKLM", key)->at(2).type, REG_EXPAND_SZ);
    EXPECT_TRUE(RegKeyExists("HKLM", "Software\\Microsoft"));
    EXPECT_FALSE(RegKeyExists("HKCU", key));

    EXPECT_TRUE(RegDeleteValue("HKLM", key, "ajutor.chm"));
    EXPECT_FALSE(RegDeleteValue("HKLM", key, "ajutor.chm"));
    EXPECT_EQ(Names("HKLM", key), QStringList({"=implicit", "Alta.chm=%WINDIR%\\Help\\"}));

    // The classes root is the machine's Software\Classes.
    ASSERT_TRUE(RegCreateKey("HKCR", "CLSID\\{X}\\InprocServer32"));
    EXPECT_TRUE(RegKeyExists("HKLM", "SOFTWARE\\Classes\\CLSID\\{x}\\InprocServer32"));

    // Every short hive name is known; an unknown one is refused.
    for (const char* hive : {"HKLM", "HKCR", "HKCU", "HKU", "HKCC", "HKDD"})
        EXPECT_TRUE(RegCreateKey(hive, "Test")) << hive;
    EXPECT_FALSE(RegCreateKey("HKXX", "Test"));
    EXPECT_FALSE(RegSetValue("", "Test", "a", REG_SZ, "b"));
}

TEST(Registry, AStoreThatCannotBeWrittenRefusesWrites)
{
    ProgramFolderFixture pf;
    // A folder stands where the store file belongs, so it cannot be opened for writing whatever
    // the user's rights; taking away write permission would not stop root.
    ASSERT_TRUE(QDir().mkpath(pf.file("Registru.json")));
    EXPECT_FALSE(RegCreateKey("HKLM", "A"));
    EXPECT_FALSE(RegSetValue("HKLM", "A", "y", REG_SZ, "2"));
    EXPECT_FALSE(RegKeyExists("HKLM", "A"));
    EXPECT_TRUE(QFileInfo(pf.file("Registru.json")).isDir());
}

TEST(Registry, DamagedStoreReadsAsEmpty)
{
    ProgramFolderFixture pf;
    for (const QByteArray& bytes : {QByteArray("not json"), QByteArray("[1,2]"), QByteArray("{\"keys\": 5}"),
                                    QByteArray("{\"keys\": [{\"key\": 5}, {\"values\": []}]}")}) {
        // Rewriting the file each round wipes the key the previous round added, so the
        // RegKeyExists check sees just the damaged bytes.
        pf.write("Registru.json", bytes);
        EXPECT_FALSE(RegKeyExists("HKLM", "A")) << bytes.constData();
        // Damage does not block writing: the store starts over from empty, and x is then the one
        // value under A.
        EXPECT_TRUE(RegSetValue("HKLM", "A", "x", REG_SZ, "1")) << bytes.constData();
        EXPECT_EQ(Names("HKLM", "A"), QStringList({"x=1"}));
    }
}

TEST(Registry, EnvironmentReferences)
{
    qputenv("KALVOR_TEST_FOLDER", "C:\\Ajutor");
    EXPECT_EQ(ExpandEnvironmentStrings("%KALVOR_TEST_FOLDER%\\a.chm"), "C:\\Ajutor\\a.chm");
    // An unknown name keeps its percent signs, and the scan goes on to expand the next reference.
    EXPECT_EQ(ExpandEnvironmentStrings("%NU_EXISTA_XYZ%\\%KALVOR_TEST_FOLDER%"), "%NU_EXISTA_XYZ%\\C:\\Ajutor");
    EXPECT_EQ(ExpandEnvironmentStrings("100% sigur"), "100% sigur");
    // The environment belongs to the whole process, so the variable must not outlive the test.
    qunsetenv("KALVOR_TEST_FOLDER");
}

TEST(FileVersion, FixedBlockOfAnExecutable)
{
    const auto v = ParseFileVersion(MakeVersionedExecutable(4, 74, 8702, 0));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, (FileVersionParts{4, 74, 8702, 0}));

    // Not an executable, or one without a version block.
    QByteArray noVersion = MakeVersionedExecutable(1, 2, 3, 4);
    // The resource directory header takes 16 bytes, so this is the type id of the first entry; a
    // version resource has type 16.
    noVersion[0x200 + 16] = 3; // the resource type is an icon
    QByteArray badSignature = MakeVersionedExecutable(1, 2, 3, 4);
    // The fixed block starts 40 bytes into the version resource: 6 bytes of header words, 32 for
    // the UTF-16 key VS_VERSION_INFO with its null, 2 of padding. Zeroing its first byte spoils
    // the signature that marks it.
    badSignature[0x200 + 0x58 + 40] = 0;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("MZ"), QByteArray(4096, 'x'), noVersion, badSignature})
        EXPECT_FALSE(ParseFileVersion(bytes).has_value());

    ProgramFolderFixture pf;
    pf.write("hhctrl.ocx", MakeVersionedExecutable(5, 0, 2014, 2130));
    EXPECT_EQ(ReadFileVersion(pf.file("hhctrl.ocx")), (FileVersionParts{5, 0, 2014, 2130}));
    EXPECT_FALSE(ReadFileVersion(pf.file("lipsa.ocx")).has_value());
}

} // namespace kalvor::test
