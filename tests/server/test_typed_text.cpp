// Typed text in statements passed through to the server: TSqlQuote and
// TSqlLikeQuote find exactly what was typed on the built-in server.
#include "platform/db/sqlliteral.h"
#include "platform/sys/vbruntime.h"
#include "tests/server/serverfixture.h"

namespace kalvor::db::test
{
namespace
{

class ServerTypedText : public ServerTest
{
protected:
    QString names(const QString& where)
    {
        Recordset rs =
            server.OpenRecordset("SELECT nume FROM Tastat WHERE " + where + " ORDER BY nume",
                                 dbOpenSnapshot, dbSQLPassThrough);
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext())
            out << CStr(rs.Fields(0).Value());
        return out.join(u'|');
    }
};

TEST_F(ServerTypedText, LiteralsFindExactlyWhatWasTyped)
{
    const QStringList typed = {"O'Brien", "50%", "50 lei", "500",   "a_b",    "axb",     "[x]",
                               "x",       "x]",  "!x",     "ș ț ă", "Ştefan", "100%_[!]"};
    server.Execute("CREATE TABLE Tastat(nume varchar(50))");
    for (const QString& t : typed)
        server.Execute("INSERT INTO Tastat(nume) VALUES (" + TSqlQuote(t) + ")");

    for (const QString& t : typed) {
        EXPECT_EQ(names("nume = " + TSqlQuote(t)), t) << t.toStdString();
        EXPECT_EQ(names("nume LIKE " + TSqlLikeQuote(t, LikeMatch::Whole)), t) << t.toStdString();
    }
    const struct {
        const char* typed;
        LikeMatch match;
        const char* found;
    } cases[] = {
        {"'", LikeMatch::Anywhere, "O'Brien"},      {"%", LikeMatch::Anywhere, "100%_[!]|50%"},
        {"_", LikeMatch::Anywhere, "100%_[!]|a_b"}, {"[", LikeMatch::Anywhere, "100%_[!]|[x]"},
        {"!", LikeMatch::Anywhere, "!x|100%_[!]"},  {"x]", LikeMatch::Anywhere, "[x]|x]"},
        {"ț", LikeMatch::Anywhere, "ș ț ă"},        {"50", LikeMatch::Start, "50 lei|50%|500"},
        {"50%", LikeMatch::Start, "50%"},           {"Ş", LikeMatch::Start, "Ştefan"},
        {"b", LikeMatch::End, "a_b|axb"},           {"_b", LikeMatch::End, "a_b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names("nume LIKE " + TSqlLikeQuote(QString::fromUtf8(c.typed), c.match)),
                  QString::fromUtf8(c.found))
            << c.typed;
}

TEST_F(ServerTypedText, ATypedApostropheStaysInsideAProcedureArgument)
{
    server.Execute("INSERT INTO nomptct(cod, Denumire) VALUES (7, 'PT O''Brien'), (8, 'PT 8')");
    // The criteria text is itself one argument, so its own literal is quoted again.
    const QString criteria = "Denumire = " + TSqlQuote("PT O'Brien");
    Recordset rs =
        server.OpenRecordset("EXEC procDLookUp @ColumnName='cod', @TableOrViewName='nomptct', "
                             "@Criteria=" +
                                 TSqlQuote(criteria),
                             dbOpenSnapshot, dbSQLPassThrough);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.Fields(0).Value().intValue(), 7);
}

} // namespace
} // namespace kalvor::db::test
