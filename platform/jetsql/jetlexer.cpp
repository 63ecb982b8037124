// The Jet SQL tokenizer.
#include "platform/jetsql/jetlexer.h"

#include "platform/jetsql/jeterrors.h"

#include <QDate>
#include <QRegularExpression>

namespace kalvor::jetsql {

bool Token::isWord(const char* upper) const
{
    // The name [Select] and the text 'select' have the same letters as the keyword, so the token
    // type has to match as well.
    return type == Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

namespace {

bool IsWordChar(QChar c)
{
    // Letters of any alphabet count, so a name such as Größe needs no brackets.
    return c.isLetterOrNumber() || c == u'_';
}

QString Tail(const QString& sql, int from)
{
    // The statement from the failing token to its end, for the error text.
    return sql.mid(from).trimmed();
}

// Two-digit years as Jet reads them: 00-29 this century, 30-99 the last.
int FullYear(int y, int digits)
{
    // The number of digits typed decides, not the value: 29 becomes 2029 and 30 becomes 1930,
    // while 0029 stays as it is.
    if (digits > 2) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

} // namespace

QString ParseJetDate(const QString& literal)
{
    // Date and time are each optional. Groups 1, 3 and 4 are the parts of the date, 5 to 7 hour,
    // minute and second, 8 the AM or PM mark.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{1,4})\s*([/\-.])\s*(\d{1,2})\s*[/\-.]\s*(\d{1,4}))?\s*)"
        R"((?:(\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    const auto m = re.match(literal);
    // With both halves optional the pattern also matches a blank text, which is no date.
    if (!m.hasMatch() || literal.trimmed().isEmpty()) return {};
    // A time on its own falls on day zero of the date serial: #14:30# gives 1899-12-30 14:30:00.
    int year = 1899, month = 12, day = 30;
    if (m.capturedLength(1)) {
        const QString a = m.captured(1), b = m.captured(3), c = m.captured(4);
        if (a.size() == 4) { // year first: yyyy-m-d
            year = a.toInt();
            month = b.toInt();
            day = c.toInt();
        } else {
            month = a.toInt();
            day = b.toInt();
            year = FullYear(c.toInt(), int(c.size()));
            // Month first is the rule, and day first the fallback when the month is impossible:
            // 5/4/2024 is 4 May, 31.12.2024 is 31 December. 13/13/2024 is not swapped and fails
            // the validity test below.
            if (month > 12 && day <= 12) std::swap(month, day); // read as d/m/y
        }
    }
    int hour = 0, minute = 0, second = 0;
    if (m.capturedLength(5)) {
        hour = m.captured(5).toInt();
        minute = m.captured(6).toInt();
        second = m.capturedLength(7) ? m.captured(7).toInt() : 0;
        if (m.capturedLength(8)) {
            if (hour < 1 || hour > 12) return {};
            const bool pm = m.captured(8).at(0).toUpper() == u'P';
            // Twelve opens each half of the day, so it counts as 0 before the 12 for PM is added:
            // 12:05 AM is 00:05, 12:05 PM stays 12:05, 3 PM is 15.
            hour = (hour % 12) + (pm ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59) return {};
    }
    if (!QDate::isValid(year, month, day) || year < 100) return {};
    QString out = QStringLiteral("%1-%2-%3")
                      .arg(year, 4, 10, QLatin1Char('0'))
                      .arg(month, 2, 10, QLatin1Char('0'))
                      .arg(day, 2, 10, QLatin1Char('0'));
    // Midnight is left out so that one moment has one spelling: #1/5/2024# and #1/5/2024 0:00#
    // both give 2024-01-05 and are equal as texts.
    if (hour || minute || second)
        out += QStringLiteral(" %1:%2:%3")
                   .arg(hour, 2, 10, QLatin1Char('0'))
                   .arg(minute, 2, 10, QLatin1Char('0'))
                   .arg(second, 2, 10, QLatin1Char('0'));
    return out;
}

// Scans once from left to right. At the top of the loop i is the first unread character, and each
// branch moves it past its own token. The list closes with an End token even for an empty text;
// the parser relies on that.
std::vector<Token> Tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (true) {
        while (i < n && sql.at(i).isSpace())
            ++i;
        Token t;
        t.begin = i;
        if (i >= n) {
            t.type = Token::End;
            t.end = n;
            out.push_back(t);
            return out;
        }
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A text in either quote; the quote doubled stands for itself.
            QString value;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql.at(j) == c) {
                    // 'it''s' yields it's. The other kind of quote is an ordinary character here.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                value += sql.at(j++);
            }
            if (!closed) ThrowStringSyntax(Tail(sql, i));
            t.type = Token::String;
            t.text = value;
            i = j;
        } else if (c == u'[') {
            int j = i + 1;
            while (j < n && sql.at(j).isSpace())
                ++j;
            // White space must follow the word, so [SELECT] and [Selected] remain names.
            const bool derived =
                sql.mid(j, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
                j + 6 < n && sql.at(j + 6).isSpace();
            if (derived) {
                // [SELECT ...]. : the inner statement may hold brackets and texts of its own.
                int depth = 1;
                // Brackets inside quoted texts do not count. A doubled quote closes a text and
                // opens the next at once, so it needs no case of its own. After the loop k is one
                // past the closing bracket.
                int k = i + 1;
                while (k < n && depth > 0) {
                    const QChar d = sql.at(k);
                    if (d == u'\'' || d == u'"') {
                        ++k;
                        while (k < n && sql.at(k) != d)
                            ++k;
                    } else if (d == u'[') {
                        ++depth;
                    } else if (d == u']') {
                        --depth;
                    }
                    ++k;
                }
                if (depth > 0) ThrowJet(jeterr::FromSyntax);
                t.type = Token::DerivedTable;
                t.innerBegin = i + 1;
                t.text = sql.mid(i + 1, k - 1 - (i + 1));
                i = k;
                int p = i;
                while (p < n && sql.at(p).isSpace())
                    ++p;
                if (p < n && sql.at(p) == u'.') i = p + 1;
            } else {
                const int close = int(sql.indexOf(u']', i + 1));
                if (close < 0)
                    ThrowJet(jeterr::BadBracketing,
                             QStringLiteral("Invalid bracketing of name '%1'.").arg(Tail(sql, i)));
                t.type = Token::Bracket;
                t.text = sql.mid(i + 1, close - i - 1);
                i = close + 1;
            }
        } else if (c == u'#') {
            const int close = int(sql.indexOf(u'#', i + 1));
            if (close < 0) ThrowDateSyntax(Tail(sql, i));
            t.type = Token::Date;
            t.text = ParseJetDate(sql.mid(i + 1, close - i - 1));
            // An empty result is how ParseJetDate() reports a failure.
            if (t.text.isEmpty()) ThrowDateSyntax(Tail(sql, i));
            i = close + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            int j = i;
            while (j < n && sql.at(j).isDigit())
                ++j;
            if (j < n && sql.at(j) == u'.') {
                ++j;
                while (j < n && sql.at(j).isDigit())
                    ++j;
            }
            if (j < n && (sql.at(j) == u'e' || sql.at(j) == u'E')) {
                int k = j + 1;
                if (k < n && (sql.at(k) == u'+' || sql.at(k) == u'-')) ++k;
                // The e belongs to the number only when digits follow: 1E-3 is one token, 2em is
                // the number 2 and the word em.
                if (k < n && sql.at(k).isDigit()) {
                    while (k < n && sql.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            t.type = Token::Number;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if ((c == u':' || c == u'@') && i + 1 < n && IsWordChar(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && IsWordChar(sql.at(j)))
                ++j;
            t.type = Token::Parameter;
            t.text = sql.mid(i + 1, j - i - 1);
            i = j;
        } else if (IsWordChar(c)) {
            int j = i;
            while (j < n && IsWordChar(sql.at(j)))
                ++j;
            if (j < n && sql.at(j) == u'$') ++j; // Left$, Format$ ...
            t.type = Token::Word;
            t.text = sql.mid(i, j - i);
            i = j;
        } else {
            t.type = Token::Op;
            const QString two = sql.mid(i, 2);
            // Tried before the single characters, or <= would split into < and =. Any other
            // character becomes an operator token without an error; refusing it is left to the
            // parser.
            if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
                two == QLatin1String(">=")) {
                t.text = two;
                i += 2;
            } else {
                t.text = QString(c);
                i += 1;
            }
        }
        t.end = i;
        out.push_back(t);
    }
}

} // namespace kalvor::jetsql
