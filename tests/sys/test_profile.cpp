/*
 * Exercises the reading and writing of INI files through the private profile functions, against
 * real files in a temporary program folder. The plain tests pin lookup, truncation and the exact
 * bytes a write leaves. The last two run the writer in another process, killed midway or held to a
 * file size limit, then judge the file on disk with WholeVersion, which relies on the layout
 * ManyKeys writes.
 */
#include "platform/sys/profile.h"
#include "tests/common/killtest.h"
#include "tests/common/otherprocess.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>


#include <gtest/gtest.h>

using namespace kalvor;

namespace {
// A missing key, section or file yields the empty default passed here, so those cases look alike
// to the tests.
QString get(const QString& s, const QString& k, const QString& file, int size = 255)
{
    QString buf;
    sys::GetPrivateProfileString(s, k, QString(), buf, size, file);
    return buf;
}
} // namespace

TEST(PrivateProfile, NamesIgnoreCaseValuesDoNot)
{
    test::ProgramFolderFixture pf;
    pf.write("a.ini", "[Cale]\r\nSoldInitLoca=\\X\r\n  Spatii =  cu blanc  \r\n\r\n[Retea]\r\nLocal=nu\r\nCitat=\"Da\"\r\n");
    const QString f = pf.path() + "\\A.INI";
    EXPECT_EQ(get("cale", "SoldInitloca", f), "\\X");
    EXPECT_EQ(get("Cale", "spatii", f), "cu blanc");
    EXPECT_EQ(get("RETEA", "Local", f), "nu");
    EXPECT_EQ(get("Retea", "Citat", f), "Da");
    EXPECT_EQ(get("Retea", "SoldInitLoca", f), ""); // the key of another section
    EXPECT_EQ(get("Lipsa", "X", f), "");
    EXPECT_EQ(get("Cale", "X", pf.path() + "\\nu-exista.ini"), "");
    QString buf;
    // A size of 2 counts the terminating null, so one character of "\X" fits, and the return value
    // is the number copied.
    EXPECT_EQ(sys::GetPrivateProfileString("Cale", "SoldInitLoca", "", buf, 2, f), 1);
    EXPECT_EQ(buf, "\\");
}

TEST(PrivateProfile, WritesReplaceInPlaceAddKeysSectionsAndFiles)
{
    test::ProgramFolderFixture pf;
    pf.write("b.ini", "[Cale]\r\nMajorariLoca=vechi\r\nAlta=1\r\n\r\n[Retea]\r\nLocal=Nu\r\n");
    const QString f = pf.path() + "\\b.ini";
    EXPECT_NE(sys::WritePrivateProfileString("Cale", "MajorariLOca", "nou", f), 0);
    EXPECT_NE(sys::WritePrivateProfileString("cale", "Noua", "v", f), 0);
    EXPECT_NE(sys::WritePrivateProfileString("Optiuni", "Plecati", "Da", f), 0);
    // A replaced key keeps the spelling already in the file, a new key goes before the blank line
    // that ends its section, and a new section is set off by a blank line.
    EXPECT_EQ(pf.read("b.ini"),
              QByteArray("[Cale]\r\nMajorariLoca=nou\r\nAlta=1\r\nNoua=v\r\n\r\n[Retea]\r\nLocal=Nu\r\n"
                         "\r\n[Optiuni]\r\nPlecati=Da\r\n"));

    EXPECT_NE(sys::WritePrivateProfileString("S", "K", "Ştiinţă", pf.path() + "\\nou.ini"), 0);
    // Text is stored one byte per letter in Windows-1250: AA, FE and E3 are Ş, ţ and ă.
    EXPECT_EQ(pf.read("nou.ini"), QByteArray("[S]\r\nK=\xAAtiin\xFE\xE3\r\n"));
    EXPECT_EQ(get("S", "K", pf.path() + "\\nou.ini"), QStringLiteral("Ştiinţă"));

    // A folder that does not exist: the write fails and says so.
    EXPECT_EQ(sys::WritePrivateProfileString("S", "K", "v", pf.path() + "\\lipsa\\x.ini"), 0);
}

namespace {
// An options file of many keys, so that a write takes a while; the version
// is the value of [Versiune] Nr.
QByteArray ManyKeys(int keys)
{
    QByteArray t = "[Versiune]\r\nNr=0\r\n\r\n[Mult]\r\n";
    for (int i = 0; i < keys; ++i) t += "K" + QByteArray::number(i) + "=valoare-" + QByteArray::number(i) + "\r\n";
    return t;
}

// The version of a whole file of `keys` keys, -1 for any other file.
int WholeVersion(const QString& hostPath, int keys)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    // seen is both the count and the next number expected: if K5 is missing or cut short it stays
    // at 5, K6 no longer matches, and the final count falls short of keys.
    int seen = 0, version = -1;
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("Nr=")) version = line.mid(3).toInt();
        else if (line.startsWith('K') && line == "K" + QByteArray::number(seen) + "=valoare-" + QByteArray::number(seen))
            ++seen;
    }
    return seen == keys ? version : -1;
}
} // namespace

// A writer killed at any moment leaves the old file or the new one, whole.
TEST(PrivateProfile, AWriterKilledAtAnyMomentLeavesTheOldFileOrTheNew)
{
    test::ProgramFolderFixture pf;
    constexpr int kKeys = 20000;
    pf.write("Optiuni.ini", ManyKeys(kKeys));
    const QString f = pf.path() + "\\Optiuni.ini";
    int landed = 0;
    const test::KillReport r = test::KillWhileWriting(
        [](int) {}, [&](int v) { sys::WritePrivateProfileString("Versiune", "Nr", QString::number(v), f); },
        [&](int round) {
            const int v = WholeVersion(pf.file("Optiuni.ini"), kKeys);
            // landed starts at 0, the Nr first written, and follows the last write that got
            // through, since kills can leave the file several rounds behind. A damaged file reads
            // -1, which matches neither.
            if (v == round) landed = round;
            return v == round ? test::Found::New : v == landed ? test::Found::Old : test::Found::Broken;
        },
        12);
    EXPECT_EQ(r.broken, 0) << "seed " << r.seed;
    EXPECT_EQ(r.rounds, test::KillRounds(12));
}

// A write that finds the disk full says it failed, and the old file stays whole.
TEST(PrivateProfile, AFullDiskIsAFailureAndTheOldFileStays)
{
    test::ProgramFolderFixture pf;
    constexpr int kKeys = 2000;
    const QByteArray old = ManyKeys(kKeys);
    pf.write("Optiuni.ini", old);
    const QString f = pf.path() + "\\Optiuni.ini";
    test::OtherProcess child([&] {
        // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, which kills by default; when it is ignored,
        // the write fails with an error instead, much as on a full disk. The limit binds the whole
        // process, hence the child.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small {};
        small.rlim_cur = small.rlim_max = rlim_t(old.size() / 2);
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return -2;
        return sys::WritePrivateProfileString("Versiune", "Nr", "7", f);
    });
    EXPECT_EQ(child.result(), 0);
    EXPECT_EQ(WholeVersion(pf.file("Optiuni.ini"), kKeys), 0);
    EXPECT_TRUE(QDir(pf.path()).entryList(QDir::Files).filter(QStringLiteral("Optiuni")).size() == 1)
        << QDir(pf.path()).entryList(QDir::Files).join(u' ').toStdString();
}
