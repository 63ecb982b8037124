// The network lines file "Resurse\dataLine.xml" that the map page draws:
// "<lines>", three lines per network (the opening tag with its colour and
// description, the geometry followed by a double quote, "</retea>"), then
// "</lines>", every line ended by CR LF, in code page 1250.
#pragma once

#include "platform/sys/variant.h"

#include <QString>

#include <vector>

namespace kalvor::technical
{

struct NetworkLine {
    Variant color;    // Null: no colour attribute
    Variant info;     // Null: no info attribute
    Variant geometry; // "lat,lng;lat,lng;..."; Null: an empty geometry
};

// The whole file's text. "&", "<", ">" and the double quote inside a value
// become entities, so that a value never ends its attribute or its line.
QString NetworkLinesText(const std::vector<NetworkLine>& lines);

// The file's path: the program folder + "\Resurse\dataLine.xml".
QString NetworkLinesPath();

} // namespace kalvor::technical
