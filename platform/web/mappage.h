// The map page "map.html" with what it needs beside it (the Leaflet map
// library and the two marker pictures), written into a "Resurse" folder.
// The page works offline: it draws the points of "dataPoint.js" and the
// networks of "dataLine.xml" (both written beside it by the map windows) on
// a plain background, with no tile server.
#pragma once

#include <QString>
#include <QStringList>

namespace kalvor::web {

// The files WriteMapPage writes, by name.
QStringList MapPageFiles();

// Writes every file of the page into `folder` (a Windows path or one of this
// machine, made when missing), each whole under a temporary name and then
// renamed. Answers false with the reason in `error` when one cannot be.
bool WriteMapPage(const QString& folder, QString* error = nullptr);

} // namespace kalvor::web
