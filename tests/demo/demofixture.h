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

#include <gtest/gtest.h>

#include <memory>

namespace kalvor::test {

inline const QString kDemoPassword = QStringLiteral("pelnorvix");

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

    static inline std::unique_ptr<ProgramFolderFixture> s_folder;
};

// Every row of every table of a Jet file as text, table by table; the
// password record of the file's properties is not a table and is not listed.
QStringList JetFileRows(const QString& windowsPath, const QString& password);

} // namespace kalvor::test
