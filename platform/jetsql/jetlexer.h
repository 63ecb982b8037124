// Splits a Jet SQL text into tokens: words, [bracketed names], 'texts' and
// "texts", numbers, #date# literals, operators, the derived table written
// [SELECT ...]. whose inner text is parsed again on its own, and the
// parameters :name and @name that the database layer binds by name.
#pragma once

#include <QString>

#include <vector>

namespace kalvor::jetsql {

struct Token {
    enum Type { End, Word, Bracket, String, Number, Date, Op, DerivedTable, Parameter } type = End;
    QString text;  // Word: as written; Bracket: the name; String: the value; Date: storage
                   // form; Op: the symbol; DerivedTable: the inner statement; Parameter:
                   // the name of :name or @name, without the sign
    int begin = 0; // offsets in the statement
    int end = 0;
    int innerBegin = 0; // DerivedTable: offset of the inner text

    bool isWord(const char* upper) const;
    bool isOp(const char* symbol) const { return type == Op && text == QLatin1String(symbol); }
};

// Throws the Jet error of an unterminated text, name or date, or of a date
// that is not one.
std::vector<Token> Tokenize(const QString& sql);

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" for the inside of a #...# literal;
// empty when it is not a date.
QString ParseJetDate(const QString& literal);

} // namespace kalvor::jetsql
