// The engine's statics: error texts and the error list, the seams, and the
// opening and creation of database files.
#include "platform/db/engine.h"

#include "platform/db/impl.h"
#include "platform/db/jetdialect.h"
#include "platform/db/linkvtab.h"
#include "platform/db/serversession.h"
#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

#include <mutex>

namespace kalvor::db
{
namespace
{

struct EngineState {
    // Every connection knows the Jet functions its translated SQL calls; the
    // engine reads two link kinds itself: dBase folders and Jet files.
    EngineState() : drivers{NewDbaseLinkDriver(), NewJetLinkDriver()}
    {
        setups.push_back([](Connection& c) { RegisterJetFunctions(c); });
    }
    std::mutex mutex;
    DBEngine::SqlTranslator translator;
    std::vector<DBEngine::ConnectionSetup> setups;
    std::vector<std::shared_ptr<LinkDriver>> drivers;
    std::vector<std::weak_ptr<DatabaseImpl>> databases;
    int busyTimeout = 5000;
};

EngineState& state()
{
    static EngineState s;
    return s;
}

thread_local db::Errors t_errors;

bool isJetKind(const QString& kind)
{
    return kind.isEmpty() || kind.startsWith(u"Access", Qt::CaseInsensitive) ||
           kind.startsWith(u"Jet", Qt::CaseInsensitive);
}

void registerDatabase(const std::shared_ptr<DatabaseImpl>& db)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.databases, [](const auto& w) { return w.expired(); });
    s.databases.push_back(db);
}

// A Jet database: its callers write Jet SQL.
Database openFile(Connection::Options o, const QString& connect)
{
    o.syntax = Connection::Options::Syntax::Jet;
    auto db = std::make_shared<DatabaseImpl>();
    db->conn = Connection::open(o);
    db->name = o.name;
    db->connect = connect;
    db->exclusive = o.exclusive;
    db->readOnly = o.readOnly;
    registerDatabase(db);
    return Database(db);
}

// 3024 for a missing file in an existing folder, 3044 when the folder is missing.
[[noreturn]] void raiseMissing(const QString& name, const QString& path)
{
    if (QFileInfo(QFileInfo(path).path()).isDir())
        RaiseDao(daoerr::FileNotFound, DaoErrorText(daoerr::FileNotFound, name), srcEngine);
    RaiseDao(daoerr::InvalidPath, DaoErrorText(daoerr::InvalidPath, name), srcEngine);
}

} // namespace

QString DaoErrorText(int number, const QString& arg)
{
    const char* text = nullptr;
    switch (number) {
    case daoerr::ObjectNotSet:
        text = "Object variable or With block variable not set";
        break;
    case daoerr::InvalidArgument:
        text = "Invalid argument.";
        break;
    case daoerr::TableExists:
        text = "Table '|' already exists.";
        break;
    case daoerr::ObjectNotFound:
        text = "The database engine could not find the object '|'. Make sure the object exists "
               "and that you spell its name and the path name correctly.";
        break;
    case daoerr::ObjectExists:
        text = "Object '|' already exists.";
        break;
    case daoerr::UpdateWithoutEdit:
        text = "Update or CancelUpdate without AddNew or Edit.";
        break;
    case daoerr::NoCurrentRecord:
        text = "No current record.";
        break;
    case daoerr::Duplicate:
        text = "The changes you requested to the table were not successful because they would "
               "create duplicate values in the index, primary key, or relationship. Change the "
               "data in the field or fields that contain duplicate data, remove the index, or "
               "redefine the index to permit duplicate entries and try again.";
        break;
    case daoerr::FileNotFound:
        text = "Could not find file '|'.";
        break;
    case daoerr::ReadOnly:
        text = "Cannot update. Database or object is read-only.";
        break;
    case daoerr::BadPassword:
        text = "Not a valid password.";
        break;
    case daoerr::DiskError:
        text = "Disk or network error.";
        break;
    case daoerr::InvalidPath:
        text = "'|' is not a valid path. Make sure that the path name is spelled correctly and "
               "that you are connected to the server on which the file resides.";
        break;
    case daoerr::FileInUse:
        text = "Could not use '|'; file already in use.";
        break;
    case daoerr::CannotOpen:
        text = "Cannot open database '|'. It may not be a database that your application "
               "recognizes, or the file may be corrupt.";
        break;
    case daoerr::TooFewParameters:
        text = "Too few parameters. Expected |.";
        break;
    case daoerr::CannotExecuteSelect:
        text = "Cannot execute a select query.";
        break;
    case daoerr::SyntaxError:
        text = "Syntax error (missing operator) in query expression '|'.";
        break;
    case daoerr::InputTableNotFound:
        text = "The Microsoft Jet database engine cannot find the input table or query '|'. "
               "Make sure it "
               "exists and that its name is spelled correctly.";
        break;
    case daoerr::AmbiguousField:
        text = "The specified field '|' could refer to more than one table listed in the FROM "
               "clause of your SQL statement.";
        break;
    case daoerr::UndefinedFunction:
        text = "Undefined function '|' in expression.";
        break;
    case daoerr::UnknownInsertField:
        text = "The INSERT INTO statement contains the following unknown field name: '|'. Make "
               "sure you have typed the name correctly, and try the operation again.";
        break;
    case daoerr::InvalidName:
        text = "'|' is not a valid name. Make sure that it does not include invalid characters "
               "or punctuation and that it is not too long.";
        break;
    case daoerr::OdbcCallFailed:
        text = "ODBC--call failed.";
        break;
    case daoerr::OdbcConnectionFailed:
        text = "ODBC--connection to '|' failed.";
        break;
    case daoerr::InvalidBookmark:
        text = "Not a valid bookmark.";
        break;
    case daoerr::FieldTooSmall:
        text = "The field is too small to accept the amount of data you attempted to add. Try "
               "inserting or pasting less data.";
        break;
    case daoerr::FieldNotUpdatable:
        text = "Field cannot be updated.";
        break;
    case daoerr::RecordDeleted:
        text = "Record is deleted.";
        break;
    case daoerr::DataChanged:
        text = "The Microsoft Jet database engine stopped the process because you and another user are "
               "attempting to change the same data at the same time.";
        break;
    case daoerr::NoInstallableIsam:
        text = "Could not find installable ISAM.";
        break;
    case daoerr::RelatedRecordRequired:
        text = "You cannot add or change a record because a related record is required in "
               "table '|'.";
        break;
    case daoerr::DatabaseExists:
        text = "Database already exists.";
        break;
    case daoerr::Locked:
        text = "Could not update; currently locked.";
        break;
    case daoerr::InvalidOperation:
        text = "Invalid operation.";
        break;
    case daoerr::NotSupported:
        text = "Operation is not supported for this type of object.";
        break;
    case daoerr::InvalidFieldType:
        text = "Invalid field data type.";
        break;
    case daoerr::NoFieldDefined:
        text = "No field defined--cannot append TableDef or Index.";
        break;
    case daoerr::ItemNotFound:
        text = "Item not found in this collection.";
        break;
    case daoerr::RequiredNull:
        text = "The field '|' cannot contain a Null value because the Required property for "
               "this field is set to True. Enter a value in this field.";
        break;
    case daoerr::UnrecognizedFormat:
        text = "Unrecognized database format '|'.";
        break;
    case daoerr::ValueCountMismatch:
        text = "Number of query values and destination fields are not the same.";
        break;
    case daoerr::OpenedExclusively:
        text = "You attempted to open a database that is already opened exclusively by user "
               "'Admin' on machine '|'. Try again when the database is available.";
        break;
    case daoerr::ExternalFormat:
        text = "External table is not in the expected format.";
        break;
    case daoerr::NumericOverflow:
        text = "Numeric field overflow.";
        break;
    case daoerr::ObjectInvalid:
        text = "Object invalid or no longer set.";
        break;
    case daoerr::ConversionError:
        text = "Data type conversion error.";
        break;
    case 6:
        text = "Overflow";
        break;
    default:
        return QStringLiteral("Reserved error (%1); there is no message for this error.")
            .arg(number);
    }
    QString s = QString::fromLatin1(text);
    s.replace(u'|', arg);
    return s;
}

const Error& Errors::Item(int index) const
{
    if (index < 0 || index >= Count()) RaiseDao(daoerr::ItemNotFound, "DAO.Errors");
    return m_items[size_t(index)];
}

void RecordError(int number, const QString& description, const QString& source)
{
    t_errors.Clear();
    t_errors.add(Error(number, description, source));
}

void RaiseDao(int number, const QString& description, const QString& source)
{
    RecordError(number, description, source);
    throw VbError(number, description, source);
}

void RaiseDao(int number, const QString& source)
{
    RaiseDao(number, DaoErrorText(number), source);
}

void RaiseErrors(const std::vector<Error>& errors)
{
    t_errors.Clear();
    for (const Error& e : errors)
        t_errors.add(e);
    const Error last = errors.empty() ? Error(daoerr::OdbcCallFailed,
                                              DaoErrorText(daoerr::OdbcCallFailed), srcEngine)
                                      : errors.back();
    if (errors.empty()) t_errors.add(last);
    throw VbError(last.Number(), last.Description(), last.Source());
}

const db::Errors& DBEngine::Errors()
{
    return t_errors;
}

DBEngine::SqlTranslator DBEngine::SetSqlTranslator(SqlTranslator translator)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::swap(s.translator, translator);
    return translator;
}

void DBEngine::AddConnectionSetup(ConnectionSetup setup)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.setups.push_back(std::move(setup));
}

void DBEngine::AddLinkDriver(std::shared_ptr<LinkDriver> driver)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.drivers.push_back(std::move(driver));
}

std::shared_ptr<LinkDriver> DBEngine::LinkDriverFor(const QString& connect)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& d : s.drivers)
        if (d->accepts(connect)) return d;
    return nullptr;
}

void DBEngine::SetBusyTimeout(int milliseconds)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.busyTimeout = milliseconds;
    for (const auto& w : s.databases)
        if (auto db = w.lock(); db && db->conn && db->conn->isOpen())
            sqlite3_busy_timeout(db->conn->handle(), milliseconds);
}

int DBEngine::BusyTimeout()
{
    return state().busyTimeout;
}

// Used by Connection; kept here with the rest of the engine's state.
DBEngine::SqlTranslator CurrentTranslator()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.translator;
}

std::vector<DBEngine::ConnectionSetup> CurrentSetups()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.setups;
}

void DBEngine::CloseAll()
{
    for (Database d : Databases()) {
        try {
            d.Close();
        } catch (...) {
            // Closing goes on with the others.
        }
    }
    Connection::closeAllFiles();
}

QList<Database> DBEngine::Databases()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    QList<Database> out;
    for (const auto& w : s.databases)
        if (auto db = w.lock(); db && db->conn && db->conn->isOpen()) out.append(Database(db));
    return out;
}

Connection::Options CheckedFileOptions(const QString& name, bool exclusive, bool readOnly,
                                       const QString& connect)
{
    if (!isJetKind(ConnectKind(connect))) RaiseDao(daoerr::NoInstallableIsam, srcEngine);

    const QString path = sys::MapPath(name);
    const QFileInfo info(path);
    if (name.isEmpty() || !info.exists()) raiseMissing(name, path);
    if (info.isDir())
        RaiseDao(daoerr::UnrecognizedFormat, DaoErrorText(daoerr::UnrecognizedFormat, name),
                 srcEngine);

    Connection::Options o;
    o.name = name;
    o.path = info.absoluteFilePath();
    o.exclusive = exclusive;
    o.readOnly = readOnly;
    o.password = ConnectValue(connect, "PWD");
    return o;
}

Database DBEngine::OpenDatabase(const QString& name, bool exclusive, bool readOnly,
                                const QString& connect)
{
    if (ConnectKind(connect).compare(u"ODBC", Qt::CaseInsensitive) == 0) {
        auto db = OpenServerDatabase(name, connect);
        registerDatabase(db);
        return Database(db);
    }
    return openFile(CheckedFileOptions(name, exclusive, readOnly, connect), connect);
}

Database DBEngine::CreateDatabase(const QString& name, const QString& locale, int options)
{
    QString fileName = name;
    const int slash = std::max(fileName.lastIndexOf(u'\\'), fileName.lastIndexOf(u'/'));
    if (fileName.indexOf(u'.', slash + 1) < 0) fileName += QStringLiteral(".mdb");

    const QString path = sys::MapPath(fileName);
    const QFileInfo info(path);
    if (info.exists()) RaiseDao(daoerr::DatabaseExists, srcEngine);
    if (fileName.isEmpty() || !QFileInfo(info.path()).isDir())
        RaiseDao(daoerr::InvalidPath, DaoErrorText(daoerr::InvalidPath, fileName), srcEngine);

    Q_UNUSED(options); // the version and encryption bits have no meaning here
    Connection::Options o;
    o.name = fileName;
    o.path = info.absoluteFilePath();
    o.create = true;
    o.password = ConnectValue(locale, "PWD");
    return openFile(o, {});
}

} // namespace kalvor::db
