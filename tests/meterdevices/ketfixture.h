// The connections register on the demo data: the local database linked to
// "Ket.mdb" and the nomenclature, the module's forms registered, a user
// logged in, and small connections of the tests' own written beside the
// demo's (names beginning "~T") and removed again after each test.
#pragma once

#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "meterdevices/frmDateKet.h"
#include "meterdevices/frmDateNomKet.h"
#include "meterdevices/frmKet.h"
#include "platform/db/database.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/textfit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace kalvor::meterdevices
{
void Register();
}

namespace kalvor::test
{

class KetFixture : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        meterdevices::Register();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void SetUp() override { login(QStringLiteral("dispecer"), QStringLiteral("avarii")); }
    void TearDown() override
    {
        if (auto* e = ui::ExistingForm<meterdevices::frmDateNomKet>()) e->close();
        if (auto* e = ui::ExistingForm<meterdevices::frmDateKet>()) e->close();
        if (m_reg) {
            m_reg->close();
            delete m_reg.data();
        }
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LocalDb.Execute(QStringLiteral("DELETE * FROM OperatiiKET WHERE cod IN (SELECT Cod FROM NomBRANS WHERE "
                                       "Denumire LIKE '~T*')"));
        LocalDb.Execute(QStringLiteral("DELETE * FROM OperBRANS WHERE cod IN (SELECT Cod FROM NomBRANS WHERE "
                                       "Denumire LIKE '~T*')"));
        LocalDb.Execute(QStringLiteral("DELETE * FROM NomBRANS WHERE Denumire LIKE '~T*'"));
    }

    static void login(const QString& user, const QString& password) { ASSERT_TRUE(Get_User(user, password)); }

    meterdevices::frmKet* openRegister()
    {
        m_reg = ui::SharedForm<meterdevices::frmKet>();
        m_reg->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_reg));
        QApplication::processEvents();
        return m_reg;
    }
    // Chooses the PT/CT entry with this code (0: the blank entry).
    void choosePlant(int code)
    {
        ui::ComboBox* c = m_reg->cmbDate[0];
        for (int i = 0; i < c->ListCount(); ++i)
            if (c->ItemData(i).toInt() == code) {
                c->SetListIndex(i);
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no PT/CT " << code;
    }
    // Types into the register's find box as a user does.
    void find(const QString& text)
    {
        m_reg->txtFind->setFocus();
        m_reg->txtFind->selectAll();
        QTest::keyClick(m_reg->txtFind, Qt::Key_Backspace);
        QTest::keyClicks(m_reg->txtFind, text);
        QApplication::processEvents();
    }
    QString current(const char* field) const
    {
        const db::Recordset rs = m_reg->DataControl->Recordset();
        return rs && !rs.IsEOF() && !rs.IsBOF() ? Text(rs(QString::fromLatin1(field)).Value()) : QStringLiteral("<none>");
    }

    static QString Text(const Variant& v) { return v.isNull() || v.isEmpty() ? QString() : CStr(v); }
    // What of the window's controls named `control` cannot be read whole.
    static QStringList Unreadable(QWidget* window, const QString& control)
    {
        QStringList out;
        for (const Misfit& m : Misfits(window))
            if (m.control == control) out << m.line(window->objectName());
        return out;
    }
    static Variant Local(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        const Variant v = rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
        rs.Close();
        return v;
    }
    static long Count(const QString& sql) { return long(CDbl(Local(sql))); }

    // A connection of the tests' own; answers its Cod.
    static int addConnection(const QString& name, const Variant& pt, const Variant& mama, int nivel,
                             bool anulat = false)
    {
        LocalDb.Execute(QStringLiteral("INSERT INTO NomBRANS (Denumire,Tip,cod_pt,cod_mama,nivel,DN,anulat) "
                                       "VALUES (:n,'INC',:p,:m,:l,50,:a)"),
                        db::dbFailOnError,
                        {{QStringLiteral("n"), name},
                         {QStringLiteral("p"), pt},
                         {QStringLiteral("m"), mama},
                         {QStringLiteral("l"), nivel},
                         {QStringLiteral("a"), anulat}});
        return int(CDbl(Local(QStringLiteral("SELECT Max(Cod) FROM NomBRANS"))));
    }
    static void addOperation(int cod, const QString& kind)
    {
        LocalDb.Execute(QStringLiteral("INSERT INTO OperBRANS (cod,Tip,model,serie,DATA_MONTARE) "
                                       "VALUES (:c,:k,'TEST',:s,#3/1/2020#)"),
                        db::dbFailOnError,
                        {{QStringLiteral("c"), cod}, {QStringLiteral("k"), kind}, {QStringLiteral("s"), kind + u'1'}});
    }
    // The first PT/CT by name, as the list shows it first.
    static int firstPlant() { return int(CDbl(Local(QStringLiteral("SELECT TOP 1 cod FROM NomPTCT ORDER BY Denumire")))); }

    // A PT/CT no connection belongs to (the demo keeps one).
    static int plantWithoutConnections()
    {
        const Variant v = Local(QStringLiteral("SELECT TOP 1 P.cod FROM NomPTCT AS P LEFT JOIN NomBRANS AS B "
                                               "ON P.cod=B.cod_pt WHERE B.Cod IS NULL ORDER BY P.cod"));
        return v.isNull() ? 0 : int(CDbl(v));
    }

    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }

    QPointer<meterdevices::frmKet> m_reg;
    MessageRecorder boxes;
};

} // namespace kalvor::test
