// The start-up's re-linking: the table of the 72 links and the walk over it.
#include "app/modRelink.h"

#include "app/CJetLinkedTables.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"

#include <QHash>

namespace kalvor
{

namespace
{
constexpr auto ServerRoot = StartupLink::ServerRoot;
constexpr auto DbfRoot = StartupLink::DbfRoot;
constexpr auto DbaseIV = StartupLink::DbaseIV;
constexpr auto Jet = StartupLink::Jet;
constexpr auto JetPassword = StartupLink::JetPassword;
constexpr int kDbaseIV = 110; // the link manager's code for "dBASE IV;"

// clang-format off
const std::array<StartupLink, 72> kLinks = {{
    {1, 'A', nullptr, "Setup", "Setup", "Nomenclator", ServerRoot, DbaseIV},
    {2, 'A', "... incarc Nomenclator Asociatii ...", "NomAsoc", "Nomasoc", "Nomenclator", ServerRoot, DbaseIV},
    {3, 'A', "... incarc Nomenclator Privati ...", "NomPriv", "Nompriv", "Nomenclator", ServerRoot, DbaseIV},
    {4, 'A', ".... incarc Nomenclator PT/CT ...", "NomPTCT", "NomPTCT", "Nomenclator", ServerRoot, DbaseIV},
    {5, 'A', "... incarc Nomenclator Maistri ...", "NomMaist", "NomMaist", "Nomenclator", ServerRoot, DbaseIV},
    {6, 'A', "... incarc Nomenclator Formatii ...", "NomForm", "NomForm", "Nomenclator", ServerRoot, DbaseIV},
    {7, 'A', "... incarc Nomenclatorul de Locatari ...", "NomLoca", "NomLoca", "Nomenclator", ServerRoot, DbaseIV},
    {8, 'A', "... incarc Nomenclatorul de preturi ...", "NomPret", "NomPret", "Nomenclator", ServerRoot, DbaseIV},
    {9, 'B', "... incarc Rulaj Asociatii ...", "RulajAsoc", "Rulaj", "IncasariAsoc", DbfRoot, DbaseIV},
    {10, 'B', "... incarc Subventii Asociatii ...", "Subventii", "ONOI2002", "SubventiiAsoc", DbfRoot, DbaseIV},
    {11, 'B', "... incarc Sold Initial Asociatii ...", "SoldAsoc", "SDEC2001", "SoldInitAsoc", DbfRoot, DbaseIV},
    {12, 'B', "... incarc Sold Initial Agenti ...", "SoldPriv", "SDEC2001", "SoldInitPriv", DbfRoot, DbaseIV},
    {13, 'B', "... incarc Rulaj Privati ...", "RulajPriv", "Rulaj", "IncasariPriv", DbfRoot, DbaseIV},
    {14, 'B', "... incarc Facturi Asociatii ...", "FacturiAsoc", "Asoc2002", "FacturiAsoc", DbfRoot, DbaseIV},
    {15, 'B', "... incarc Facturi Privati ...", "FacturiPriv", "Priv2002", "FacturiPriv", DbfRoot, DbaseIV},
    {16, 'B', "... incarc Debite Asociatii ...", "DebitAsoc", "SoldZi", "DebitAsoc", DbfRoot, DbaseIV},
    {17, 'B', "... incarc Debite Privati ...", "DebitPriv", "SoldZi", "DebitPriv", DbfRoot, DbaseIV},
    {18, 'B', "... incarc Majorari Asociatii ...", "MajorariAsoc", "Sortcent", "MajorariAsoc", DbfRoot, DbaseIV},
    {19, 'B', "... incarc Chitante Majorari Asociatii ...", "ChitanteMajorariAsoc", "Rulaj", "MajorariAsoc", DbfRoot, DbaseIV},
    {20, 'B', "... incarc Extrase Asociatii ...", "ExtrasAsoc", "Extrase", "ExtrasAsoc", DbfRoot, DbaseIV},
    {21, 'B', "... incarc Extrase Privati ...", "ExtrasPriv", "Extrase", "ExtrasPriv", DbfRoot, DbaseIV},
    {22, 'B', "... incarc Soldurile ...", "Diferente", "Diferente", "DateFacturare", ServerRoot, Jet},
    {23, 'B', "... incarc Ore si Randamente ...", "DateFacturare", "Facturare", "DateFacturare", ServerRoot, Jet},
    {24, 'B', "... incarc Nomenclator Facturare ...", "NomFacturare", "NomFacturare", "DateFacturare", ServerRoot, Jet},
    {25, 'B', "... incarc Regularizarile Asociatiilor ...", "RegularizariAsoc", "RegularizariAsoc", "DateFacturare", ServerRoot, Jet},
    {26, 'B', "... incarc Regularizarile Privatilor ...", "RegularizariPriv", "RegularizariPriv", "DateFacturare", ServerRoot, Jet},
    {27, 'B', "... incarc consumuri Repartitoare Agenti ...", "Repartitoare", "Repartitoare", "DateFacturare", ServerRoot, Jet},
    {28, 'B', "... incarc consumuri Locatari ...", "ConsumuriLocatari", "ConsumuriLocatari", "DateFacturare", ServerRoot, Jet},
    {29, 'B', "... incarc consumuri Repartitoare Asociatii ...", "RepartitoareAsoc", "RepartitoareAsoc", "DateFacturare", ServerRoot, Jet},
    {30, 'B', "... incarc Regularizarile Locatarilor ...", "RegularizariLoca", "RegularizariLoca", "DateFacturare", ServerRoot, Jet},
    {31, 'B', "... incarc Contractele ...", "Contracte", "Contracte", "DateFacturare", ServerRoot, Jet},
    {32, 'B', "... incarc Notificari ...", "Notificari", "Notificari", "DateFacturare", ServerRoot, Jet},
    {33, 'B', "... incarc Nom Citiri locatari ...", "NomCitiri", "NomCitiri", "DateFacturare", ServerRoot, Jet},
    {34, 'B', "... incarc Citiri locatari ...", "Citiri", "Citiri", "DateFacturare", ServerRoot, Jet},
    {35, 'B', "... incarc Apa de adaos ...", "ApaAdaos", "ApaAdaos", "DateFacturare", ServerRoot, Jet},
    {36, 'B', "... incarc Majorari Privati ...", "MajorariPriv", "Sortcent", "MajorariPriv", DbfRoot, DbaseIV},
    {37, 'B', "... incarc Chitante Majorari Privati ...", "ChitanteMajorariPriv", "Rulaj", "MajorariPriv", DbfRoot, DbaseIV},
    {38, 'B', "... incarc Sold Initial Locatari ...", "SoldLoca", "SDEC2001", "SoldInitloca", DbfRoot, DbaseIV},
    {39, 'B', "... incarc Subventii Locatari ...", "SubventiiLoca", "ONOI2002", "SubventiiLoca", DbfRoot, DbaseIV},
    {40, 'B', "... incarc Rulaj Locatari ...", "RulajLoca", "Rulaj", "IncasariLoca", DbfRoot, DbaseIV},
    {41, 'B', "... incarc Facturi Locatari ...", "FacturiLoca", "Loca2002", "FacturiLoca", DbfRoot, DbaseIV},
    {42, 'B', "... incarc Debite Locatari ...", "DebitLoca", "SoldZi", "DebitLoca", DbfRoot, DbaseIV},
    {43, 'B', "... incarc Majorari Locatari ...", "MajorariLoca", "Sortcent", "MajorariLoca", DbfRoot, DbaseIV},
    {44, 'B', "... incarc Chitante Majorari Locatari ...", "ChitanteMajorariLoca", "Rulaj", "MajorariLoca", DbfRoot, DbaseIV},
    {45, 'B', "... incarc Solduri Asociatii ...", "Debit", "Debit", "DebitAsoc", DbfRoot, DbaseIV},
    {46, 'B', "... incarc Solduri Privat ...", "DebitP", "Debit", "DebitPriv", DbfRoot, DbaseIV},
    {47, 'B', "... incarc Solduri Locatar ...", "DebitL", "Debit", "DebitLoca", DbfRoot, DbaseIV},
    {48, 'C', "... incarc Personal ...", "Membri", "Membri", "Membri", ServerRoot, Jet},
    {49, 'C', "... incarc Concediile ...", "Concediu", "Concediu", "Membri", ServerRoot, Jet},
    {50, 'C', "... incarc Concediile ...", "Ore", "Ore", "Membri", ServerRoot, Jet},
    {51, 'C', "... incarc Nom judete ...", "NOM_JUDETE", "NOM_JUDETE", "Membri", ServerRoot, Jet},
    {52, 'C', "... incarc Nom judete ...", "NOM_MESAJE", "NOM_MESAJE", "Membri", ServerRoot, Jet},
    {53, 'C', "... incarc Actele Aditionale ...", "ACT_ADITIONAL", "ACT_ADITIONAL", "Membri", ServerRoot, Jet},
    {54, 'C', "... incarc Bransamente contori ...", "NomBRANS", "NomBRANS", "DateKET", ServerRoot, Jet},
    {55, 'C', "... incarc Operatii contori ...", "OperBRANS", "OperBRANS", "DateKET", ServerRoot, Jet},
    {56, 'C', "... incarc Tipurile de contori ...", "TipBRANS", "TipBRANS", "DateKET", ServerRoot, Jet},
    {57, 'C', "... incarc Tipurile de date contori ...", "UmBRANS", "UmBRANS", "DateKET", ServerRoot, Jet},
    {58, 'C', "... incarc Debransari Microcentrale ...", "Microcentrale", "Microc", "DateMicrocentrale", ServerRoot, Jet},
    {59, 'C', "... incarc imagini Drumuri ...", "Drumuri", "Drumuri", "DateHarta", ServerRoot, JetPassword},
    {60, 'C', "... incarc Hartile ...", "Harta", "Harta", "DateHarta", ServerRoot, JetPassword},
    {61, 'C', "... incarc imagini Harta bloc ...", "HartaBloc", "HartaBloc", "DateHarta", ServerRoot, JetPassword},
    {62, 'C', "... incarc Localizarile ...", "Localizare", "Localizare", "DateHarta", ServerRoot, JetPassword},
    {63, 'C', "... incarc imagini Satelit ...", "Satelit", "Satelit", "DateHarta", ServerRoot, JetPassword},
    {64, 'C', "... incarc avarii PT/CT ...", "Avarii", "Avarii", "Secretariat", ServerRoot, Jet},
    {65, 'C', "... incarc compartimente ...", "Compartimente", "Compartimente", "Secretariat", ServerRoot, Jet},
    {66, 'C', "... incarc documente registratura ...", "Documente", "Documente", "Secretariat", ServerRoot, Jet},
    {67, 'C', "... incarc predari registratura ...", "Predari", "Predari", "Secretariat", ServerRoot, Jet},
    {68, 'C', "... incarc certificate urbanism...", "Certificate", "Certificate", "Secretariat", ServerRoot, Jet},
    {69, 'C', "... incarc registru debransari ...", "CereriDebransare", "CereriDebransare", "RegistruDebransari", ServerRoot, Jet},
    {70, 'C', "... incarc grafica retele ...", "NomRetele", "NomRetele", "DateHarta", ServerRoot, JetPassword},
    {71, 'C', "... incarc grafica etape ...", "Etape", "Etape", "DateHarta", ServerRoot, JetPassword},
    {72, 'C', "... incarc Nomenclatorul de blocuri ...", "NomBloc", "NomBloc", "DateHarta", ServerRoot, JetPassword},
}};
// clang-format on
} // namespace

const std::array<StartupLink, 72>& StartupLinks()
{
    return kLinks;
}

db::Database RelinkAtStartup(const QString& localDbPath, bool sqlServerOnline, bool dbfServerOnline,
                             const std::function<void(const QString&)>& progress)
{
    LinkedTables = std::make_shared<CJetLinkedTables>();
    db::Database localDb = db::DBEngine::OpenDatabase(localDbPath, false, false,
                                                      QStringLiteral(";PWD=") + LocalDbPassword);

    const QString dbfLinkRoot =
        ReadIniValue(QStringLiteral("Retea"), QStringLiteral("Local")) == QLatin1String("Nu")
            ? QStringLiteral("\\\\") +
                  ReadIniValue(QStringLiteral("Retea"), QStringLiteral("NumeServer")) + u'\\' +
                  ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive"))
            : ReadIniValue(QStringLiteral("Cale"), QStringLiteral("Drive")) + u':';
    const QString serverLinkRoot =
        QStringLiteral("\\\\") + ReadIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer"));

    CJetLinkedTables& links = *LinkedTables;
    links.SetDatabase(localDb);
    progress(QStringLiteral("... verific bazele de date ..."));

    // The links present, read once: name (letter case aside) -> what follows
    // "DATABASE=" in the connect string, as the link manager's GetLinkedPath
    // gives it.
    QHash<QString, QString> present;
    for (const db::TableDef& t : localDb.TableDefs()) {
        const QString connect = t.Connect();
        if (!connect.isEmpty()) present.insert(t.Name().toLower(), connect.mid(connect.indexOf(u'=') + 1));
    }

    auto makeGroup = [&](char group) {
        for (const StartupLink& l : kLinks) {
            if (l.group != group) continue;
            if (l.line) progress(QString::fromLatin1(l.line));
            const QString name = QString::fromLatin1(l.name);
            QString path = (l.root == DbfRoot ? dbfLinkRoot : serverLinkRoot) +
                           ReadIniValue(QStringLiteral("Cale"), QString::fromLatin1(l.key));
            if (l.kind == JetPassword) path += QStringLiteral(";PWD=") + LocalDbPassword;
            if (const auto it = present.constFind(name.toLower()); it != present.constEnd()) {
                // A folder changed in the options since the link was made:
                // the link follows it (Windows paths, letter case aside).
                if (it->compare(path, Qt::CaseInsensitive) != 0) links.ReLinkTable(name, path);
                continue;
            }
            const QString source = QString::fromLatin1(l.source);
            if (l.kind == DbaseIV) {
                links.CreateISAMLink(path, source, name, kDbaseIV);
            } else {
                links.CreateJetLink(path, source, name);
            }
        }
    };
    if (sqlServerOnline) makeGroup('A');
    if (dbfServerOnline) makeGroup('B');
    if (sqlServerOnline) {
        makeGroup('C');
        progress(QStringLiteral("... incarc fluxul de datele de pe internet ..."));
        links.CloseDatabase();
    }
    return localDb;
}

} // namespace kalvor
