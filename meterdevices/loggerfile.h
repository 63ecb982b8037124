// The heat-meter logger exports, read into the rows of DATE_CITIRI: pure
// functions from a file's bytes to the rows (the fields by ordinal), or to
// the refusal of the file with its reason. They know nothing of windows or
// databases; the readings window judges a file whole before it replaces the
// table with its rows.
//
// Make 0: text in the single-byte code page, blocks of 45 lines (a header
// line "nr <number>", then 44 "label: value" lines, the first the date
// "dd.mm.yy"). Make 1: a tab-separated table under one header line, one
// reading a line (energy in column 1, volume in 2, the date in 9).
#pragma once

#include "platform/sys/variant.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace kalvor::meterdevices
{

// Ordinals of the fields of DATE_CITIRI the program reads by name.
enum LoggerField : int {
    fAutocitireNr = 0,
    fDataAutocitire = 1,
    fTemperaturaTur = 31,
    fTemperaturaRetur = 32,
    fDiferentaTemperatura = 33,
    fDebitTarif1 = 36,
    fPutereTarif1 = 37,
    fVolumTarif1 = 40,
    fEnergieTarif2 = 43,
    fDataCitire = 45,
    fVolumZilnic = 46,
    fEnergieZilnic = 47,
    kLoggerFields = 48,
};

// One reading: each field by ordinal, Null where the file gave nothing.
using LoggerRow = std::array<Variant, kLoggerFields>;

struct LoggerFile {
    std::vector<LoggerRow> rows;
    // Empty when the file is accepted; else the message of its refusal.
    QString refusal;
    bool accepted() const { return refusal.isEmpty(); }
};

// The rows of a file of make 0 or 1 with their daily differences, judged.
LoggerFile ReadLoggerFile(int make, const QByteArray& bytes);

// The parsers alone, without the differences or the judgement.
std::vector<LoggerRow> ParseBlockFile(const QByteArray& bytes);
std::vector<LoggerRow> ParseTabFile(const QByteArray& bytes);
// The daily volume and energy of each row from the registers: this minus the
// previous for make 0, the previous minus this for make 1 (its lists run
// newest first). An empty register counts as 0; one that is no number gives
// no value and the previous one is kept; the first row has none.
void ComputeDifferences(int make, std::vector<LoggerRow>& rows);

} // namespace kalvor::meterdevices
