// An independent reader of DBF files for tests: python3-dbfread, run as a
// child process, answering the table's fields and records as JSON.
#pragma once

#include "tests/common/tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kalvor::test {

// The first interpreter that has dbfread, or empty; a test without one
// skips with KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread").
inline QString PythonWithDbfread() { return PythonWith(QStringLiteral("dbfread")); }

// {"fields": [[name, type, length, decimals]...], "records": [{name: value}...]};
// dates as ISO text, decimals as numbers, bytes as hex. Empty after a
// failure, with the reader's words in `error`.
inline QJsonObject ReadDbfIndependently(const QString& python, const QString& file, const QString& encoding,
                                        QString* error = nullptr)
{
    static const char* const dump = R"(
import sys, json, datetime, decimal
from dbfread import DBF
def plain(v):
    if isinstance(v, (datetime.date, datetime.datetime)): return v.isoformat()
    if isinstance(v, decimal.Decimal): return float(v)
    if isinstance(v, bytes): return v.hex()
    return v
t = DBF(sys.argv[1], encoding=sys.argv[2], load=True, ignore_missing_memofile=False)
print(json.dumps({"fields": [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
                  "records": [{k: plain(v) for k, v in r.items()} for r in t.records]}))
)";
    QProcess p;
    p.start(python, {"-c", QString::fromLatin1(dump), file, encoding});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error) *error = QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The records of a DBF file the program wrote, as dbfread reads them (deleted
// ones left out). A file it cannot read fails the test with its words;
// without dbfread the test is marked skipped. Empty in both cases.
inline QJsonArray DbfRecords(const QString& file, const QString& encoding)
{
    const QString python = PythonWithDbfread();
    if (python.isEmpty()) {
        MarkNotInstalled(QStringLiteral("python3-dbfread"));
        return {};
    }
    QString error;
    const QJsonObject dump = ReadDbfIndependently(python, file, encoding, &error);
    if (dump.isEmpty()) ADD_FAILURE() << file.toStdString() << ": dbfread cannot read it\n" << error.toStdString();
    return dump.value(QStringLiteral("records")).toArray();
}

} // namespace kalvor::test
