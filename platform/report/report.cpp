#include "platform/report/report.h"

#include "platform/report/layout.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/vberror.h"
#include "platform/ui/kalvorform.h"

#include <QElapsedTimer>

namespace kalvor::report {
namespace {

VbError unknown(const QString& what, const QString& name)
{
    return VbError(vberr::SubscriptOutOfRange, QStringLiteral("Unknown %1 %2").arg(what, name),
                   QStringLiteral("Report"));
}

} // namespace

Report::Report(QObject* parent) : QObject(parent)
{
    // The reports' Arial measures as Liberation Sans, its metric twin here.
    ui::MapFontFamilies();
    m_defaultFont = ParseFont(QStringLiteral("Arial 9"), QFont());
}

Report::~Report() = default;

Group& Report::addGroup(const QString& name, const QString& field)
{
    return addGroup(name, [field](const Fields& f) { return f.value(field); });
}

Group& Report::addGroup(const QString& name, Group::KeyFunction key)
{
    m_groups.push_back(std::make_unique<Group>(name, std::move(key)));
    return *m_groups.back();
}

Group& Report::group(const QString& name)
{
    for (auto& g : m_groups) {
        if (g->name().compare(name, Qt::CaseInsensitive) == 0) return *g;
    }
    throw unknown(QStringLiteral("group"), name);
}

void Report::addControls(Section& section, std::initializer_list<ControlRow> rows)
{
    section.addControls(rows, m_defaultFont);
}

void Report::setSummaries(std::initializer_list<SummaryRow> rows)
{
    for (const SummaryRow& row : rows) {
        Control& c = control(QString::fromUtf8(row.control));
        c.summary = {row.func, row.scope, QString::fromUtf8(row.group)};
    }
}

Control& Report::control(const QString& name)
{
    Section* sections[] = {&m_reportHeader, &m_pageHeader, &m_detail, &m_pageFooter,
                           &m_reportFooter};
    for (Section* s : sections) {
        if (Control* c = s->find(name)) return *c;
    }
    for (auto& g : m_groups) {
        if (Control* c = g->header.find(name)) return *c;
        if (Control* c = g->footer.find(name)) return *c;
    }
    throw unknown(QStringLiteral("control"), name);
}

void Report::run()
{
    start();
    finish();
}

// An error raised while laying out (mostly by the report's own events) ends
// the layout where it stood: the pages made so far stay, and the error goes
// on to the caller.
void Report::start()
{
    m_layout = std::make_unique<Layout>(*this);
    try {
        m_layout->start();
    } catch (...) {
        m_layout->abandon();
        pauseSource();
        throw;
    }
    if (m_layout->done()) Q_EMIT finished();
    else pauseSource();
}

// Between slices the rows go back to their owner: a window's list stands on
// its own record while the preview waits for the next slice.
void Report::pauseSource()
{
    if (m_source) m_source->pause();
}

bool Report::step(int milliseconds)
{
    if (!m_layout) start();
    if (m_layout->done()) return false;
    QElapsedTimer timer;
    timer.start();
    try {
        if (m_source) m_source->resume();
        while (m_layout->step()) {
            if (timer.elapsed() >= milliseconds) {
                pauseSource();
                return true;
            }
        }
    } catch (...) {
        m_layout->abandon();
        pauseSource();
        throw;
    }
    Q_EMIT finished();
    return false;
}

void Report::finish()
{
    while (step(1000)) {
    }
}

bool Report::isRunning() const
{
    return m_layout && !m_layout->done();
}

int Report::pageNumber() const
{
    return m_layout ? m_layout->pageNumber() : 0;
}

void Report::show()
{
    ShowReport(*this);
}

db::Recordset Report::exportRecordset() const
{
    if (m_exportRecordset) return m_exportRecordset;
    if (auto* source = dynamic_cast<RecordsetSource*>(m_source.get())) return source->recordset();
    return {};
}

void Report::closePreview()
{
    Q_EMIT closeRequested();
}

} // namespace kalvor::report
