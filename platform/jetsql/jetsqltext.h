// Writing SQLite text: names, literals and the small pieces the printer and
// the crosstab builder share.
#pragma once

#include <QString>
#include <QVariant>

namespace kalvor::jetsql {

// A name as SQLite reads it: bare when plain, else [bracketed] (or "quoted"
// when it holds a "]").
QString Ident(const QString& name);

// A number pivot value as Jet writes it: integers without decimals.
QString NumberText(const QVariant& v);
bool IsNumberVariant(const QVariant& v);

inline bool Same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

inline QString Paren(const QString& s)
{
    return u'(' + s + u')';
}

} // namespace kalvor::jetsql
