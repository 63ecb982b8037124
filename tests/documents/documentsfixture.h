// The demo environment as the document windows meet it: the local database
// linked as the start-up links it, the module's forms registered, the town
// the demo was made of, and a recorder for the boxes.
#pragma once

#include "app/modGlobals.h"
#include "app/modUsers.h"
#include "demo/town.h"
#include "platform/db/recordset.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbruntime.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace kalvor::documents
{
void Register();
}

namespace kalvor::test
{

class DocumentsEnvironment : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        documents::Register();
        s_town = std::make_unique<demo::Town>(demo::Town::Build(1, demo::DemoOptions().month));
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        for (auto& p : s_previews)
            delete p.data();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }

    static const demo::Town& town() { return *s_town; }
    static void login(const char* user, const char* password)
    {
        ASSERT_TRUE(Get_User(QString::fromLatin1(user), QString::fromLatin1(password)));
    }
    // The first value of a query on the local database; Null for no row.
    static Variant Local(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        const Variant v = rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
        rs.Close();
        return v;
    }
    static QString Text(const Variant& v) { return v.isNull() || v.isEmpty() ? QString() : CStr(v); }

    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }

    MessageRecorder boxes;
    // The report previews shown, in order.
    static inline QList<QPointer<report::ReportPreview>> s_previews;

private:
    static inline std::unique_ptr<demo::Town> s_town;
};

} // namespace kalvor::test
