// Romanian names and places for the demo town, written without diacritics
// as the billing files hold them (upper case where the billing system
// writes upper case).
#pragma once

#include "demo/demorandom.h"

#include <QString>

namespace kalvor::demo {

struct PersonName {
    QString surname; // "POPESCU"
    QString given;   // "ION"
    bool female = false;
    // "POPESCU ION", as the billing files write a person.
    QString full() const { return surname + u' ' + given; }
};

PersonName RandomPerson(DemoRandom& rng);
// A firm's name: "SC TERMOSERV SRL", "II POPESCU ION", "SCOALA GENERALA NR 7" ...
QString RandomFirm(DemoRandom& rng);
// A firm of the public sector (budget-funded customers).
QString RandomPublicBody(DemoRandom& rng, int number);
QString RandomStreet(DemoRandom& rng);

// The districts (cartiere) of the town, in a fixed order.
const QStringList& Districts();
// The town's name and county, and the supplier of its heat: the firm the
// options file names (section [Firma]), whose letterhead the demo draws.
inline constexpr const char* kTownName = "DRAVENA";
inline constexpr const char* kCountyName = "BRASOV";
inline constexpr const char* kFirmName = "NORDALIS DRAVENA SRL";
inline constexpr const char* kFirmAddress = "STR. MORII NR. 12, DRAVENA";
inline constexpr const char* kFirmPhone = "Tel. 0268 400 100, Fax 0268 400 101";
// The employer on the personnel documents: its administrative seat, e-mail,
// the administrator who signs for it and the human-resources coordinator.
inline constexpr const char* kFirmSeat = "STR. FABRICII NR. 3, DRAVENA";
inline constexpr const char* kFirmMail = "office@nordalis-dravena.example";
inline constexpr const char* kFirmAdministratorSurname = "ALBESCU";
inline constexpr const char* kFirmAdministratorFirstName = "SORIN";
inline constexpr const char* kFirmHrCoordinator = "IRINA VALEANU";

// Romanian counties in the order of their codes in personal numeric codes
// (1 Alba ... 40 Vrancea, then Bucuresti 41 to 46, Calarasi 51, Giurgiu 52).
struct County {
    int code;
    const char* name;
};
const std::vector<County>& Counties();

} // namespace kalvor::demo
