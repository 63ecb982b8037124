// The demo town: sectors and foremen, substations (PT) and boiler plants (CT),
// blocks of flats with their staircases, owners' associations, private
// customers, tenants with individual contracts and the heat meters. Built
// once from the fixed seed; every generator reads it, none changes it.
#pragma once

#include "demo/demorandom.h"

#include <QDate>
#include <QString>

#include <vector>

namespace kalvor::demo {

struct Foreman {
    int cod = 0;
    QString denumire; // "POPESCU ION"
    int sector = 0;
};

struct WorkTeam {
    int cod = 0;
    QString denumire;
    QString sef;
    bool valabil = true;
};

// A substation (name beginning "PT") or a boiler plant ("CT").
struct Plant {
    int cod = 0;
    QString denumire; // "PT 7 RACADAU", "CT 2 CENTRU"
    bool boiler = false;
    QString cartier, adresa;
    int sector = 0;
    int maistru = 0;
    QString numarCns;
    double lat = 0, lng = 0;
    bool valabil = true;
    bool located = true; // false: the server's plant list holds no coordinates
    QString latlng() const;
};

// One staircase of a block: one row of the block register.
struct Staircase {
    int cod = 0;
    int block = 0; // index in Town::blocks
    QString scara; // "1", "2", "A"
    int nrAp = 0;
    int apByRooms[5] = {0, 0, 0, 0, 0}; // flats of 1 to 5 rooms
    double set = 0;                      // thermally equivalent area, m2
    int rooms() const;
};

struct Block {
    int index = 0;
    QString bloc; // "A3", "M12"
    QString strada, numar, cartier;
    int plant = 0; // index in Town::plants
    int association = 0; // index in Town::associations
    std::vector<int> staircases; // indices in Town::staircases
    double lat = 0, lng = 0;
    bool located = true; // false: the server's block register holds no coordinates
    bool zonaUnitara = true;
    int nrAp = 0;
    QString latlng() const;
};

// How a customer pays: how long after the invoice, how much, and how.
struct PayerHabit {
    int minDelay = 10, maxDelay = 40; // days after the issue date
    double skip = 0;   // chance that an invoice waits for a later payment
    double bank = 0.5; // share of bank payments
};

struct Association {
    int cod = 0; // 5000001...
    QString tip; // "PROPRIETARI", "LOCATARI"
    QString denumire; // "BL. A3"
    std::vector<int> blocks;
    int plant = 0;
    int pt[4] = {0, 0, 0, 0}; // plant codes, 0 when none
    QString strada, numar, bloc, scara;
    int ap = 0;
    int nrAp = 0, nrPers = 0;
    double mp = 0;
    QString presedinte, administrator, telefon;
    QDate start; // first billed month
    bool valabil = true;
    PayerHabit habit;
};

struct PrivateCustomer {
    int cod = 0; // 1000001..., public bodies 4000001...
    QString denumire;
    QString strada, numar, cui;
    int plant = 0;
    bool bugetar = false;
    bool heatingOnly = false; // billed only in the heating season
    double size = 1;          // consumption relative to a flat
    QDate start, end;         // billed months (end null: still billed)
    PayerHabit habit;
};

// The plant code of the demo tenant whose plant is no longer listed in NomPTCT.
inline constexpr int kUnknownTenantPlant = 9999;

struct Tenant {
    int cod = 0; // 8000001...
    QString denumire;
    QString cnp, biSerie, biNumar, telefon;
    int block = 0; // index in Town::blocks
    int staircase = 0;
    int ap = 0;
    int camere = 0, persoane = 0;
    double mp = 0;
    QDate start; // first billed month (the individual contract)
    bool valabil = true;
    PayerHabit habit;
};

// A heat meter (a metered connection): at a plant (level 2) or at a
// customer (level 3), for heating (INC) or hot water (ACM).
struct Meter {
    int cod = 0;
    QString denumire;
    QString tip; // "INC", "ACM"
    int plant = 0;      // index
    int customer = 0;   // association or private customer code, 0 at a plant
    int nivel = 2;
    int dn = 50;
    QString bloc;
    bool anulat = false;
    QDate montare;
};

struct Town {
    int scale = 1;
    std::vector<Foreman> foremen;
    std::vector<WorkTeam> teams;
    std::vector<Plant> plants;
    std::vector<Block> blocks;
    std::vector<Staircase> staircases;
    std::vector<Association> associations;
    std::vector<PrivateCustomer> privates;
    std::vector<Tenant> tenants;
    std::vector<Meter> meters;

    // refMonth: the first day of the reference month.
    static Town Build(int scale, QDate refMonth);

    const Plant* plantByCode(int cod) const;
    QString address(const Block& b) const; // "STR. X NR. 5 BL. A3"
};

} // namespace kalvor::demo
