// Fuzz target: the 8-bit code pages. Any bytes decode and encode back to the
// same bytes on every page; any text encodes to one byte a character.
//
// Input: bytes to decode, a zero byte, then UTF-8 text to encode.
#include "platform/sys/codepage.h"
#include "tests/fuzz/fuzzinput.h"

using namespace kalvor::sys;
using kalvor::fuzz::Broken;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    kalvor::fuzz::FuzzInput in(data, size);
    const QByteArray bytes = in.field();
    const QString text = in.text();
    for (CodePage page : {CodePage::Cp1250, CodePage::Cp1251, CodePage::Cp1252, CodePage::Cp866,
                          CodePage::Cp437, CodePage::Cp852}) {
        const QString decoded = Decode(bytes, page);
        if (decoded.size() != bytes.size()) Broken("one character a byte", decoded);
        if (Encode(decoded, page) != bytes) Broken("decoding then encoding gives the bytes back");
        for (qsizetype i = 0; i < bytes.size(); ++i)
            if (decoded[i].unicode() != DecodeByte(std::uint8_t(bytes[i]), page))
                Broken("Decode and DecodeByte agree");

        const QByteArray encoded = Encode(text, page);
        if (encoded.size() != text.size()) Broken("one byte a character", text);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int c = EncodeChar(text[i].unicode(), page);
            if (encoded[i] != char(c < 0 ? '?' : c)) Broken("Encode and EncodeChar agree", text);
        }
        if (Encode(Decode(encoded, page), page) != encoded) Broken("encoded text reads back", text);
    }
    return 0;
}
