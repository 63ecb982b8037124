// Jet's texts for the syntax errors of a statement.
#include "platform/jetsql/jeterrors.h"

namespace kalvor::jetsql {

// Supplies the message texts for Jet's syntax errors and raises them as VbError exceptions. Errors
// with a fixed text go through the one-argument ThrowJet, which looks the text up by number.
// Errors that quote the faulty expression build their own text and use the two-argument form. Both
// forms end in a throw, so control doesn't come back to the caller.
QString JetErrorText(int number)
{
    switch (number) {
    case jeterr::InvalidArgument:
        return QStringLiteral("Invalid argument.");
    case jeterr::DeleteWhichTable:
        return QStringLiteral("Specify the table containing the records you want to delete.");
    case jeterr::InvalidStatement:
        return QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', "
                              "'SELECT', or 'UPDATE'.");
    case jeterr::DeleteSyntax:
        return QStringLiteral("Syntax error in DELETE statement.");
    case jeterr::FromSyntax:
        return QStringLiteral("Syntax error in FROM clause.");
    case jeterr::GroupBySyntax:
        return QStringLiteral("Syntax error in GROUP BY clause.");
    case jeterr::HavingSyntax:
        return QStringLiteral("Syntax error in HAVING clause.");
    case jeterr::InsertSyntax:
        return QStringLiteral("Syntax error in INSERT INTO statement.");
    case jeterr::JoinSyntax:
        return QStringLiteral("Syntax error in JOIN operation.");
    case jeterr::OrderBySyntax:
        return QStringLiteral("Syntax error in ORDER BY clause.");
    case jeterr::ParameterSyntax:
        return QStringLiteral("Syntax error in PARAMETER clause.");
    case jeterr::SelectSyntax:
        return QStringLiteral("The SELECT statement includes a reserved word or an argument name "
                              "that is misspelled or missing, or the punctuation is incorrect.");
    case jeterr::AfterEnd:
        return QStringLiteral("Characters found after end of SQL statement.");
    case jeterr::TransformSyntax:
        return QStringLiteral("Syntax error in TRANSFORM statement.");
    case jeterr::UpdateSyntax:
        return QStringLiteral("Syntax error in UPDATE statement.");
    // QueryExpression has no case above and would end up here, which is why the functions below
    // pass a description of their own.
    default:
        return QStringLiteral("Syntax error.");
    }
}

void ThrowJet(int number)
{
    throw VbError(number, JetErrorText(number));
}

// Uses the description as given, without consulting JetErrorText, so number and text are the
// caller's to keep in step.
void ThrowJet(int number, const QString& description)
{
    throw VbError(number, description);
}

// This and the functions after it raise the same number, QueryExpression; only the text tells the
// cases apart. For the expression a b the message ends in query expression 'a b'.
void ThrowMissingOperator(const QString& expression)
{
    ThrowJet(jeterr::QueryExpression,
             QStringLiteral("Syntax error (missing operator) in query expression '%1'.")
                 .arg(expression));
}

void ThrowExpressionSyntax(const QString& expression)
{
    ThrowJet(jeterr::QueryExpression,
             QStringLiteral("Syntax error in query expression '%1'.").arg(expression));
}

void ThrowStringSyntax(const QString& expression)
{
    // The expression goes in as it is, with its own quotes kept. As arg is called just once, a
    // "%1" inside the expression is not replaced in turn.
    ThrowJet(jeterr::QueryExpression,
             QStringLiteral("Syntax error in string in query expression '%1'.").arg(expression));
}

void ThrowDateSyntax(const QString& expression)
{
    ThrowJet(jeterr::QueryExpression,
             QStringLiteral("Syntax error in date in query expression '%1'.").arg(expression));
}

// Covers too few and too many arguments alike; the text gives no expected count.
void ThrowWrongArguments(const QString& expression)
{
    ThrowJet(jeterr::QueryExpression,
             QStringLiteral("Wrong number of arguments used with function in query expression "
                            "'%1'.")
                 .arg(expression));
}

} // namespace kalvor::jetsql
