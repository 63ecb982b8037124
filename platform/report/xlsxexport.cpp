// The spreadsheet output: the pages' texts placed in a grid whose columns
// come from the edges the texts align on and whose rows are their tops.
#include "platform/report/export.h"
#include "platform/report/format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>

namespace kalvor::report {
namespace {

constexpr int ColumnTolerance = 120;      // twips: edges closer than this are one
constexpr int RowTolerance = 60;          // twips: tops closer than this share a row
constexpr double TwipsPerCharacter = 105; // the width unit of a sheet column

struct Cell {
    const PageItem* item;
    QString text;
    int page = 0;
    int row = 0, col = 0, lastCol = 0;
    bool joined = false; // holds more than one text
};

bool isDateFormat(const QString& f)
{
    if (f.contains(u'0') || f.contains(u'#')) return false;
    for (QChar c : f.toLower()) {
        if (c == u'd' || c == u'm' || c == u'y') return true;
    }
    return false;
}

// The sheet's number format for a report format: the same decimals and
// grouping, written as the spreadsheet reads them.
QString sheetFormat(const QString& vb, bool date)
{
    if (date) {
        QString f = vb.isEmpty() ? QStringLiteral("dd.mm.yyyy") : vb;
        return f.replace(u'n', u'm').replace(u'N', u'm');
    }
    if (vb.isEmpty()) return {};
    const QString sec = vb.section(u';', 0, 0);
    const qsizetype dot = sec.indexOf(u'.');
    const QString intPart = dot < 0 ? sec : sec.left(dot);
    const QString decPart = dot < 0 ? QString() : sec.mid(dot + 1);
    const bool grouped = intPart.contains(u',') || QString(intPart).trimmed().contains(u' ');
    QString out = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    const int zeros = int(decPart.count(u'0')), hashes = int(decPart.count(u'#'));
    if (zeros + hashes > 0) out += u'.' + QString(zeros, u'0') + QString(hashes, u'#');
    if (sec.contains(u'%')) out += u'%';
    return out;
}

class Formats {
public:
    explicit Formats(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* get(const PageItem& it, const QString& numFormat)
    {
        const QString key = it.font.key() + u'|' + QString::number(int(it.align)) + u'|' +
                            it.foreColor.name() + u'|' + QString::number(it.backColor.rgba()) +
                            u'|' + numFormat;
        auto found = m_cache.constFind(key);
        if (found != m_cache.constEnd()) return *found;
        lxw_format* f = workbook_add_format(m_wb);
        format_set_font_name(f, it.font.family().toUtf8().constData());
        format_set_font_size(f, it.font.pointSizeF() > 0 ? it.font.pointSizeF() : 9);
        if (it.font.bold()) format_set_bold(f);
        if (it.font.italic()) format_set_italic(f);
        if (it.font.underline()) format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (it.foreColor != Qt::black) format_set_font_color(f, it.foreColor.rgb() & 0xFFFFFF);
        if (it.backColor.alpha() > 0) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, it.backColor.rgb() & 0xFFFFFF);
        }
        format_set_align(f, it.align == Align::Right    ? LXW_ALIGN_RIGHT
                            : it.align == Align::Center ? LXW_ALIGN_CENTER
                                                        : LXW_ALIGN_LEFT);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (!numFormat.isEmpty()) format_set_num_format(f, numFormat.toUtf8().constData());
        m_cache.insert(key, f);
        return f;
    }

private:
    lxw_workbook* m_wb;
    QHash<QString, lxw_format*> m_cache;
};

// A sheet name the spreadsheet accepts: 31 characters at most, none of []:*?/\.
QString sheetName(const QString& wanted)
{
    QString s;
    for (QChar c : wanted) {
        if (!QStringLiteral("[]:*?/\\").contains(c)) s += c;
    }
    s = s.trimmed().left(31);
    return s.isEmpty() ? QStringLiteral("Raport") : s;
}

bool writeSheet(lxw_workbook* wb, const Document& doc, const QString& name)
{
    // The texts that go to the sheet, in page order, and the edges they
    // align on: a left-aligned text starts a column, a right-aligned one ends
    // one, a centred one does both.
    std::vector<Cell> cells;
    std::vector<int> anchors;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page& page = doc.pages()[p];
        for (const PageItem& it : page.items) {
            if (it.kind != PageItem::Kind::Text && it.kind != PageItem::Kind::CheckBox) continue;
            if (it.band == SectionKind::PageFooter) continue;
            if (it.band == SectionKind::PageHeader && p > 0) continue;
            const QString text = it.kind == PageItem::Kind::CheckBox
                                     ? (it.checked ? QStringLiteral("X") : QString())
                                     : doc.resolveText(page, it);
            if (text.trimmed().isEmpty()) continue;
            cells.push_back({&it, text, p});
            if (it.align != Align::Right) anchors.push_back(it.rect.left());
            if (it.align != Align::Left) anchors.push_back(it.rect.left() + it.rect.width());
        }
    }
    std::sort(anchors.begin(), anchors.end());
    std::vector<int> edges;
    for (int x : anchors) {
        if (edges.empty() || x - edges.back() > ColumnTolerance) edges.push_back(x);
    }
    auto edgeOf = [&](int x) {
        auto it = std::upper_bound(edges.begin(), edges.end(), x + ColumnTolerance);
        return std::max(0, int(it - edges.begin()) - 1);
    };

    // Rows: page by page, top to bottom.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.page != b.page ? a.page < b.page : a.item->rect.top() < b.item->rect.top();
    });
    std::map<int, int> rowHeights; // row -> twips
    int row = -1, rowTop = 0, rowPage = -1;
    for (Cell& c : cells) {
        const QRect& r = c.item->rect;
        if (row < 0 || c.page != rowPage || r.top() - rowTop > RowTolerance) {
            ++row;
            rowTop = r.top();
            rowPage = c.page;
        }
        c.row = row;
        const int first = edgeOf(r.left());
        const int end = std::max(0, edgeOf(r.left() + r.width()) - 1);
        switch (c.item->align) {
        case Align::Left: c.col = c.lastCol = first; break;
        case Align::Right: c.col = c.lastCol = end; break;
        case Align::Center:
            c.col = first;
            c.lastCol = std::max(first, end);
            break;
        }
        rowHeights[row] = std::max(rowHeights[row], r.height());
    }

    // Texts that share a cell are joined.
    std::map<std::pair<int, int>, Cell*> at;
    for (Cell& c : cells) {
        auto [found, added] = at.emplace(std::make_pair(c.row, c.col), &c);
        if (added) continue;
        found->second->text += u' ' + c.text;
        found->second->joined = true;
        c.text.clear();
    }

    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(name).toUtf8().constData());
    if (!ws) return false;
    for (size_t e = 0; e + 1 < edges.size(); ++e)
        worksheet_set_column(ws, lxw_col_t(e), lxw_col_t(e),
                             (edges[e + 1] - edges[e]) / TwipsPerCharacter, nullptr);
    for (const auto& [r, h] : rowHeights)
        worksheet_set_row(ws, lxw_row_t(r), std::max(h, 200) / 20.0, nullptr);

    Formats formats(wb);
    for (const Cell& c : cells) {
        if (c.text.isEmpty()) continue;
        const PageItem& it = *c.item;
        // A centred text spans its columns when nothing else stands in them.
        int last = c.lastCol;
        for (int col = c.col + 1; col <= last; ++col) {
            if (at.count({c.row, col})) last = c.col;
        }
        const lxw_row_t r = lxw_row_t(c.row);
        const lxw_col_t col = lxw_col_t(c.col);
        const bool date =
            it.value.type() == VarType::Date || (isDateFormat(it.format) && it.value.isNumeric());
        double number = 0;
        if (last > c.col) {
            worksheet_merge_range(ws, r, col, r, lxw_col_t(last), c.text.toUtf8().constData(),
                                  formats.get(it, {}));
        } else if (!c.joined && (it.value.isNumeric() || date) && ToNumber(it.value, number)) {
            worksheet_write_number(ws, r, col, number,
                                   formats.get(it, sheetFormat(it.format, date)));
        } else {
            worksheet_write_string(ws, r, col, c.text.toUtf8().constData(), formats.get(it, {}));
        }
    }
    return true;
}

} // namespace

bool WriteXlsx(const Document& doc, const QString& hostPath, const QString& sheet, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (doc.pageCount() == 0) return fail(QStringLiteral("The report has no pages"));
    const QFileInfo target(hostPath);
    if (target.isDir()) return fail(QStringLiteral("A folder has the file's name"));
    if (!target.dir().exists()) return fail(QStringLiteral("No such folder"));

    // The workbook is written beside the target and then put in its place, so
    // that a failure leaves any previous file as it was.
    QTemporaryFile temp(target.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open()) return fail(temp.errorString());
    temp.close();

    lxw_workbook* wb = workbook_new(temp.fileName().toUtf8().constData());
    if (!wb) return fail(QStringLiteral("The workbook could not be made"));
    const bool sheetOk = writeSheet(wb, doc, sheet);
    const lxw_error closed = workbook_close(wb);
    if (!sheetOk) return fail(QStringLiteral("The sheet could not be made"));
    if (closed != LXW_NO_ERROR) return fail(QString::fromUtf8(lxw_strerror(closed)));

    // rename() puts the new file over the old one in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(hostPath).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    return true;
}

} // namespace kalvor::report
