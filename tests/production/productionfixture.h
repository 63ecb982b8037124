// The demo environment as the operating data window meets it: the local
// database linked and open as LocalDb, a main window for the forms, a user
// logged in, the clock in December 2026 (so the window opens on November, the
// demo's month that nobody has typed in yet), and helpers that type into the
// grid as a user does.
#pragma once

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modRelink.h"
#include "app/modUsers.h"
#include "platform/db/engine.h"
#include "platform/db/recordset.h"
#include "platform/sys/beep.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "production/frmOre.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace kalvor::test
{

class OperatingData : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        startUp().Close();
        LocalDb = openLocal();
    }
    static void TearDownTestSuite()
    {
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }

    void SetUp() override
    {
        InstallErrorReporter();
        host.resize(1100, 760);
        host.show();
        ASSERT_TRUE(Get_User(QStringLiteral("facturare"), QStringLiteral("factura")));
    }
    void TearDown() override
    {
        host.mdiArea()->closeAllSubWindows();
        settle();
        // The demo's month that nobody typed in stays empty for the next test.
        LocalDb.Execute(QStringLiteral("DELETE FROM DateFacturare WHERE (luna=11 AND an=2026) OR luna IS NULL"));
        RemoveErrorReporter();
    }

    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window as the ribbon opens it.
    production::frmOre* open()
    {
        auto* f = new production::frmOre;
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        settle();
        return f;
    }

    static void choose(production::frmOre* f, int month, int year)
    {
        f->cmbLuna->SetListIndex(month - 1);
        Q_EMIT f->cmbLuna->activated(month - 1);
        f->cmbAnul->SetListIndex(year - 2007);
        Q_EMIT f->cmbAnul->activated(year - 2007);
    }

    // Types text into a cell and presses Enter; answers whether the editor
    // opened at all.
    static bool type(ui::DataGrid* grid, int row, int col, const QString& text)
    {
        grid->SetRow(row);
        grid->SetCol(col);
        grid->setFocus();
        grid->edit(grid->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        if (!grid->IsEditing() || !editor) return false;
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }
    // Abandons an open edit.
    static void escape(ui::DataGrid* grid)
    {
        if (auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex())))
            QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }

    // One value of the operating data, read afresh.
    static Variant stored(const QString& column, int codPt, int month, int year)
    {
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT %1 AS V FROM DateFacturare WHERE COD_PT=%2 AND luna=%3 AND an=%4")
                .arg(column)
                .arg(codPt)
                .arg(month)
                .arg(year),
            db::dbOpenSnapshot);
        const Variant v = rs.IsEOF() ? Variant::Null() : rs("V").Value();
        rs.Close();
        return v;
    }
    static long count(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        const long n = rs(0).Value().isNull() ? 0 : long(CDbl(rs(0).Value()));
        rs.Close();
        return n;
    }

    void snap(QWidget* form, const QString& name) const
    {
        QApplication::processEvents();
        QWidget* frame = host.subWindowOf(form);
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        (frame ? frame : form)->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".png"));
    }

    FixedClock clock{QDateTime(QDate(2026, 12, 10), QTime(9, 41, 0))};
    ui::MdiHost host;
    MessageRecorder boxes;
    BeepCounter beeps;
};

} // namespace kalvor::test
