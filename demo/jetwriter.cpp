#include "demo/jetwriter.h"

#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/db/schema.h"
#include "platform/db/sqlvalue.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace kalvor::demo {

db::Database CreateJetFile(const QString& windowsPath, const QString& password)
{
    const QString host = sys::MapPath(windowsPath);
    QDir().mkpath(QFileInfo(host).path());
    QFile::remove(host);
    QString locale = QString::fromLatin1(db::dbLangGeneral);
    if (!password.isEmpty()) locale += QStringLiteral(";pwd=") + password;
    return db::DBEngine::CreateDatabase(windowsPath, locale);
}

void CreateJetTable(db::Database& db, const QString& name, const JetColumns& columns, const QString& primaryKey)
{
    db::TableDef td = db.CreateTableDef(name);
    for (const JetColumn& c : columns) {
        db::Field f = td.CreateField(QString::fromLatin1(c.name), c.type, c.size);
        if (c.autoNumber) f.SetAttributes(db::dbAutoIncrField | db::dbFixedField);
        td.Fields().Append(f);
    }
    if (!primaryKey.isEmpty()) {
        db::Index ix = td.CreateIndex(QStringLiteral("PrimaryKey"));
        ix.SetPrimary(true);
        ix.Fields().Append(ix.CreateField(primaryKey));
        td.Indexes().Append(ix);
    }
    db.TableDefs().Append(td);
}

void CreateJetIndex(db::Database& db, const QString& table, const QString& name, const QStringList& fields)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << db::QuoteName(f);
    db.connection().exec(QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                             .arg(db::QuoteName(name), db::QuoteName(table), quoted.join(u',')));
}

JetRows::JetRows(db::Database& db, const QString& table, const JetColumns& columns) : m_db(db)
{
    QStringList names, marks;
    for (const JetColumn& c : columns) {
        if (c.autoNumber) continue;
        names << db::QuoteName(QString::fromLatin1(c.name));
        marks << QStringLiteral("?%1").arg(names.size());
    }
    m_count = int(names.size());
    m_sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                .arg(db::QuoteName(table), names.join(u','), marks.join(u','));
}

void JetRows::add(std::initializer_list<Variant> values)
{
    add(std::vector<Variant>(values));
}

void JetRows::add(const std::vector<Variant>& values)
{
    if (int(values.size()) != m_count)
        throw std::runtime_error(("Wrong number of values for " + m_sql).toStdString());
    db::Statement st = m_db.connection().prepare(m_sql);
    for (int i = 0; i < m_count; ++i)
        st.bind(i + 1, values[std::size_t(i)]);
    st.step();
}

Variant JetDate(QDate date)
{
    if (!date.isValid()) return Variant::Null();
    return Variant(DateSerial(date.year(), date.month(), date.day()));
}

Variant JetDateTime(QDate date, int hour, int minute)
{
    if (!date.isValid()) return Variant::Null();
    return Variant(VbDate{DateSerial(date.year(), date.month(), date.day()).serial +
                          TimeSerial(hour, minute, 0).serial});
}

Variant TextOrNull(const QString& text)
{
    return text.isEmpty() ? Variant::Null() : Variant(text);
}

} // namespace kalvor::demo
