/*
 * Builds the JavaScript text holding the table of map points and writes it beside the program.
 * MapPointsText turns each point into a line, skipping those without a position, and
 * WriteMapPoints encodes the result and passes it to WriteWholeFile, which also serves other
 * files.
 */
#include "platform/web/mappoints.h"

#include "platform/sys/codepage.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace kalvor::web {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A value as the literal can hold it: nothing that would end the literal,
// open a substitution, escape a character or split the table's fields or lines.
QString clean(QString text)
{
    // The pair comes first in the pattern so that CR LF becomes one space, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    text.replace(lineBreak, QStringLiteral(" "));
    text.remove(QStringLiteral("${"));
    text.remove(u'`');
    text.remove(u';');
    text.remove(u'\\');
    return text;
}

QString textOf(const Variant& v)
{
    // CStr is kept for real values; Null and Empty both give an empty text.
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// "lat;lng" from the coordinate text cut at its commas; empty when it has
// no position.
QString position(const Variant& latlng)
{
    if (latlng.isNull() || latlng.isEmpty()) return {};
    const QStringList parts = CStr(latlng).split(u',');
    if (parts.size() < 2) return {};
    // Parts after the second are ignored: "45.1,25.2,7" gives "45.1;25.2".
    return clean(parts[0]) + u';' + clean(parts[1]);
}

} // namespace

QString MapPointsText(const std::vector<MapPoint>& points, MapPointsForm form)
{
    QString out = QStringLiteral("var csvContent = `lat;lng;icon;titlu;info") + kCrLf;
    // The size is unsigned, so subtracting 1 from an empty list would wrap round.
    const std::size_t last = points.empty() ? 0 : points.size() - 1;
    int written = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const MapPoint& p = points[i];
        const QString at = position(p.latlng);
        if (at.isEmpty()) continue;
        const QString head = at + QStringLiteral("; ") + clean(p.icon) + QStringLiteral("; ") + clean(textOf(p.title));
        const QString info = clean(textOf(p.info));
        // Only Null drops the info field; an empty info still gets its separator. Title T and info
        // X end the line in "; T; X ", a Null info in "; T ".
        const QString lineA = head + (p.info.isNull() ? QStringLiteral(" ") : QStringLiteral("; ") + info + u' ');
        if (form == MapPointsForm::A) {
            // The break comes before each point, and together with the header's own it makes the
            // empty line of this form.
            out += kCrLf + lineA;
        } else if (form == MapPointsForm::C) {
            // Counts the lines written rather than the index, since skipped points must not leave
            // a break behind.
            if (written++ > 0) out += kCrLf;
            out += lineA;
        } else if (i < last) {
            out += head + u' ' + (info.isEmpty() ? QString() : u';' + info + u' ') + kCrLf;
        } else {
            out += head + QStringLiteral("; ") + info + u' ';
        }
    }
    return out + kCrLf + QStringLiteral("`;") + kCrLf;
}

QString MapPointsPath()
{
    return sys::ProgramFolder() + QStringLiteral("\\Resurse\\dataPoint.js");
}

bool WriteMapPoints(const QString& text, QString* error)
{
    return WriteWholeFile(MapPointsPath(), sys::Encode(text, sys::CodePage::Cp1250), error);
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString host = sys::MapPath(path);
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(host).absolutePath()))
        return fail(QStringLiteral("Dosarul nu poate fi creat: ") + QDir::toNativeSeparators(QFileInfo(host).absolutePath()));
    QSaveFile file(host);
    // Commit runs only after a full write; on any failure the previous file keeps its contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(QStringLiteral("Fisierul nu poate fi scris: ") + QDir::toNativeSeparators(host) +
                    (file.errorString().isEmpty() ? QString() : u'\n' + file.errorString()));
    return true;
}

} // namespace kalvor::web
