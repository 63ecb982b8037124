// Fuzz target for the readers of outside input behind the help class: the
// registry store's file, the version block of an executable, a help file's
// sitemaps, its "#SYSTEM" records and its context-number map. The first byte
// of an input picks the reader; the rest is the input. The libFuzzer program
// is tests/fuzz/fuzz_help_inputs.cpp; in the normal tests the same body runs
// over the seeds and their mutations.
#include "platform/sys/fileversion.h"
#include "platform/sys/registry.h"
#include "platform/ui/helpfile.h"
#include "tests/common/pefixture.h"

#include <cstdint>
#include <vector>

namespace kalvor::test {

int HelpInputFuzzOne(const std::uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0:
        sys::ParseRegistry(input);
        break;
    case 1:
        sys::ParseFileVersion(input);
        break;
    case 2:
        ui::ParseSitemap(ui::DecodeHelpText(input));
        break;
    case 3:
        ui::ParseSystemRecords(input);
        break;
    case 4: {
        // "#IVB" first, its length in the input's first two bytes, then "#STRINGS".
        const qsizetype split = input.size() < 2 ? 0 : (uchar(input[0]) | uchar(input[1]) << 8);
        const QByteArray rest = input.mid(2);
        ui::ParseContextNumbers(rest.left(split), rest.mid(split));
        break;
    }
    }
    return 0;
}

std::vector<QByteArray> HelpInputFuzzSeeds()
{
    auto seed = [](char kind, const QByteArray& bytes) { return QByteArray(1, kind) + bytes; };
    QByteArray system("\x03\0\0\0", 4);
    for (const auto& [code, text] : std::vector<std::pair<int, QByteArray>>{
             {0, "Cuprins.hhc"}, {1, "Index.hhk"}, {2, "bun_venit.htm"}, {3, "Kalvor - Ajutor"}}) {
        const QByteArray data = text + '\0';
        system += char(code) + QByteArray(1, '\0') + char(data.size()) + QByteArray(1, '\0') + data;
    }
    QByteArray ivb("\x10\0\0\0\xe8\x03\0\0\0\0\0\0\xe9\x03\0\0\x0a\0\0\0", 20);
    const QByteArray strings("a/b/x.htm\0/y.htm\0", 17);
    QByteArray map = QByteArray(1, char(ivb.size())) + QByteArray(1, '\0') + ivb + strings;
    return {
        seed(0, R"({"keys": [{"key": "HKEY_LOCAL_MACHINE\\Software", "values": [{"name": "", "type": 1, "data": "x"},)"
                R"( {"name": "A.chm", "type": 2, "data": "%WINDIR%\\"}]}]})"),
        seed(1, MakeVersionedExecutable(4, 74, 8702, 0)),
        seed(2, "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A &amp; B\">"
                "<param name=\"Local\" value=\"a.htm\"></OBJECT><UL><LI><OBJECT type=\"text/sitemap\">"
                "<param name=\"Name\" value=\"&#258;\"></OBJECT></UL></UL>"),
        seed(3, system),
        seed(4, map),
    };
}

} // namespace kalvor::test
