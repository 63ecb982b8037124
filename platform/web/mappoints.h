// The map points file "Resurse\dataPoint.js" that the map page reads: one
// JavaScript statement defining `csvContent`, a template literal holding the
// table "lat;lng;icon;titlu;info", in the workstation's code page with CR LF
// line ends. Every window that shows points on the map writes it here.
//
// Values are copied as stored, with two exceptions that keep the statement
// whole: titles and infos (and every other field) lose backticks, "${",
// semicolons and backslashes, and a line break becomes a space; a point whose
// coordinate text is Null or has no comma is left out.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <vector>

namespace kalvor::web {

struct MapPoint {
    Variant latlng; // "lat,lng" as the tables hold it; Null: no position
    QString icon;   // "PinPTCT.png", "PinBloc.png"
    Variant title;
    Variant info;   // Null: the point has no info field
};

enum class MapPointsForm {
    // Header, an empty line, the points each on its own line, the closing:
    // "lat;lng; icon; title; info " or "lat;lng; icon; title ".
    A,
    // The points but the last as "lat;lng; icon; title ;info " (info not
    // empty) or "lat;lng; icon; title "; the last (the plant) as in form A
    // with its info field always present.
    B,
    // The header, the points as in form A but without the empty line before
    // the first, the closing.
    C,
};

inline const QString MapPointIconPTCT = QStringLiteral("PinPTCT.png");
inline const QString MapPointIconBloc = QStringLiteral("PinBloc.png");

// The whole file's text, the final CR LF included.
QString MapPointsText(const std::vector<MapPoint>& points, MapPointsForm form = MapPointsForm::A);

// The file's path: the program folder + "\Resurse\dataPoint.js".
QString MapPointsPath();

// Writes the text in code page 1250, whole under a temporary name and then
// renamed (the folder made when missing). Answers false with the reason in
// `error` when it cannot.
bool WriteMapPoints(const QString& text, QString* error = nullptr);

// Writes the bytes to `path` (a Windows path or one of this machine) whole
// under a temporary name and then renamed, making the folder when missing:
// the map files and pictures beside the program. Answers false with the
// reason in `error` when it cannot.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace kalvor::web
