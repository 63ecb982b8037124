// The built-in server's data on the main server's host.
#include "demo/context.h"

namespace kalvor::demo {

void WriteServer(DemoContext& ctx)
{
    MakeFolder(ctx.serverRoot() + QStringLiteral("\\KalvorServer"));
}

} // namespace kalvor::demo
