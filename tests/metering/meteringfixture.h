// The metering windows on the demo environment: the built-in server, the
// reference texts of the reports, and one window of a test opened on a
// fixed day and activated as a user does (another window takes the focus,
// then the form has it again).
#pragma once

#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "app/ribbonCommands.h"
#include "metering/frmInfo.h"
#include "platform/db/engine.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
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

namespace kalvor::metering
{
void Register();
}

namespace kalvor::test
{

// The built-in server as the start-up opens it.
inline db::Database OpenKalvorServer()
{
    return db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                      QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                     "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
}

// The first column of the first row of a statement on the server.
inline Variant ServerValue(const QString& sql)
{
    db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
    return rs.IsEOF() ? Variant::Null() : rs(0).Value();
}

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
    QFile f(QStringLiteral(KALVOR_METERING_DATA "/") + QString::fromLatin1(name));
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

// The command opens its window for "facturare" (right M3) with the main
// server up, and is disabled without that server or for "incasari".
template <class Form> void ExpectCommandNeedsM3AndTheMainServer(int command)
{
    metering::Register();
    const CommandEntry* c = FindCommand(command);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(true));
    EXPECT_EQ(CommandEnabled(*c, rights, {false, true}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<Form*>(form), nullptr);
    delete form;
    ASSERT_TRUE(Get_User(QStringLiteral("incasari"), QStringLiteral("chitanta")));
    EXPECT_EQ(CommandEnabled(*c, rights, {true, true}), std::optional<bool>(false));
    SetCommandForm(command, nullptr);
}

template <class Form> class MeteringWindow : public DemoEnvironment
{
protected:
    // The start-up's links, `server` open on the built-in server, and the
    // report previews kept instead of shown.
    static void StartOnDemo(db::Database& server)
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        server = OpenKalvorServer();
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        InstallErrorReporter();
    }
    static void StopOnDemo(db::Database& server)
    {
        RemoveErrorReporter();
        for (auto& p : s_previews)
            delete p.data();
        delete ui::ExistingForm<metering::frmInfo>();
        if (server) server.Close();
        server = db::Database();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void TearDown() override
    {
        if (metering::frmInfo* info = ui::ExistingForm<metering::frmInfo>()) info->close();
        if (m_form) {
            m_form->close();
            delete m_form.data();
        }
    }

    Form* open(QDate today = QDate(2026, 11, 15))
    {
        m_clock.reset();
        m_clock = std::make_unique<FixedClock>(today);
        m_form = new Form;
        m_form->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_form));
        activate();
        return m_form;
    }
    // Another window takes the focus, then the form has it again.
    void activate()
    {
        if (!m_other) m_other = std::make_unique<QWidget>();
        m_other->show();
        m_other->activateWindow();
        QTest::qWaitForWindowActive(m_other.get(), 2000);
        m_form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_form, 2000));
        QApplication::processEvents();
    }

    static inline QList<QPointer<report::ReportPreview>> s_previews;
    std::unique_ptr<FixedClock> m_clock;
    QPointer<Form> m_form;
    std::unique_ptr<QWidget> m_other;
    MessageRecorder boxes;
};

} // namespace kalvor::test
