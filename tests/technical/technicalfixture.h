// The technical windows on the demo environment: the start-up's links, the
// built-in server, the report previews kept instead of shown, the reference
// texts of the reports, and one window of a test opened on a fixed day and
// activated as a user does.
#pragma once

#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "platform/db/engine.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/toolbar.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"
#include "tests/report/reporttestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace kalvor::technical
{
void Register();
}

namespace kalvor::test
{

inline QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

inline QString GalleryPath(const char* name)
{
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
}

inline QString Reference(const char* name)
{
    QFile f(QStringLiteral(KALVOR_TECHNICAL_DATA "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

// A text that differs from its reference is written to the gallery folder.
inline void CompareWithReference(const QString& actual, const char* name)
{
    if (actual != Reference(name)) {
        QFile out(QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name));
        if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8() + '\n');
    }
    EXPECT_EQ(actual, Reference(name));
}

inline QString FirstPageText(report::Report& r)
{
    r.finish();
    return PageTexts(r.document(), 0).join(u'\n');
}

// The command opens its form for `user` with the main server up; it is
// disabled without the server (when `gated`) and for `refused`.
template <class Form>
void ExpectCommandOpensFor(int command, const char* user, const char* password, const char* refused,
                           const char* refusedPassword, bool gated)
{
    technical::Register();
    const CommandEntry* c = FindCommand(command);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QString::fromLatin1(user), QString::fromLatin1(password)));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(!gated));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<Form*>(form), nullptr);
    delete form;
    ASSERT_TRUE(Get_User(QString::fromLatin1(refused), QString::fromLatin1(refusedPassword)));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
}

// The built-in server as the start-up opens it.
inline db::Database OpenKalvorServer()
{
    return db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                      QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                     "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
}

template <class Form> class TechnicalWindow : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        SqlDb = OpenKalvorServer();
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        for (auto& p : s_previews)
            delete p.data();
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void TearDown() override
    {
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }

    Form* open(QDate today = QDate(2026, 11, 15))
    {
        m_clock.reset();
        m_clock = std::make_unique<FixedClock>(today);
        // The ribbon's shared instance, which the window's dialogs find.
        m_form = ui::SharedForm<Form>();
        m_form->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        activate(m_form);
        return m_form;
    }
    // Clicks a toolbar button as a user does.
    static void press(ui::ToolBar* bar, int position)
    {
        QTest::mouseClick(bar->widgetForAction(bar->Button(position)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The visible top-level window of a class (a dialog a window opened).
    template <class W> static W* topLevel()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<W*>(w); f && f->isVisible()) return f;
        return nullptr;
    }
    // Another window takes the focus, then the window has it again.
    void activate(QWidget* w)
    {
        if (!m_other) m_other = std::make_unique<QWidget>();
        m_other->show();
        m_other->activateWindow();
        QTest::qWaitForWindowActive(m_other.get(), 2000);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        QApplication::processEvents();
    }

    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<Form> m_form;
    std::unique_ptr<QWidget> m_other;
    MessageRecorder boxes;
};

} // namespace kalvor::test
