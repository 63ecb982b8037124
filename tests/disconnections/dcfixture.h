// The disconnection windows on the demo environment: the built-in server,
// the dossier file open beside the program's links, and one window of a test
// opened on a fixed day and activated as a user does.
#pragma once

#include "app/CJetLinkedTables.h"
#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/kalvorform.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace kalvor::disconnections
{
void Register();
}

namespace kalvor::test
{

inline db::Database OpenKalvorServer()
{
    return db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                      QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                     "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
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

class DisconnectionsDemo : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        SqlDb = OpenKalvorServer();
        disconnections::Register();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }

    // The first column of the first row of a local statement (Null for none).
    static Variant Local(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        return rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
    }
    static QStringList Column(const QString& sql)
    {
        QStringList out;
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) out << Text(rs.Fields().Item(0).Value());
        return out;
    }

    template <class Form> Form* open(QPointer<Form>& slot)
    {
        if (!m_clock) m_clock = std::make_unique<FixedClock>(QDate(2026, 11, 15));
        slot = ui::SharedForm<Form>();
        slot->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(slot));
        activate(slot);
        return slot;
    }
    // Another window takes the focus, then the form has it again.
    void activate(QWidget* form)
    {
        if (!m_other) m_other = std::make_unique<QWidget>();
        m_other->show();
        m_other->activateWindow();
        QTest::qWaitForWindowActive(m_other.get(), 2000);
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form, 2000));
        QApplication::processEvents();
    }
    template <class Form> static void closeForm(QPointer<Form>& slot)
    {
        if (!slot) return;
        slot->close();
        QApplication::processEvents();
        delete slot.data();
    }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<QWidget> m_other;
    MessageRecorder boxes;
};

} // namespace kalvor::test
