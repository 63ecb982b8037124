// The demo environment as the look-up dialogs meet it: the local database
// linked to the nomenclature, the main server open as SqlDb, and a probe
// form standing in for the callers, with the boxes the dialogs write.
#pragma once

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace kalvor::test
{

class LookupDialogs : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        startUp().Close();
        OpenServer();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        if (SqlDb) SqlDb.Close();
        SqlDb = db::Database();
    }

    static void OpenServer()
    {
        SqlDb = db::DBEngine::OpenDatabase(
            {}, db::dbDriverNoPrompt, false,
            QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;pwd=583926;"
                           "database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
    }

    MessageRecorder boxes;
};

// A caller of the dialogs: every box a target may name, each holding its
// own name until a dialog writes it.
class ProbeCaller : public QWidget
{
public:
    ProbeCaller()
    {
        setObjectName(QStringLiteral("frmProbe"));
        auto* layout = new QVBoxLayout(this);
        QStringList names{QStringLiteral("txtCod"), QStringLiteral("txtNumar"),
                          QStringLiteral("txtMaistru")};
        for (int i = 0; i <= 8; ++i)
            names << QStringLiteral("txtDate_%1").arg(i);
        for (const QString& n : names) {
            auto* box = new QLineEdit(n, this);
            box->setObjectName(n);
            layout->addWidget(box);
        }
    }
    QString text(const QString& box) const { return findChild<QLineEdit*>(box)->text(); }
    // The boxes that no longer hold their own name.
    QStringList written() const
    {
        QStringList out;
        for (const QLineEdit* box : findChildren<QLineEdit*>())
            if (box->text() != box->objectName()) out << box->objectName();
        out.sort();
        return out;
    }
};

} // namespace kalvor::test
