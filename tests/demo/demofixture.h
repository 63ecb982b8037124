// One demo environment for the whole test program, built once into a
// temporary program folder (which the environment variables point at for as
// long as the tests run).
#pragma once

#include "app/modGlobals.h"
#include "app/modRelink.h"
#include "demo/demo.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/report/layoutobserver.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "tests/common/testutil.h"
#include "tests/report/knowncuts.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace kalvor::test {

inline const QString kDemoPassword = QStringLiteral("pelnorvix");

// A copy of a folder's files, put back over what changed since: a file
// written, added or removed. A file counts as written when its size or its
// time of change differs from the copy's.
class FolderCopy
{
public:
    explicit FolderCopy(const QString& folder) : m_folder(folder)
    {
        for (const QString& file : files()) putBack(file, m_folder, m_copy.path());
    }

    void restore()
    {
        QSet<QString> present;
        for (const QString& file : files()) {
            present.insert(file);
            const auto kept = m_stamps.constFind(file);
            if (kept == m_stamps.cend())
                QFile::remove(QDir(m_folder).filePath(file));
            else if (*kept != stampOf(file))
                putBack(file, m_copy.path(), m_folder);
        }
        for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it)
            if (!present.contains(it.key())) putBack(it.key(), m_copy.path(), m_folder);
    }

private:
    using Stamp = std::pair<qint64, qint64>;

    QStringList files() const
    {
        QStringList out;
        for (QDirIterator it(m_folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            out << QDir(m_folder).relativeFilePath(it.next());
        return out;
    }
    Stamp stampOf(const QString& file) const
    {
        const QFileInfo info(QDir(m_folder).filePath(file));
        return {info.size(), info.lastModified().toMSecsSinceEpoch()};
    }
    // Copies one file from one folder to the other, and keeps the stamp of
    // the folder's own.
    void putBack(const QString& file, const QString& from, const QString& to)
    {
        const QString target = QDir(to).filePath(file);
        QFile::remove(target);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(QDir(from).filePath(file), target))
            ADD_FAILURE() << "cannot copy " << file.toStdString() << " to " << to.toStdString();
        m_stamps.insert(file, stampOf(file));
    }

    QString m_folder;
    ScratchDir m_copy;
    QHash<QString, Stamp> m_stamps;
};

class DemoEnvironment : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (s_folder) return;
        CheckEveryReport();
        s_folder = std::make_unique<ProgramFolderFixture>();
        demo::DemoOptions o;
        o.folder = s_folder->path();
        demo::BuildDemo(o);
    }

    static const ProgramFolderFixture& folder() { return *s_folder; }
    static QString localPath() { return folder().path() + QStringLiteral("\\BazeDate\\DB.mdb"); }
    // The local database, opened as the start-up opens it.
    static db::Database openLocal()
    {
        return db::DBEngine::OpenDatabase(localPath(), false, false, QStringLiteral(";PWD=") + kDemoPassword);
    }
    // The start-up on the folder: its options file read from now on and the
    // links of the local database made; answers that database, open.
    static db::Database startUp()
    {
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
        return RelinkAtStartup(localPath(), true, true, [](const QString&) {});
    }

    // Every report a test prints on the demo prints its first page's texts
    // whole, but for the designs' known cuts.
    static void CheckEveryReport()
    {
        report::SetLayoutObserver([](const report::Report& r) {
            const report::Document& doc = r.document();
            if (doc.pages().empty() || doc.reportName().isEmpty()) return;
            QStringList cut;
            for (const report::CutText& c : report::CutTexts(doc, 0))
                if (!KnownCutTexts().count({doc.reportName(), c.control}))
                    cut << QStringLiteral("%1 %2 \"%3\" needs %4 twips, has %5")
                               .arg(doc.reportName(), c.control, c.text)
                               .arg(c.needed)
                               .arg(c.given);
            EXPECT_TRUE(cut.isEmpty()) << "texts the first page cuts on the demo:\n"
                                       << cut.join(u'\n').toStdString();
        });
    }

    // Each test that calls it starts on the demo as the first such test met
    // it: whatever the tests before it in the same run wrote, added or
    // deleted is put back, as if it ran in a process of its own. Called
    // before the program starts.
    static void StartOnTheDemoAsBuilt()
    {
        if (s_asBuilt)
            s_asBuilt->restore();
        else
            s_asBuilt = std::make_unique<FolderCopy>(folder().path());
    }

    static inline std::unique_ptr<ProgramFolderFixture> s_folder;
    static inline std::unique_ptr<FolderCopy> s_asBuilt;
};

// Every row of every table of a Jet file as text, table by table; the
// password record of the file's properties is not a table and is not listed.
QStringList JetFileRows(const QString& windowsPath, const QString& password);

} // namespace kalvor::test
