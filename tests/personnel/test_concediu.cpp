// The register's leave and addenda panes and the leave entry editor on the
// small fixture: the sign of the days, the days left per year, the buttons by
// right and status, the deletes and their focus, the empty-date sweep.
#include "personnel/frmDateConcediu.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"

#include "app/modIni.h"
#include "platform/sys/clock.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/personnel/personnelfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace kalvor::test
{
namespace
{

using personnel::frmDateConcediu;
using personnel::frmMembri;

class LeavePane : public PersonnelFixture
{
protected:
    void SetUp() override
    {
        PersonnelFixture::SetUp();
        m_clock = std::make_unique<FixedClock>(QDate(2025, 11, 15));
    }
    void TearDown() override
    {
        closeForm<frmDateConcediu>();
        closeForm<frmMembri>();
        LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=True WHERE denumire='personal'"));
    }

    // The register standing on the employee whose surname begins so.
    frmMembri* openOn(const QString& surname, int downs = 0)
    {
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("Plecati"), QStringLiteral("Nu"));
        frmMembri* f = ui::SharedForm<frmMembri>();
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        QApplication::setActiveWindow(f);
        f->txtFind->setFocus();
        QTest::keyClicks(f->txtFind, surname);
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(f->txtFind, Qt::Key_Down);
        QApplication::processEvents();
        return f;
    }
    frmDateConcediu* editor(frmMembri* f, int button)
    {
        EXPECT_TRUE(ClickToolButton(f->ctToolBar2, button));
        QApplication::processEvents();
        frmDateConcediu* e = ui::ExistingForm<frmDateConcediu>();
        if (e) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
        }
        return e;
    }
    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* l = qobject_cast<QLineEdit*>(box)) l->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static QString popIon() { return QStringLiteral("(SELECT ID FROM Membri WHERE NUME='POP')"); }

    std::unique_ptr<FixedClock> m_clock;
    MessageRecorder boxes;
};

TEST_F(LeavePane, DaysAreStoredWithTheSignOfTheirKind)
{
    struct Case {
        const char* kind;
        const char* typed;
        double stored;
    };
    const Case cases[] = {
        {"ZILE CONCEDIU", "5", -5}, {"ZILE CONCEDIU", "-5", -5}, {"CONCEDIU LEGAL", "21", 21},
        {"RECHEMARE", "2", 2},      {"RECHEMARE", "-2", -2},     {"CONCEDIU LEGAL", "-5", -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.typed);
        frmMembri* f = openOn(QStringLiteral("pop"));
        frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
        EXPECT_EQ(e->cmbDate[0]->currentText(), QStringLiteral("2025"));
        EXPECT_EQ(e->cmbDate[1]->currentText(), QStringLiteral("ZILE CONCEDIU"));
        EXPECT_EQ(e->txtDate[1]->text(), QStringLiteral("POP  ION"));
        EXPECT_EQ(e->txtData[0]->Value(), -1);
        e->cmbDate[1]->setCurrentText(QString::fromLatin1(c.kind));
        typeInto(e->txtDate[2], QString::fromLatin1(c.typed));
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        EXPECT_EQ(ui::ExistingForm<frmDateConcediu>(), nullptr) << "the save closes the editor";
        EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT NR_ZILE FROM Concediu WHERE ID=(SELECT Max(ID) FROM Concediu)"))),
                  c.stored);
        EXPECT_EQ(personnel::CurrentLeaveId,
                  std::int64_t(CDbl(Local(QStringLiteral("SELECT Max(ID) FROM Concediu")))))
            << "the pane stands on the new row";
        EXPECT_EQ(f->focusWidget(), f->txtFind);
    }
}

TEST_F(LeavePane, AStartDateThatDoesNotExistIsNamedAndNothingIsWritten)
{
    const long before = Count(QStringLiteral("SELECT Count(*) FROM Concediu"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
    ASSERT_NE(e, nullptr);
    typeInto(e->txtDate[2], QStringLiteral("3"));
    e->txtData[0]->setFocus();
    QTest::keyClick(e->txtData[0], Qt::Key_Home);
    QTest::keyClicks(e->txtData[0], QStringLiteral("31022025"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Data din caseta \"Incepand cu data de\" nu este o data valida."));
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu")), before);
    EXPECT_EQ(ui::ExistingForm<frmDateConcediu>(), e);
    EXPECT_EQ(QApplication::focusWidget(), e->txtData[0]);
    boxes.clear();
    QTest::keyClick(e->txtData[0], Qt::Key_Home);
    QTest::keyClicks(e->txtData[0], QStringLiteral("28"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu")), before + 1);
    EXPECT_EQ(int(CDbl(Local(QStringLiteral("SELECT DATA_INCEPUT FROM Concediu WHERE ID=(SELECT Max(ID) FROM Concediu)")))),
              ui::DayNumberOf(2025, 2, 28));
}

TEST_F(LeavePane, AnEmptyDaysBoxIsRefusedAndNothingIsWritten)
{
    const long before = Count(QStringLiteral("SELECT Count(*) FROM Concediu"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
    ASSERT_NE(e, nullptr);
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Numarul de zile\ntrebuie introdus obligatoriu."));
    EXPECT_EQ(boxes.boxes()[0].icon(), vbInformation);
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu")), before);
    EXPECT_EQ(ui::ExistingForm<frmDateConcediu>(), e);

    // Leaving the kind and year combos empty says so too.
    boxes.clear();
    e->cmbDate[1]->setFocus();
    e->cmbDate[1]->setEditText(QString());
    QTest::keyClick(e->cmbDate[1], Qt::Key_Tab);
    QApplication::processEvents();
    e->cmbDate[0]->setFocus();
    e->cmbDate[0]->setEditText(QString());
    QTest::keyClick(e->cmbDate[0], Qt::Key_Tab);
    QApplication::processEvents();
    QStringList texts;
    for (const MessageBoxRequest& b : boxes.boxes())
        texts << b.text;
    EXPECT_EQ(texts, (QStringList{"Tipul operatiei care se efectueaza\ntrebuie introdus obligatoriu.",
                                  "Anul pentru care se opereaza\ntrebuie introdus obligatoriu."}));
    EXPECT_EQ(QApplication::focusWidget(), e->cmbDate[0]);
}

// Letters or a number the field cannot hold, in the days box or typed into
// the year box: a box naming the field, on leaving it and on the save;
// nothing is written until it is mended.
TEST_F(LeavePane, NumberBoxesRefuseWhatTheirFieldCannotHold)
{
    int reports = 0;
    ui::SetErrorReporter([&](const QString&, const QString&, int, const QString&) { ++reports; });
    const long before = Count(QStringLiteral("SELECT Count(*) FROM Concediu"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
    ASSERT_NE(e, nullptr);
    const QString days = QStringLiteral("Numarul de zile\ntrebuie sa fie un numar intre -32768 si 32767.");
    const QString year = QStringLiteral("Anul pentru care se opereaza\ntrebuie sa fie un numar intre 1900 si 9999.");
    struct Case {
        QWidget* box;
        const char* typed;
        QString message;
    };
    const Case cases[] = {
        {e->txtDate[2], "abc", days}, {e->txtDate[2], "40000", days}, {e->txtDate[2], "5x", days},
        {e->cmbDate[0], "20x5", year}, {e->cmbDate[0], "0", year},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(e->txtDate[2], QStringLiteral("5"));
        e->cmbDate[0]->setCurrentIndex(0);
        if (c.box == e->cmbDate[0]) {
            e->cmbDate[0]->setFocus();
            e->cmbDate[0]->setEditText(QString());
            QTest::keyClicks(e->cmbDate[0], QString::fromLatin1(c.typed));
        } else {
            typeInto(c.box, QString::fromLatin1(c.typed));
        }
        boxes.clear();
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
        QApplication::processEvents();
        ASSERT_FALSE(boxes.boxes().isEmpty());
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu")), before);
        EXPECT_EQ(ui::ExistingForm<frmDateConcediu>(), e);
    }
    // Leaving the days box with letters says so at once.
    typeInto(e->txtDate[2], QStringLiteral("abc"));
    boxes.clear();
    QTest::keyClick(e->txtDate[2], Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, days);

    // Mended, the entry is saved.
    typeInto(e->txtDate[2], QStringLiteral("3"));
    e->cmbDate[0]->setCurrentIndex(0);
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu")), before + 1);
    EXPECT_EQ(reports, 0) << "no error of the program's own";
    ui::SetErrorReporter({});
}

TEST_F(LeavePane, EditingShowsDaysWithoutSignAndTheKindDecidesTheSign)
{
    frmMembri* f = openOn(QStringLiteral("pop"));
    // POP ION: 2025 "CONCEDIU LEGAL" 21 first, then "ZILE CONCEDIU" -5.
    QTest::mouseClick(f->msDataGrid->viewport(), Qt::LeftButton, {},
                      f->msDataGrid->visualRect(f->msDataGrid->model()->index(1, 1)).center());
    QApplication::processEvents();
    ASSERT_EQ(f->msDataGrid->TextMatrix(2, 4), QStringLiteral("ZILE CONCEDIU"));
    const std::int64_t id = personnel::CurrentLeaveId;
    frmDateConcediu* e = editor(f, frmMembri::lvModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(e->txtDate[2]->text(), QStringLiteral("5"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT NR_ZILE FROM Concediu WHERE ID=%1").arg(id))), -5);

    QTest::mouseClick(f->msDataGrid->viewport(), Qt::LeftButton, {},
                      f->msDataGrid->visualRect(f->msDataGrid->model()->index(1, 1)).center());
    e = editor(f, frmMembri::lvModifica);
    ASSERT_NE(e, nullptr);
    e->cmbDate[1]->setCurrentText(QStringLiteral("RECHEMARE"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT NR_ZILE FROM Concediu WHERE ID=%1").arg(id))), 5);
}

TEST_F(LeavePane, CalculeazaAddsTheDaysLeftPerYearUntilTheNextReload)
{
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) SELECT 2025, -3, "
                                   "'ZILE CONCEDIU', ID FROM Membri WHERE NUME='POP'"));
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) SELECT 2025, 2, "
                                   "'RECHEMARE', ID FROM Membri WHERE NUME='POP'"));
    LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) SELECT 2024, 21, "
                                   "'CONCEDIU LEGAL', ID FROM Membri WHERE NUME='POP'"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    ui::DataGrid* g = f->msDataGrid;
    ASSERT_EQ(g->Rows(), 6);
    // Red from NR_ZILE to DATA_CERERE exactly on the rows of days taken.
    for (int r = 1; r < g->Rows(); ++r) {
        const bool taken = CDbl(g->ValueMatrix(r, 3)) < 0;
        EXPECT_EQ(g->Cell(ui::flexcpForeColor, r, 3).value<QColor>() == QColor(255, 0, 0), taken) << r;
        EXPECT_EQ(g->Cell(ui::flexcpForeColor, r, 6).value<QColor>() == QColor(255, 0, 0), taken) << r;
        EXPECT_NE(g->Cell(ui::flexcpForeColor, r, 1).value<QColor>(), QColor(255, 0, 0)) << r;
    }
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvCalculeaza));
    QStringList captions;
    QList<double> totals;
    for (int r = 1; r < g->Rows(); ++r) {
        if (!g->IsSubtotal(r)) continue;
        captions << g->TextMatrix(r, 1);
        totals << CDbl(g->ValueMatrix(r, 3));
        EXPECT_EQ(g->TextMatrix(r, 3), QString::number(totals.last()));
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, r, 3).value<QColor>(), QColor(120, 164, 216));
        EXPECT_TRUE(g->Cell(ui::flexcpFontBold, r, 3).toBool());
    }
    EXPECT_EQ(captions, (QStringList{"ZILE RAMASE 2025", "ZILE RAMASE 2024"}));
    EXPECT_EQ(totals, (QList<double>{15, 21}));

    // A delete reloads the pane: the subtotal rows are gone.
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvSterge));
    for (int r = 1; r < g->Rows(); ++r)
        EXPECT_FALSE(g->IsSubtotal(r));
    // And so does a save.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvCalculeaza));
    frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
    ASSERT_NE(e, nullptr);
    typeInto(e->txtDate[2], QStringLiteral("1"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    for (int r = 1; r < g->Rows(); ++r)
        EXPECT_FALSE(g->IsSubtotal(r));
}

TEST_F(LeavePane, ButtonsFollowTheRightAndTheEmployeesStatus)
{
    struct Case {
        bool right;
        const char* find;
        bool left;
    };
    const Case cases[] = {{true, "pop", false}, {true, "popescu", true}, {false, "pop", false}, {false, "popescu", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.find) + (c.right ? " with M14" : " without M14"));
        LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=%1 WHERE denumire='personal'")
                            .arg(c.right ? QStringLiteral("True") : QStringLiteral("False")));
        frmMembri* f = openOn(QString::fromLatin1(c.find));
        const bool editable = c.right && !c.left;
        for (int b : {1, 2, 3, 5})
            EXPECT_EQ(f->ctToolBar2->ButtonEnabled(b), editable) << b;
        // The note follows the status only for a user holding the right.
        EXPECT_EQ(f->ctToolBar2->ButtonEnabled(8), !c.right || !c.left);
        EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(6));
        for (int b : {1, 2, 3})
            EXPECT_EQ(f->ctToolBar3->ButtonEnabled(b), editable) << b;
        EXPECT_TRUE(f->ctToolBar3->ButtonEnabled(4));

        // The leave grid's double-click needs the right; it opens the editor
        // even for staff who left.
        ui::DataGrid* g = f->msDataGrid;
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
        QApplication::processEvents();
        EXPECT_EQ(ui::ExistingForm<frmDateConcediu>() != nullptr, c.right);
        if (frmDateConcediu* e = ui::ExistingForm<frmDateConcediu>()) {
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
        }
        closeForm<frmDateConcediu>();
        closeForm<frmMembri>();
    }
}

TEST_F(LeavePane, ViewModeShowsTheCurrentEntryReadOnly)
{
    LocalDb.Execute(QStringLiteral("UPDATE Utilizatori SET M14=False WHERE denumire='personal'"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    EditMode = 1;
    ASSERT_TRUE(f->ctToolBar2->Button(1));
    // The button is off: the view mode comes through the leave grid's rows
    // only for holders of the right, so open the editor as the toolbar would.
    ui::SharedForm<frmDateConcediu>()->Run();
    frmDateConcediu* e = ui::ExistingForm<frmDateConcediu>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e));
    QApplication::setActiveWindow(e);
    QApplication::processEvents();
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(1));
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(2));
    EXPECT_TRUE(e->txtDate[2]->isReadOnly());
    EXPECT_EQ(e->cmbDate[1]->currentText(), QStringLiteral("CONCEDIU LEGAL"));
    EXPECT_EQ(e->txtDate[2]->text(), QStringLiteral("21"));
}

TEST_F(LeavePane, DeletesAskAndMoveTheFocusByWhatRemains)
{
    frmMembri* f = openOn(QStringLiteral("pop"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvSterge)); // "Nu"
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Sigur vrei sa stergi acesta inregistrare?"));
    EXPECT_EQ(boxes.boxes()[0].defaultResult(), vbNo);
    EXPECT_EQ(f->msDataGrid->Rows(), 3);

    // One of several: the focus goes to the find box.
    f->msDataGrid->setFocus();
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvSterge));
    EXPECT_EQ(f->msDataGrid->Rows(), 2);
    EXPECT_EQ(QApplication::focusWidget(), f->txtFind);
    // The last one: the focus stays where it was.
    f->msDataGrid->setFocus();
    boxes.answer(vbYes);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvSterge));
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f->msDataGrid);
    EXPECT_EQ(personnel::CurrentLeaveId, 0);

    // Empty panes answer with their boxes.
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmMembri::lvModifica));
    ASSERT_TRUE(ClickToolButton(f->ctToolBar3, frmMembri::acSterge));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
}

TEST_F(LeavePane, EmptyDatesAreStoredNullAndOldEmptyDatesSwept)
{
    LocalDb.Execute(QStringLiteral("UPDATE Concediu SET DATA_INCEPUT=#12/31/1899#, DATA_CERERE=#12/31/1899# "
                                   "WHERE IDANGAJAT IN (SELECT ID FROM Membri WHERE NUME='POPESCU')"));
    frmMembri* f = openOn(QStringLiteral("pop"));
    frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
    ASSERT_NE(e, nullptr);
    typeInto(e->txtDate[2], QStringLiteral("4"));
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, 1));
    QApplication::processEvents();
    EXPECT_TRUE(Local(QStringLiteral("SELECT DATA_INCEPUT FROM Concediu WHERE ID=(SELECT Max(ID) FROM Concediu)")).isNull());
    EXPECT_TRUE(Local(QStringLiteral("SELECT DATA_CERERE FROM Concediu WHERE ID=(SELECT Max(ID) FROM Concediu)")).isNull());
    EXPECT_EQ(Count(QStringLiteral("SELECT Count(*) FROM Concediu WHERE DATA_INCEPUT=#12/31/1899# OR "
                                   "DATA_CERERE=#12/31/1899#")),
              0);
}

TEST_F(LeavePane, TypingGivesCapitalsAndEnterMovesOn)
{
    frmMembri* f = openOn(QStringLiteral("pop"));
    frmDateConcediu* e = editor(f, frmMembri::lvAdauga);
    ASSERT_NE(e, nullptr);
    typeInto(e->txtDate[3], QStringLiteral("ab12"));
    EXPECT_EQ(e->txtDate[3]->text(), QStringLiteral("AB12"));
    QTest::keyClick(e->txtDate[3], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e->txtData[1]);
    // The keypad's Enter moves on as well.
    e->txtDate[3]->setFocus();
    QTest::keyClick(e->txtDate[3], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), e->txtData[1]);
    e->txtObservatii->setFocus();
    QTest::keyClicks(e->txtObservatii, QStringLiteral("x"));
    QTest::keyClick(e->txtObservatii, Qt::Key_Return);
    EXPECT_EQ(e->txtObservatii->toPlainText(), QStringLiteral("X\n"));
    EXPECT_NE(QApplication::focusWidget(), e->txtObservatii);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(ui::ExistingForm<frmDateConcediu>(), nullptr);
    EXPECT_EQ(f->focusWidget(), f->txtFind);
}

} // namespace
} // namespace kalvor::test
