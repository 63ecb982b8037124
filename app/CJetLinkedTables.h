// The link manager: holds one Jet database (LocalDb lent through Database, or
// a file it opens itself) and does the structural work the rest of the
// program needs on it: linked tables of every kind (create, test, re-point,
// delete), tests for tables, saved queries and relations, relations,
// opening, creating and closing databases, and the domain look-ups.
//
// The members catch their own errors: a box with only OK, titled with the
// member's name, reading "Eroare: " + number + ". " + CR LF + description,
// then the stated result (False, an empty text, Empty or nothing).
// DomainSum shows the same text on one line; IsDatabaseOpen has its own
// texts; DomainMax, FieldMax, CreateDatabase and DatabasePassword raise
// their errors to the caller.
//
// Optional arguments are absent when not given (std::nullopt).
#pragma once

#include "platform/db/database.h"
#include "platform/sys/variant.h"

#include <QString>

#include <optional>

namespace kalvor
{

class CJetLinkedTables
{
public:
    using Optional = std::optional<Variant>;

    CJetLinkedTables();
    ~CJetLinkedTables(); // closes a database the instance opened itself
    CJetLinkedTables(const CJetLinkedTables&) = delete;
    CJetLinkedTables& operator=(const CJetLinkedTables&) = delete;

    // A database given here is borrowed: CloseDatabase leaves it open.
    db::Database Database() const;
    void SetDatabase(const db::Database& dbsValue);
    QString DatabasePassword() const;
    bool OpenExclusive() const { return m_exclusive; }
    bool OpenReadOnly() const { return m_readOnly; }
    void CloseDatabase();
    void CreateDatabase(const QString& strDatabaseName, int eDBVersion, bool fEncrypted,
                        const Optional& varLocale = std::nullopt);
    void CreateRelation(const QString& strRelationName, const QString& strSourceTable,
                        const QString& strTableName, const QString& strFieldName);
    void CreateExchangeLink(const QString& strFolderName, const QString& strLinkName,
                            bool fAddressBook, const Optional& varDatabaseName = std::nullopt,
                            const Optional& varProfile = std::nullopt,
                            const Optional& varPassword = std::nullopt);
    // eTableType: 100 "dBASE III;", 110 "dBASE IV;", 120 "dBASE 5.0;", 200-220
    // Paradox, 300-340 FoxPro, 400-430 Excel, 500/510 HTML, 600 "Text;"; any
    // other code puts no kind before "DATABASE=".
    void CreateISAMLink(const QString& strDirectory, const QString& strSourceTable,
                        const QString& strTableName, int eTableType);
    // strDatabase goes verbatim after ";DATABASE=" (";PWD=..." may follow it).
    void CreateJetLink(const QString& strDatabase, const QString& strSourceTable,
                       const QString& strTableName);
    void CreateODBCLink(const QString& strDSN, const QString& strSourceTable,
                        const QString& strLinkName, const QString& strDatabase,
                        const QString& strUID, const Optional& varPWD = std::nullopt,
                        const Optional& varLoginTimeout = std::nullopt);
    bool DeleteLink(const QString& strTable);
    bool DeleteAllLinks();
    // Exact names, letter case included.
    bool TableExist(const QString& strTable);
    bool QueryExist(const QString& strTable);
    bool RelationExist(const QString& strRelationName);
    QString GetLinkedPath(const QString& strTable);
    QString GetLinkedType(const QString& strTable);
    // True when someone else holds the file (or it cannot be opened at all).
    bool IsDatabaseOpen(const QString& strDbPath,
                        const Optional& varDatabasePassword = std::nullopt);
    // False, without a message, for a local table and for a missing name.
    bool IsTableLinked(const QString& strTable);
    void OpenDatabase(const QString& strDatabaseName, bool fExclusive, bool fReadOnly,
                      const Optional& varDatabasePassword = std::nullopt);
    bool ReLinkTable(const QString& strTable, const QString& strPath);
    bool RelinkTables(const QString& strNewPath);
    bool TestLinkedTable(const QString& strTable);
    bool TestLinkedTables();

    // Domain functions: one SQL statement each on the held database; the
    // column is named "DataReturned". Null when no row qualifies.
    QString FindDuplicates(const QString& strTable, const QString& strNewTable,
                           const QString& strField);
    Variant DomainLookup(const QString& strField, const QString& strDomain,
                         const QString& strCriteria);
    Variant DomainMax(const QString& strField, const QString& strDomain,
                      const QString& strCriteria);
    Variant FieldMax(const QString& strField, const QString& strDomain, const QString& strCriteria);
    Variant DomainSum(const QString& strField, const QString& strDomain,
                      const QString& strCriteria);

private:
    db::Database& held(); // 91 when none is held
    Variant domainValue(const QString& sql);
    void appendLink(const QString& name, const QString& connect, const QString& source,
                    int attributes = 0);

    db::Database m_db;
    bool m_exclusive = false;
    bool m_readOnly = false;
    Variant m_password;
    bool fOpenedByClass = false;
};

} // namespace kalvor
