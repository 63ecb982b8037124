// The link manager's members, each with its own error box.
#include "app/CJetLinkedTables.h"

#include "platform/db/dao.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"

namespace kalvor
{

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

// Builds the text shown in the error boxes. Number 91 gives "Eroare: 91. ", then a line break and
// the description; with oneLine the description follows on the same line, which DomainSum asks
// for.
QString errorText(int number, const QString& description, bool oneLine = false)
{
    return QStringLiteral("Eroare: ") + QString::number(number) + QStringLiteral(". ") +
           (oneLine ? QString() : kCrLf) + description;
}

void errorBox(const QString& title, int number, const QString& description)
{
    MsgBox(errorText(number, description), vbOKOnly, title);
}

// Runs a member's work; an error shows the member's box and gives fallback.
template <typename R, typename F> R boxed(const char* title, R fallback, F&& work)
{
    // Only VbError is turned into a box and the fallback. Other exceptions pass through to the
    // caller.
    try {
        return work();
    } catch (const VbError& e) {
        errorBox(QLatin1String(title), e.number(), e.description());
        return fallback;
    }
}

template <typename F> void boxed(const char* title, F&& work)
{
    // Work without a result is wrapped to return a dummy 0, so both forms share the one catch
    // above.
    boxed(title, 0, [&] {
        work();
        return 0;
    });
}

// The kind a code puts in front of "DATABASE=".
QString isamPrefix(int code)
{
    // Each prefix carries its own closing semicolon, so "DATABASE=" can be joined on directly:
    // code 600 and directory C:\Date give "Text;DATABASE=C:\Date".
    static const struct {
        int code;
        const char* prefix;
    } kinds[] = {
        {100, "dBASE III;"},   {110, "dBASE IV;"},    {120, "dBASE 5.0;"},  {200, "Paradox 3.x;"},
        {210, "Paradox 4.x;"}, {220, "Paradox 5.x;"}, {300, "FoxPro 2.0;"}, {310, "FoxPro 2.5;"},
        {320, "FoxPro 2.6;"},  {330, "FoxPro 3.0;"},  {340, "FoxPro DBC;"}, {400, "Excel 3.0;"},
        {410, "Excel 4.0;"},   {420, "Excel 5.0;"},   {430, "Excel 97;"},   {500, "HTML Import;"},
        {510, "HTML Export;"}, {600, "Text;"},
    };
    for (const auto& k : kinds)
        if (k.code == code) return QString::fromLatin1(k.prefix);
    return {};
}

// Whether an item of the collection bears exactly that name, letter case included.
template <typename Collection> bool hasExactName(const Collection& all, const QString& name)
{
    // Walks the collection instead of asking for the item by name, so an absent name is a plain
    // false and not an ItemNotFound error with a box. An empty collection starts at -1 and skips
    // the loop.
    for (int i = all.Count() - 1; i >= 0; --i)
        if (all[i].Name() == name) return true;
    return false;
}

// The criteria go in verbatim, so they must be a Jet SQL condition without the word WHERE. Empty
// criteria drop the clause and the statement covers the whole table.
QString criteriaPart(const QString& strCriteria)
{
    return strCriteria.isEmpty() ? QString() : QStringLiteral("WHERE ") + strCriteria;
}

} // namespace

CJetLinkedTables::CJetLinkedTables() = default;

CJetLinkedTables::~CJetLinkedTables()
{
    // Without fOpenedByClass the database was lent and stays open. The handle test covers an
    // instance whose CloseDatabase has already run; held() would raise error 91 there.
    if (!fOpenedByClass || !m_db) return;
    // The box also keeps a VbError from Close inside the destructor. An exception leaving a
    // destructor ends the program.
    boxed("Class_Terminate", [&] {
        m_db.Close();
        m_db = {};
    });
}

db::Database& CJetLinkedTables::held()
{
    // Members reach the database through here so that an empty handle becomes error 91. Inside
    // boxed() that turns into the member's box; from DomainMax and FieldMax it goes to the caller.
    if (!m_db) throw VbError(db::daoerr::ObjectNotSet, db::DaoErrorText(db::daoerr::ObjectNotSet));
    return m_db;
}

// ---- The held database ----

db::Database CJetLinkedTables::Database() const
{
    return m_db;
}

void CJetLinkedTables::SetDatabase(const db::Database& dbsValue)
{
    m_db = dbsValue;
}

QString CJetLinkedTables::DatabasePassword() const
{
    // Gives the password last passed to OpenDatabase or IsDatabaseOpen. Both store it before they
    // try the file, so it is kept even when the opening fails, and a later call without a password
    // does not clear it.
    return CStr(m_password);
}

void CJetLinkedTables::CloseDatabase()
{
    if (!fOpenedByClass) return;
    boxed("CloseDatabase", [&] {
        held().Close();
        // Emptying the handle after Close is what lets the destructor see that nothing is left to
        // close.
        m_db = {};
    });
}

void CJetLinkedTables::CreateDatabase(const QString& strDatabaseName, int eDBVersion,
                                      bool fEncrypted, const Optional& varLocale)
{
    const QString locale = varLocale ? CStr(*varLocale) : QString::fromLatin1(db::dbLangGeneral);
    // Version and encryption travel in one options number, so the flag is joined in by bitwise or.
    const int options = eDBVersion | (fEncrypted ? db::dbEncrypt : 0);
    // The new file is closed at once and does not become the held database; call OpenDatabase to
    // work on it. No boxed() here, so a failure reaches the caller.
    db::DBEngine::CreateDatabase(strDatabaseName, locale, options).Close();
}

void CJetLinkedTables::OpenDatabase(const QString& strDatabaseName, bool fExclusive, bool fReadOnly,
                                    const Optional& varDatabasePassword)
{
    // The flag and both modes are set before the file is tried, so OpenExclusive and OpenReadOnly
    // tell what was last asked for, not whether it succeeded.
    fOpenedByClass = true;
    m_exclusive = fExclusive;
    m_readOnly = fReadOnly;
    boxed("OpenDatabase", [&] {
        QString connect;
        if (varDatabasePassword) {
            // The leading semicolon leaves the kind in front of it empty, which means a Jet
            // database. Without a password the whole connect text stays empty.
            connect = QStringLiteral(";pwd=") + CStr(*varDatabasePassword);
            m_password = *varDatabasePassword;
        }
        m_db = db::DBEngine::OpenDatabase(strDatabaseName, fExclusive, fReadOnly, connect);
    });
}

bool CJetLinkedTables::IsDatabaseOpen(const QString& strDbPath, const Optional& varDatabasePassword)
{
    QString connect;
    if (varDatabasePassword) {
        connect = QStringLiteral(";pwd=") + CStr(*varDatabasePassword);
        m_password = *varDatabasePassword;
    }
    try {
        // The test is an attempt to open the file exclusively, which cannot succeed while another
        // user has it open. The probe is closed straight away and the held database plays no part.
        db::DBEngine::OpenDatabase(strDbPath, true, true, connect).Close();
        return false;
    } catch (const VbError& e) {
        // The standard text goes under a plainer sentence for the four known numbers and stands
        // alone for others. These varying texts are why the member has its own catch instead of
        // boxed().
        const QString standard = errorText(e.number(), e.description());
        QString text;
        switch (e.number()) {
        case db::daoerr::FileNotFound:
            text = QStringLiteral("Baza de date nu exista.") + kCrLf + standard;
            break;
        case db::daoerr::DiskError:
            text = QStringLiteral("Discul specificat nu exista.") + kCrLf + strDbPath + kCrLf +
                   standard;
            break;
        case db::daoerr::FileInUse:
            text = QStringLiteral("Baza de date este deja utilizata in mod EXCLUSIV.") + kCrLf +
                   standard;
            break;
        case db::daoerr::OpenedExclusively:
            text = QStringLiteral("Baza de date este deja deja utilizata de altcineva.") + kCrLf +
                   standard;
            break;
        default:
            text = standard;
            break;
        }
        MsgBox(text, vbOKOnly, QStringLiteral("IsDatabaseOpen"));
        return true;
    }
}

// ---- Relations ----

void CJetLinkedTables::CreateRelation(const QString& strRelationName, const QString& strSourceTable,
                                      const QString& strTableName, const QString& strFieldName)
{
    boxed("CreateRelation", [&] {
        db::Database& d = held();
        // strSourceTable is the primary side and strTableName the foreign side. With
        // dbRelationDontEnforce the engine records the relation but does not check rows against
        // it.
        db::Relation rel = d.CreateRelation(strRelationName, strSourceTable, strTableName,
                                            db::dbRelationDontEnforce);
        db::Field f = rel.CreateField(strFieldName);
        // Both tables must call the linking field by the same name, since strFieldName serves for
        // the two sides.
        f.SetForeignName(strFieldName);
        // The field has to be in the relation before the relation is appended, because DAO saves
        // the relation as it stands at that moment.
        rel.Fields().Append(f);
        d.Relations().Append(rel);
    });
}

// ---- Links ----

void CJetLinkedTables::appendLink(const QString& name, const QString& connect,
                                  const QString& source, int attributes)
{
    // The shared last step of the Create...Link members. Appending is what creates the link in the
    // database, so the connect text and source name must be set before it. A non-empty connect
    // text is later the mark by which this class tells a link from a local table.
    db::Database& d = held();
    db::TableDef td = d.CreateTableDef(name, attributes);
    td.SetConnect(connect);
    td.SetSourceTableName(source);
    d.TableDefs().Append(td);
}

void CJetLinkedTables::CreateExchangeLink(const QString& strFolderName, const QString& strLinkName,
                                          bool fAddressBook, const Optional& varDatabaseName,
                                          const Optional& varProfile, const Optional& varPassword)
{
    boxed("CreateExchangeLink", [&] {
        // Folder "Mailbox|Inbox" with fAddressBook false gives "Exchange
        // 4.0;MAPILEVEL=Mailbox|Inbox|;TABLETYPE=0;DATABASE=...;". From TABLETYPE on, the parts
        // end in a semicolon, so the optional ones can simply be added behind.
        QString connect = QStringLiteral("Exchange 4.0;MAPILEVEL=") + strFolderName;
        // The folder path must end in a bar; it is added only when the caller left it out, so both
        // spellings give the same link.
        if (!strFolderName.endsWith(u'|')) connect += u'|';
        connect += QStringLiteral(";TABLETYPE=") + (fAddressBook ? u'1' : u'0') + u';';
        connect += QStringLiteral("DATABASE=") +
                   (varDatabaseName ? CStr(*varDatabaseName) : held().Name()) + u';';
        if (varProfile) connect += QStringLiteral("PROFILE=") + CStr(*varProfile) + u';';
        if (varPassword) connect += QStringLiteral("PWD=") + CStr(*varPassword) + u';';
        // The link name serves as the source table name too, so a link bears the name of the
        // folder it shows.
        appendLink(strLinkName, connect, strLinkName);
    });
}

void CJetLinkedTables::CreateISAMLink(const QString& strDirectory, const QString& strSourceTable,
                                      const QString& strTableName, int eTableType)
{
    boxed("CreateISAMLink", [&] {
        appendLink(strTableName,
                   isamPrefix(eTableType) + QStringLiteral("DATABASE=") + strDirectory,
                   strSourceTable);
    });
}

void CJetLinkedTables::CreateJetLink(const QString& strDatabase, const QString& strSourceTable,
                                     const QString& strTableName)
{
    boxed("CreateJetLink", [&] {
        // An empty kind before the first semicolon marks a Jet source; GetLinkedType reports such
        // a link as "Access".
        appendLink(strTableName, QStringLiteral(";DATABASE=") + strDatabase, strSourceTable);
    });
}

void CJetLinkedTables::CreateODBCLink(const QString& strDSN, const QString& strSourceTable,
                                      const QString& strLinkName, const QString& strDatabase,
                                      const QString& strUID, const Optional& varPWD,
                                      const Optional& varLoginTimeout)
{
    boxed("CreateODBCLink", [&] {
        // Optional parts bring their own leading semicolon: DSN "Vanzari" with user "user1" and no
        // database gives "ODBC;DSN=Vanzari;UID=user1". Empty texts are left out, but a varPWD that
        // is given and empty still writes ";PWD=".
        QString connect = QStringLiteral("ODBC;DSN=") + strDSN;
        if (!strDatabase.isEmpty()) connect += QStringLiteral(";DATABASE=") + strDatabase;
        if (!strUID.isEmpty()) connect += QStringLiteral(";UID=") + strUID;
        if (varPWD) connect += QStringLiteral(";PWD=") + CStr(*varPWD);
        if (varLoginTimeout) connect += QStringLiteral(";LOGINTIMEOUT=") + CStr(*varLoginTimeout);
        // dbAttachSavePWD stores the login details with the link, so opening the table later need
        // not ask for them.
        appendLink(strLinkName, connect, strSourceTable, db::dbAttachSavePWD);
    });
}

bool CJetLinkedTables::DeleteLink(const QString& strTable)
{
    return boxed("DeleteLink", false, [&] {
        db::TableDefs all = held().TableDefs();
        const db::TableDef td = all[strTable];
        // Deleting removes the link, not the data it points to. A local table is left alone and
        // the result is still true; a name that is not there raises an error and gives false after
        // the box.
        if (!td.Connect().isEmpty()) all.Delete(td.Name());
        return true;
    });
}

bool CJetLinkedTables::DeleteAllLinks()
{
    return boxed("DeleteAllLinks", false, [&] {
        db::TableDefs all = held().TableDefs();
        // Counts down because a deletion moves the later items one place forward: after deleting
        // item 3, old item 4 becomes 3, and it has already been looked at. An error ends the run,
        // and the links deleted before it stay deleted.
        for (int i = all.Count() - 1; i >= 0; --i) {
            const db::TableDef td = all[i];
            if (!td.Connect().isEmpty()) all.Delete(td.Name());
        }
        return true;
    });
}

bool CJetLinkedTables::TableExist(const QString& strTable)
{
    return boxed("TableExist", false, [&] { return hasExactName(held().TableDefs(), strTable); });
}

bool CJetLinkedTables::QueryExist(const QString& strTable)
{
    return boxed("QueryExist", false, [&] { return hasExactName(held().QueryDefs(), strTable); });
}

bool CJetLinkedTables::RelationExist(const QString& strRelationName)
{
    return boxed("RelationExist", false,
                 [&] { return hasExactName(held().Relations(), strRelationName); });
}

QString CJetLinkedTables::GetLinkedPath(const QString& strTable)
{
    return boxed("GetLinkedPath", QString(), [&] {
        const QString c = held().TableDefs()[strTable].Connect();
        if (c.isEmpty()) return QString();
        // Gives what follows the first "=", not only a path: ";DATABASE=C:\a.mdb;PWD=x" gives
        // "C:\a.mdb;PWD=x", and an ODBC text gives the part after "DSN=". ReLinkTable cuts at the
        // same place, so this result can be handed back to it.
        const qsizetype eq = c.indexOf(u'=');
        return eq < 0 ? c : c.mid(eq + 1);
    });
}

QString CJetLinkedTables::GetLinkedType(const QString& strTable)
{
    return boxed("GetLinkedType", QString(), [&] {
        const QString c = held().TableDefs()[strTable].Connect();
        if (c.isEmpty()) return QString();
        // "Excel 5.0;DATABASE=C:\a.xls" gives "Excel 5.0". A text with no semicolon has no kind to
        // cut off and counts as an error.
        const qsizetype semicolon = c.indexOf(u';');
        if (semicolon < 0) RaiseVbError(vberr::InvalidProcedureCall);
        const QString kind = c.left(semicolon);
        return kind.isEmpty() ? QStringLiteral("Access") : kind;
    });
}

bool CJetLinkedTables::IsTableLinked(const QString& strTable)
{
    return boxed("IsTableLinked", false, [&] {
        try {
            return !held().TableDefs()[strTable].Connect().isEmpty();
        } catch (const VbError& e) {
            // Only a name that does not exist is a quiet false. Other errors leave as number 2000
            // with "Eroare: " already in the description, so the box carries that word twice.
            if (e.number() == db::daoerr::ItemNotFound) return false;
            throw VbError(2000, QStringLiteral("Eroare: ") + e.description());
        }
    });
}

bool CJetLinkedTables::ReLinkTable(const QString& strTable, const QString& strPath)
{
    return boxed("ReLinkTable", false, [&] {
        db::TableDef td = held().TableDefs()[strTable];
        const QString c = td.Connect();
        if (c.isEmpty()) return false;
        // Keeps the text up to and including the first "=" and replaces the rest: "Excel
        // 5.0;DATABASE=C:\a.xls" with path D:\b.xls becomes "Excel 5.0;DATABASE=D:\b.xls".
        // Anything behind the old path, such as a password, is dropped, so strPath has to bring it
        // along.
        td.SetConnect(c.left(c.indexOf(u'=') + 1) + strPath);
        // For a table already in the database, DAO applies a changed connect text only when the
        // link is refreshed.
        td.RefreshLink();
        return true;
    });
}

bool CJetLinkedTables::RelinkTables(const QString& strNewPath)
{
    return boxed("RelinkTables", false, [&] {
        const db::TableDefs all = held().TableDefs();
        // Every link gets the same path, so this suits a database whose links share one source.
        // The first failure stops the loop; ReLinkTable has then shown its own box, and the links
        // before it stay re-pointed.
        for (const db::TableDef& td : all)
            if (!td.Connect().isEmpty() && !ReLinkTable(td.Name(), strNewPath)) return false;
        return true;
    });
}

namespace
{
// A link answers when the name of its first field can be read.
bool answers(const db::TableDef& td)
{
    try {
        // Reading a field makes the engine go to the link's source. The error is swallowed here so
        // that a dead link is a result and brings no box.
        td.Fields().Item(0).Name();
        return true;
    } catch (const VbError&) {
        return false;
    }
}
} // namespace

bool CJetLinkedTables::TestLinkedTable(const QString& strTable)
{
    return boxed("TestLinkedTable", false, [&] {
        const db::TableDef td = held().TableDefs()[strTable];
        // A local table gives false here, while TestLinkedTables passes over local tables and
        // gives true when there are no links.
        return !td.Connect().isEmpty() && answers(td);
    });
}

bool CJetLinkedTables::TestLinkedTables()
{
    return boxed("TestLinkedTables", false, [&] {
        const db::TableDefs all = held().TableDefs();
        for (const db::TableDef& td : all)
            if (!td.Connect().isEmpty() && !answers(td)) return false;
        return true;
    });
}

// ---- Domain functions ----

Variant CJetLinkedTables::domainValue(const QString& sql)
{
    // Null is the answer when no row qualifies. Only the first row is read, so a look-up that
    // matches several rows gives whichever the engine returns first.
    Variant answer = Variant::Null();
    db::Recordset rs = held().OpenRecordset(sql);
    // In DAO a fresh recordset need not know its full count, but a count above zero does prove
    // there is a first row.
    if (rs.RecordCount() > 0) answer = rs.Fields(QStringLiteral("DataReturned")).Value();
    rs.Close();
    return answer;
}

QString CJetLinkedTables::FindDuplicates(const QString& strTable, const QString& strNewTable,
                                         const QString& strField)
{
    return boxed("FindDuplicates", QString(), [&] {
        // Copies into a new table the rows whose field value occurs more than once: values A, B,
        // A, C copy both A rows. Rows with Null in the field are not copied, since Null matches
        // nothing in IN. The brackets allow names with blanks.
        held().Execute(QStringLiteral("SELECT * INTO [") + strNewTable +
                       QStringLiteral("] FROM [") + strTable + QStringLiteral("] WHERE [") +
                       strField + QStringLiteral("] IN (SELECT [") + strField +
                       QStringLiteral("] FROM [") + strTable + QStringLiteral("] GROUP BY [") +
                       strField + QStringLiteral("] HAVING Count(*) > 1) ORDER BY [") + strField +
                       QStringLiteral("];"));
        return strNewTable;
    });
}

Variant CJetLinkedTables::DomainLookup(const QString& strField, const QString& strDomain,
                                       const QString& strCriteria)
{
    // Field Nume, domain Clienti and criteria "ID = 5" give "SELECT [Nume] AS DataReturned FROM
    // [Clienti] WHERE ID = 5;". An error gives Empty and no matching row gives Null, so callers
    // can tell the two apart.
    return boxed("DomainLookup", Variant(), [&] {
        return domainValue(QStringLiteral("SELECT [") + strField +
                           QStringLiteral("] AS DataReturned FROM [") + strDomain +
                           QStringLiteral("] ") + criteriaPart(strCriteria) + u';');
    });
}

Variant CJetLinkedTables::DomainMax(const QString& strField, const QString& strDomain,
                                    const QString& strCriteria)
{
    // The field is put in brackets, so it must be a plain field name and not an expression.
    return domainValue(QStringLiteral("SELECT Max([") + strField +
                       QStringLiteral("]) AS DataReturned FROM [") + strDomain +
                       QStringLiteral("] ") + criteriaPart(strCriteria) + u';');
}

Variant CJetLinkedTables::FieldMax(const QString& strField, const QString& strDomain,
                                   const QString& strCriteria)
{
    // Unlike DomainMax, the field goes in without brackets, so it may be an expression such as
    // Val([Nr]). A name with blanks must bring its own brackets.
    return domainValue(QStringLiteral("SELECT Max(") + strField +
                       QStringLiteral(") AS DataReturned FROM [") + strDomain +
                       QStringLiteral("] ") + criteriaPart(strCriteria) + u';');
}

Variant CJetLinkedTables::DomainSum(const QString& strField, const QString& strDomain,
                                    const QString& strCriteria)
{
    // The field goes in verbatim, as in FieldMax. The catch is written out here because boxed()
    // cannot show the one-line text.
    try {
        return domainValue(QStringLiteral("SELECT Sum(") + strField +
                           QStringLiteral(") AS DataReturned FROM [") + strDomain +
                           QStringLiteral("] ") + criteriaPart(strCriteria) + u';');
    } catch (const VbError& e) {
        MsgBox(errorText(e.number(), e.description(), true), vbOKOnly, QStringLiteral("DomainSum"));
        return Variant();
    }
}

} // namespace kalvor
