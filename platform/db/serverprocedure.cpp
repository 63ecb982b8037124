// Reading procedure calls and procedure files, and binding a call's values.
#include "platform/db/serverprocedure.h"

#include "platform/db/sqlvalue.h"
#include "platform/db/tsqltext.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <mutex>

namespace kalvor::db
{

using tsql::RaiseSyntax;
using tsql::ServerError;
using tsql::Token;

namespace
{

// Turns the text of a procedure call into the values its parameters receive. ParseProcedureCall
// reads the name and arguments; FindProcedure looks the name up among the SQL files in the
// program's resources and has ParseProcedure read the parameters from their comment lines.
// BindArguments needs the results of both and matches each argument to a parameter, fills in
// defaults and converts to the declared type. ReadStep separately splits an IF from the statement
// it guards. Procedures once parsed are kept in one library shared by all threads behind a mutex,
// and bad input ends in a ServerError carrying a server error number.
QString nearText(const std::vector<Token>& t, size_t i)
{
    // Past the end the last token is named instead, so the list must not be empty.
    return i < t.size() ? t[i].text : t.back().text;
}

Variant numberValue(const QString& text, bool negative)
{
    bool ok = false;
    // 12 becomes a whole number, while 1.5 and 1e3 become doubles. Digits too many for 64 bits
    // fail the conversion and also fall through to a double.
    if (!text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive)) {
        const qlonglong v = text.toLongLong(&ok);
        if (ok) return Variant::Long(negative ? -v : v);
    }
    const double d = text.toDouble(&ok);
    return Variant(negative ? -d : d);
}

// One value of a call or a default, starting at t[i]; i moves past it.
Variant readValue(const std::vector<Token>& t, size_t& i)
{
    if (i >= t.size()) RaiseSyntax(t.back().text);
    const Token& v = t[i];
    if (v.isOp("-") || v.isOp("+")) {
        if (i + 1 >= t.size() || t[i + 1].kind != Token::Number) RaiseSyntax(v.text);
        // Both tokens are consumed first, so the number is now the one just before i.
        i += 2;
        return numberValue(t[i - 1].text, v.isOp("-"));
    }
    ++i;
    switch (v.kind) {
    case Token::String:
        return Variant(v.text);
    case Token::Number:
        return numberValue(v.text, false);
    case Token::Word:
        if (v.isWord("NULL")) return Variant::Null();
        // DEFAULT is returned as an empty value, distinct from NULL. BindArguments relies on the
        // difference: empty means the default applies, NULL is a value in its own right.
        if (v.isWord("DEFAULT")) return Variant();
        return Variant(v.text); // a bare word is a text
    default:
        RaiseSyntax(v.text);
    }
}

} // namespace

// An empty result says that the text is not a procedure call at all; a call that is badly formed
// raises an error instead.
std::optional<ProcedureCall> ParseProcedureCall(const QString& text)
{
    std::vector<Token> t = tsql::Tokenize(text);
    while (!t.empty() && t.back().isOp(";"))
        t.pop_back();
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    const bool exec = t[0].isWord("EXEC") || t[0].isWord("EXECUTE");
    if (exec) {
        i = 1;
    } else if (t.size() != 1 || !t[0].isName()) {
        return std::nullopt;
    }
    ProcedureCall call;
    // dbo.name and db.dbo.name name the same procedure.
    for (;;) {
        if (i >= t.size() || !t[i].isName()) RaiseSyntax(nearText(t, i));
        // Each round overwrites the name, so the last part wins: db.dbo.GetRows ends as GetRows.
        call.name = t[i++].text;
        if (i < t.size() && t[i].isOp(".")) {
            ++i;
            // Skips the further dots of a name with its middle part left out, as in db..GetRows.
            while (i < t.size() && t[i].isOp("."))
                ++i;
            continue;
        }
        break;
    }
    bool named = false;
    while (i < t.size()) {
        QString name;
        if (t[i].kind == Token::Variable) {
            name = t[i].text;
            // A variable is accepted only as the name of an argument, so it must be followed by an
            // equals sign. It cannot stand as a value.
            if (i + 1 >= t.size() || !t[i + 1].isOp("=")) RaiseSyntax(t[i].text);
            i += 2;
            named = true;
        } else if (named) {
            // The number counts from 1: for @a = 1, 2 the one argument read so far makes the
            // message speak of parameter number 2.
            throw ServerError(119, QStringLiteral("Must pass parameter number %1 and subsequent "
                                                  "parameters as '@name = value'. After the form "
                                                  "'@name = value' has been used, all subsequent "
                                                  "parameters must be passed in the form "
                                                  "'@name = value'.")
                                       .arg(call.arguments.size() + 1));
        }
        const Variant value = readValue(t, i);
        // Arguments given by position carry an empty name and are left out of this check.
        for (const auto& [given, v] : call.arguments)
            if (!name.isEmpty() && given.compare(name, Qt::CaseInsensitive) == 0)
                throw ServerError(8143, QStringLiteral("Parameter '@%1' was supplied multiple "
                                                       "times.")
                                            .arg(name));
        call.arguments.emplace_back(name, value);
        if (i < t.size()) {
            // Something must follow a comma, so a list ending in one is a syntax error, as are two
            // values without a comma between them.
            if (!t[i].isOp(",") || i + 1 >= t.size()) RaiseSyntax(t[i].text);
            ++i;
        }
    }
    return call;
}

Procedure ParseProcedure(const QString& name, const QString& text)
{
    // Matches a line such as --@Name varchar(50) = 'x' and captures Name, varchar and 'x'. A size
    // in parentheses is accepted but not captured. The dashes and the @ must touch.
    static const QRegularExpression decl(QStringLiteral(
        R"(^--@(\w+)\s+(\w+)\s*(?:\(\s*\w+\s*(?:,\s*\d+\s*)?\))?\s*(?:=\s*(.*?))?\s*$)"));
    Procedure p;
    p.name = name;
    p.body = text;
    // Every line is tried, not just those at the top, so a comment of this form further down also
    // declares a parameter. Parameters keep the order of their lines, which is the order
    // positional arguments follow.
    for (const QString& line : text.split(u'\n')) {
        const QRegularExpressionMatch m = decl.match(line.trimmed());
        if (!m.hasMatch()) continue;
        ProcedureParameter param;
        param.name = m.captured(1);
        param.type = m.captured(2).toLower();
        // Without a default the field stays unset, and BindArguments then insists on an argument.
        // A default of NULL does count as one.
        if (m.capturedLength(3) > 0) {
            const std::vector<Token> t = tsql::Tokenize(m.captured(3));
            size_t i = 0;
            param.defaultValue = readValue(t, i);
        }
        p.parameters.push_back(param);
    }
    return p;
}

namespace
{

// The procedures known to the program. The mutex guards all the other members; files is filled
// once, and parsed grows as procedures are first asked for.
struct Library {
    std::mutex mutex;
    bool listed = false;
    QHash<QString, QString> files; // lower-case name -> resource path
    QHash<QString, Procedure> parsed;
};

Library& library()
{
    static Library l;
    return l;
}

QString readResource(const QString& path)
{
    QFile f(path);
    // A resource that cannot be opened reads as an empty text, without an error.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

std::optional<Procedure> FindProcedure(const QString& name)
{
    Library& l = library();
    // Held until the return, so listing and parsing happen in one thread at a time. If parsing
    // throws, nothing is stored and the next call tries again.
    std::lock_guard lock(l.mutex);
    if (!l.listed) {
        const QDir dir(QStringLiteral(":/server/procedures"));
        // Cutting the last four characters removes the .sql ending, so GetRows.sql is filed under
        // getrows.
        for (const QString& file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files))
            l.files.insert(file.chopped(4).toLower(), dir.filePath(file));
        l.listed = true;
    }
    const QString key = name.toLower();
    // The caller gets a copy, which stays valid after the lock is released.
    if (auto it = l.parsed.constFind(key); it != l.parsed.constEnd()) return *it;
    const auto file = l.files.constFind(key);
    if (file == l.files.constEnd()) return std::nullopt;
    // The name comes from the file, so messages show its spelling and not the caller's.
    Procedure p = ParseProcedure(QFileInfo(*file).completeBaseName(), readResource(*file));
    l.parsed.insert(key, p);
    return p;
}

ProcedureStep ReadStep(const QString& statement)
{
    const std::vector<Token> t = tsql::Tokenize(statement);
    // A statement without IF comes back whole, with an empty condition.
    if (t.empty() || !t[0].isWord("IF")) return {{}, statement};
    // The condition ends where the statement's first word stands outside
    // any parentheses.
    static const char* const starts[] = {"SELECT", "INSERT", "UPDATE", "DELETE",
                                         "WITH",   "REPLACE", "CREATE", "DROP"};
    int depth = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].isOp("(")) ++depth;
        if (t[i].isOp(")")) --depth;
        // The token right after IF belongs to the condition, which therefore cannot be empty. In
        // IF EXISTS (SELECT 1 FROM T) DELETE FROM T the SELECT lies at depth 1 and is passed over;
        // DELETE at depth 0 begins the statement.
        if (depth != 0 || i == 1) continue;
        for (const char* w : starts)
            if (t[i].isWord(w))
                return {statement.mid(t[1].begin, t[i - 1].end - t[1].begin).trimmed(),
                        statement.mid(t[i].begin)};
    }
    // An IF with no statement after its condition is a syntax error.
    RaiseSyntax(t.back().text);
}

QString ServerSchema()
{
    return readResource(QStringLiteral(":/server/schema.sql"));
}

namespace
{

QString sqlTypeOf(const Variant& v)
{
    if (v.type() == VarType::String) return QStringLiteral("varchar");
    if (v.type() == VarType::Double || v.type() == VarType::Single)
        return QStringLiteral("numeric");
    return QStringLiteral("int");
}

[[noreturn]] void raiseConversion(const Variant& v, const QString& to)
{
    throw ServerError(8114,
                      QStringLiteral("Error converting data type %1 to %2.").arg(sqlTypeOf(v), to));
}

QString textOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::String:
        return v.stringValue();
    case VarType::Double:
    case VarType::Single:
        // Fifteen significant digits hide the rounding of binary fractions: the sum of 0.1 and 0.2
        // is written as 0.3.
        return QString::number(v.doubleValue(), 'g', 15);
    case VarType::Date:
        return DateToIso(v.dateValue());
    default:
        return QString::number(v.intValue());
    }
}

// A date text as the server reads it: year-month-day with or without
// leading zeros ("2024-3-5"), or yyyymmdd, then an optional time.
std::optional<VbDate> dateOf(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})(?:-(\d{1,2})-(\d{1,2})|(\d{2})(\d{2}))(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int y = m.captured(1).toInt();
    // Groups 2 and 3 hold month and day of the dashed form, groups 4 and 5 those of the compact
    // one. Only one pair is filled.
    const int mo = (m.capturedLength(2) ? m.captured(2) : m.captured(4)).toInt();
    const int d = (m.capturedLength(3) ? m.captured(3) : m.captured(5)).toInt();
    // Parts left out are empty and read as 0, so a date without a time means midnight.
    const int h = m.captured(6).toInt(), mi = m.captured(7).toInt(), se = m.captured(8).toInt();
    const QDate date(y, mo, d);
    // The pattern checks digits only; this turns away a day such as 2023-02-29 or an hour of 25.
    if (!date.isValid() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    // Written out again with leading zeros: 2024-3-5 9:07 is passed on as 2024-03-05 09:07:00.
    return IsoToDate(QStringLiteral("%1-%2-%3 %4:%5:%6")
                         .arg(y, 4, 10, QChar(u'0'))
                         .arg(mo, 2, 10, QChar(u'0'))
                         .arg(d, 2, 10, QChar(u'0'))
                         .arg(h, 2, 10, QChar(u'0'))
                         .arg(mi, 2, 10, QChar(u'0'))
                         .arg(se, 2, 10, QChar(u'0')));
}

// A value as a parameter of that type holds it.
Variant convert(const Variant& v, const QString& type)
{
    // Null fits every type, so it is settled before the type is looked at.
    if (v.isNull() || v.isEmpty()) return Variant::Null();
    static const QStringList integers = {"int", "bigint", "smallint", "tinyint"};
    static const QStringList reals = {"float", "real", "decimal", "numeric", "money", "smallmoney"};
    static const QStringList texts = {"char", "varchar", "nchar",  "nvarchar",
                                      "text", "ntext",   "sysname"};
    static const QStringList dates = {"date", "datetime", "smalldatetime", "datetime2"};
    // The lists hold lower-case names and are matched exactly, which works because ParseProcedure
    // lowers the type.
    if (texts.contains(type)) return Variant(textOf(v));
    if (integers.contains(type) || type == u"bit") {
        std::int64_t n = 0;
        if (v.type() == VarType::String) {
            bool ok = false;
            // The whole text has to be an integer: ' 12 ' is accepted, 12.5 as a text raises 8114.
            n = v.stringValue().trimmed().toLongLong(&ok);
            if (!ok) raiseConversion(v, type);
        } else if (v.type() == VarType::Double || v.type() == VarType::Single) {
            // Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2.
            n = std::int64_t(std::trunc(v.doubleValue()));
        } else if (v.type() == VarType::Date) {
            raiseConversion(v, type);
        } else {
            n = v.intValue();
        }
        // For a bit anything other than zero becomes 1, so -3 is stored as 1.
        return Variant::Long(type == u"bit" ? (n != 0) : n);
    }
    if (reals.contains(type)) {
        if (v.type() == VarType::String) {
            bool ok = false;
            const double d = v.stringValue().trimmed().toDouble(&ok);
            if (!ok) raiseConversion(v, type);
            return Variant(d);
        }
        if (v.type() == VarType::Double || v.type() == VarType::Single) return v;
        if (v.type() == VarType::Date) raiseConversion(v, type);
        return Variant(double(v.intValue()));
    }
    if (dates.contains(type)) {
        if (v.type() == VarType::Date) return v;
        if (v.type() == VarType::String)
            if (auto d = dateOf(v.stringValue())) return Variant(*d);
        // Reached by texts that are not a date and by numbers alike.
        throw ServerError(241, QStringLiteral("Conversion failed when converting date and/or "
                                              "time from character string."));
    }
    // A type in none of the lists leaves the value unconverted.
    return v;
}

} // namespace

Params BindArguments(const Procedure& p, const ProcedureCall& call)
{
    // One slot per parameter, in declared order. An unset slot means that no value was passed.
    std::vector<std::optional<Variant>> given(p.parameters.size());
    size_t position = 0;
    for (const auto& [name, value] : call.arguments) {
        // Only unnamed arguments advance the position; a named one finds its slot by searching the
        // parameters.
        size_t k = position;
        if (name.isEmpty()) {
            if (position >= p.parameters.size())
                throw ServerError(8144, QStringLiteral("Procedure or function %1 has too many "
                                                       "arguments specified.")
                                            .arg(p.name));
            ++position;
        } else {
            for (k = 0; k < p.parameters.size(); ++k)
                if (p.parameters[k].name.compare(name, Qt::CaseInsensitive) == 0) break;
            if (k == p.parameters.size())
                throw ServerError(
                    8145,
                    QStringLiteral("@%1 is not a parameter for procedure %2.").arg(name, p.name));
        }
        if (!value.isEmpty()) given[k] = value; // DEFAULT leaves it to the default
    }
    Params out;
    for (size_t k = 0; k < p.parameters.size(); ++k) {
        const ProcedureParameter& param = p.parameters[k];
        // A NULL that was passed fills its slot, so the default does not replace it. Only an unset
        // slot falls back to the default, and with neither the call fails with 201.
        std::optional<Variant> v = given[k];
        if (!v) v = param.defaultValue;
        if (!v)
            throw ServerError(201, QStringLiteral("Procedure or function '%1' expects parameter "
                                                  "'@%2', which was not supplied.")
                                       .arg(p.name, param.name));
        // The name gets back the @ that parsing left off. Defaults are converted as well, so a
        // default of 5 for a varchar is bound as the text 5.
        out.emplace_back(u'@' + param.name, convert(*v, param.type));
    }
    return out;
}

} // namespace kalvor::db
