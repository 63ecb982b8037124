/*
 * Turns a month and year into the places where that month's data lie, then makes those data
 * readable in one of two ways. For the local database, the path built from the ini options goes to
 * the link routine, which points tables at that folder through a newly made link manager. For the
 * second server, a stored procedure gets the month key and folder, and its one-word answer decides
 * the result. Both ways report success as a bool.
 */
#include "metering/modMonthFolders.h"

#include "app/CJetLinkedTables.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/db/dao.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/kalvorform.h"

#include <memory>

namespace kalvor::metering
{

namespace
{

constexpr int kDBaseIV = 110;

QString Year(int year)
{
    return QString::number(year);
}

// A fresh link manager on the local database, kept as the shared one.
std::shared_ptr<CJetLinkedTables> LocalLinkManager()
{
    auto manager = std::make_shared<CJetLinkedTables>();
    // Replaces the manager left by an earlier call; whoever asks for this one closes its database
    // when done.
    LinkedTables = manager;
    manager->SetDatabase(LocalDb);
    return manager;
}

} // namespace

QString MonthKey(int month, int year)
{
    return MonthNameRo(std::int16_t(month), true) + Year(year);
}

QString MonthFolderPath(int month, int year, bool extraSeparator)
{
    const QString drive = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"));
    const QString root = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Coeficienti"));
    const QString tail = QStringLiteral("FACT") + Year(year) + u'\\' + MonthKey(month, year) + u'\\';
    if (ReadIniValue(QStringLiteral("Retea"), QStringLiteral("Local")) == QLatin1String("Nu")) {
        const QString host = ReadIniValue(QStringLiteral("Retea"), QStringLiteral("NumeServer"));
        // The drive letter stands here as a share name, without a colon, and extraSeparator has no
        // effect. With host SRV, drive D and root \Date\, January 2024 gives
        // \\SRV\D\Date\FACT2024\Ian2024\.
        return QStringLiteral("\\\\") + host + u'\\' + drive + root + tail;
    }
    return drive + u':' + root + (extraSeparator ? QStringLiteral("\\") : QString()) + tail;
}

QString MonthServerFolder(int month, int year)
{
    return ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive")) + u':' +
           ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Coeficienti")) + QStringLiteral("FACT") +
           Year(year) + u'\\' + MonthKey(month, year) + u'\\' +
           ReadIniValue(QStringLiteral("Retea"), QStringLiteral("Local"));
}

bool LinkMonthTables(const QString& folder, int month, int year, const QStringList& tables)
{
    // An empty list answers false without a message; first() below needs at least one name.
    if (tables.isEmpty()) return false;
    const QString tested = folder + tables.first() + QStringLiteral(".dbf");
    {
        // The block ends the wait cursor's life before the message box opens.
        ui::WaitCursor wait;
        const std::shared_ptr<CJetLinkedTables> manager = LocalLinkManager();
        if (PathExists(tested)) {
            for (const QString& name : tables) {
                if (manager->IsTableLinked(name))
                    manager->ReLinkTable(name, folder);
                else
                    manager->CreateISAMLink(folder, name, name, kDBaseIV);
            }
            // Both outcomes close the manager's database, here after linking and below after the
            // deletions.
            manager->CloseDatabase();
            return true;
        }
        // A link left on the previous month would be read as this one.
        for (const QString& name : tables)
            if (manager->IsTableLinked(name)) manager->DeleteLink(name);
        manager->CloseDatabase();
    }
    MsgBox(QStringLiteral("Nu exista date pentru luna ") + QString::number(month) + u'-' + Year(year) +
               u'\n' + tested,
           vbCritical, QStringLiteral("Eroare"));
    return false;
}

bool RemoveMonthLink(const QString& table)
{
    const std::shared_ptr<CJetLinkedTables> manager = LocalLinkManager();
    if (manager->TableExist(table)) manager->DeleteLink(table);
    manager->CloseDatabase();
    return true;
}

bool PrepareMonthLinkedServer(int month, int year, MonthLinkedServer& out, const ServerQuery& query)
{
    ui::WaitCursor wait;
    // Filled before the server is asked, so name and folder are set even when the answer is false;
    // only the return value tells whether the server can be used.
    out.name = MonthKey(month, year);
    out.folder = MonthServerFolder(month, year);
    const QString sql = QStringLiteral("EXEC _CreateDBFLink_check ") + QStringLiteral("@NumeLinkServer='") +
                        out.name + QStringLiteral("',") + QStringLiteral("@PathLinkDatabase='") +
                        out.folder + u'\'';
    try {
        db::Recordset rs;
        // An empty std::function tests false, which selects the shared connection.
        if (query) {
            rs = query(sql);
        } else {
            if (DbfServerDb.IsNothing())
                throw VbError(91, QStringLiteral("Serverul de facturare nu este conectat."));
            rs = DbfServerDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        }
        if (!rs || rs.IsEOF()) return false;
        // Only the first column of the first row counts.
        const Variant answer = rs.Fields().Item(0).Value();
        rs.Close();
        if (answer.isNull() || answer.isEmpty()) return false;
        const QString text = CStr(answer);
        return text == QLatin1String("EXIST") || text == QLatin1String("CREATE");
    } catch (const VbError& e) {
        ReportError(QStringLiteral("modMonthFolders"), QStringLiteral("LinkedServer"), e.number(),
                    e.description());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("modMonthFolders"), QStringLiteral("LinkedServer"), 0,
                    QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace kalvor::metering
