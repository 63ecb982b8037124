#include "app/modUtil.h"

#include <QApplication>
#include <QHostInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTextEdit>
#include <QWidget>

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
    s.connectToHost(QStringLiteral("www.google.com"), 80);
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

void SendKeysShell(const QString& keys, bool /*wait*/)
{
    QWidget* w = QApplication::focusWidget();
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

} // namespace kalvor
