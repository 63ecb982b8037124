// The certificate dialog opened from the register as a user opens it: the
// number proposed under a filter that lists nothing, the reload of an add,
// the lists' second column, a stored sector head no longer listed, an empty
// date and the 31.12.1899 clean-up, the new row left where it landed with
// its colour, and the refused number.
#include "app/modIni.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dropdate.h"
#include "tests/technical/certificatefixture.h"

#include <QLineEdit>

namespace kalvor::test
{
namespace
{

using namespace kalvor::technical;

class CertificateDialog : public CertificateWindow
{
protected:
    static int Today() { return ui::DayNumberOf(2026, 11, 15); }
    static void clear(ui::DropDate* date)
    {
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
    }
    // Types a date ("dd.mm.yyyy") into a date box as a user does.
    static void typeDate(ui::DropDate* date, const char* text)
    {
        clear(date);
        QTest::keyClick(date, Qt::Key_Home);
        QTest::keyClicks(date, QString::fromLatin1(text).remove(u'.'));
        QTest::keyClick(date, Qt::Key_Tab);
    }
    static void choose(ui::ComboBox* list, int index)
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
    }
};

TEST_F(CertificateDialog, AnAddUnderAFilterWithoutMatchProposesTheTablesNextNumber)
{
    frmCU* f = open();
    filter(true, QStringLiteral("nimeni nu se numeste asa"));
    ASSERT_EQ(f->msGrid->Rows(), 1);
    const int max = CLng(Cell(QStringLiteral("SELECT Max(Nr) FROM Certificate")));
    frmDateCU* d = openDialog(frmCU::btnAdauga);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    EXPECT_EQ(d->txtDate[0]->text(), QString::number(max + 1));
    EXPECT_EQ(d->txtData[0]->Value(), Today());
    EXPECT_EQ(d->txtData[1]->Value(), ui::DateEdit::kEmpty);
    ASSERT_EQ(d->cmbAviz->ListCount(), 3);
    EXPECT_EQ(d->cmbAviz->List(2), QStringLiteral("NU\nNefavorabil"));
    ASSERT_EQ(d->cmbSector->ListCount(), 4);
    const QString head = ReadIniValue(QStringLiteral("Certificate"), QStringLiteral("SefSector2"));
    EXPECT_FALSE(head.isEmpty());
    EXPECT_EQ(d->cmbSector->List(2), QStringLiteral("2\n") + head);
    // The reload of an add empties the number and the dates; the lists keep their choice.
    QTest::keyClicks(d->txtDate[2], QStringLiteral("POPA ANA"));
    choose(d->cmbAviz, 1);
    choose(d->cmbSector, 2);
    press(d->ctToolBar1, frmDateCU::btnReincarc);
    EXPECT_EQ(d->txtDate[0]->text(), QString());
    EXPECT_EQ(d->txtDate[2]->text(), QString());
    EXPECT_EQ(d->txtData[0]->Value(), ui::DateEdit::kEmpty);
    EXPECT_EQ(d->cmbAviz->Text(), QStringLiteral("Favorabil"));
    EXPECT_EQ(d->cmbSector->Text(), head);
    d->grab().save(GalleryPath("frmDateCU.png"));
    d->close();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(CertificateDialog, AnAddStoresTheListsTextsNullDatesAndCleansTheTable)
{
    frmCU* f = open();
    // A date a picker left at its first day, on another row.
    LocalDb.Execute(QStringLiteral("UPDATE Certificate SET DataPredareSE=#12/31/1899# WHERE Nr=20"));
    ASSERT_EQ(Count(QStringLiteral("WHERE DataPredareSE=#12/31/1899#")), 1);
    const long rows = f->msGrid->Rows();
    frmDateCU* d = openDialog(frmCU::btnAdauga);
    ASSERT_NE(d, nullptr);
    const QString nr = d->txtDate[0]->text();
    QTest::keyClicks(d->txtDate[1], QStringLiteral("77/2026"));
    typeDate(d->txtData[1], "10.11.2026");
    QTest::keyClicks(d->txtDate[2], QStringLiteral("D'ARC IOANA"));
    clear(d->txtData[0]);
    choose(d->cmbAviz, 2);
    choose(d->cmbSector, 1);
    const QString head = d->cmbSector->Text();
    press(d->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    const QString where = QStringLiteral("WHERE Nr=") + nr;
    EXPECT_EQ(Text(Cell(QStringLiteral("SELECT NUME FROM Certificate ") + where)), QStringLiteral("D'ARC IOANA"));
    EXPECT_EQ(Text(Cell(QStringLiteral("SELECT Aviz FROM Certificate ") + where)), QStringLiteral("Nefavorabil"));
    EXPECT_EQ(Text(Cell(QStringLiteral("SELECT SefSector FROM Certificate ") + where)), head);
    EXPECT_TRUE(Cell(QStringLiteral("SELECT DataPrimire FROM Certificate ") + where).isNull());
    EXPECT_TRUE(Cell(QStringLiteral("SELECT DataPredareSE FROM Certificate WHERE Nr=20")).isNull());
    EXPECT_EQ(Count(QStringLiteral("WHERE DataPredareSE=#12/31/1899#")), 0);

    // Listed at once, unsorted, red (not back from the section), and current.
    ASSERT_EQ(f->msGrid->Rows(), rows + 1);
    const int r = rowOf(nr.toInt());
    EXPECT_EQ(r, f->msGrid->Rows() - 1);
    EXPECT_EQ(f->msGrid->Cell(ui::flexcpBackColor, r, 3).value<QColor>(), QColor(255, 192, 192));
    EXPECT_EQ(f->msGrid->Row(), r);
    EXPECT_EQ(f->txtDate[6]->text(), nr);
    EXPECT_EQ(f->txtDate[3]->palette().color(QPalette::Base), QColor(255, 192, 192));
}

TEST_F(CertificateDialog, AModifyLoadsTheRowKeepsItsPlaceAndRepaintsItsColour)
{
    // A sector head no longer among the three listed.
    LocalDb.Execute(QStringLiteral("UPDATE Certificate SET SefSector='VECHI SEF' WHERE Nr=6"));
    frmCU* f = open();
    select(6);
    const int row = f->msGrid->Row();
    ASSERT_TRUE(f->msGrid->TextMatrix(row, 9).isEmpty() == false);
    frmDateCU* d = openDialog(frmCU::btnModifica);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(d->txtDate[0]->text(), QStringLiteral("6"));
    EXPECT_EQ(d->txtDate[1]->text(), Text(current("NumarCU")));
    EXPECT_EQ(d->txtData[1]->Value(), int(CDbl(current("dataCU"))));
    // The advice stored in capitals is the list's entry.
    EXPECT_EQ(d->cmbAviz->ListIndex(), 2);
    EXPECT_EQ(d->cmbSector->Text(), QStringLiteral("VECHI SEF"));
    // The file not back from the section after all: the row turns red.
    clear(d->txtData[3]);
    choose(d->cmbAviz, 0);
    press(d->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), nullptr);
    EXPECT_TRUE(current("DataPrimireSE").isNull());
    EXPECT_EQ(Text(current("Aviz")), QString());
    EXPECT_EQ(Text(current("SefSector")), QStringLiteral("VECHI SEF"));
    EXPECT_EQ(rowOf(6), row);
    EXPECT_EQ(f->msGrid->Cell(ui::flexcpBackColor, row, 4).value<QColor>(), QColor(255, 192, 192));
    EXPECT_EQ(f->txtDate[3]->palette().color(QPalette::Base), QColor(255, 255, 255));
}

TEST_F(CertificateDialog, AnEmptyOrWordNumberIsRefusedAndTheDialogStays)
{
    frmCU* f = open();
    const long all = Count();
    frmDateCU* d = openDialog(frmCU::btnAdauga);
    ASSERT_NE(d, nullptr);
    for (const char* typed : {"", "12a", "abc"}) {
        SCOPED_TRACE(typed);
        d->txtDate[0]->setText(QString::fromLatin1(typed));
        press(d->ctToolBar1, frmDateCU::btnSalvare);
        EXPECT_EQ(topLevel<frmDateCU>(), d);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.boxes().first().picture.isValid());
        boxes.clear();
        EXPECT_EQ(Count(), all);
    }
    // A holder longer than its column: the box takes no more than the column holds.
    d->txtDate[0]->setText(QStringLiteral("900"));
    d->txtDate[1]->setText(QStringLiteral("900/2026"));
    typeDate(d->txtData[1], "12.11.2026");
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QString(90, u'X'));
    EXPECT_LT(d->txtDate[2]->text().size(), 90);
    EXPECT_EQ(d->txtDate[2]->text().size(), d->txtDate[2]->maxLength());
    d->txtDate[2]->setText(QStringLiteral("POPA ANA"));
    press(d->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), nullptr);
    EXPECT_EQ(Count(), all + 1);
    EXPECT_EQ(f->DataControl->Recordset().RecordCount(), all + 1);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(CertificateDialog, ADateThatDoesNotExistIsNamedAndNothingIsSaved)
{
    open();
    const long all = Count();
    frmDateCU* d = openDialog(frmCU::btnAdauga);
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->txtDate[2], QStringLiteral("TITULAR CU DATA GRESITA"));
    d->txtDate[1]->setFocus();
    QTest::keyClicks(d->txtDate[1], QStringLiteral("77/2026"));
    ui::DropDate* date = d->txtData[1];
    date->setFocus();
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClicks(date, QStringLiteral("31022026"));
    QTest::keyClick(date, Qt::Key_Tab); // left: the typed text stays
    EXPECT_EQ(date->Text(), QStringLiteral("31.02.2026"));
    press(d->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), d);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().text,
              QStringLiteral("Data din caseta \"Data Certificat de Urbanism\" nu este o data valida."));
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(Count(), all);
    boxes.clear();
    // Mended, the next save stores the date.
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClicks(date, QStringLiteral("28"));
    press(d->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(Count(), all + 1);
    EXPECT_EQ(int(CDbl(Cell(QStringLiteral("SELECT dataCU FROM Certificate WHERE NUME='TITULAR CU DATA GRESITA'")))),
              ui::DayNumberOf(2026, 2, 28));
}

TEST_F(CertificateDialog, ACertificateWithoutItsNumberOrItsDateIsRefusedWithABoxNamingIt)
{
    frmCU* f = open();
    const long all = Count();
    frmDateCU* d = openDialog(frmCU::btnAdauga);
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->txtDate[2], QStringLiteral("POPA ANA"));
    struct Step {
        const char* number;
        const char* date; // nullptr: left empty
        const char* named;
    };
    const Step steps[] = {
        {"", nullptr, "Numar certificat de urbanism"},
        {"   ", "11.11.2026", "Numar certificat de urbanism"},
        {"45/2026", nullptr, "Data Certificat de Urbanism"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.named);
        d->txtDate[1]->setText(QString::fromLatin1(step.number));
        if (step.date)
            typeDate(d->txtData[1], step.date);
        else
            clear(d->txtData[1]);
        press(d->ctToolBar1, frmDateCU::btnSalvare);
        EXPECT_EQ(topLevel<frmDateCU>(), d);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QString::fromLatin1(step.named)));
        EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Salvare"));
        boxes.clear();
        EXPECT_EQ(Count(), all);
    }
    // Both given: saved, and the dialog closes.
    typeDate(d->txtData[1], "11.11.2026");
    press(d->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), nullptr);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(Count(), all + 1);
    EXPECT_EQ(Text(current("NumarCU")), QStringLiteral("45/2026"));
    EXPECT_EQ(int(CDbl(current("dataCU"))), ui::DayNumberOf(2026, 11, 11));

    // Modifying it with the number emptied is refused the same way.
    frmDateCU* m = openDialog(frmCU::btnModifica);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->txtDate[1]->text(), QStringLiteral("45/2026"));
    m->txtDate[1]->clear();
    press(m->ctToolBar1, frmDateCU::btnSalvare);
    EXPECT_EQ(topLevel<frmDateCU>(), m);
    ASSERT_EQ(boxes.boxes().size(), 1);
    boxes.clear();
    EXPECT_EQ(Text(current("NumarCU")), QStringLiteral("45/2026"));
    m->close();
}

} // namespace
} // namespace kalvor::test
