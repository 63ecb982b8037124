// "Ajutor.chm" in the program folder: the help file that F1 opens, compiled
// from the topics of demo/help when the generator was built.
#include "demo/context.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace kalvor::demo {

void WriteHelpFile(DemoContext& ctx)
{
    QFile source(QStringLiteral(":/demo/Ajutor.chm"));
    if (!source.open(QIODevice::ReadOnly)) throw std::runtime_error("The help file is missing from the generator.");
    QSaveFile out(ctx.options.folder + QStringLiteral("/Ajutor.chm"));
    if (!out.open(QIODevice::WriteOnly) || out.write(source.readAll()) < 0 || !out.commit())
        throw std::runtime_error("Cannot write Ajutor.chm");
}

} // namespace kalvor::demo
