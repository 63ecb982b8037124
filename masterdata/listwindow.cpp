#include "masterdata/listwindow.h"

#include "app/modGlobals.h"
#include "platform/db/engine.h"
#include "platform/sys/vberror.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace kalvor::masterdata
{

void ShowFindBoxState(QLabel* label, QLineEdit* box, bool rows)
{
    label->setEnabled(rows);
    box->setEnabled(rows);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(rows ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
}

void LayOutNumberColumn(ui::DataGrid* grid)
{
    grid->SetTextMatrix(0, 0, QStringLiteral("NR"));
    grid->SetColWidth(0, 500);
}

QString ServerFailure(const VbError& e)
{
    QStringList lines;
    for (const db::Error& err : db::DBEngine::Errors())
        lines << err.Description();
    if (!lines.contains(e.description())) lines << e.description();
    return lines.join(u'\n');
}

db::Recordset StoredRows(const QString& table, const db::Recordset& listed)
{
    QStringList where;
    db::Params params;
    for (int i = 0; i < listed.Fields().Count(); ++i) {
        const Variant v = listed(i).Value();
        const QString name = QStringLiteral("[") + listed(i).Name() + u']';
        if (v.isNull() || v.isEmpty()) {
            where << name + QStringLiteral(" IS NULL");
        } else {
            const QString param = QStringLiteral("w%1").arg(i);
            where << name + QStringLiteral(" = :") + param;
            params.emplace_back(param, v);
        }
    }
    return LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
                                     where.join(QStringLiteral(" AND ")),
                                 db::dbOpenDynaset, 0, params);
}

void InsertRow(const QString& table, const QStringList& names, const db::Params& values)
{
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral(":p%1").arg(i);
    LocalDb.Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(u',') +
                        QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                    db::dbFailOnError, values);
}

} // namespace kalvor::masterdata
