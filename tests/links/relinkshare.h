// The targets of the start-up's 72 links on mapped shares, for the tests and
// the benchmark of the re-linking: for each link of the table, its folder
// with a small dBase table (one field, one record) or its Jet file with the
// table, the map file under the local database's password. The paths come
// from the options file as the re-linking reads it, under the roots given.
#pragma once

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "platform/dbf/clsDBF.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFileInfo>

namespace kalvor::test
{

// Where one link of the table points: a folder or a Jet file (Windows path).
inline QString StartupLinkTarget(const StartupLink& l, const QString& serverRoot,
                                 const QString& dbfRoot)
{
    QString path = (l.root == StartupLink::DbfRoot ? dbfRoot : serverRoot) +
                   ReadIniValue(QStringLiteral("Cale"), QString::fromLatin1(l.key));
    if (l.kind != StartupLink::DbaseIV)
        while (path.endsWith(u'\\'))
            path.chop(1);
    return path;
}

inline void BuildStartupShare(const QString& serverRoot, const QString& dbfRoot)
{
    for (const StartupLink& l : StartupLinks()) {
        const QString target = StartupLinkTarget(l, serverRoot, dbfRoot);
        const QString source = QString::fromLatin1(l.source);
        if (l.kind == StartupLink::DbaseIV) {
            QDir().mkpath(sys::MapPath(target));
            const QString file = target + u'\\' + source + QStringLiteral(".dbf");
            if (QFileInfo::exists(sys::MapPath(file))) continue;
            clsDBF t;
            t.SetSilent(true);
            t.CreateNewFile(file, clsDBF::xDBFType_dBASE_IV_V);
            t.CreateField("COD", 0, Variant("N"), 7, 0);
            t.AddNew();
            t.SetFieldValue("COD", l.number);
            t.Update();
            continue;
        }
        const QString host = sys::MapPath(target);
        QDir().mkpath(QFileInfo(host).path());
        db::Database d;
        if (QFileInfo::exists(host)) {
            d = db::DBEngine::OpenDatabase(
                target, false, false,
                l.kind == StartupLink::JetPassword ? ";PWD=" + LocalDbPassword : QString());
        } else {
            QString locale = QString::fromLatin1(db::dbLangGeneral);
            if (l.kind == StartupLink::JetPassword) locale += ";pwd=" + LocalDbPassword;
            d = db::DBEngine::CreateDatabase(target, locale);
        }
        // SQLite's own statements: the file is being made, not used.
        d.connection().exec(
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\"(ID INTEGER PRIMARY KEY, Nr INTEGER); "
                           "INSERT INTO \"%1\"(Nr) SELECT %2 WHERE NOT EXISTS (SELECT 1 FROM \"%1\")")
                .arg(source)
                .arg(l.number));
        d.Close();
    }
}

// An empty local database with its password at <program folder>\BazeDate\DB.mdb.
inline QString CreateLocalDatabase(const QString& programFolder)
{
    const QString path = programFolder + QStringLiteral("\\BazeDate\\DB.mdb");
    QDir().mkpath(sys::MapPath(programFolder + QStringLiteral("\\BazeDate")));
    db::DBEngine::CreateDatabase(path,
                                 QString::fromLatin1(db::dbLangGeneral) + ";pwd=" + LocalDbPassword)
        .Close();
    return path;
}

} // namespace kalvor::test
