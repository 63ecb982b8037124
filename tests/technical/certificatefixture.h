// The certificate register on the demo data, opened by the secretariat (or
// by a reader holding M20 without M21): finding rows by internal number and
// the table's values to compare the window with.
#pragma once

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "technical/frmCU.h"
#include "technical/frmDateCU.h"
#include "tests/technical/technicalfixture.h"

namespace kalvor::test
{

class CertificateWindow : public TechnicalWindow<technical::frmCU>
{
protected:
    void SetUp() override { ASSERT_TRUE(Get_User(QStringLiteral("secretariat"), QStringLiteral("registru"))); }

    // A user who may browse the register but change nothing.
    static void LogInReader()
    {
        LocalDb.Execute(QStringLiteral("INSERT INTO Utilizatori (cod, Denumire, parola, M20, M21) "
                                       "VALUES ('A000099', 'cititor', 'citire', True, False)"));
        ASSERT_TRUE(Get_User(QStringLiteral("cititor"), QStringLiteral("citire")));
    }

    // The grid row of internal number nr, 0 when not listed.
    int rowOf(int nr) const
    {
        for (int r = 1; r < m_form->msGrid->Rows(); ++r)
            if (m_form->msGrid->TextMatrix(r, 1) == QString::number(nr)) return r;
        return 0;
    }
    void select(int nr)
    {
        const int r = rowOf(nr);
        ASSERT_GT(r, 0) << nr;
        m_form->msGrid->setFocus();
        m_form->msGrid->SetRow(r);
        QApplication::processEvents();
    }
    void filter(bool byName, const QString& text)
    {
        QTest::mouseClick(m_form->radFilter[byName ? 0 : 1], Qt::LeftButton, {}, QPoint(5, 5));
        m_form->txtCaut->setFocus();
        m_form->txtCaut->selectAll();
        QTest::keyClicks(m_form->txtCaut, text);
        QTest::mouseClick(m_form->cmdCaut, Qt::LeftButton);
        QApplication::processEvents();
    }
    Variant current(const char* column) const
    {
        return m_form->DataControl->Recordset()(QString::fromLatin1(column)).Value();
    }
    static Variant Cell(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        return rs.IsEOF() ? Variant::Null() : rs(0).Value();
    }
    static long Count(const QString& where = {})
    {
        return CLng(Cell(QStringLiteral("SELECT Count(*) FROM Certificate ") + where));
    }
    technical::frmDateCU* openDialog(int button)
    {
        press(m_form->ctToolBar1, button);
        technical::frmDateCU* d = topLevel<technical::frmDateCU>();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
};

} // namespace kalvor::test
