// Fuzz target: Format with any pattern and any value, and the readers of
// typed numbers and dates (ToDouble, IsNumeric/CDbl, IsDate/CDate).
//
// Input: a byte choosing the value's kind, a byte for the regional
// separators, two bytes for the week settings, then the value's text (or
// eight bytes of a number), a zero byte, and the pattern.
#include "app/modDateNumber.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "tests/fuzz/fuzzinput.h"

#include <cstring>

using namespace kalvor;
using kalvor::fuzz::Broken;

namespace
{

double DoubleOf(const QByteArray& bytes)
{
    double d = 0;
    std::memcpy(&d, bytes.leftJustified(8, '\0').constData(), 8);
    return d;
}

Variant ValueOf(std::uint8_t kind, const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    switch (kind % 9) {
    case 0: return Variant::Null();
    case 1: return Variant();
    case 2: return Variant(bytes.size() % 2 == 1);
    case 3: return Variant::Long(bytes.toLongLong());
    case 4: return Variant(DoubleOf(bytes));
    case 5: {
        std::int64_t scaled = 0;
        std::memcpy(&scaled, bytes.leftJustified(8, '\0').constData(), 8);
        return Variant(VbCurrency{scaled});
    }
    case 6: return Variant(VbDate{DoubleOf(bytes)});
    case 7: return Variant(float(DoubleOf(bytes)));
    default: return Variant(text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    kalvor::fuzz::FuzzInput in(data, size);
    const std::uint8_t kind = in.byte();
    const std::uint8_t region = in.byte();
    const int firstDay = in.byte() % 8;
    const int firstWeek = in.byte() % 4;
    const QByteArray valueBytes = in.field();
    const QString pattern = in.text();

    RegionalSettings r;
    if (region % 2) {
        r.decimalSeparator = u',';
        r.groupSeparator = u'.';
    }
    if (region & 2) r.dateSeparator = u'/';
    SetRegional(r);

    const Variant value = ValueOf(kind, valueBytes);
    try {
        const QString shown = FormatText(value, pattern, firstDay, firstWeek);
        if (shown.size() > 100000) Broken("Format gives a text of bounded length", pattern);
    } catch (const VbError&) {
        // A value the pattern cannot show: the runtime's error, as in Basic.
    }

    const QString text = QString::fromUtf8(valueBytes);
    try {
        ToDouble(text);
    } catch (const VbError&) {
    }
    const Variant typed(text);
    try {
        if (IsNumeric(typed)) CDbl(typed);
    } catch (const VbError& e) {
        Broken("IsNumeric text converts with CDbl", text + u' ' + e.description());
    }
    try {
        if (IsDate(typed)) CDate(typed);
    } catch (const VbError& e) {
        Broken("IsDate text converts with CDate", text + u' ' + e.description());
    }
    return 0;
}
