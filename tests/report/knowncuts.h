// Reports whose designs cut a text on purpose: (report, control) and the
// reason the design gives. The first-page checks pass over these.
#pragma once

#include <QString>

#include <map>
#include <utility>

namespace kalvor::test {

inline const std::map<std::pair<QString, QString>, const char*>& KnownCutTexts()
{
    static const std::map<std::pair<QString, QString>, const char*> known = {
    };
    return known;
}

} // namespace kalvor::test
