/*
 * Takes a report from finished layout to a PDF or XLSX file, prepares its preview toolbar, and
 * supplies the letterhead, firm data and chart picture that reports print. Both export functions
 * take the same path: check the kind, finish the layout and require a page, settle the folder from
 * the options file, then write through one helper. The steps that fail after the kind check tell
 * the user themselves, so callers get only a bool. The chart travels through a file in the program
 * folder, which must be saved before the report takes it.
 */
#include "app/modReport.h"

#include "app/modErrors.h"
#include "app/modFiles.h"
#include "app/modIni.h"
#include "platform/chart/chart.h"
#include "platform/report/export.h"
#include "platform/report/report.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"
#include "platform/ui/eventpump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kalvor {
namespace {

const QString kTitle = QStringLiteral("Export raport");

QString exportFolder()
{
    // Trimming makes a value of blanks count as no folder in the callers' isEmpty tests.
    return ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
}

// The small pictures of the three added tools.
QImage toolPicture(const QString& label, const QColor& color)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(140));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 0.5, 11, 15));
    // The band is filled after the page outline and covers its lower part; the label is then
    // centred in the same rectangle.
    p.fillRect(QRectF(0, 8, 16, 7), color);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(6);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 8, 16, 7), Qt::AlignCenter, label);
    return img;
}

void failed(const QString& reason, const QString& where)
{
    MsgBox(QStringLiteral("Raportul nu a putut fi exportat.") + u'\n' + reason + u'\n' + where,
           vbCritical, kTitle);
}

// The report laid out to its end; false when it has no page (the user told)
// or its layout failed (an error of the report's code: the error report).
bool hasPages(report::Report& r, const QString& procedure)
{
    try {
        r.finish();
    } catch (const VbError& e) {
        // Handled apart because this error carries its own number; other standard exceptions are
        // reported with 0.
        ReportError(r.caption(), procedure, e.number(), e.description());
        return false;
    } catch (const std::exception& e) {
        ReportError(r.caption(), procedure, 0, QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (r.document().pageCount() > 0) return true;
    MsgBox(QStringLiteral("Raportul nu contine nicio pagina; nu a fost exportat."), vbExclamation,
           kTitle);
    return false;
}

bool write(report::Report& r, bool pdf, const QString& file)
{
    // The writers get the mapped path, while a failure message shows the path as the options file
    // gives it.
    const QString host = sys::MapPath(file);
    QString error;
    const bool ok = pdf ? report::WritePdf(r.document(), host, r.caption(), &error)
                        : report::WriteXlsx(r.document(), host, r.caption(), &error);
    if (!ok)
        failed(QStringLiteral("Fisierul nu poate fi scris (poate este deschis in alt program):"),
               file);
    return ok;
}

} // namespace

void SetupReportToolbar(report::Report& report, int zoom)
{
    report::ReportToolbar& bar = report.toolbar();
    // These tools are hidden, not removed, so the positions used below still address the same
    // tools and the added ones can go in at 21 to 23.
    for (int pos : {0, 1, 4, 5, 6, 7, 8, 9, 10, 19, 20})
        bar.tool(pos).visible = false;
    bar.tool(2).caption = QStringLiteral("Imprimare");
    bar.tool(2).tooltip = QStringLiteral("Imprima raportul");
    bar.tool(11).tooltip = QStringLiteral("Micsorare");
    bar.tool(12).tooltip = QStringLiteral("Marire");
    bar.tool(13).tooltip = QStringLiteral("Panoramare");
    bar.tool(15).tooltip = QStringLiteral("Pagina anterioara");
    bar.tool(16).tooltip = QStringLiteral("Pagina urmatoare");
    bar.tool(17).tooltip = QStringLiteral("Pagina curenta");

    struct Added {
        int position;
        const char* caption;
        QColor color;
        const char* tooltip;
        int id;
    };
    const Added added[] = {
        {21, "PDF", QColor(0xC6, 0x28, 0x28), "Apasa aici pentru a genera un fisier PDF.", ToolPDF},
        {22, "XLS", QColor(0x2E, 0x7D, 0x32), "Apasa aici pentru a genera un fisier XLS.", ToolXLS},
        {23, "Export", QColor(0x15, 0x65, 0xC0), "Apasa aici pentru a exporta datele afisate.",
         ToolExport},
    };
    // A shared report prepared again for its next preview keeps its tools once.
    const auto has = [&bar](int id) {
        for (const report::ReportTool& t : bar.tools())
            if (t.id == id) return true;
        return false;
    };
    for (const Added& a : added) {
        // The id decides, not the position or caption, so a second call neither inserts a tool
        // twice nor shifts the others.
        if (has(a.id)) continue;
        report::ReportTool& t = bar.insert(a.position, QString::fromUtf8(a.caption));
        // The picture is only 16 pixels wide, so the Export tool draws three letters there and
        // keeps its full caption beside it.
        t.picture = toolPicture(a.id == ToolExport ? QStringLiteral("EXP") : t.caption, a.color);
        t.tooltip = QString::fromUtf8(a.tooltip);
        t.style = report::ReportTool::PictureAndCaption;
        t.id = a.id;
    }
    // Outside the loop, so a report that already has its tools still takes the new zoom.
    report.setZoom(zoom);
}

bool ExportReport(report::Report& report, const QString& kind)
{
    // The kind is tested before the layout, so another kind returns at once, with no message.
    if (kind != u"PDF") return false;
    if (!hasPages(report, QStringLiteral("ExportReport"))) return false;
    const QString folder = exportFolder();
    if (folder.isEmpty() || !DirExists(folder)) {
        failed(QStringLiteral("Dosarul de export nu exista:"), folder);
        return false;
    }
    // The name is fixed, so successive exports aim at the same file; ExportReportAs lets the
    // caller choose the name.
    return write(report, true, folder + QStringLiteral("\\Raport.pdf"));
}

bool ExportReportAs(report::Report& report, const QString& kind, const QString& fileName,
                    const QString& subFolder)
{
    const bool pdf = kind == u"PDF";
    if (!pdf && kind != u"XLS") return false;
    if (!hasPages(report, QStringLiteral("ExportReportAs"))) return false;
    QString folder = exportFolder();
    // Joined without a separator, hence the leading backslash the caller supplies: "C:\Export"
    // with "\2024" and file name "F1" gives "C:\Export\2024\F1.pdf" for a PDF.
    if (!subFolder.isEmpty()) folder += subFolder;
    if (folder.isEmpty()) {
        failed(QStringLiteral("Dosarul de export nu exista:"), folder);
        return false;
    }
    if (!DirExists(folder)) {
        try {
            // Only a VbError is turned into a message here; another kind of exception passes on to
            // the caller.
            MakePath(folder);
        } catch (const VbError&) {
            failed(QStringLiteral("Dosarul de export nu poate fi creat:"), folder);
            return false;
        }
    }
    ui::LetEventsRun();
    return write(report, pdf,
                 folder + u'\\' + fileName +
                     (pdf ? QStringLiteral(".pdf") : QStringLiteral(".xlsx")));
}

void ConfirmReportExport(const QString& fileName)
{
    // Nothing is checked here, so call it only after an export has returned true.
    QString text = QStringLiteral("Raportul a fost exportat in:") + u'\n' + exportFolder();
    if (!fileName.isEmpty()) text += u'\n' + fileName;
    MsgBox(text, vbInformation, kTitle);
}

} // namespace kalvor

namespace kalvor {

QImage DrawLetterhead(const QString& name, const QString& line)
{
    QImage img(440, 38, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath flame;
    // Three curves form a closed outline: up the left side to the tip at (16, 2), across the notch
    // to (25, 7), and down the right side back to the start.
    flame.moveTo(19, 36);
    flame.cubicTo(3, 32, 4, 16, 16, 2);
    flame.cubicTo(16, 15, 27, 16, 25, 7);
    flame.cubicTo(36, 18, 35, 33, 19, 36);
    QLinearGradient g(0, 0, 0, 38);
    g.setColorAt(0, QColor(0xF5, 0x9E, 0x0B));
    g.setColorAt(1, QColor(0xC6, 0x28, 0x28));
    p.fillPath(flame, g);
    p.setPen(QColor(0x33, 0x4E, 0x6E));
    QFont f(QStringLiteral("Liberation Sans"));
    // The laid-out name "NORDALIS DRAVENA SRL" has exactly 20 characters and keeps the 20 pixel
    // font; one character more drops to 16 pixels.
    f.setPixelSize(name.size() > 20 ? 16 : 20);
    f.setBold(true);
    p.setFont(f);
    // Text starts at 44, clear of the flame, and its box ends at the right edge: 44 + 396 = 440.
    p.drawText(QRect(44, 0, 396, 24), Qt::AlignVCenter, name);
    f.setPixelSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(45, 23, 395, 14), Qt::AlignVCenter, line);
    p.fillRect(QRect(44, 36, 396, 2), QColor(0x33, 0x4E, 0x6E));
    return img;
}

SupplierFirm Supplier()
{
    const auto read = [](const char* key) {
        return ReadIniValue(QStringLiteral("Firma"), QString::fromLatin1(key)).trimmed();
    };
    // For keys that always have a fallback; a key that is present but blank counts as missing.
    const auto value = [&read](const char* key, const char* laidOut) {
        const QString v = read(key);
        return v.isEmpty() ? QString::fromUtf8(laidOut) : v;
    };
    const char* const laidOutName = "NORDALIS DRAVENA SRL";
    SupplierFirm firm;
    firm.name = value("Denumire", laidOutName);
    firm.address = value("Adresa", "STR. MORII NR. 12, DRAVENA");
    firm.phone = value("Telefon", "Tel. 0268 400 100, Fax 0268 400 101");
    firm.place = value("Localitate", "DRAVENA");
    firm.county = value("Judet", "BRASOV");
    // The laid-out firm's people sign only for that firm.
    const bool laidOut = firm.name.compare(QLatin1String(laidOutName), Qt::CaseInsensitive) == 0;
    const auto own = [&](const char* key, const char* laidOutValue) {
        const QString v = read(key);
        return v.isEmpty() && laidOut ? QString::fromUtf8(laidOutValue) : v;
    };
    firm.seat = own("SediuAdministrativ", "STR. FABRICII NR. 3, DRAVENA");
    // Empty only for a firm of another name, since own() fills the seat otherwise. The address
    // must be read before this line.
    if (firm.seat.isEmpty()) firm.seat = firm.address;
    firm.email = own("Email", "office@nordalis-dravena.example");
    firm.administratorSurname = own("NumeAdministrator", "ALBESCU");
    firm.administratorFirstName = own("PrenumeAdministrator", "SORIN");
    firm.hrCoordinator = own("CoordonatorRU", "IRINA VALEANU");
    return firm;
}

QString SupplierLetterheadLine(const SupplierFirm& firm)
{
    // Both values go into one arg() call, so a percent sign and digit inside the town cannot be
    // taken for a placeholder. The defaults give "Furnizor de energie termica - DRAVENA, judetul
    // BRASOV".
    return QStringLiteral("Furnizor de energie termica - %1, judetul %2").arg(firm.place, firm.county);
}

QImage Letterhead()
{
    const QString own = QDir(sys::ProgramFolder()).filePath(QStringLiteral("Resurse/Antet.png"));
    if (QFile::exists(own)) {
        QImage img(own);
        // A file that exists but cannot be read as a picture falls through to the drawn
        // letterhead.
        if (!img.isNull()) return img;
    }
    // Drawn again only when the firm's data change.
    static QString drawnFor;
    static QImage builtIn;
    const SupplierFirm firm = Supplier();
    const QString line = SupplierLetterheadLine(firm);
    // The key holds exactly the texts that are drawn, so a new telephone or address alone does not
    // cause a redraw. Anything added to the drawing must join the key.
    if (builtIn.isNull() || drawnFor != firm.name + u'\n' + line) {
        builtIn = DrawLetterhead(firm.name, line);
        drawnFor = firm.name + u'\n' + line;
    }
    return builtIn;
}

QString RightsNotice()
{
    return QStringLiteral("Toate drepturile rezervate");
}

QString ProgramNameVersion()
{
    return QStringLiteral("Kalvor 16.4.1");
}

QString ChartFilePath()
{
    // There is one name for all charts, so a second chart saved before the first is taken replaces
    // it.
    return QDir(sys::ProgramFolder()).filePath(QStringLiteral("Grafic.bmp"));
}

void TakeChartPicture(report::Report& report, const QString& control)
{
    const QString path = ChartFilePath();
    if (!QFile::exists(path)) return;
    // QImage reads the whole picture into memory here, so the file can be deleted straight after.
    report.control(control).picture = QImage(path);
    QFile::remove(path);
}

void ShadeHeadings(report::Section& section, const QColor& back, int top)
{
    // Acts on the controls present now; a label added to the section later stays unshaded.
    for (report::Control& c : section.controls())
        if (c.kind == report::ControlKind::Label && c.top >= top) {
            c.backColor = back;
            c.border = {report::AllSides, 0.5, QColor(0x33, 0x4E, 0x6E)};
        }
}

bool SaveChartPicture(chart::Chart& chart)
{
    const bool gradient = chart.GradientVisible();
    chart.SetGradientVisible(false);
    const bool saved = chart.SaveBitmap(ChartFilePath(), 700, 300);
    // The result is held in a variable so that the window's chart gets its gradient setting back
    // even when saving returned false.
    chart.SetGradientVisible(gradient);
    return saved;
}

} // namespace kalvor
