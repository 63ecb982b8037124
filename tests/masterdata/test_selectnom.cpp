// The associations multi-select dialog on the demo data: marks by Enter and
// by "Marcheaza / Demarcheaza" handed over in the order of the list, the
// marks of one dialog invisible to another, and the shared associations
// file never written.
#include "masterdata/frmSelectNom.h"
#include "tests/masterdata/masterdatafixture.h"

#include "platform/db/recordset.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kalvor::test
{
namespace
{

using masterdata::frmSelectNom;

class AssociationSelect : public LookupDialogs
{
protected:
    void SetUp() override
    {
        fileBefore = associationsFile();
        ParamText1 = QStringLiteral("before");
    }
    void TearDown() override { EXPECT_EQ(associationsFile(), fileBefore); }

    static QByteArray associationsFile()
    {
        QFile f(folder().file("retea/localhost/KALVOR/Nomenclatoare/Nomasoc.dbf"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QPointer<frmSelectNom> open()
    {
        auto* f = new frmSelectNom;
        f->frmApel = &probe;
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    static bool closed(QPointer<frmSelectNom>& f)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f.isNull() || !f->isVisible();
    }
    // Enter on each grid row, reached with the find box's keys.
    static void mark(frmSelectNom* f, const std::vector<int>& rows)
    {
        for (int row : rows) {
            QTest::keyClick(f->txtInput, Qt::Key_Home);
            for (int r = 1; r < row; ++r)
                QTest::keyClick(f->txtInput, Qt::Key_Down);
            QTest::keyClick(f->txtInput, Qt::Key_Return);
            ASSERT_EQ(f->gdBrowse->Row(), row);
        }
    }
    static bool marked(frmSelectNom* f, int row) { return CBool(f->gdBrowse->ValueMatrix(row, 1)); }
    static QString code(frmSelectNom* f, int row) { return CStr(f->gdBrowse->ValueMatrix(row, 2)); }

    ProbeCaller probe;
    QByteArray fileBefore;
};

TEST_F(AssociationSelect, MarksByEnterAreHandedOverInTheOrderOfTheList)
{
    const struct {
        int option;
        std::vector<int> rows; // in the order they are marked
        int searchColumn;
    } cases[] = {
        {0, {7, 2, 5}, 4},
        {1, {3, 9, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        probe.findChild<QLineEdit*>("txtCod")->setText("txtCod");
        QPointer<frmSelectNom> f = open();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Selectare Asociatii"));
        EXPECT_TRUE(f->Option1[0]->isChecked());
        f->Option1[c.option]->click();
        ui::DataGrid* grid = f->gdBrowse;
        EXPECT_EQ(grid->TextMatrix(0, c.searchColumn).toUpper(), c.option == 0 ? "DENUMIRE" : "COD");
        EXPECT_EQ(grid->Rows() - 1, 250);
        for (int r = 2; r < grid->Rows(); ++r) {
            if (c.option == 1) ASSERT_LT(CDbl(grid->ValueMatrix(r - 1, 2)), CDbl(grid->ValueMatrix(r, 2)));
            else ASSERT_LE(grid->TextMatrix(r - 1, 4).compare(grid->TextMatrix(r, 4), Qt::CaseInsensitive), 0);
        }
        for (int r = 1; r < grid->Rows(); ++r)
            ASSERT_FALSE(marked(f, r)); // nothing left over from another dialog or the shared table

        // The find box searches the column of the order.
        QTest::keyClicks(f->txtInput, grid->TextMatrix(40, c.searchColumn).toLower());
        EXPECT_EQ(grid->TextMatrix(grid->Row(), c.searchColumn), grid->TextMatrix(40, c.searchColumn));

        mark(f, c.rows);
        std::vector<int> rows = c.rows;
        std::sort(rows.begin(), rows.end());
        QStringList codes;
        for (int r : rows) {
            EXPECT_TRUE(marked(f, r)) << r;
            codes << code(f, r);
        }
        f->cmdOK->click();
        EXPECT_TRUE(closed(f));
        EXPECT_EQ(probe.text("txtCod"), codes.join(u','));
        EXPECT_EQ(ParamText1, codes.join(u',') + u',');
        EXPECT_TRUE(boxes.boxes().isEmpty());
    }
}

TEST_F(AssociationSelect, EnterUnmarksAMarkedRowAndNothingMarkedIsSaid)
{
    QPointer<frmSelectNom> f = open();
    mark(f, {4});
    EXPECT_TRUE(marked(f, 4));
    QTest::keyClick(f->txtInput, Qt::Key_Return);
    EXPECT_FALSE(marked(f, 4));
    EXPECT_EQ(f->gdBrowse->Row(), 4);

    f->cmdOK->click();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu s-a selectat nimic!"));
    EXPECT_EQ(boxes.boxes()[0].style, int(vbOKOnly));
    EXPECT_EQ(boxes.boxes()[0].title, ApplicationTitle());
    EXPECT_FALSE(closed(f));
    EXPECT_TRUE(ParamText1.isEmpty());
    EXPECT_EQ(probe.text("txtCod"), QStringLiteral("txtCod"));

    // Esc and the close box write nothing.
    mark(f, {2, 3});
    ParamText1 = QStringLiteral("before");
    QTest::keyClick(f->txtInput, Qt::Key_Escape);
    EXPECT_TRUE(closed(f));
    f = open();
    mark(f, {1});
    f->close();
    EXPECT_TRUE(closed(f));
    EXPECT_EQ(probe.text("txtCod"), QStringLiteral("txtCod"));
    EXPECT_EQ(ParamText1, QStringLiteral("before"));
}

// The mark column shows a drawn tick on a marked row, none on another; the
// tick goes with the mark.
TEST_F(AssociationSelect, AMarkedRowShowsATick)
{
    QPointer<frmSelectNom> f = open();
    ui::DataGrid* grid = f->gdBrowse;
    // The grid's header row is not one of the model's.
    auto markCell = [&](int gridRow) {
        const QModelIndex cell = grid->model()->index(gridRow - (grid->Rows() - grid->model()->rowCount()), 1);
        return grid->viewport()->grab(grid->visualRect(cell)).toImage();
    };
    // Enter on a row, then the current row back away from it.
    auto toggle = [&](int row) { mark(f, {row, 5, 5}); };
    mark(f, {5, 5});
    const QImage plain = markCell(2);
    ASSERT_FALSE(plain.isNull());
    toggle(2);
    ASSERT_TRUE(marked(f, 2));
    EXPECT_NE(markCell(2), plain);
    toggle(2);
    ASSERT_FALSE(marked(f, 2));
    EXPECT_EQ(markCell(2), plain);
    f->close();
}

TEST_F(AssociationSelect, MarkingAllHandsOverEveryAssociation)
{
    QPointer<frmSelectNom> f = open();
    f->Check1->click();
    ASSERT_EQ(f->Check1->checkState(), Qt::Checked);
    QStringList codes;
    for (int r = 1; r < f->gdBrowse->Rows(); ++r) {
        ASSERT_TRUE(marked(f, r));
        codes << code(f, r);
    }
    EXPECT_EQ(codes.size(), 250);
    f->Check1->click(); // and none
    for (int r = 1; r < f->gdBrowse->Rows(); ++r)
        ASSERT_FALSE(marked(f, r));
    f->Check1->setCheckState(Qt::Checked);
    f->Check1->setCheckState(Qt::PartiallyChecked); // grey changes nothing
    f->cmdOK->click();
    EXPECT_TRUE(closed(f));
    EXPECT_EQ(ParamText1, codes.join(u',') + u',');
    EXPECT_EQ(probe.text("txtCod"), codes.join(u','));
}

TEST_F(AssociationSelect, TwoDialogsDoNotSeeEachOthersMarks)
{
    QPointer<frmSelectNom> first = open();
    mark(first, {1, 2});
    ProbeCaller otherCaller;
    auto* second = new frmSelectNom;
    second->frmApel = &otherCaller;
    second->Run();
    QPointer<frmSelectNom> other = second;
    for (int r = 1; r < other->gdBrowse->Rows(); ++r)
        ASSERT_FALSE(marked(other, r));
    other->Check1->click(); // marks all of its own
    other->Check1->click(); // and clears them
    mark(other, {3});
    other->cmdOK->click();
    EXPECT_TRUE(closed(other));
    EXPECT_EQ(otherCaller.text("txtCod"), code(first, 3));

    first->dataNOM->Refresh();
    EXPECT_TRUE(marked(first, 1));
    EXPECT_TRUE(marked(first, 2));
    EXPECT_FALSE(marked(first, 3));
    const QString expected = code(first, 1) + u',' + code(first, 2);
    first->cmdOK->click();
    EXPECT_TRUE(closed(first));
    EXPECT_EQ(probe.text("txtCod"), expected);
}

TEST_F(AssociationSelect, ALoadThatFailsGoesToTheErrorReportAndTheDialogStays)
{
    struct Report {
        QString module, procedure;
        int number;
    };
    std::vector<Report> reports;
    ui::SetErrorReporter([&](const QString& m, const QString& p, int n, const QString&) {
        reports.push_back({m, p, n});
    });
    const QString table = folder().file("retea/localhost/KALVOR/Nomenclatoare/Nomasoc.dbf");
    ASSERT_TRUE(QFile::rename(table, table + ".away"));
    QPointer<frmSelectNom> f = open();
    QFile::rename(table + ".away", table);
    InstallErrorReporter();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].module, QStringLiteral("frmSelectNom"));
    EXPECT_EQ(reports[0].procedure, QStringLiteral("Form_Load()"));
    EXPECT_NE(reports[0].number, 0);
    EXPECT_FALSE(closed(f));
    f->cmdOK->click(); // nothing to hand over
    EXPECT_EQ(boxes.boxes().size(), 1);
    f->close();
}

TEST_F(AssociationSelect, Gallery)
{
    QPointer<frmSelectNom> f = open();
    mark(f, {2, 3, 6});
    QDir().mkpath(KALVOR_GALLERY_DIR);
    EXPECT_TRUE(f->grab().save(KALVOR_GALLERY_DIR "/frmSelectNom.png"));
    f->close();
}

} // namespace
} // namespace kalvor::test
