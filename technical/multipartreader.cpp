/*
 * Cuts a multipart stream into its parts, however the bytes are split between calls. Feed appends
 * to m_buffer and repeats step until it answers false, because more bytes are needed or the stream
 * has ended. Each step works at the front of the buffer and moves m_state from delimiter through
 * headers to body and back again. After a closing delimiter or a crossed limit the reader stays
 * ended, as nothing sets the state back.
 */
#include "technical/multipartreader.h"

#include <algorithm>

namespace kalvor::technical
{

// The header limit is at least 2, since the CR LF after the delimiter counts toward it.
MultipartReader::MultipartReader(const QByteArray& boundary, qsizetype maxPart, qsizetype maxHeaders)
    : m_delimiter("--" + boundary), m_maxPart(maxPart), m_maxHeaders(std::max<qsizetype>(maxHeaders, 2))
{
}

QByteArray MultipartReader::BoundaryOf(const QByteArray& contentType)
{
    const QList<QByteArray> fields = contentType.split(';');
    if (!fields.first().trimmed().toLower().startsWith("multipart/")) return {};
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const qsizetype eq = fields[i].indexOf('=');
        if (eq < 0 || fields[i].left(eq).trimmed().toLower() != "boundary") continue;
        QByteArray value = fields[i].mid(eq + 1).trimmed();
        // The size test keeps a single quote character from passing as both the opening and the
        // closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

QList<MultipartPart> MultipartReader::Feed(const QByteArray& bytes)
{
    QList<MultipartPart> parts;
    if (m_state == State::Closed || m_state == State::Failed) return parts;
    m_buffer += bytes;
    while (step(parts)) {
    }
    return parts;
}

bool MultipartReader::fail()
{
    m_state = State::Failed;
    m_buffer.clear();
    return false;
}

bool MultipartReader::step(QList<MultipartPart>& parts)
{
    switch (m_state) {
    case State::Delimiter: {
        // A delimiter may arrive in two pieces: of a 10-byte one, the last 9 buffered bytes are
        // kept for the next call.
        const qsizetype at = m_buffer.indexOf(m_delimiter);
        if (at < 0) {
            // What comes before a delimiter is no part: keep only what may
            // begin one.
            m_buffer = m_buffer.right(std::min(m_buffer.size(), m_delimiter.size() - 1));
            return false;
        }
        m_buffer.remove(0, at + m_delimiter.size());
        m_state = State::AfterDelimiter;
        m_headers = 0;
        return true;
    }
    case State::AfterDelimiter:
        // Two bytes are needed to tell the closing "--" from a line end.
        if (m_buffer.size() < 2) return false;
        if (m_buffer.startsWith("--")) {
            m_state = State::Closed;
            m_buffer.clear();
            return false;
        }
        // m_state is still AfterDelimiter below, which tells the delimiter's own line from a
        // header line.
        [[fallthrough]];
    case State::Headers: {
        // The rest of the delimiter's line, then the header lines up to an
        // empty one, all within the header limit.
        const qsizetype end = m_buffer.indexOf('\n');
        // Bytes of an unfinished line count too, so that a line without end fails instead of
        // filling the buffer.
        if (end < 0) return m_headers + m_buffer.size() > m_maxHeaders ? fail() : false;
        m_headers += end + 1;
        if (m_headers > m_maxHeaders) return fail();
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (m_state == State::AfterDelimiter) {
            m_state = State::Headers;
            // Cleared for each part, or the previous part's length and type would apply to one
            // that states none.
            m_length = -1;
            m_type.clear();
            return true;
        }
        line = line.trimmed();
        if (line.isEmpty()) {
            m_state = State::Body;
            m_scanFrom = 0;
            return true;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon < 0) return true;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type") {
            m_type = value;
        } else if (name == "content-length") {
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            // A length that is no number is as good as none.
            m_length = ok && n >= 0 ? qsizetype(n) : -1;
        }
        return true;
    }
    case State::Body: {
        qsizetype size = m_length;
        qsizetype next = m_length;
        if (m_length >= 0) {
            if (m_length > m_maxPart) return fail();
            if (m_buffer.size() < m_length) return false;
        } else {
            // Without a length the part ends at the line break before the
            // next delimiter.
            const QByteArray ending = '\n' + m_delimiter;
            const qsizetype at = m_buffer.indexOf(ending, m_scanFrom);
            if (at < 0) {
                // Even if the ending came next, the part would be too large.
                if (m_buffer.size() - ending.size() > m_maxPart) return fail();
                // Steps back far enough to find an ending split between calls: with 100 bytes and
                // an ending of 11, the search resumes at 90.
                m_scanFrom = std::max<qsizetype>(0, m_buffer.size() - ending.size() + 1);
                return false;
            }
            size = at > 0 && m_buffer[at - 1] == '\r' ? at - 1 : at;
            if (size > m_maxPart) return fail();
            // Only the line break is consumed, and the delimiter stays for the next step. In
            // "abc\r\n--x" the break is at 4, the size is 3 and next is 5.
            next = at + 1;
        }
        parts.append({m_type, m_buffer.left(size)});
        m_buffer.remove(0, next);
        m_state = State::Delimiter;
        return true;
    }
    case State::Closed:
    case State::Failed:
        return false;
    }
    return false;
}

} // namespace kalvor::technical
