// The reader of a camera's MJPEG stream: the body of a
// "multipart/x-mixed-replace" answer cut into its parts as the bytes arrive.
// A part ends at its Content-Length when it states one, else at the next
// delimiter line. Memory stays bounded: the bytes before a delimiter are
// dropped, and a part or a header block beyond its limit fails the stream,
// since a camera never sends one.
#pragma once

#include <QByteArray>
#include <QList>

namespace kalvor::technical
{

struct MultipartPart
{
    QByteArray contentType; // as the part's header gives it, trimmed
    QByteArray body;
};

class MultipartReader
{
public:
    static constexpr qsizetype kMaxPart = 16 * 1024 * 1024;
    static constexpr qsizetype kMaxHeaders = 16 * 1024;

    // boundary: as the Content-Type declares it (without the leading "--").
    explicit MultipartReader(const QByteArray& boundary, qsizetype maxPart = kMaxPart,
                             qsizetype maxHeaders = kMaxHeaders);

    // The boundary parameter of a multipart Content-Type, unquoted; empty
    // when the type is not multipart or names none.
    static QByteArray BoundaryOf(const QByteArray& contentType);

    // Takes the next bytes; answers the parts they complete, in order.
    // Nothing more is read once the stream failed or its closing delimiter
    // came.
    QList<MultipartPart> Feed(const QByteArray& bytes);

    bool Failed() const { return m_state == State::Failed; }
    bool Closed() const { return m_state == State::Closed; }
    // The bytes held back for a part not yet complete.
    qsizetype Buffered() const { return m_buffer.size(); }

private:
    enum class State { Delimiter, AfterDelimiter, Headers, Body, Closed, Failed };

    // One step over the buffer; false when it needs more bytes.
    bool step(QList<MultipartPart>& parts);
    bool fail();

    QByteArray m_delimiter; // "--" + boundary
    qsizetype m_maxPart;
    qsizetype m_maxHeaders;
    QByteArray m_buffer;
    qsizetype m_scanFrom = 0; // where the next search for an ending resumes
    qsizetype m_headers = 0; // header bytes of the current part so far
    State m_state = State::Delimiter;
    qsizetype m_length = -1; // the current part's Content-Length, -1 without one
    QByteArray m_type;
};

} // namespace kalvor::technical
