#include "platform/report/recordsetsource.h"

namespace kalvor::report
{

RecordsetSource::~RecordsetSource()
{
    // A layout given up halfway (an error, a new print) leaves no list stranded.
    if (m_state == State::Reading) giveBack();
}

int RecordsetSource::fieldCount() const
{
    return m_rs ? m_rs.Fields().Count() : 0;
}

QString RecordsetSource::fieldName(int index) const
{
    if (index < 0 || index >= fieldCount()) return {};
    return m_rs.Fields(index).Name();
}

QByteArray RecordsetSource::currentBookmark() const
{
    try {
        if (m_rs && !m_rs.IsBOF() && !m_rs.IsEOF()) return m_rs.Bookmark();
    } catch (...) {
        // No current record: the list goes back to its first.
    }
    return {};
}

void RecordsetSource::lend()
{
    if (m_state == State::Reading) return;
    m_home = currentBookmark();
    m_state = State::Reading;
    // The report's moves are not the user's: the grid neither follows nor
    // scrolls, and the window's panel stays on the row it shows.
    if (m_rs) m_rs.SetWatchersMuted(true);
}

// The record that was current when the report began, else the first.
void RecordsetSource::giveBack()
{
    if (!m_rs) return;
    try {
        if (!m_home.isEmpty()) {
            try {
                // Where the window last heard it stood: nothing to tell.
                m_rs.SetBookmark(m_home);
                m_rs.SetWatchersMuted(false);
                return;
            } catch (...) {
                // Deleted or read again meanwhile: the first record serves.
            }
        }
        // A move the window hears of, its grid and panel following.
        m_rs.SetWatchersMuted(false);
        if (m_rs.RecordCount() > 0) m_rs.MoveFirst();
    } catch (...) {
        // The window closed its recordset: nothing is left to stand on.
    }
    m_rs.SetWatchersMuted(false);
}

void RecordsetSource::end()
{
    giveBack();
    m_state = State::Ended;
}

void RecordsetSource::moveFirst()
{
    lend();
    if (m_rs && m_rs.RecordCount() > 0) m_rs.MoveFirst();
    if (!m_rs || m_rs.RecordCount() == 0 || m_rs.IsEOF()) end();
}

void RecordsetSource::moveNext()
{
    if (m_state == State::Paused) resume();
    if (eof()) return;
    lend();
    m_rs.MoveNext();
    if (m_rs.IsEOF()) end();
}

bool RecordsetSource::eof() const
{
    if (m_state == State::Ended) return true;
    return !m_rs || m_rs.RecordCount() == 0 || (m_state != State::Paused && m_rs.IsEOF());
}

void RecordsetSource::pause()
{
    if (m_state != State::Reading) return;
    m_paused = currentBookmark();
    if (m_paused.isEmpty()) {
        end();
        return;
    }
    giveBack();
    m_state = State::Paused;
}

void RecordsetSource::resume()
{
    if (m_state != State::Paused) return;
    // The user may have moved the list meanwhile: that record is the one to
    // come back to.
    if (const QByteArray shown = currentBookmark(); !shown.isEmpty()) m_home = shown;
    m_state = State::Reading;
    m_rs.SetWatchersMuted(true);
    try {
        m_rs.SetBookmark(m_paused);
    } catch (...) {
        // The report's row went while it waited (a delete, a refresh): it
        // ends with the rows it has printed.
        end();
    }
}

Variant RecordsetSource::value(int index) const
{
    if (eof() || index < 0 || index >= fieldCount()) return {};
    return m_rs.Fields(index).Value();
}

Variant RecordsetSource::value(const QString& name) const
{
    if (eof()) return {};
    const int i = m_rs.Fields().indexOf(name);
    return i < 0 ? Variant() : m_rs.Fields(i).Value();
}

} // namespace kalvor::report
