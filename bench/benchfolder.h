// The program folder a bench runs on: the one given on its command line, or
// a demo built at the scale asked into a temporary folder.
#pragma once

#include "demo/demo.h"
#include "tests/common/scratchdir.h"

#include <cstdio>

namespace kalvor::bench {

inline QString ProgramFolder(const QString& given, int scale, const kalvor::test::ScratchDir& scratch)
{
    if (!given.isEmpty()) return given;
    demo::DemoOptions o;
    o.folder = scratch.path();
    o.scale = scale;
    std::printf("building the demo at --scale %d ...\n", scale);
    std::fflush(stdout);
    demo::BuildDemo(o);
    return o.folder;
}

} // namespace kalvor::bench
