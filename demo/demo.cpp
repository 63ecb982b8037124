#include "demo/demo.h"

#include "demo/context.h"
#include "platform/sys/clock.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kalvor::demo {

QDate ReferenceDate(QDate month)
{
    return QDate(month.year(), month.month(), std::min(20, month.daysInMonth()));
}

QDate ReferenceDate(const DemoOptions& options)
{
    const QDate month(options.month.year(), options.month.month(), 1);
    const QDate last = ReferenceDate(month);
    return options.day.isValid() && options.day < last ? options.day : last;
}

QDate ClockReferenceMonth()
{
    const QDate today = Today();
    return QDate(today.year(), today.month(), 1);
}

DemoOptions ClockDemoOptions(const QString& folder)
{
    DemoOptions o;
    o.folder = folder;
    o.month = ClockReferenceMonth();
    o.day = Today();
    return o;
}

QString DemoContext::caleValue(const QString& key) const
{
    return cale.value(key.toLower());
}

QString DemoContext::serverRoot() const
{
    return QStringLiteral("\\\\") + QString::fromLatin1(kHost);
}

QString DemoContext::billingRoot() const
{
    return serverRoot() + u'\\' + caleValue(QStringLiteral("Drive"));
}

QString MonthShortName(int month)
{
    static const char* const names[] = {"Ian", "Feb", "Mar", "Apr", "Mai", "Iun",
                                        "Iul", "Aug", "Sep", "Oct", "Noi", "Dec"};
    return QString::fromLatin1(names[month - 1]);
}

QString MonthKey(QDate month)
{
    return MonthShortName(month.month()) + QString::number(month.year());
}

QDate FirstMonthFolder(const DemoContext& ctx)
{
    return QDate(ctx.ledgers.lastMonth.year() - 1, 1, 1);
}

QString MonthFolder(const DemoContext& ctx, QDate month)
{
    return ctx.billingPath(QStringLiteral("Coeficienti")) + QStringLiteral("FACT") + QString::number(month.year()) +
           u'\\' + MonthKey(month) + u'\\';
}

void MakeFolder(const QString& windowsPath)
{
    const QString host = sys::MapPath(windowsPath);
    if (!QDir().mkpath(host)) throw std::runtime_error(("Cannot make the folder " + host).toStdString());
}

void BuildDemo(const DemoOptions& options)
{
    if (options.scale < 1) throw std::runtime_error("The scale must be 1 or more.");
    if (!options.month.isValid() || options.month < QDate(2003, 1, 1))
        throw std::runtime_error("The reference month must be 2003-01 or later.");
    if (options.day.isValid() &&
        (options.day.year() != options.month.year() || options.day.month() != options.month.month()))
        throw std::runtime_error("The day the demo is built on must lie in its reference month.");
    const QString folder = QFileInfo(options.folder).absoluteFilePath();
    if (!QDir().mkpath(folder)) throw std::runtime_error(("Cannot make " + folder).toStdString());
    // The shares and drives lie in the program folder unless the environment
    // puts them elsewhere, as for the program itself.
    qputenv("KALVOR_HOME", QFile::encodeName(folder));

    DemoContext ctx;
    ctx.options = options;
    ctx.options.folder = folder;
    ctx.options.month = QDate(options.month.year(), options.month.month(), 1);
    ctx.refDate = ReferenceDate(ctx.options);
    ctx.town = Town::Build(options.scale, ctx.options.month);
    ctx.ledgers = Ledgers::Build(ctx.town, ctx.refDate);

    WriteOptionsFile(ctx);
    WriteLocalDatabase(ctx);
    WriteNomenclature(ctx);
    WriteBilling(ctx);
    WriteMonthFolders(ctx);
    WriteDateFact(ctx);
    WritePersonnel(ctx);
    WriteMeters(ctx);
    WriteDisconnections(ctx);
    WriteMaps(ctx);
    WriteRegistry(ctx);
    WriteServer(ctx);
    WriteHelpFile(ctx);
    WriteInvoicePdfs(ctx);
    WritePlatform(ctx);

    // The database layer leaves a lock file beside each file it opened; the
    // program makes its own when it runs.
    for (const QString& root : {folder, sys::UncRoot(), sys::DriveRoot()}) {
        QDirIterator it(root, {QStringLiteral("*.ldb")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
}

} // namespace kalvor::demo
