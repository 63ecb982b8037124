#include "masterdata/listwindow.h"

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

} // namespace kalvor::masterdata
