// Fuzz target: the camera stream's multipart reader. Any bytes, in any
// chunks, give the same parts and the same end as when they come at once; no
// part exceeds the part limit, and what the reader holds back stays within
// the limits whatever comes.
//
// Input: a byte choosing the limits (low bit: small ones, so they are
// reached), a byte giving the chunk size (1 to 256), the boundary as a field
// ended by a zero byte, then the stream.
#include "technical/multipartreader.h"
#include "tests/fuzz/fuzzinput.h"

#include <algorithm>

using kalvor::fuzz::Broken;
using kalvor::technical::MultipartPart;
using kalvor::technical::MultipartReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    kalvor::fuzz::FuzzInput in(data, size);
    const bool small = in.byte() & 1;
    const qsizetype chunk = qsizetype(in.byte()) + 1;
    const QByteArray boundary = in.field();
    const QByteArray stream = in.rest();
    const qsizetype maxPart = small ? 40 : MultipartReader::kMaxPart;
    const qsizetype maxHeaders = small ? 30 : MultipartReader::kMaxHeaders;

    MultipartReader whole(boundary, maxPart, maxHeaders);
    const QList<MultipartPart> expected = whole.Feed(stream);

    MultipartReader pieces(boundary, maxPart, maxHeaders);
    QList<MultipartPart> parts;
    const qsizetype held = std::max(maxPart + boundary.size() + 3, maxHeaders);
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        parts += pieces.Feed(stream.mid(at, chunk));
        if (pieces.Buffered() > held)
            Broken("the reader holds back no more than its limits", QString::number(pieces.Buffered()));
    }
    if (parts.size() != expected.size())
        Broken("chunks give as many parts as the whole", QStringLiteral("%1 / %2").arg(parts.size()).arg(expected.size()));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].body != expected[i].body || parts[i].contentType != expected[i].contentType)
            Broken("chunks give the parts of the whole", QString::number(i));
        if (parts[i].body.size() > maxPart) Broken("no part beyond the limit", QString::number(parts[i].body.size()));
    }
    if (pieces.Failed() != whole.Failed() || pieces.Closed() != whole.Closed())
        Broken("chunks end the stream as the whole does");
    return 0;
}
