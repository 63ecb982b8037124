// What every generator of the demo shares: the options, the town, the
// accounts, and the Windows paths of the shares as the program builds them
// from "Optiuni.ini".
#pragma once

#include "demo/demo.h"
#include "demo/ledger.h"
#include "demo/town.h"
#include "platform/sys/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace kalvor::demo {

// The database password of the local database and of the map file.
inline constexpr const char* kJetPassword = "pelnorvix";
// Every server of the demo is this machine.
inline constexpr const char* kHost = "localhost";
// The port of the web platform's private server (scripts/run.sh starts it).
inline constexpr int kPlatformPort = 33106;

struct DemoContext {
    DemoOptions options;
    QDate refDate;
    // A demo built on a day (without a month of its own) holds nothing dated
    // after it: the steps and documents that would follow later are left out.
    // A demo of a given month keeps them, as its tests know it.
    bool upToTheDay() const { return options.day.isValid(); }
    // Whether a date lies past the build day (never, for a month of its own).
    bool later(QDate d) const { return upToTheDay() && d.isValid() && d > refDate; }
    // The date, or none when it lies past the build day.
    QDate byNow(QDate d) const { return later(d) ? QDate() : d; }
    // The date, or the build day when it lies past it.
    QDate notAfter(QDate d) const { return later(d) ? refDate : d; }
    Town town;
    Ledgers ledgers;
    QHash<QString, QString> cale; // [Cale] of the options file, keys in lower case

    // The value of a [Cale] key.
    QString caleValue(const QString& key) const;
    // "\\localhost": the root of the main server's shares.
    QString serverRoot() const;
    // "\\localhost\D": the root of the billing data (Local is "Nu").
    QString billingRoot() const;
    // A [Cale] key under the main server's share, or under the billing root.
    QString serverPath(const QString& key) const { return serverRoot() + caleValue(key); }
    QString billingPath(const QString& key) const { return billingRoot() + caleValue(key); }
};

// The three-letter month name and the month key of the billing month
// folders and linked servers: "Ian2025".
QString MonthShortName(int month);
QString MonthKey(QDate month);
// The first billing month that has a month folder.
QDate FirstMonthFolder(const DemoContext& ctx);
// A month's folder: <billing root><Coeficienti>FACT<yyyy>\<key>\.
QString MonthFolder(const DemoContext& ctx, QDate month);

// The heating networks drawn on the map: each plant's lines as text
// ("lat,lng;lat,lng;..."), with a colour and a description (maps.cpp).
struct NetworkLine {
    int cod = 0; // plant code
    Variant retea, color, info; // Null: none
};
// Every plant's networks; the plant of MapOddPlant also has one without
// colour, one without description, one with neither and one without a line.
std::vector<NetworkLine> NetworkLines(const Town& town);
// The placed plant with the highest code that has at least three placed
// staircases: its map rows hold the odd values (empty and Null remarks,
// diacritics, "&").
int MapOddPlant(const Town& town);
// The block register, one row a staircase in the columns' order of the
// server's nombloc, which the map file's NomBloc repeats: both are written
// from it.
std::vector<std::vector<Variant>> BlockRegisterRows(const Town& town);

// Makes a Windows folder (and its parents) on this machine.
void MakeFolder(const QString& windowsPath);

// The generators, one per family of data, in the order BuildDemo runs them.
void WriteOptionsFile(DemoContext& ctx);   // options.cpp
void WriteLocalDatabase(DemoContext& ctx); // users.cpp
void WriteNomenclature(DemoContext& ctx);  // nomenclature.cpp
void WriteBilling(DemoContext& ctx);       // billing.cpp
void WriteMonthFolders(DemoContext& ctx);  // monthfolders.cpp
void WriteDateFact(DemoContext& ctx);      // datefact.cpp
void WritePersonnel(DemoContext& ctx);     // personnel.cpp
void WriteMeters(DemoContext& ctx);        // meters.cpp
void WriteDisconnections(DemoContext& ctx); // disconnections.cpp
void WriteMaps(DemoContext& ctx);          // maps.cpp
void WriteRegistry(DemoContext& ctx);      // registry.cpp
void WriteServer(DemoContext& ctx);        // server.cpp
void WriteHelpFile(DemoContext& ctx);      // help.cpp
void WriteInvoicePdfs(DemoContext& ctx);   // invoicepdfs.cpp
void WritePlatform(DemoContext& ctx);      // platform.cpp

// A small PDF of text pages (Helvetica, A4), the same bytes for the same
// lines (invoicepdfs.cpp).
QByteArray SimplePdf(const std::vector<QStringList>& pages);
// Writes a file whole at a Windows path (invoicepdfs.cpp).
void WriteFile(const QString& windowsPath, const QByteArray& bytes);

} // namespace kalvor::demo
