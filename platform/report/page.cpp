#include "platform/report/page.h"

namespace kalvor::report {

QSize PageSetup::size() const
{
    // ISO sizes: A4 210 x 297 mm, A3 297 x 420 mm.
    const QSize portrait = paper == Paper::A3 ? QSize(16838, 23811) : QSize(11906, 16838);
    return orientation == Orientation::Landscape ? portrait.transposed() : portrait;
}

int Document::scopePageCount(int scope) const
{
    return scope >= 0 && scope < int(m_scopeCounts.size()) ? m_scopeCounts[scope] : 0;
}

void Document::setScopePageCount(int scope, int count)
{
    if (scope >= int(m_scopeCounts.size())) m_scopeCounts.resize(scope + 1, 0);
    m_scopeCounts[scope] = count;
}

QString Document::resolveText(const Page& page, const PageItem& item) const
{
    if (!item.pageFields) return item.text;
    QString t = item.text;
    t.replace(QStringLiteral("{PageNumber}"), QString::number(page.numberInScope));
    t.replace(QStringLiteral("{PageCount}"), QString::number(scopePageCount(page.scope)));
    return t;
}

void Document::clear()
{
    m_pages.clear();
    m_scopeCounts.clear();
    m_finished = 0;
}

} // namespace kalvor::report
