#include "app/modUtil.h"

#include "platform/db/database.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/sys/msgbox.h"

#include <QApplication>
#include <QHostInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTextEdit>
#include <QWidget>

#include "platform/sys/vberror.h"

namespace kalvor {

QString ComputerName()
{
    return QSysInfo::machineHostName().left(49);
}

int WindowsVersion() { return 10; }

QString SystemNameAndVersion() { return QSysInfo::prettyProductName(); }

bool InternetAvailable(int timeoutMs)
{
    QTcpSocket s;
    s.connectToHost(QString::fromLatin1(InternetCheckHost), InternetCheckPort);
    const bool ok = s.waitForConnected(timeoutMs);
    s.abort();
    return ok;
}

void ClearTextBoxes(QWidget* form)
{
    if (!form) return;
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        // The edit inside a combo box is the combo's, not a text box.
        if (qobject_cast<QWidget*>(e->parent()) && e->parent()->inherits("QComboBox")) continue;
        e->clear();
    }
    for (QTextEdit* e : form->findChildren<QTextEdit*>()) e->clear();
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>()) e->clear();
}

void SendKeysShell(const QString& keys, bool /*wait*/, QWidget* from)
{
    // Without a window manager the program's window may never become active,
    // and then no widget counts as focused: the caller names the field.
    QWidget* w = from ? from : QApplication::focusWidget();
    if (!w) return;
    if (keys.compare(QStringLiteral("{TAB}"), Qt::CaseInsensitive) == 0) {
        if (QWidget* win = w->window()) {
            QWidget* next = w->nextInFocusChain();
            while (next && next != w && !(next->focusPolicy() & Qt::TabFocus && next->isEnabled() &&
                                          next->isVisible() && next->window() == win))
                next = next->nextInFocusChain();
            if (next && next != w) next->setFocus(Qt::TabFocusReason);
        }
    }
}

bool TableQueryExists(const QString& databasePath, const QString& name, const QString& connect)
{
    db::Database d;
    try {
        d = db::DBEngine::OpenDatabase(databasePath, false, false, connect);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Nu pot deschide baza de date: ") + databasePath, vbCritical,
               QStringLiteral("EROARE! TableQueryExists"));
        return false;
    }
    bool found = false;
    auto has = [&](auto&& collection) {
        try {
            collection.Item(name);
            return true;
        } catch (const VbError& e) {
            // Only "item not found" means absent.
            return e.number() != 3265;
        } catch (const std::exception&) {
            return true;
        }
    };
    try {
        found = has(d.TableDefs()) || has(d.QueryDefs());
        d.Close();
    } catch (const std::exception&) {
    }
    return found;
}

bool FieldExists(const db::Recordset& rs, const QString& fieldName)
{
    try {
        return !rs.Fields(fieldName).Name().isEmpty();
    } catch (...) {
        return false;
    }
}

bool CloseAllDatabases()
{
    try {
        for (db::Database d : db::DBEngine::Databases()) {
            try {
                for (db::Recordset rs : d.Recordsets()) {
                    try {
                        rs.Close();
                    } catch (...) {
                    }
                }
                d.Close();
            } catch (...) {
            }
        }
        // Also a file a recordset still holds after its database was let go
        // (a shared report's rows): nothing is left open behind the program.
        db::DBEngine::CloseAll();
    } catch (...) {
    }
    return false;
}

} // namespace kalvor
