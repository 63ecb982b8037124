/*
 * Turns typed text into quoted literals by doubling the characters that would end or change them;
 * the LIKE form escapes the wildcards first, then goes through the plain quoting.
 */
#include "platform/db/sqlliteral.h"

namespace kalvor::db
{

QString TSqlQuote(const QString& typed)
{
    QString q = typed;
    q.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("N'") + q + u'\'';
}

QString TSqlLikeQuote(const QString& typed, LikeMatch match)
{
    constexpr QChar Escape = u'!';
    QString body;
    body.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == u'%' || c == u'_' || c == u'[' || c == Escape) body += Escape;
        body += c;
    }
    // Added after the escaping, so these stay wildcards: "5%" at the start becomes N'5!%%' ESCAPE
    // '!'.
    if (match == LikeMatch::Start || match == LikeMatch::Anywhere) body += u'%';
    if (match == LikeMatch::End || match == LikeMatch::Anywhere) body.prepend(u'%');
    return TSqlQuote(body) + QStringLiteral(" ESCAPE '") + Escape + u'\'';
}

QString MySqlQuote(const QString& typed)
{
    QString q = typed;
    q.replace(u'\\', QStringLiteral("\\\\"));
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

} // namespace kalvor::db
