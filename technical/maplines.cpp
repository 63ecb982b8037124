/*
 * Builds the text of the network lines file and names its path; writing the file is left to the
 * caller.
 */
#include "technical/maplines.h"

#include "platform/sys/programfolder.h"
#include "platform/sys/vbruntime.h"

namespace kalvor::technical
{

namespace
{

const QString kCrLf = QStringLiteral("\r\n");

QString Escaped(const Variant& v)
{
    if (v.isNull() || v.isEmpty()) return {};
    QString text = CStr(v);
    // The ampersand goes first, or the "&" of the entities added below would be escaped again and
    // "<" would end as "&amp;lt;".
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    text.replace(u'"', QStringLiteral("&quot;"));
    return text;
}

} // namespace

QString NetworkLinesText(const std::vector<NetworkLine>& lines)
{
    QString out = QStringLiteral("<lines>") + kCrLf;
    for (const NetworkLine& l : lines) {
        out += QStringLiteral("<retea ");
        // Null drops the attribute, while an Empty value still writes one with nothing between the
        // quotes.
        if (!l.color.isNull()) out += QStringLiteral("color=\"") + Escaped(l.color) + u'"';
        if (!l.info.isNull()) out += QStringLiteral(" info=\"") + Escaped(l.info) + u'"';
        out += u'>' + kCrLf;
        out += Escaped(l.geometry) + u'"' + kCrLf;
        out += QStringLiteral("</retea>") + kCrLf;
    }
    return out + QStringLiteral("</lines>") + kCrLf;
}

QString NetworkLinesPath()
{
    return sys::ProgramFolder() + QStringLiteral("\\Resurse\\dataLine.xml");
}

} // namespace kalvor::technical
