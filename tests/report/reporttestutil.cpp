#include "tests/report/reporttestutil.h"

#include "platform/report/render.h"
#include "tests/common/tools.h"
#include "tests/report/knowncuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace kalvor::test {
namespace {

// The file the program should have written: a failure of the test when it
// is missing or empty.
bool Written(const QString& path, const char* what)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        ADD_FAILURE() << path.toStdString() << ": no " << what << " was written";
        return false;
    }
    if (!file.isFile()) {
        ADD_FAILURE() << path.toStdString() << ": no " << what << " was written (a folder is in its place)";
        return false;
    }
    if (file.size() == 0) {
        ADD_FAILURE() << path.toStdString() << ": the " << what << " written is empty";
        return false;
    }
    return true;
}

// A zip reader's answer: unzip's, or Python's zipfile's without unzip.
std::optional<QByteArray> ReadZip(const QStringList& unzipArgs, const QString& python, const QStringList& pythonArgs)
{
    if (!ToolPath(QStringLiteral("unzip")).isEmpty()) return RunTool(QStringLiteral("unzip"), unzipArgs);
    if (!ToolPath(QStringLiteral("python3")).isEmpty())
        return RunTool(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), python} + pythonArgs);
    MarkNotInstalled(QStringLiteral("unzip (or python3)"));
    return std::nullopt;
}

// The names of a zip's members; nothing when it cannot be read.
std::optional<QStringList> ZipNames(const QString& zip)
{
    const auto out = ReadZip({QStringLiteral("-Z1"), zip},
                             QStringLiteral("import sys,zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                             {zip});
    if (!out) return std::nullopt;
    return QString::fromUtf8(*out).split(u'\n', Qt::SkipEmptyParts);
}

// Every text of a report's first page is printed whole, but for the known
// cuts. Only the program's reports, which carry their names; the engine's
// own small fixtures may be narrow on purpose.
void ExpectFirstPageFits(const report::Document& doc)
{
#ifdef KALVOR_GALLERY_DIR
    // The page as printed, to look at beside the list.
    const QString gallery = QStringLiteral(KALVOR_GALLERY_DIR "/reports");
    QDir().mkpath(gallery);
    report::RenderPageImage(doc, 0, 96).save(gallery + u'/' + doc.reportName() + QStringLiteral(".png"));
#endif
    const QStringList cut = FirstPageCuts(doc);
    EXPECT_TRUE(cut.isEmpty()) << "texts the first page cuts:\n" << cut.join(u'\n').toStdString();
}

} // namespace

QStringList FirstPageCuts(const report::Document& doc)
{
    QStringList cut;
    if (doc.pages().empty()) return cut;
    for (const report::CutText& c : report::CutTexts(doc, 0))
        if (!KnownCutTexts().count({doc.reportName(), c.control}))
            cut << QStringLiteral("%1 %2 \"%3\" needs %4 twips, has %5")
                       .arg(doc.reportName(), c.control, c.text)
                       .arg(c.needed)
                       .arg(c.given);
    return cut;
}

bool HaveZipReader()
{
    return !ToolPath(QStringLiteral("unzip")).isEmpty() || !ToolPath(QStringLiteral("python3")).isEmpty();
}

QByteArray ZipMember(const QString& zip, const QString& member)
{
    if (!Written(zip, "zip file")) return {};
    return ReadZip({QStringLiteral("-p"), zip, member},
                   QStringLiteral("import sys,zipfile; sys.stdout.buffer.write("
                                  "zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                   {zip, member})
        .value_or(QByteArray());
}

QStringList PdfPages(const QString& pdfPath)
{
    if (!Written(pdfPath, "PDF")) return {};
    const auto out = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!out) return {};
    QStringList pages = QString::fromUtf8(*out).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QString PdfInfo(const QString& pdfPath)
{
    if (!Written(pdfPath, "PDF")) return {};
    return QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {pdfPath}).value_or(QByteArray()));
}

namespace {

template <typename Map, typename Value>
std::optional<std::pair<QString, int>> firstCell(const Map& map, const Value& wanted)
{
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)(\\d+)$"));
    std::optional<std::pair<QString, int>> best;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value() != wanted) continue;
        const auto m = ref.match(it.key());
        const std::pair<QString, int> at{m.captured(1), m.captured(2).toInt()};
        if (!best || at.second < best->second) best = at;
    }
    return best;
}

} // namespace

std::optional<std::pair<QString, int>> Sheet::find(const QString& text) const
{
    return firstCell(cells, text);
}

std::optional<std::pair<QString, int>> Sheet::findNumber(double value) const
{
    return firstCell(numbers, value);
}

std::vector<QString> Sheet::findAll(const QString& startingWith) const
{
    std::vector<QString> refs;
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        if (it.value().startsWith(startingWith)) refs.push_back(it.key());
    }
    return refs;
}

Sheet ReadSheet(const QString& xlsxPath)
{
    Sheet sheet;
    if (!Written(xlsxPath, "workbook")) return sheet;
    QStringList shared;
    // A workbook of inline strings only has no shared strings.
    const std::optional<QStringList> members = ZipNames(xlsxPath);
    if (!members) return sheet;
    QXmlStreamReader strings(members->contains(QStringLiteral("xl/sharedStrings.xml"))
                                 ? ZipMember(xlsxPath, QStringLiteral("xl/sharedStrings.xml"))
                                 : QByteArray());
    QString current;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si") current.clear();
        else if (strings.isStartElement() && strings.name() == u"t")
            current += strings.readElementText();
        else if (strings.isEndElement() && strings.name() == u"si") shared << current;
    }

    QXmlStreamReader book(ZipMember(xlsxPath, QStringLiteral("xl/workbook.xml")));
    while (!book.atEnd()) {
        if (book.readNextStartElement() && book.name() == u"sheet") {
            sheet.name = book.attributes().value(QStringLiteral("name")).toString();
            break;
        }
    }

    QXmlStreamReader xml(ZipMember(xlsxPath, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"c") {
            ref = xml.attributes().value(QStringLiteral("r")).toString();
            type = xml.attributes().value(QStringLiteral("t")).toString();
            if (xml.attributes().hasAttribute(QStringLiteral("s")))
                sheet.styles.insert(ref, xml.attributes().value(QStringLiteral("s")).toInt());
        } else if (xml.name() == u"t" && type == u"inlineStr") {
            sheet.cells.insert(ref, xml.readElementText());
        } else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            if (type == u"s") sheet.cells.insert(ref, shared.value(v.toInt()));
            else sheet.numbers.insert(ref, v.toDouble());
        } else if (xml.name() == u"mergeCell") {
            sheet.merged << xml.attributes().value(QStringLiteral("ref")).toString();
        }
    }
    return sheet;
}

QStringList PageTexts(const report::Document& doc, int page)
{
    // Whoever reads a first page also sees that nothing on it is cut.
    if (page == 0 && !doc.reportName().isEmpty()) ExpectFirstPageFits(doc);
    const report::Page& p = doc.pages()[page];
    std::vector<const report::PageItem*> items;
    for (const auto& it : p.items) {
        if (it.kind == report::PageItem::Kind::Text || it.kind == report::PageItem::Kind::CheckBox)
            items.push_back(&it);
    }
    std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) {
        if (a->rect.top() != b->rect.top()) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (auto* it : items) {
        const QString t = doc.resolveText(p, *it);
        if (!t.isEmpty()) out << t;
    }
    return out;
}

QString ReferenceText(const QString& referencePath)
{
    QFile f(referencePath);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<missing>");
}

bool MatchesReference(const QString& actual, const QString& referencePath, const QString& actualPath)
{
    if (actual == ReferenceText(referencePath)) return true;
    QDir().mkpath(QFileInfo(actualPath).path());
    QFile out(actualPath);
    if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8() + '\n');
    return false;
}

} // namespace kalvor::test
