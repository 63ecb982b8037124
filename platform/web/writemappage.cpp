// writemappage <folder>: writes the map page and its files into a
// "Resurse" folder; the build runs it for the program in the build tree.
#include "platform/web/mappage.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: writemappage <folder>\n");
        return 2;
    }
    QString error;
    if (!kalvor::web::WriteMapPage(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
