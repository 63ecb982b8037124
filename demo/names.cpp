/*
 * Builds names of people, firms, public bodies and streets by picking from fixed word tables, and
 * serves two fixed lists, the districts and the counties. Each random function takes its choices
 * from the generator the caller passes in and keeps nothing between calls, so the result depends
 * on that generator and on the order of the calls made on it. A firm may carry a person's name, so
 * RandomFirm goes through RandomPerson for some kinds. The two lists are built on first use and
 * handed out by reference.
 */
#include "demo/names.h"

#include <QStringList>

namespace kalvor::demo {
namespace {

// Entries are read with fromLatin1 and must stay plain ASCII: a UTF-8 letter with a diacritic
// would turn into two wrong characters. The pick takes its bound from std::size, so a name can be
// added without touching a count.
const char* const kSurnames[] = {
    "POPESCU",  "IONESCU",   "POPA",      "RADU",     "DUMITRU",  "STOICA",    "STAN",
    "GHEORGHE", "MATEI",     "CONSTANTIN","DINU",    "SERBAN",   "MUNTEANU",  "MOLDOVAN",
    "ENACHE",   "BARBU",     "NISTOR",    "FLOREA",   "LUPU",     "TUDOR",     "ANDREI",
    "MIHAI",    "DOBRE",     "NEAGU",     "COSTEA",   "MARIN",    "OPREA",     "VOICU",
    "STANCIU",  "ILIE",      "CRISTEA",   "TOMA",     "SANDU",    "DRAGOMIR",  "BALAN",
    "NEDELCU",  "ROMAN",     "ZAHARIA",   "OLTEANU",  "CIOBANU",  "PETRESCU",  "VASILE",
    "DAVID",    "MANEA",     "MOCANU",    "RUSU",     "SIMION",   "NICOLAE",   "COMAN",
    "ANGHEL",   "BOGDAN",    "PREDA",     "SUCIU",    "OANCEA",   "FILIP",     "IORDACHE",
    "CHIRIAC",  "BUCUR",     "POPOVICI",  "URSU",     "CAZACU",   "TANASE",    "HORVATH",
    "SZABO",    "KOVACS",    "MUNTEAN",   "BRATU",    "PAVEL",    "LAZAR",     "CONSTANTINESCU",
};
const char* const kMen[] = {
    "ION",    "GHEORGHE", "VASILE",  "CONSTANTIN", "NICOLAE", "MIHAI",  "ANDREI",  "ALEXANDRU",
    "DUMITRU","STEFAN",   "ADRIAN",  "DANIEL",     "MARIAN",  "FLORIN", "CRISTIAN","IOAN",
    "PETRU",  "VIOREL",   "COSTEL",  "GABRIEL",    "BOGDAN",  "RADU",   "LUCIAN",  "SORIN",
    "CATALIN","DORIN",    "EMIL",    "OVIDIU",     "MARIUS",  "TUDOR",
};
const char* const kWomen[] = {
    "MARIA",  "ELENA",  "IOANA",   "ANA",      "MIHAELA", "CRISTINA", "GABRIELA", "ANDREEA",
    "DANIELA","ADRIANA","RODICA",  "MARIANA",  "LUMINITA","GEORGETA", "VIORICA",  "ELISABETA",
    "CARMEN", "MONICA", "ALINA",   "SIMONA",   "LILIANA", "DOINA",    "FLORENTINA","CORINA",
    "LAURA",  "OANA",   "AURELIA", "VALENTINA","ILEANA",  "DIANA",
};
const char* const kStreets[] = {
    "STR. REPUBLICII",     "STR. MIHAI VITEAZUL",  "BD. UNIRII",          "STR. LIBERTATII",
    "STR. AVRAM IANCU",    "STR. NICOLAE BALCESCU","BD. INDEPENDENTEI",   "STR. PRIMAVERII",
    "STR. TRANDAFIRILOR",  "STR. CAREIULUI",       "STR. ZORILOR",        "STR. STEJARULUI",
    "STR. MORII",          "STR. GARII",           "STR. FABRICII",       "STR. CUZA VODA",
    "STR. MIRCEA CEL BATRAN","STR. TUDOR VLADIMIRESCU","BD. 1 DECEMBRIE 1918","STR. EROILOR",
    "STR. LALELELOR",      "STR. CRIZANTEMELOR",   "STR. PACII",          "STR. VICTORIEI",
    "STR. TEILOR",         "STR. PLOPILOR",        "STR. SALCIEI",        "STR. DACIEI",
    "STR. TRAIAN",         "STR. DECEBAL",         "STR. OLTULUI",        "STR. MURESULUI",
    "STR. SOMESULUI",      "STR. CARPATILOR",      "STR. BUCEGI",         "STR. CIOCARLIEI",
};
// RandomFirm joins two of these without a space, TERMO and SERV giving TERMOSERV. The picks are
// independent, so a word may also meet itself, as in LUXLUX.
const char* const kFirmWords[] = {
    "TERMO",  "CONSTRUCT", "COM",  "SERV",   "IMPEX", "TRANS",  "PROD",   "MED",  "INVEST",
    "ELECTRO","AGRO",      "METAL","DESIGN", "FARM",  "LUX",    "PRIM",   "NORD", "CARPAT",
    "DACIA",  "ALFA",      "OMEGA","TEHNO",  "PAN",   "VEST",   "ROM",    "EURO", "STAR",
};
// Each entry ends in NR because RandomPublicBody appends a space and the number.
const char* const kPublic[] = {
    "SCOALA GIMNAZIALA NR",   "GRADINITA CU PROGRAM PRELUNGIT NR", "LICEUL TEORETIC NR",
    "CAMINUL DE BATRANI NR",  "DISPENSARUL MEDICAL NR",           "CRESA NR",
    "BIBLIOTECA JUDETEANA FILIALA NR",
};

} // namespace

// The draws run surname, sex, given name. Another order, or one more draw, would change what the
// caller's later draws from the same generator give.
PersonName RandomPerson(DemoRandom& rng)
{
    PersonName p;
    p.surname = QString::fromLatin1(rng.pick(kSurnames, int(std::size(kSurnames))));
    p.female = rng.chance(0.5);
    p.given = p.female ? QString::fromLatin1(rng.pick(kWomen, int(std::size(kWomen))))
                       : QString::fromLatin1(rng.pick(kMen, int(std::size(kMen))));
    return p;
}

// The kind is drawn first and sets the form: 0 and 1 are a person's name behind II or PFA, 2 to 7
// an SRL, 8 and above an SA. The person kinds return early and so use different draws from the
// two-word firms.
QString RandomFirm(DemoRandom& rng)
{
    const int kind = rng.between(0, 9);
    if (kind == 0) return QStringLiteral("II ") + RandomPerson(rng).full();
    if (kind == 1) return QStringLiteral("PFA ") + RandomPerson(rng).full();
    QString name = QString::fromLatin1(rng.pick(kFirmWords, int(std::size(kFirmWords))));
    name += QString::fromLatin1(rng.pick(kFirmWords, int(std::size(kFirmWords))));
    return QStringLiteral("SC ") + name + (kind < 8 ? QStringLiteral(" SRL") : QStringLiteral(" SA"));
}

// The number comes from the caller and is not checked for repeats: with 7, the entry CRESA NR
// becomes CRESA NR 7.
QString RandomPublicBody(DemoRandom& rng, int number)
{
    return QString::fromLatin1(rng.pick(kPublic, int(std::size(kPublic)))) + u' ' + QString::number(number);
}

QString RandomStreet(DemoRandom& rng)
{
    return QString::fromLatin1(rng.pick(kStreets, int(std::size(kStreets))));
}

const QStringList& Districts()
{
    static const QStringList d = {
        QStringLiteral("CENTRU"),   QStringLiteral("TRACTORUL"), QStringLiteral("ASTRA"),
        QStringLiteral("RACADAU"),  QStringLiteral("GARII"),     QStringLiteral("NOUA"),
        QStringLiteral("BARTOLOMEU"), QStringLiteral("TEXTILISTILOR"),
    };
    return d;
}

// A code is not a position. The codes jump from 46 to 51, so the element at index 46 holds code
// 51; search by the code field.
const std::vector<County>& Counties()
{
    static const std::vector<County> c = {
        {1, "ALBA"},         {2, "ARAD"},          {3, "ARGES"},     {4, "BACAU"},
        {5, "BIHOR"},        {6, "BISTRITA-NASAUD"}, {7, "BOTOSANI"}, {8, "BRASOV"},
        {9, "BRAILA"},       {10, "BUZAU"},        {11, "CARAS-SEVERIN"}, {12, "CLUJ"},
        {13, "CONSTANTA"},   {14, "COVASNA"},      {15, "DAMBOVITA"}, {16, "DOLJ"},
        {17, "GALATI"},      {18, "GORJ"},         {19, "HARGHITA"},  {20, "HUNEDOARA"},
        {21, "IALOMITA"},    {22, "IASI"},         {23, "ILFOV"},     {24, "MARAMURES"},
        {25, "MEHEDINTI"},   {26, "MURES"},        {27, "NEAMT"},     {28, "OLT"},
        {29, "PRAHOVA"},     {30, "SATU MARE"},    {31, "SALAJ"},     {32, "SIBIU"},
        {33, "SUCEAVA"},     {34, "TELEORMAN"},    {35, "TIMIS"},     {36, "TULCEA"},
        {37, "VASLUI"},      {38, "VALCEA"},       {39, "VRANCEA"},   {40, "BUCURESTI"},
        {41, "BUCURESTI SECTORUL 1"}, {42, "BUCURESTI SECTORUL 2"}, {43, "BUCURESTI SECTORUL 3"},
        {44, "BUCURESTI SECTORUL 4"}, {45, "BUCURESTI SECTORUL 5"}, {46, "BUCURESTI SECTORUL 6"},
        {51, "CALARASI"},    {52, "GIURGIU"},
    };
    return c;
}

} // namespace kalvor::demo
