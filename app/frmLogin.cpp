#include "app/frmLogin.h"

#include "app/frmSPlash.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modUtil.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/enterkey.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvor {

frmLogin::frmLogin() : KalvorForm(6210, 2700)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QString());
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon(QStringLiteral(":/kalvor/splash.svg")).pixmap(72, 72));
    auto* heading = new QLabel(QStringLiteral("Acces utilizator"), this);
    heading->setObjectName(QStringLiteral("Label3"));
    heading->setStyleSheet(QStringLiteral("font-size: 13pt; font-weight: bold; color: #1f4e8c;"));
    auto* l1 = new QLabel(QStringLiteral("Utilizator :"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(QStringLiteral("Parola  :"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Iesire"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    auto* fields = new QGridLayout;
    fields->addWidget(heading, 0, 0, 1, 2);
    fields->addWidget(l1, 1, 0);
    fields->addWidget(txtUserName, 1, 1);
    fields->addWidget(l2, 2, 0);
    fields->addWidget(txtPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    fields->addLayout(buttons, 3, 0, 1, 2);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addLayout(fields, 1);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Enter and Esc are seen whatever control has the focus.
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);
    setEscCloses(false);
}

void frmLogin::Form_Load()
{
    ui::WaitCursor wait;
    CloseSplash();
    txtUserName->setFocus();
}

void frmLogin::cmdOK_Click()
{
    if (Get_User(txtUserName->text(), txtPassword->text())) {
        close();
        return;
    }
    MsgBox(QStringLiteral("Numele s-au Parola sunt incorecte"), vbCritical,
           QStringLiteral("ACCES INTERZIS"));
    EndProgram();
}

void frmLogin::cmdCancel_Click()
{
    close();
    EndProgram();
}

void frmLogin::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    KalvorForm::keyPressEvent(e);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = ui::IsEnterKey(k);
        if (k->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        if (enter && watched == txtUserName) {
            SendKeysShell(QStringLiteral("{TAB}"), false, txtUserName);
            return true;
        }
        if (enter && watched == txtPassword) {
            cmdOK_Click();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor
