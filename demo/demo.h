// The demo environment: a complete program folder for the embedded default
// (the built-in server on localhost), filled with the data of a town's
// district-heating network, built the same way, byte for byte, on every run.
#pragma once

#include <QDate>
#include <QString>

namespace kalvor::demo {

struct DemoOptions {
    QString folder;          // the program folder to build (made when missing)
    int scale = 1;           // 10 gives ten times the rows, for benchmarks
    QDate month{2026, 11, 1}; // the reference month: data run up to it
    // The day the demo is built on, in that month: no record is dated after
    // it. Invalid: the month's reference day.
    QDate day;
};

// The reference day of a reference month: the data stop on that day.
QDate ReferenceDate(QDate month);
// The day the data of a build stop on: the month's reference day, or the
// build day when that comes first.
QDate ReferenceDate(const DemoOptions& options);

// The reference month of a demo built without --month: the clock's month, so
// that the billing runs through the last closed month before it.
QDate ClockReferenceMonth();
// The options of a demo built without --month in a folder: the clock's month
// and day.
DemoOptions ClockDemoOptions(const QString& folder);

// Builds the environment; throws std::runtime_error (or the database layer's
// VbError) when a file cannot be written.
void BuildDemo(const DemoOptions& options);

// The users of the demo's local database, for the README and the tests.
struct DemoUser {
    const char* cod;
    const char* denumire;
    const char* parola;
    const char* rights; // "1,2,7" or "all"
    unsigned colour;    // the disc of the picture (0xRRGGBB); 0: no picture
    bool nullRights;    // every rights column holds Null instead of False
};
const DemoUser* DemoUsers(int& count);

} // namespace kalvor::demo
