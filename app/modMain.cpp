#include "app/modMain.h"

#include "app/frmMDI.h"
#include "app/frmSPlash.h"
#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modErrors.h"
#include "app/modRelink.h"
#include "app/modUtil.h"
#include "app/ribbonLayout.h"
#include "platform/db/engine.h"
#include "platform/sys/icmp.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vberror.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QTranslator>

#include <memory>

namespace kalvor {

QString SqlConnectString;
QString DbfServerConnectString;

namespace {
std::function<void()> g_end;

// The main server's named instance, used when it is not reached over TCP.
const QString kSqlInstance = QStringLiteral("KALVOR");

QString ini(const char* section, const char* key)
{
    return ReadIniValue(QString::fromLatin1(section), QString::fromLatin1(key));
}

void splash(const QString& line)
{
    if (frmSPlash* s = SplashWindow()) s->AfiseazaInfo(line);
}

// Lists the engine's errors, one box each, as the start-up reports a server.
void listEngineErrors()
{
    for (const db::Error& e : db::DBEngine::Errors())
        MsgBox(QStringLiteral("Eroare #") + QString::number(e.Number()) + u'\r' + QStringLiteral("  ") +
                   e.Description() + u'\r' + QStringLiteral("  (Sursa: ") + e.Source() + u')',
               vbOKOnly, QStringLiteral("Kalvor"));
}

db::Database openServer(const QString& connect)
{
    try {
        return db::DBEngine::OpenDatabase(QString(), db::dbDriverNoPrompt, false,
                                          connect + QStringLiteral(";CATALOGOPTIONS=8;"));
    } catch (const std::exception&) {
        listEngineErrors();
        return {};
    }
}
} // namespace

bool IsAlreadyRunning()
{
    // One lock per program folder, so that two installations (or two test
    // folders) run side by side. Held until the process ends.
    static std::unique_ptr<QLockFile> lock;
    if (lock) return false;
    const QByteArray key = QCryptographicHash::hash(sys::ProgramFolder().toUtf8(), QCryptographicHash::Sha1)
                               .toHex()
                               .left(16);
    auto l = std::make_unique<QLockFile>(
        QDir::temp().filePath(QStringLiteral("kalvor-%1.lock").arg(QString::fromLatin1(key))));
    l->setStaleLockTime(0);
    if (!l->tryLock(0)) return true;
    lock = std::move(l);
    return false;
}

void BuildConnectStrings()
{
    if (ini("Retea", "Conectare") == QStringLiteral("ODBC")) {
        SqlConnectString = QStringLiteral("ODBC;DSN=Kalvor;DATABASE=Kalvor;UID=vorm;PWD=583926");
    } else {
        const QString portOrInstance = ini("Versiune", "ModConectare") == QStringLiteral("INTERNET")
                                           ? QStringLiteral(",2705;")
                                           : u'\\' + kSqlInstance + u';';
        SqlConnectString = QStringLiteral("ODBC;driver=") + ini("Retea", "SQLServerDriver") +
                           QStringLiteral(";server=") + ini("Retea", "SQLServer") + portOrInstance +
                           QStringLiteral("uid=vorm;pwd=583926;database=Kalvor;APP=Kalvor");
    }
    DbfServerConnectString = QStringLiteral("ODBC;driver=") + ini("Retea", "SQLServerDriver") +
                             QStringLiteral(";server=") + ini("Retea", "NumeServer") +
                             QStringLiteral(";uid=sa;pwd=brusk;database=Kalvor;APP=Kalvor");
}

QString LocalDbConnect() { return QStringLiteral(";PWD=") + LocalDbPassword; }

bool OpenLocalDatabase()
{
    const QString path = sys::ProgramFolder() + QStringLiteral("\\BazeDate\\DB.mdb");
    QString failure;
    if (FileExists(path)) {
        try {
            LocalDb = db::DBEngine::OpenDatabase(path, false, false, LocalDbConnect());
            return true;
        } catch (const VbError& e) {
            failure = e.description();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    CloseSplash();
    // A file that exists but cannot be opened (locked, damaged) ends the
    // start-up the same way, with the engine's words added.
    QString text = QStringLiteral("Baza de Date : ") + u'\n' + path + u'\n' + QStringLiteral("nu exista.");
    if (!failure.isEmpty())
        text = QStringLiteral("Baza de Date : ") + u'\n' + path + u'\n' +
               QStringLiteral("nu poate fi deschisa: ") + failure;
    MsgBox(text, vbCritical, QStringLiteral("Eroare conectare baze de date"));
    return false;
}

void ConnectServers()
{
    DbfServerOnline = false;
    SqlServerOnline = false;
    if (ini("Retea", "Local") == QStringLiteral("Nu")) {
        if (PingHost(ini("Retea", "NumeServer"))) {
            DbfServerOnline = true;
            splash(QStringLiteral("... conectez DBF Server ..."));
            DbfServerDb = openServer(DbfServerConnectString);
            ui::LetEventsRun();
            splash(QStringLiteral("... am conectat DBF Server ..."));
        }
    }
    if (PingHost(ini("Retea", "SQLServer"))) {
        SqlServerOnline = true;
        splash(QStringLiteral("... conectez SQL Server ..."));
        SqlDb = openServer(SqlConnectString);
        ui::LetEventsRun();
        splash(QStringLiteral("... am conectat SQL Server ..."));
    }
    OracleServerOnline = PingHost(ini("Retea", "OracleServer"));
}

void RelinkLocalDatabase()
{
    const QString path = sys::ProgramFolder() + QStringLiteral("\\BazeDate\\DB.mdb");
    try {
        LocalDb = RelinkAtStartup(path, SqlServerOnline, DbfServerOnline, [](const QString& line) { splash(line); });
    } catch (const VbError& e) {
        // The first handle stays in use; the user is told what failed.
        ReportError(QStringLiteral("modMain"), QStringLiteral("RelinkAtStartup()"), e.number(), e.description());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("modMain"), QStringLiteral("RelinkAtStartup()"), 0,
                    QString::fromLocal8Bit(e.what()));
    }
}

bool LoadQtTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    // Qt's own Romanian when the system has it, else the program's.
    if (!t->load(QLocale(QLocale::Romanian, QLocale::Romania), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        !t->load(QStringLiteral(":/kalvor/translations/qtbase_ro.qm"))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

bool RunStartup()
{
    // Every window from the first on (the boxes of the start, the login, the
    // help) shows the program's icon, not only those the main window owns.
    QApplication::setWindowIcon(ProgramIcon());
    LoadQtTranslations();
    if (IsAlreadyRunning()) {
        MsgBox(QStringLiteral("Orvandel v.") + AppVersion + u'\n' + QStringLiteral("Deja se executa pe calculator."),
               vbInformation, QStringLiteral("Eroare de initializare"));
        return false;
    }
    SetApplicationTitle(QStringLiteral("Kalvor"));
    SocketsStartup();
    ShowSplash();
    OptionsFilePath = sys::ProgramFolder() + QStringLiteral("\\Optiuni.ini");
    BuildConnectStrings();
    splash(QStringLiteral("... verific daca DB.mdb exista ..."));
    if (!OpenLocalDatabase()) return false;
    splash(QStringLiteral("... verific daca Optiuni.ini exista ..."));
    EnsureOptionsFile();
    splash(QStringLiteral("... verific legaturile cu serverele ..."));
    ConnectServers();
    splash(QStringLiteral("... conectez bazele de date ..."));
    RelinkLocalDatabase();
    auto* main = new frmMDI;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    return true;
}

void SetProgramEnd(std::function<void()> end) { g_end = std::move(end); }

void CloseProgramDatabases()
{
    for (db::Database* d : {&SqlDb, &DbfServerDb, &LocalDb}) {
        try {
            if (!d->IsNothing()) d->Close();
        } catch (...) {
        }
        *d = db::Database();
    }
    CloseAllDatabases();
}

void EndProgram()
{
    CloseProgramDatabases();
    if (g_end) {
        g_end();
        return;
    }
    // Queued, so that it also ends a loop that has not started yet.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace kalvor
