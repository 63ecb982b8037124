/*
 * Lays a report's rows out as positioned items on pages. start() prepares fields, bindings and
 * totals, fetches the first row and opens the first page; each step() then prints the row already
 * fetched and fetches the next, and the last one closes the report. Body sections go through
 * body(), which binds and measures them in prepare() and finds room in place(). Page headers, page
 * footers and repeated group headers are appended directly, so they cannot cause page breaks. The
 * current page, the position m_y and the running totals are shared by all these steps.
 */
#include "platform/report/layout.h"

#include "platform/report/format.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/sys/vberror.h"
#include "platform/sys/winpath.h"

namespace kalvor::report {
namespace {

// Group keys compare as the values they hold: numbers by value whatever
// their kind, texts exactly.
bool sameKey(const Variant& a, const Variant& b)
{
    double x = 0, y = 0;
    if (a.isNumeric() && b.isNumeric() && ToNumber(a, x) && ToNumber(b, y)) return x == y;
    return a == b;
}

// Such texts are only marked here, because the page count is not known until later pages are laid
// out.
bool hasPageFields(const QString& text)
{
    return text.contains(QLatin1String("{PageNumber}")) ||
           text.contains(QLatin1String("{PageCount}"));
}

// Visits sections in printing order, with group footers from the innermost group outwards.
template <typename F> void forEachSection(Report& r, F f)
{
    f(r.reportHeader());
    f(r.pageHeader());
    for (int i = 0; i < r.groupCount(); ++i)
        f(r.group(i).header);
    f(r.detail());
    for (int i = r.groupCount() - 1; i >= 0; --i)
        f(r.group(i).footer);
    f(r.pageFooter());
    f(r.reportFooter());
}

} // namespace

Layout::Layout(Report& report) : m_report(report), m_doc(report.m_document)
{
    m_doc.setReportName(report.objectName());
}

Layout::~Layout() = default;

int Layout::pageNumber() const
{
    return m_page + 1;
}

// ---- opening: fields, bindings, summaries, the first row and the first page

void Layout::start()
{
    m_doc.clear();
    Fields& fields = m_report.m_fields;
    fields.clear();

    forEachSection(m_report, [](Section& s) {
        for (Control& c : s.controls()) {
            // A picture already set is kept. One that fails to load stays null, and layOut skips
            // it.
            if (c.kind == ControlKind::Picture && c.picture.isNull() && !c.text.isEmpty())
                c.picture = QImage(sys::MapPath(c.text));
        }
    });

    // Runs before the row source is looked at, so the handler can still affect which source is
    // used.
    if (m_report.onReportStart) m_report.onReportStart();
    if (RowSource* src = m_report.m_source.get()) {
        m_columns.clear();
        // Keeps the field index of each source column, as two columns whose names differ only in
        // case share one field.
        for (int i = 0; i < src->fieldCount(); ++i)
            m_columns.push_back(fields.add(src->fieldName(i)));
    }
    // Comes after the source's columns, so fields added here follow them.
    if (m_report.onDataInitialize) m_report.onDataInitialize();

    m_bindings.clear();
    m_summaries.clear();
    forEachSection(m_report, [&](Section& s) {
        // Bindings and summaries hold the addresses of sections and controls, which must therefore
        // stay in place until the report ends.
        std::vector<Binding>& list = m_bindings[&s];
        for (Control& c : s.controls()) {
            if (c.summary.func != SummaryFunc::None) {
                int level = -1;
                if (c.summary.scope == SummaryScope::Group) {
                    for (int i = 0; i < m_report.groupCount() && level < 0; ++i) {
                        if (m_report.group(i).name().compare(c.summary.group,
                                                             Qt::CaseInsensitive) == 0)
                            level = i;
                    }
                    if (level < 0)
                        throw VbError(vberr::SubscriptOutOfRange,
                                      QStringLiteral("Summary of %1 over an unknown group %2")
                                          .arg(c.name, c.summary.group),
                                      QStringLiteral("Report"));
                }
                // A summary without a field counts rows; -1 tells accumulate() so.
                const int field = c.field.isEmpty() ? -1 : fields.add(c.field);
                m_summaries.push_back({&c, field, level, {}, {}});
                list.push_back({&c, -1, int(m_summaries.size() - 1)});
            } else if ((c.kind == ControlKind::TextBox || c.kind == ControlKind::CheckBox) &&
                       !c.field.isEmpty()) {
                // A name nobody has added yet becomes an empty field instead of an error.
                list.push_back({&c, fields.add(c.field), -1});
            }
        }
    });

    m_keys.assign(size_t(m_report.groupCount()), Variant());
    m_state = State::Rows;
    m_fetched = false;
    m_first = true;
    m_page = -1;
    m_scope = 0;
    m_openLevels = 0;
    m_breakPending = m_newScopePending = false;
    m_keep = {};

    // Without a first row no page is opened, so the document stays empty, but the end event still
    // fires.
    if (!fetch()) {
        m_state = State::Done;
        if (m_report.onReportEnd) m_report.onReportEnd();
        return;
    }
    openPage();
    // On the first page the report header stands above the page header.
    body(m_report.reportHeader());
    const bool hadHeader = m_pageHasBody;
    pageHeader();
    m_pageHasBody = hadHeader;
}

bool Layout::fetch()
{
    Fields& fields = m_report.m_fields;
    // An unbound report starts at the end, and its handler must clear the flag to deliver a row.
    // With a source the flag starts false, and the handler can set it to stop early. Once the
    // source runs out the handler is not called.
    bool eof = true;
    if (RowSource* src = m_report.m_source.get()) {
        if (m_fetched) src->moveNext();
        else src->moveFirst();
        m_fetched = true;
        if (src->eof()) return false;
        for (int i = 0; i < int(m_columns.size()) && i < src->fieldCount(); ++i)
            fields.set(m_columns[std::size_t(i)], src->value(i));
        eof = false;
    }
    if (m_report.onFetchData) m_report.onFetchData(eof);
    return !eof;
}

// ---- one row: close the groups whose key changed, open the new ones, detail

bool Layout::step()
{
    if (m_state == State::Done) return false;
    printRow();
    Fields& fields = m_report.m_fields;
    // Fetching overwrites the fields, but group footers still need the row they close, here and in
    // the next printRow().
    m_previous = fields.values();
    if (!fetch()) {
        fields.setValues(m_previous);
        end();
        return false;
    }
    return true;
}

// Finds the outermost group whose key changed and closes and reopens it with every group inside
// it. If keys A, B, C become A, X, C, levels 2 and 1 close, then 1 and 2 open, although C is the
// same.
void Layout::printRow()
{
    Fields& fields = m_report.m_fields;
    const int n = m_report.groupCount();
    int changed = n;
    std::vector<Variant> keys(static_cast<size_t>(n));
    for (int level = 0; level < n; ++level) {
        keys[level] = m_report.group(level).key(fields);
        if (changed == n && (m_first || !sameKey(keys[level], m_keys[level]))) changed = level;
    }
    if (!m_first && changed < n) {
        const QList<Variant> current = fields.values();
        fields.setValues(m_previous); // footers show the rows they close
        for (int level = n - 1; level >= changed; --level)
            closeGroup(level);
        fields.setValues(current);
    }
    for (int level = changed; level < n; ++level) {
        m_keys[level] = keys[level];
        openGroup(level);
    }
    // Group and report totals take the row before it prints, so a running total includes it. Page
    // totals wait until after, because printing may open a new page that resets them, and the row
    // belongs to the page it landed on.
    accumulate(false);
    body(m_report.detail());
    accumulate(true);
    if (m_keep.active && m_keep.firstDetailOnly) m_keep.active = false;
    m_first = false;
}

void Layout::openGroup(int level)
{
    Group& g = m_report.group(level);
    resetTotals(SummaryScope::Group, level);
    // The first group already starts at page one. Otherwise the new numbering begins with the next
    // page opened, wherever that happens.
    if (g.restartPageNumbers && !m_first) m_newScopePending = true;
    // While the header itself prints, only the outer groups count as open; a page break here would
    // otherwise repeat this header and then print it again.
    m_openLevels = level;
    const bool placed = body(g.header);
    // Only one block is kept at a time, so a group inside a kept one does not start its own.
    if (g.keepTogether != KeepTogether::None && !m_keep.active) {
        m_keep.active = true;
        m_keep.level = level;
        m_keep.firstDetailOnly = g.keepTogether == KeepTogether::FirstDetail;
        m_keep.page = m_page;
        // A hidden header leaves no items, so the block starts at the current position.
        m_keep.item = placed ? m_lastItem : m_doc.pages()[m_page].items.size();
        m_keep.y = placed ? m_lastY : m_y;
        for (SummaryState& s : m_summaries)
            s.atKeep = s.totals;
    }
    m_openLevels = level + 1;
}

// The footer prints while the block is still kept and the level still open, so it can move with
// its group and a new page repeats the group's header.
void Layout::closeGroup(int level)
{
    body(m_report.group(level).footer);
    if (m_keep.active && m_keep.level == level) m_keep.active = false;
    m_openLevels = level;
}

void Layout::end()
{
    for (int level = m_report.groupCount() - 1; level >= 0; --level)
        closeGroup(level);
    // A break still pending after this section is dropped, which avoids an empty last page.
    body(m_report.reportFooter());
    finishPage();
    m_state = State::Done;
    if (m_report.onReportEnd) m_report.onReportEnd();
}

// ---- summaries

void Layout::accumulate(bool pageScope)
{
    const Fields& fields = m_report.m_fields;
    for (SummaryState& s : m_summaries) {
        if ((s.control->summary.scope == SummaryScope::Page) != pageScope) continue;
        if (s.field < 0) {
            ++s.totals.count;
            continue;
        }
        const Variant& v = fields.value(s.field);
        // Null and Empty count for nothing; text that is not a number is counted but adds nothing
        // to the sum.
        if (v.isNull() || v.isEmpty()) continue;
        double n = 0;
        if (ToNumber(v, n)) s.totals.sum += n;
        ++s.totals.count;
    }
}

void Layout::resetTotals(SummaryScope scope, int level)
{
    for (SummaryState& s : m_summaries) {
        if (s.control->summary.scope == scope && (scope != SummaryScope::Group || s.level == level))
            s.totals = {};
    }
}

// ---- one section occurrence

void Layout::bind(Section& s)
{
    const Fields& fields = m_report.m_fields;
    for (const Binding& b : m_bindings[&s]) {
        if (b.summary < 0) {
            b.control->value = fields.value(b.field);
            continue;
        }
        const Totals& t = m_summaries[b.summary].totals;
        if (b.control->summary.func == SummaryFunc::Sum)
            b.control->value = Variant(t.sum);
        else
            b.control->value = Variant::Long(t.count);
    }
}

// Values are bound before the events so that handlers can read and replace them. Visibility is
// tested after, since a handler may hide the section; the events run even for a hidden one.
bool Layout::prepare(Section& s, Laid& out)
{
    bind(s);
    if (s.onFormat) s.onFormat(s);
    if (s.onBeforePrint) s.onBeforePrint(s);
    if (!s.visible) return false;
    layOut(s, out);
    return true;
}

// Works relative to the section's top left corner, in two passes: growing texts settle the height
// first, then controls that take the section's height are stretched to it. In a section 300 high,
// a text at top 40 needing 500 makes the height 540.
void Layout::layOut(Section& s, Laid& out) const
{
    out.height = s.height;
    out.items.clear();
    out.items.reserve(s.controls().size() + 1);
    // Goes in first to lie under the other items; its rectangle is filled in last, when the height
    // is known.
    if (s.backColor.alpha() > 0) {
        PageItem back;
        back.kind = PageItem::Kind::Box;
        back.band = s.kind();
        back.backColor = s.backColor;
        back.lineWidth = 0;
        out.items.push_back(back);
    }
    std::vector<std::pair<size_t, int>> stretched; // items to stretch, with their tops
    for (const Control& c : s.controls()) {
        if (!c.visible) continue;
        PageItem it;
        it.name = c.name;
        it.band = s.kind();
        it.rect = QRect(c.left, c.top, c.width, c.height);
        it.foreColor = c.foreColor;
        it.backColor = c.backColor;
        it.border = c.border;
        it.font = c.font;
        switch (c.kind) {
        case ControlKind::Label:
        case ControlKind::TextBox:
            it.kind = PageItem::Kind::Text;
            it.text = c.displayText();
            it.align = c.align;
            it.wrap = c.canGrow || c.wordWrap;
            it.middle = c.middle && !it.wrap;
            it.pageFields = hasPageFields(it.text);
            if (c.kind == ControlKind::TextBox) {
                it.value = c.value;
                it.format = c.format;
            }
            if (c.canGrow && !it.text.isEmpty()) {
                const int needed = WrappedTextHeight(c.font, c.width, it.text);
                if (needed > c.height) {
                    it.rect.setHeight(needed);
                    out.height = std::max(out.height, c.top + needed);
                }
            }
            break;
        case ControlKind::CheckBox:
            it.kind = PageItem::Kind::CheckBox;
            it.text = c.text;
            it.checked = c.checked();
            break;
        case ControlKind::Picture:
            if (c.picture.isNull()) continue;
            it.kind = PageItem::Kind::Picture;
            it.picture = c.picture;
            it.sizing = c.sizing;
            break;
        case ControlKind::Line:
            it.kind = PageItem::Kind::Line;
            it.line = QLine(c.left, c.top, c.left + c.width, c.top + c.height);
            it.lineWidth = c.lineWidth;
            break;
        case ControlKind::Box:
            it.kind = PageItem::Kind::Box;
            it.lineWidth = c.lineWidth;
            break;
        }
        out.items.push_back(std::move(it));
        if (c.takeSectionHeight) stretched.emplace_back(out.items.size() - 1, c.top);
    }
    for (const auto& [i, top] : stretched) {
        PageItem& it = out.items[i];
        const int height = std::max(0, out.height - top);
        if (it.kind == PageItem::Kind::Line) {
            // Only lines running downwards stretch; a horizontal one would become slanted.
            if (it.line.y2() > it.line.y1()) it.line.setP2(QPoint(it.line.x2(), top + height));
        } else {
            it.rect.setHeight(height);
        }
    }
    if (s.backColor.alpha() > 0)
        out.items.front().rect = QRect(0, 0, m_report.pageSetup().printWidth(), out.height);
}

// Prints a body section (not the page header or footer): the page breaks it
// asks for, its events, and its place on the page. False when it is hidden.
bool Layout::body(Section& s)
{
    // The first groups open under the report header, not on a page of their
    // own; a section without height or controls passes a break on, so that
    // a break after the last group leaves no empty page.
    const bool before =
        (s.newPage & NewPageBefore) && !(s.kind() == SectionKind::GroupHeader && m_first);
    const bool blank = s.height == 0 && s.controls().empty();
    if ((m_breakPending || before) && !blank) {
        // A break on a page without body content would leave an empty page, so the request is just
        // cleared.
        if (m_pageHasBody) newPage(m_openLevels);
        m_breakPending = false;
    } else if (before) {
        m_breakPending = true;
    }
    // Prepared after any requested break, so the events see the page number and page totals of the
    // new page.
    Laid laid;
    if (!prepare(s, laid)) return false;
    place(laid);
    if (s.newPage & NewPageAfter) m_breakPending = true;
    return true;
}

// Breaks until the section fits; one that ends exactly at the bottom stays. A kept block moves
// only if it starts below the top of the body, so it moves once and a second overflow splits it.
// On a page without body content the loop stops, and a section taller than the page is placed
// anyway.
void Layout::place(const Laid& laid)
{
    while (m_pageHasBody && m_y + laid.height > m_bodyBottom) {
        if (m_keep.active && m_keep.page == m_page && m_keep.y > m_bodyTop)
            moveKeptBlock();
        else
            newPage(m_openLevels);
    }
    // Remembered so that openGroup() can tell where its header began.
    m_lastItem = m_doc.pages()[m_page].items.size();
    m_lastY = m_y;
    append(laid, m_y);
    m_y += laid.height;
    if (laid.height > 0 || !laid.items.empty()) m_pageHasBody = true;
}

void Layout::append(const Laid& laid, int y)
{
    const PageSetup& setup = m_report.pageSetup();
    std::vector<PageItem>& items = m_doc.pages()[m_page].items;
    for (PageItem it : laid.items) {
        it.rect.translate(setup.leftMargin, y);
        it.line.translate(setup.leftMargin, y);
        items.push_back(std::move(it));
    }
}

// ---- pages

void Layout::openPage()
{
    const PageSetup& setup = m_report.pageSetup();
    Page page;
    page.size = setup.size();
    // A new scope restarts the numbering, as its page count begins at zero.
    if (m_page >= 0 && m_newScopePending) ++m_scope;
    page.scope = m_scope;
    page.numberInScope = m_doc.scopePageCount(m_scope) + 1;
    m_newScopePending = false;
    m_doc.setScopePageCount(m_scope, page.numberInScope);
    m_doc.pages().push_back(std::move(page));
    ++m_page;
    m_y = setup.topMargin;
    m_bodyTop = m_y;
    // Reserves the page footer's designed height, as its events have not run yet: 16838 less a
    // margin of 1134 and a footer of 400 leaves 15304.
    m_bodyBottom = setup.size().height() - setup.bottomMargin - m_report.pageFooter().height;
    m_pageHasBody = false;
    // The previous page's footer must have printed by now, or it would show zeros.
    resetTotals(SummaryScope::Page, 0);
}

void Layout::pageHeader()
{
    Laid laid;
    if (prepare(m_report.pageHeader(), laid)) {
        append(laid, m_y);
        m_y += laid.height;
    }
    m_bodyTop = m_y;
}

void Layout::newPage(int repeatBelowLevel)
{
    finishPage();
    openPage();
    pageHeader();
    // Repeats headers from the outermost group inwards. They do not count as body content, so they
    // alone never cause another break.
    for (int level = 0; level < repeatBelowLevel; ++level) {
        Group& g = m_report.group(level);
        Laid laid;
        if (g.repeat && prepare(g.header, laid)) {
            append(laid, m_y);
            m_y += laid.height;
        }
    }
    m_bodyTop = m_y;
    // The block is now split, so nothing is left to keep; moveKeptBlock() sets its own copy back.
    m_keep.active = false;
}

void Layout::finishPage()
{
    Section& footer = m_report.pageFooter();
    Laid laid;
    if (prepare(footer, laid)) {
        const PageSetup& setup = m_report.pageSetup();
        // Measured up from the bottom margin, using the height after its events and growth.
        append(laid, setup.size().height() - setup.bottomMargin - laid.height);
    }
    m_doc.setFinishedPages(m_page + 1);
    Q_EMIT m_report.pagesAdded(m_page + 1);
}

// A kept group does not fit: its items so far go to the top of a new page,
// and the page totals of its rows go with them.
void Layout::moveKeptBlock()
{
    const KeepBlock keep = m_keep;
    std::vector<PageItem>& old = m_doc.pages()[m_page].items;
    // The items leave the old page before newPage() adds that page's footer, which must stay
    // behind.
    std::vector<PageItem> moved(std::make_move_iterator(old.begin() + qsizetype(keep.item)),
                                std::make_move_iterator(old.end()));
    old.erase(old.begin() + qsizetype(keep.item), old.end());
    const int blockHeight = m_y - keep.y;

    std::vector<Totals> carried;
    for (SummaryState& s : m_summaries) {
        // If the page total was 100 over 4 rows when the block began and is now 130 over 6, the
        // old page's footer shows 100 and the new page starts with 30 over 2.
        carried.push_back({s.totals.sum - s.atKeep.sum, s.totals.count - s.atKeep.count});
        if (s.control->summary.scope == SummaryScope::Page) s.totals = s.atKeep;
    }
    // The group's own header moves with the block, so only the headers of outer groups are
    // repeated.
    newPage(std::min(m_openLevels, keep.level));
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        if (m_summaries[i].control->summary.scope == SummaryScope::Page)
            m_summaries[i].totals = carried[i];
    }

    std::vector<PageItem>& items = m_doc.pages()[m_page].items;
    // Shifts the block as a whole: from 12000 to a new top of 1500, each item moves by -10500.
    const int dy = m_y - keep.y;
    // Still kept, but now from the top of this page, which is what stops place() from moving it
    // again.
    m_keep = keep;
    m_keep.page = m_page;
    m_keep.item = items.size();
    m_keep.y = m_y;
    for (PageItem& it : moved) {
        it.rect.translate(0, dy);
        it.line.translate(0, dy);
        items.push_back(std::move(it));
    }
    m_y += blockHeight;
    m_pageHasBody = true;
}

} // namespace kalvor::report
