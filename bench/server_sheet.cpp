// The built-in server's first use of a class's billing files: the account
// sheet of one customer of each class (energy, from the sheet's first day to
// the demo's reference date), its first call and a second one, with the
// memory the process holds beside the size of the dBase files the sheet's
// procedure reads (the associations' and the tenants' sheets read both
// classes' folders).
//
//   server_sheet <program folder> [ASOC | PRIV | LOCA]
//
// (a folder made by kalvor-demo); with a class, only that class's sheet, so
// that its first call is the process's first use of its files.
#include "collections/frmFisaAnalitica.h"
#include "platform/dbf/clsDBF.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/serverprocedure.h"
#include "platform/ui/dropdate.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

using namespace kalvor;

namespace {

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    return 0;
}

// The size, in MB, of the dBase files a procedure names as linked
// server...file, each server's folder taken from the options' [Cale] key of
// the same name under the billing share.
double filesReadMB(const QString& folder, const QString& procedure)
{
    QHash<QString, QString> cale;
    QFile ini(folder + QStringLiteral("/Optiuni.ini"));
    if (ini.open(QIODevice::ReadOnly))
        for (const QByteArray& line : ini.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0) cale.insert(QString::fromLatin1(line.left(eq)).trimmed().toLower(),
                                    QString::fromLatin1(line.mid(eq + 1)).trimmed().replace(u'\\', u'/'));
        }
    const auto body = db::FindProcedure(procedure);
    if (!body) return 0;
    QSet<QString> files;
    static const QRegularExpression named(QStringLiteral("(\\w+)\\.\\.\\.(\\w+)"));
    for (auto m = named.globalMatch(body->body); m.hasNext();) {
        const auto hit = m.next();
        const QString path = cale.value(hit.captured(1).toLower());
        if (path.isEmpty()) continue;
        const QString dir = folder + QStringLiteral("/retea/localhost/D") + path;
        // The file as the folder spells it.
        QDirIterator it(dir, QDir::Files);
        while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).completeBaseName().compare(hit.captured(2), Qt::CaseInsensitive) == 0) files.insert(f);
        }
    }
    double bytes = 0;
    for (const QString& f : files)
        bytes += double(QFileInfo(f).size());
    return bytes / (1 << 20);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: server_sheet <program folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    qputenv("KALVOR_HOME", folder.toUtf8());
    db::Database server = db::DBEngine::OpenDatabase(
        {}, db::dbDriverNoPrompt, false,
        QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;pwd=583926;database=Kalvor;"
                       "APP=Kalvor;CATALOGOPTIONS=8;"));
    const char* classes[] = {"ASOC", "PRIV", "LOCA"};
    const char* files[] = {"Asoc2002", "Priv2002", "Loca2002"};
    const int stop = ui::DayNumberOf(2026, 11, 20);
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]).toUpper() : QString();
    for (int c = 0; c < 3; ++c) {
        if (!only.isEmpty() && only != QLatin1String(classes[c])) continue;
        const QString billing = folder + QStringLiteral("/retea/localhost/D/BAZEDATE/ACHITBUN/%1").arg(QLatin1String(classes[c]) + QStringLiteral("2002"));
        // The first customer of the class's invoices.
        clsDBF invoices;
        invoices.SetSilent(true);
        if (!invoices.OpenFile(billing + QStringLiteral("/%1.dbf").arg(QLatin1String(files[c])), 0, true)) {
            std::printf("%s: %s\n", classes[c], qPrintable(invoices.ErrorDescription()));
            continue;
        }
        invoices.GoToRecord(0);
        const double code = invoices.GetFieldValue(0).doubleValue();
        invoices.CloseFile();
        const QString sql = collections::FisaServerSql(c, 0, code, collections::FisaFirstDay(), stop);
        const double readMB = filesReadMB(folder, sql.section(u' ', 1, 1));
        for (int run = 0; run < 2; ++run) {
            const double before = residentMB();
            QElapsedTimer t;
            t.start();
            db::Recordset rs = server.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
            const long rows = rs.RecordCount();
            std::printf("%s customer %.0f, %s call: %.1f ms, %ld rows, resident %.0f MB (+%.0f MB) for %.0f MB of files read\n",
                        classes[c], code, run ? "second" : "first", double(t.nsecsElapsed()) / 1e6, rows,
                        residentMB(), residentMB() - before, readMB);
        }
    }
    server.Close();
    return 0;
}
