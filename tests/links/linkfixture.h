// A program folder with small dBase tables and database files to link:
//
//   X:\NOM\NOMASOC.DBF   cod N(7), denumire C(30), data_inf D, activ L, obs M
//                        (four records: one deleted, one with a blank and
//                        one with an all-zero date)
//   X:\ASOC\Rulaj.dbf    the receipts layout (codpart, data_doc, nr_doc,
//                        tip_doc, s_deb, nrpart, datapart, Casier, Borderou)
//   X:\ZIV\Membri.mdb    Membri(ID autonumber, Nume, CodAsoc)
//   X:\ZIV\Harta.mdb     Harta(ID, Nume), with the password "pelnorvix"
//   DB.mdb               the local database, with Sectoare(CodAsoc, Sector)
#pragma once

#include "platform/dbf/clsDBF.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"
#include "tests/common/testutil.h"
#include "tests/db/dbfixture.h"
#include "tests/links/receipts.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kalvor::test
{

// Builds a small set of dBase tables and database files anew for each test, then links them into a
// local database and reads the results back as text. The constructor writes the source files first
// and creates the local database last, but makes no links; a test calls link or linkAll before it
// queries them. Customer codes tie the sources together: cod, codpart and CodAsoc hold the same
// numbers, so joins across the files have known answers. The makers are static and share only the
// path constants, while link, rows and value all work on the one local database.
inline const QString kNomFolder = QStringLiteral("X:\\NOM");
inline const QString kAsocFolder = QStringLiteral("X:\\ASOC");
inline const QString kMembri = QStringLiteral("X:\\ZIV\\Membri.mdb");
inline const QString kHarta = QStringLiteral("X:\\ZIV\\Harta.mdb");
inline const QString kPassword = QStringLiteral("pelnorvix");

// Holds bare pointers to its texts, so the caller must keep them alive until makeRulaj has copied
// them into the table.
struct Receipt {
    int codpart;
    const char* dataDoc; // "YYYYMMDD"
    int nrDoc;
    const char* tipDoc;
    double suma;
};

// One receipt per row: the customer, the document and the amount; each settles
// invoice nr_doc + 1000 of the day before.
inline const std::vector<Receipt> kReceipts = {
    {5000001, "20240305", 11, "CH", 100.50}, {5000001, "20240320", 12, "CH", 49.50},
    {5000002, "20240305", 13, "NC", 10.00},  {5000002, "20240410", 14, "CH", 20.25},
    {5000003, "20240229", 15, "CH", 7.00},   {1000001, "20240301", 16, "CH", 3.75},
};

class LinkTest : public ::testing::Test
{
protected:
    // GoogleTest constructs a new fixture object for each test, so changes one test makes to the
    // files are overwritten or gone before the next.
    LinkTest()
    {
        db::test::RawSqlite raw;
        makeNomAsoc();
        makeRulaj(kAsocFolder, kReceipts);
        makeMembri();
        makeHarta();
        local = db::DBEngine::CreateDatabase(localPath());
        local.Execute("CREATE TABLE Sectoare(CodAsoc INTEGER, Sector TEXT(10) COLLATE NOCASE)");
        local.Execute("INSERT INTO Sectoare VALUES (5000001, 'Nord'), (5000002, 'Sud'), "
                      "(5000003, 'Nord')");
    }

    QString localPath() const { return program.file("DB.mdb"); }
    // Host path of a Windows path of the fixture.
    static QString host(const QString& windowsPath) { return sys::MapPath(windowsPath); }

    // Appends a link; the engine's error number, 0 when it is made.
    int link(const QString& name, const QString& connect, const QString& source)
    {
        // An error raised at any of the four steps comes back as its number, so a test can compare
        // a refused link with the expected code.
        return VbErrorOf([&] {
            db::TableDef td = local.CreateTableDef(name);
            td.SetConnect(connect);
            td.SetSourceTableName(source);
            local.TableDefs().Append(td);
        });
    }
    // Returns void because a failing ASSERT_EQ leaves the function with a plain return. The
    // remaining links are then not made, but the calling test goes on. Harta is not linked here.
    void linkAll()
    {
        // A dBase link names the folder as its database and the file, without extension, as its
        // source; the links to .mdb files name the file itself and a table inside it.
        ASSERT_EQ(link("NomAsoc", "dBASE IV;DATABASE=" + kNomFolder, "Nomasoc"), 0);
        ASSERT_EQ(link("RulajAsoc", "dBASE IV;DATABASE=" + kAsocFolder, "Rulaj"), 0);
        ASSERT_EQ(link("Membri", ";DATABASE=" + kMembri, "Membri"), 0);
    }

    // The rows of a query, each row's values joined by "|".
    QStringList rows(const QString& sql)
    {
        db::Recordset rs = local.OpenRecordset(sql, db::dbOpenSnapshot);
        QStringList out;
        while (!rs.IsEOF()) {
            QStringList cells;
            for (const db::Field& f : rs.Fields()) {
                const Variant v = f.Value();
                // Marks Null apart from an empty text, which would otherwise both give an empty
                // cell.
                cells << (v.isNull() ? QStringLiteral("<null>") : CStr(v));
            }
            out << cells.join(u'|');
            rs.MoveNext();
        }
        return out;
    }
    // The first field of the first row, so the query should yield a row; an aggregate such as
    // count(*) without GROUP BY does so even when nothing matches.
    Variant value(const QString& sql)
    {
        return local.OpenRecordset(sql, db::dbOpenSnapshot)(0).Value();
    }

    // mkpath also creates missing parents and succeeds when the folder is already there, so the
    // makers can share a folder.
    static void makeFolder(const QString& windowsFolder) { QDir().mkpath(host(windowsFolder)); }

    static void makeNomAsoc()
    {
        makeFolder(kNomFolder);
        clsDBF t;
        t.SetSilent(true);
        t.CreateNewFile(kNomFolder + "\\NOMASOC.DBF", clsDBF::xDBFType_dBASE_IV_V);
        t.CreateField("COD", 0, Variant("N"), 7, 0);
        t.CreateField("DENUMIRE", 0, Variant("C"), 30);
        t.CreateField("DATA_INF", 0, Variant("D"));
        t.CreateField("ACTIV", 0, Variant("L"));
        t.CreateField("OBS", 0, Variant("M"));
        const struct {
            int cod;
            const char* name;
            Variant date;
            bool activ;
            const char* obs;
        } rows[] = {
            {5000001, "Asociatia Unirii", Variant(VbDate{45352}), true, "bloc nou"}, // 2024-03-01
            {5000002, "ASOCIATIA GARII", Variant::Null(), false, ""},
            {5000003, "Asociatia Parc", Variant("00000000"), true, "de sters"},
            {5000004, "Asociatia Lac", Variant(VbDate{45400}), false, ""},
        };
        for (const auto& r : rows) {
            t.AddNew();
            t.SetFieldValue("COD", r.cod);
            t.SetFieldValue("DENUMIRE", QString::fromLatin1(r.name));
            // Only real dates are stored here. The Null of 5000002 and the text of 5000003 both
            // leave the field unset; the latter is filled in after the table is closed.
            if (!r.date.isNull() && r.date.type() == VarType::Date)
                t.SetFieldValue("DATA_INF", r.date);
            t.SetFieldValue("ACTIV", r.activ);
            // An empty obs is left unset, so it reads back as Null and not as an empty memo.
            if (*r.obs) t.SetFieldValue("OBS", QString::fromLatin1(r.obs));
            t.Update();
        }
        // Records count from 0, so this deletes 5000004. Deleting only marks the record, which
        // stays in the file while queries see three rows.
        t.GoToRecord(3);
        t.Delete();
        // Close before the bytes are patched, so that the table object has no part in the file
        // while it is changed directly.
        t.CloseFile();
        // The engine writes no all-zero date; put one in record 2 by hand.
        QFile f(host(kNomFolder + "\\NOMASOC.DBF"));
        if (!f.open(QIODevice::ReadWrite)) return;
        const QByteArray head = f.read(12);
        // The header keeps both lengths as 16-bit numbers, low byte first: bytes C1 00 give 193.
        const int headerLength = quint8(head[8]) | quint8(head[9]) << 8;
        const int recordLength = quint8(head[10]) | quint8(head[11]) << 8;
        // Skips the header and records 0 and 1, then the deletion flag (1), COD (7) and DENUMIRE
        // (30), which puts DATA_INF 38 bytes into the record. A change to the fields before it
        // must change this sum.
        f.seek(headerLength + 2 * recordLength + 1 + 7 + 30);
        f.write("00000000");
    }

    // Folder and rows are parameters so that tests can build larger tables elsewhere. datapart is
    // never set, and tests count on it being Null.
    static void makeRulaj(const QString& folder, const std::vector<Receipt>& receipts)
    {
        makeFolder(folder);
        clsDBF t;
        t.SetSilent(true);
        t.CreateNewFile(folder + "\\Rulaj.dbf", clsDBF::xDBFType_dBASE_IV_V, 0, true);
        AddReceiptFields(t);
        for (const Receipt& r : receipts) {
            t.AddNew();
            t.SetFieldValue("codpart", r.codpart);
            // The dash at 6 goes in first so that position 4 does not shift: 20240305 becomes
            // 202403-05, then 2024-03-05.
            t.SetFieldValue("data_doc",
                            QString::fromLatin1(r.dataDoc).insert(6, '-').insert(4, '-'));
            t.SetFieldValue("nr_doc", r.nrDoc);
            t.SetFieldValue("tip_doc", QString::fromLatin1(r.tipDoc));
            t.SetFieldValue("s_deb", r.suma);
            t.SetFieldValue("nrpart", r.nrDoc + 1000);
            t.SetFieldValue("Casier", QStringLiteral("-BANCA-"));
            t.SetFieldValue("Borderou", 7);
            t.Update();
        }
    }

    static void makeMembri()
    {
        makeFolder(QStringLiteral("X:\\ZIV"));
        db::Database m = db::DBEngine::CreateDatabase(kMembri);
        // ID is SQLite's row number, so the inserts below leave it out and get 1, 2 and 3. Two
        // members share 5000001, which gives joins a customer with more than one match.
        m.Execute("CREATE TABLE Membri(ID INTEGER PRIMARY KEY, Nume TEXT(40) COLLATE NOCASE, "
                  "CodAsoc INTEGER NOT NULL DEFAULT 0)");
        m.Execute("CREATE INDEX ixCodAsoc ON Membri(CodAsoc)");
        m.Execute("INSERT INTO Membri(Nume, CodAsoc) VALUES ('Popescu Ion', 5000001), "
                  "('Ionescu Ana', 5000002), ('Avram Dan', 5000001)");
        m.Close();
    }

    static void makeHarta()
    {
        // The password is set at creation, appended to the language string as a ;pwd= part.
        db::Database h = db::DBEngine::CreateDatabase(
            kHarta, QString::fromLatin1(db::dbLangGeneral) + ";pwd=" + kPassword);
        h.Execute("CREATE TABLE Harta(ID INTEGER PRIMARY KEY, Nume TEXT(20) COLLATE NOCASE)");
        h.Execute("INSERT INTO Harta(Nume) VALUES ('Centru'), ('Est')");
        h.Close();
    }

    // Declared before local, so it is constructed first and destroyed after it: the database
    // object is gone before the folder object that supplies its path.
    ProgramFolderFixture program;
    MessageRecorder boxes;
    db::Database local;
};

} // namespace kalvor::test
