// The certificate register on the demo data: the list's layout and row
// colours, the filter with typed wildcards and show-all, the number search
// and its keys, the panel and the advice colours, the boxes, the two
// site-check records and the ribbon command.
#include "technical/rapPVCU.h"

#include "platform/report/render.h"
#include "platform/ui/dateedit.h"
#include "tests/technical/certificatefixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using namespace kalvor::technical;
using Form = frmCU;

class Certificates : public CertificateWindow
{
protected:
    // The row's back colour in the three columns shown, all three alike.
    QColor rowColour(int r) const
    {
        const QVariant c = m_form->msGrid->Cell(ui::flexcpBackColor, r, 3);
        for (int col : {4, 5})
            EXPECT_EQ(m_form->msGrid->Cell(ui::flexcpBackColor, r, col), c) << r;
        return c.value<QColor>();
    }
    void expectColoursFollowColumn9()
    {
        ui::DataGrid* g = m_form->msGrid;
        int red = 0;
        for (int r = 1; r < g->Rows(); ++r) {
            const bool blank = g->TextMatrix(r, 9).trimmed().isEmpty();
            red += blank;
            EXPECT_EQ(rowColour(r), blank ? QColor(255, 192, 192) : QColor(255, 255, 255)) << r;
        }
        EXPECT_GT(red, 0);
        EXPECT_LT(red, g->Rows() - 1);
    }
    report::Report* lastReport() const { return s_previews.isEmpty() ? nullptr : s_previews.last()->report(); }
};

TEST_F(Certificates, LoadListsByInternalNumberWithTheColumnsByPosition)
{
    Form* f = open();
    ui::DataGrid* g = f->msGrid;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Certificate de urbanism"));
    EXPECT_EQ(f->DataControl->RecordSource(), QStringLiteral("SELECT * FROM Certificate ORDER BY Nr DESC"));
    ASSERT_EQ(g->Rows() - 1, Count());
    QStringList shown;
    for (int c = 0; c < g->Cols(); ++c)
        if (!g->ColHidden(c)) shown << g->TextMatrix(0, c);
    EXPECT_EQ(shown, QStringList({"NumarCU", "dataCU", "NUME"}));
    // 700 twips, widened to the numbers ("609/2026") and the heading.
    EXPECT_GE(g->ColWidth(3), 700);
    for (int r = 0; r < std::min(g->Rows(), 30); ++r)
        EXPECT_LE(g->fontMetrics().horizontalAdvance(g->TextMatrix(r, 3)) + 2 * ui::DataGrid::CellMargin,
                  g->columnWidth(3) - (r > 0 ? 1 : 0))
            << r;
    EXPECT_EQ(g->ColFormat(4), QStringLiteral("dd.mm.yyyy"));
    for (int r = 2; r < g->Rows(); ++r)
        ASSERT_GT(g->TextMatrix(r - 1, 1).toInt(), g->TextMatrix(r, 1).toInt()) << r;
    EXPECT_TRUE(QDate::fromString(g->TextMatrix(1, 4), QStringLiteral("dd.MM.yyyy")).isValid());
    expectColoursFollowColumn9();
    // The first row is current; the title names it.
    EXPECT_EQ(f->lblTitlu->text(), QStringLiteral("Certificatul ") + g->TextMatrix(1, 3) + QStringLiteral(" din ") +
                                       g->TextMatrix(1, 4));
    EXPECT_EQ(f->focusWidget(), f->txtFind);
    for (int b = Form::btnAdauga; b <= Form::btnNormal; ++b)
        EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(b)) << b;
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Certificates, TheFilterFindsTypedTextAsTypedAndShowAllResets)
{
    Form* f = open();
    const struct {
        const char* trace;
        bool byName;
        const char* typed;
        QString where;
    } cases[] = {
        {"an apostrophe", true, "o'brien", QStringLiteral("WHERE NUME = 'O''BRIEN MARIA'")},
        {"a star finds itself", false, "A*", QStringLiteral("WHERE adresa LIKE '*A[*]*'")},
        {"a question mark finds nothing", false, "?", QStringLiteral("WHERE adresa LIKE '*[?]*'")},
        {"a hash finds nothing", false, "#", QStringLiteral("WHERE adresa LIKE '*[#]*'")},
        {"part of an address", false, "lalelelor", QStringLiteral("WHERE adresa LIKE '*LALELELOR*'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        filter(c.byName, QString::fromLatin1(c.typed));
        EXPECT_EQ(f->msGrid->Rows() - 1, Count(c.where));
        EXPECT_TRUE(f->DataControl->RecordSource().endsWith(QStringLiteral(" ORDER BY DataCU DESC,NumarCU DESC")));
    }
    EXPECT_EQ(Count(QStringLiteral("WHERE NUME = 'O''BRIEN MARIA'")), 1);
    EXPECT_EQ(Count(QStringLiteral("WHERE adresa LIKE '*A[*]*'")), 1);
    EXPECT_TRUE(f->radFilter[1]->isChecked());

    // Show all: by certificate date, newest first, the filter back to "Nume".
    QTest::mouseClick(f->cmdRefresh, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f->DataControl->RecordSource(),
              QStringLiteral("SELECT * FROM Certificate ORDER BY DataCU DESC,NumarCU DESC"));
    EXPECT_EQ(f->msGrid->Rows() - 1, Count());
    EXPECT_TRUE(f->radFilter[0]->isChecked());
    EXPECT_EQ(f->txtCaut->text(), QString());
    QDate previous(9999, 1, 1);
    for (int r = 1; r < f->msGrid->Rows(); ++r) {
        const QDate d = QDate::fromString(f->msGrid->TextMatrix(r, 4), QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid()) continue;
        EXPECT_LE(d, previous) << r;
        previous = d;
    }
    expectColoursFollowColumn9();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Certificates, TheNumberSearchAndItsKeys)
{
    Form* f = open();
    ui::DataGrid* g = f->msGrid;
    ASSERT_GT(g->Rows(), 40);
    // The first row from the top whose number begins with the typed text.
    const QString number = g->TextMatrix(20, 3);
    const QString prefix = number.left(2);
    int expected = 0;
    for (int r = 1; r < g->Rows() && !expected; ++r)
        if (g->TextMatrix(r, 3).startsWith(prefix)) expected = r;
    QTest::keyClicks(f->txtFind, prefix);
    EXPECT_EQ(g->Row(), expected);
    EXPECT_EQ(Text(current("NumarCU")), g->TextMatrix(expected, 3));
    // A text no number begins with leaves the row.
    QTest::keyClicks(f->txtFind, QStringLiteral("xyz"));
    EXPECT_EQ(g->Row(), expected);
    f->txtFind->selectAll();
    QTest::keyClick(f->txtFind, Qt::Key_Delete);
    EXPECT_EQ(g->Row(), 1);

    const int last = g->Rows() - 1;
    const struct {
        Qt::Key key;
        int row; // after the key
    } keys[] = {{Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 1}, {Qt::Key_PageDown, 16},
                {Qt::Key_End, last}, {Qt::Key_Down, last}, {Qt::Key_PageUp, last - 15}, {Qt::Key_Home, 1}};
    for (const auto& k : keys) {
        QTest::keyClick(f->txtFind, k.key);
        EXPECT_EQ(g->Row(), k.row) << k.key;
    }
    QTest::keyClicks(f->txtFind, prefix);
    QTest::keyClick(f->txtFind, Qt::Key_PageDown);
    EXPECT_EQ(f->txtFind->text(), QString());
    // Enter goes to the grid; a character typed there comes back to the box.
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(g, Qt::Key_1);
    EXPECT_EQ(QApplication::focusWidget(), f->txtFind);
    EXPECT_EQ(f->txtFind->text(), QStringLiteral("1"));
}

TEST_F(Certificates, ThePanelShowsTheRowAndColoursTheAdviceWhateverItsCase)
{
    Form* f = open();
    const int noAdvice = CLng(Cell(QStringLiteral("SELECT Max(Nr) FROM Certificate WHERE Aviz=''")));
    const struct {
        int nr;
        QColor colour;
    } cases[] = {{5, QColor(192, 255, 192)}, {6, QColor(255, 192, 192)}, {noAdvice, QColor(255, 255, 255)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nr);
        select(c.nr);
        EXPECT_EQ(f->txtDate[3]->palette().color(QPalette::Base), c.colour);
        EXPECT_EQ(f->txtDate[3]->text(), Text(current("Aviz")));
        EXPECT_EQ(f->txtDate[6]->text(), QString::number(c.nr));
        EXPECT_EQ(f->txtDate[0]->text(), Text(current("NumarCU")));
        EXPECT_EQ(f->txtDate[5]->text(), Text(current("SefSector")));
        EXPECT_EQ(f->txtData[0]->Value(), int(CDbl(current("dataCU"))));
        EXPECT_EQ(f->txtData[1]->Value(), int(CDbl(current("DataPrimire"))));
    }
    EXPECT_EQ(Text(current("Aviz")), QString());
    // No dates: empty editors and a title without a date.
    select(3);
    EXPECT_EQ(f->txtData[0]->Value(), ui::DateEdit::kEmpty);
    EXPECT_EQ(f->txtData[1]->Value(), ui::DateEdit::kEmpty);
    EXPECT_EQ(f->lblTitlu->text(), QStringLiteral("Certificatul ") + Text(current("NumarCU")) + QStringLiteral(" din "));
}

TEST_F(Certificates, BoxesOnAnEmptyListAndTheDeleteQuestion)
{
    Form* f = open();
    select(40);
    const QString title = f->lblTitlu->text();
    filter(true, QStringLiteral("nimeni nu se numeste asa"));
    ASSERT_EQ(f->msGrid->Rows(), 1);
    const int previews = int(s_previews.size());
    press(f->ctToolBar1, Form::btnModifica);
    press(f->ctToolBar1, Form::btnSterge);
    press(f->ctToolBar1, Form::btnGaze);
    QTest::mouseDClick(f->msGrid->viewport(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    for (const MessageBoxRequest& b : boxes.boxes())
        EXPECT_TRUE(b.picture.isValid());
    EXPECT_EQ(int(s_previews.size()), previews);
    EXPECT_EQ(topLevel<frmDateCU>(), nullptr);
    EXPECT_EQ(f->lblTitlu->text(), title);
    boxes.clear();

    QTest::mouseClick(f->cmdRefresh, Qt::LeftButton);
    QApplication::processEvents();
    select(40);
    const long all = Count();
    press(f->ctToolBar1, Form::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 1);
    const MessageBoxRequest& q = boxes.boxes().first();
    EXPECT_EQ(q.title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(q.text, QStringLiteral("Sigur vrei sa stergi \r\n\r\nCertificatul ") + Text(current("NumarCU")) +
                          QStringLiteral(" din ") + FormatText(current("dataCU"), QStringLiteral("dd.mm.yyyy")) +
                          QStringLiteral("\r\nATENTIE!   Aceasta stergere este permaneta."));
    EXPECT_EQ(q.defaultResult(), vbNo);
    EXPECT_TRUE(q.picture.isValid());
    EXPECT_EQ(Count(), all);
    // Yes deletes it under the filter in force.
    boxes.clear();
    filter(true, QStringLiteral("o'brien"));
    boxes.answer(vbYes);
    press(f->ctToolBar1, Form::btnSterge);
    EXPECT_EQ(Count(), all - 1);
    EXPECT_EQ(Count(QStringLiteral("WHERE Nr = 7")), 0);
    EXPECT_EQ(f->msGrid->Rows(), 1);
}

TEST_F(Certificates, TheTwoRecordsPrintTheCurrentCertificateInTheirGaps)
{
    Form* f = open();
    select(4);
    press(f->ctToolBar1, Form::btnGaze);
    auto* gas = dynamic_cast<rapPVCU*>(lastReport());
    ASSERT_NE(gas, nullptr);
    EXPECT_EQ(gas->caption(), QStringLiteral("Proces Verbal de verificare amplasamanet CU"));
    const QString gasText = FirstPageText(*gas);
    CompareWithReference(gasText, "rapPVCU.txt");
    EXPECT_EQ(gas->document().pageCount(), 1);
    RenderPageImage(gas->document(), 0, 110).save(GalleryPath("rapPVCU_page1.png"));
    press(f->ctToolBar1, Form::btnNormal);
    auto* plain = dynamic_cast<rapPVCUGol*>(lastReport());
    ASSERT_NE(plain, nullptr);
    const QString plainText = FirstPageText(*plain);
    CompareWithReference(plainText, "rapPVCUGol.txt");
    RenderPageImage(plain->document(), 0, 110).save(GalleryPath("rapPVCUGol_page1.png"));
    EXPECT_EQ(plain->control(QStringLiteral("Image1")).top, 0);
    EXPECT_EQ(gas->control(QStringLiteral("Image1")).top, 90);
    // The variants differ by the advice lines and the code only.
    QStringList extra = gasText.split(u'\n');
    for (const QString& line : plainText.split(u'\n'))
        extra.removeOne(line);
    EXPECT_EQ(extra.size(), 4) << extra.join(u'|').toStdString();
    EXPECT_TRUE(extra.contains(QStringLiteral("FF-PVCU-01-1-0")));

    // A certificate without its date or received date: the number and "/"
    // alone, nothing in the gaps.
    select(3);
    press(f->ctToolBar1, Form::btnNormal);
    EXPECT_EQ(lastReport(), plain);
    const QStringList lines = FirstPageText(*plain).split(u'\n');
    ASSERT_GT(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("3/"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Incheiat azi ")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("cu numarul ")));
    EXPECT_EQ(lines[5], Text(current("NumarCU")));
    EXPECT_TRUE(lines[6].startsWith(QStringLiteral("1. Reprezentantii")));
    // No sector head: the first cell of the signature table stays empty.
    select(9);
    press(f->ctToolBar1, Form::btnNormal);
    FirstPageText(*plain);
    EXPECT_EQ(plain->control(QStringLiteral("Field7")).displayText(), QString());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Certificates, AReaderBrowsesExportsAndOpensTheDialogButChangesNothing)
{
    LogInReader();
    Form* f = open();
    for (int b = Form::btnAdauga; b <= Form::btnNormal; ++b)
        EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(b)) << b;
    EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(Form::btnExport));
    select(5);
    const QRect cell = f->msGrid->visualRect(f->msGrid->model()->index(f->msGrid->Row() - 1, 3));
    QTest::mouseDClick(f->msGrid->viewport(), Qt::LeftButton, {}, cell.center());
    frmDateCU* d = topLevel<frmDateCU>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->txtDate[0]->text(), QStringLiteral("5"));
    EXPECT_FALSE(d->ctToolBar1->ButtonEnabled(frmDateCU::btnSalvare));
    EXPECT_FALSE(d->ctToolBar1->ButtonEnabled(frmDateCU::btnReincarc));
    d->close();
}

TEST_F(Certificates, GalleryOnTheDemo)
{
    Form* f = open();
    select(5);
    f->grab().save(GalleryPath("frmCU.png"));
    EXPECT_FALSE(f->txtDate[1]->text().isEmpty());
}

TEST_F(Certificates, TheCommandOpensForTheSecretariatWithTheMainServer)
{
    ExpectCommandOpensFor<Form>(30041, "secretariat", "registru", "dispecer", "avarii", true);
    SetCommandForm(30041, nullptr);
}

} // namespace
} // namespace kalvor::test
