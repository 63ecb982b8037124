// The options dialog: its pages, what it reads and writes byte for byte, the
// enabling of the display boxes, the folder picker, refusals and Esc.
#include "app/frmOptiuni.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/listcontrol.h"
#include "tests/app/adminfixture.h"
#include "tests/common/testutil.h"
#include "tests/common/unwritable.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace kalvor;

namespace
{

// The default file with values the dialog must not take as they stand:
// check boxes in other letter case and paths with blanks around them.
QByteArray Fixture()
{
    QByteArray t = DefaultOptionsFileText();
    t.replace("MeniuLateral=Da", "MeniuLateral=da");
    t.replace("TotEcranul=Nu", "TotEcranul=DA");
    t.replace("Maximizare=Da", "Maximizare=Nu");
    t.replace("CaleExport=C:\\Temp\\", "CaleExport=  C:\\Temp\\ ");
    t.replace("Nomenclator=\\KALVOR", "Nomenclator= \\KALVOR");
    return t;
}

struct OptionsWindow : test::ProgramFolderFixture, test::AdminHost {
    explicit OptionsWindow(const QByteArray& text = Fixture())
    {
        OptionsFilePath = path() + "\\Optiuni.ini";
        write("Optiuni.ini", text);
    }
    frmOptiuni* open()
    {
        ui::SharedForm<frmOptiuni>()->Run();
        return ui::ExistingForm<frmOptiuni>();
    }
    QByteArray options() const { return read("Optiuni.ini"); }
};

} // namespace

TEST(OptionsDialog, SideMenuPagesAndWhatTheyShow)
{
    OptionsWindow w;
    frmOptiuni* f = w.open();
    EXPECT_EQ(f->windowTitle(), "Optiuni");
    EXPECT_EQ(w.host.subWindowOf(f)->size(), QSize(584, 550));

    ASSERT_EQ(f->ctList1->ListCount(), 5);
    EXPECT_EQ(f->ctList1->columnCount(), 3);
    EXPECT_EQ(f->ctList1->columnWidth(0), 34);
    EXPECT_EQ(f->ctList1->columnWidth(2), 140);
    const struct {
        const char* menu;
        const char* title;
    } rows[] = {{"Informatii", "Informatii"},
                {"Afisare", "Afisare"},
                {"Baze de date", "Baze de date"},
                {"Program", "Configurare program"},
                {"Setari retea", "Setare parametri retea"}};
    EXPECT_EQ(f->ctList1->ListIndex(), 0);
    EXPECT_EQ(f->lblTitlu->text(), "Informatii");
    EXPECT_EQ(f->pages->currentWidget(), f->frameOptiuni[0]);
    for (int i = 4; i >= 0; --i) {
        EXPECT_EQ(f->ctList1->ItemText(i, 0), "");
        EXPECT_EQ(f->ctList1->ItemText(i, 2), rows[i].menu);
        EXPECT_FALSE(f->ctList1->topLevelItem(i)->icon(0).isNull());
        f->ctList1->SetListIndex(i);
        EXPECT_EQ(f->lblTitlu->text(), rows[i].title);
        EXPECT_EQ(f->pages->currentWidget(), f->frameOptiuni[i]);
    }

    // Values as read: texts trimmed, "Da" exactly, MajorariLoca in the last path box.
    EXPECT_EQ(f->txtInfo[0]->text(), "INTRANET");
    EXPECT_EQ(f->txtInfo[1]->text(), "16.4.1");
    EXPECT_EQ(f->txtNomenclator->text(), "\\KALVOR\\Nomenclatoare");
    EXPECT_EQ(f->txtCaleExport->text(), "C:\\Temp\\");
    EXPECT_EQ(f->txtBazeDate[3]->text(), "\\KALVOR\\ZIV\\Ket.mdb\\");
    EXPECT_EQ(f->txtBazeDate[15]->text(), "\\BAZEDATE\\PENALIT\\TOTAL\\LOCATAR");
    EXPECT_EQ(f->txtRetea[0]->text(), "serverfact");
    EXPECT_EQ(f->txtRetea[4]->text(), "SQLServer");
    EXPECT_TRUE(f->txtDataStopAdeverinta->text().isEmpty());
    EXPECT_FALSE(f->chkMeniuLateral->isChecked()); // "da"
    EXPECT_FALSE(f->chkTotEcran->isChecked());     // "DA"
    EXPECT_TRUE(f->chkBaraTitlu->isChecked());
    EXPECT_TRUE(f->chkPlecati->isChecked());
    EXPECT_FALSE(f->chkRetea[0]->isChecked());
    // The restart note stands on the maximise box's line, after its caption.
    f->ctList1->SetListIndex(1);
    w.settle();
    const QLabel* note = f->findChild<QLabel*>("lblRestart");
    EXPECT_EQ(note->text(), " -  Numai dupa restartarea programului");
    const QRect box(f->chkMaximizare->mapTo(f, QPoint()), f->chkMaximizare->size());
    const QRect noteRect(note->mapTo(f, QPoint()), note->size());
    EXPECT_NEAR(noteRect.center().y(), box.center().y(), 1);
    EXPECT_GE(noteRect.left(), box.right());
    EXPECT_LT(noteRect.top(), f->chkTotEcran->mapTo(f, QPoint()).y());
    // Neither is cut.
    EXPECT_GE(f->chkMaximizare->width(), f->chkMaximizare->sizeHint().width());
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));

    // The side-menu box centres the dialog again.
    QWidget* frame = w.host.subWindowOf(f);
    const QPoint centred = frame->pos();
    frame->move(0, 0);
    f->ctList1->SetListIndex(1);
    f->chkMeniuLateral->click();
    EXPECT_EQ(frame->pos(), centred);
}

// Opened and saved unchanged: the 42 keys rewritten, the two certificate
// keys added, "da"/"DA" saved as "Nu", paths without their blanks, and the
// last path written as "MajorariLOca" over the file's MajorariLoca.
TEST(OptionsDialog, SavingUnchangedGivesTheExpectedFile)
{
    OptionsWindow w;
    QTest::mouseClick(w.open()->cmdOK, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(ui::ExistingForm<frmOptiuni>(), nullptr);
    QByteArray expected = DefaultOptionsFileText();
    expected.replace("MeniuLateral=Da", "MeniuLateral=Nu");
    expected.replace("Maximizare=Da", "Maximizare=Nu");
    expected.replace("Plecati=Da\r\n", "Plecati=Da\r\nDataCovid=\r\nZileCovid=\r\n");
    EXPECT_EQ(w.options(), expected);
    EXPECT_TRUE(w.boxes.boxes().isEmpty());

    // A file without the key gets it under the name written.
    QByteArray partial = DefaultOptionsFileText();
    partial.replace("MajorariLoca=\\BAZEDATE\\PENALIT\\TOTAL\\LOCATAR\r\n", "");
    w.write("Optiuni.ini", partial);
    QTest::mouseClick(w.open()->cmdOK, Qt::LeftButton);
    w.settle();
    EXPECT_TRUE(w.options().contains("[Cale]"));
    EXPECT_TRUE(w.options().contains("\r\nMajorariLOca=\r\n"));
}

TEST(OptionsDialog, MaximiseEnablesTheTwoBoxesUnderIt)
{
    const struct {
        const char* maximizare;
        bool click; // the user clicks "Maximizeaza programul la pornire"
        bool enabled, titleBar, wholeScreen;
    } cases[] = {
        // Opened: enabled exactly with "Da"; each box shows its own key.
        {"Da", false, true, true, false},
        {"Nu", false, false, true, false},
        {"da", false, false, true, false},
        // Checking enables both and checks the title bar; clearing clears both.
        {"Nu", true, true, true, false},
        {"Da", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maximizare) + (c.click ? " clicked" : ""));
        QByteArray text = DefaultOptionsFileText();
        text.replace("Maximizare=Da", QByteArray("Maximizare=") + c.maximizare);
        OptionsWindow w(text);
        frmOptiuni* f = w.open();
        f->ctList1->SetListIndex(1);
        if (c.click) QTest::mouseClick(f->chkMaximizare, Qt::LeftButton);
        EXPECT_EQ(f->chkTotEcran->isEnabled(), c.enabled);
        EXPECT_EQ(f->chkBaraTitlu->isEnabled(), c.enabled);
        EXPECT_EQ(f->chkBaraTitlu->isChecked(), c.titleBar);
        EXPECT_EQ(f->chkTotEcran->isChecked(), c.wholeScreen);
    }
}

// A value the file cannot hold: the refusal box, nothing written, and the
// dialog stays open on the box to mend.
TEST(OptionsDialog, ATooLongValueKeepsTheDialogOpenAndWritesNothing)
{
    OptionsWindow w;
    const QByteArray before = w.options();
    frmOptiuni* f = w.open();
    f->ctList1->SetListIndex(4);
    f->txtRetea[1]->setFocus();
    f->txtRetea[1]->selectAll();
    QTest::keyClicks(f->txtRetea[1], "altul");
    f->ctList1->SetListIndex(0);
    f->txtInfo[2]->setFocus();
    f->txtInfo[2]->selectAll();
    QTest::keyClicks(f->txtInfo[2], "http://www.kalvor.ro/" + QString(235, u'x'));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    w.settle();
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    EXPECT_EQ(w.boxes.boxes()[0].title, "Fisier *.ini");
    EXPECT_EQ(w.boxes.boxes()[0].text,
              "Nu se pot scrie mai mult de 255\n caractere pentru cheie sau valoare.");
    EXPECT_EQ(w.options(), before);
    ASSERT_EQ(ui::ExistingForm<frmOptiuni>(), f);
    EXPECT_TRUE(f->txtInfo[2]->hasFocus());

    // Shortened to 255, the save goes through.
    QTest::keyClick(f->txtInfo[2], Qt::Key_Backspace);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.boxes.boxes().size(), 1);
    EXPECT_EQ(ui::ExistingForm<frmOptiuni>(), nullptr);
    EXPECT_EQ(ReadIniValue("Retea", "SQLServer"), "altul");
    EXPECT_EQ(ReadIniValue("Versiune", "URL"), "http://www.kalvor.ro/" + QString(233, u'x')); // read back in 254
}

// A file that cannot be written is a box; the window stays with the
// user's values, and a second try once the file is writable saves them.
TEST(OptionsDialog, AnUnwritableFileIsABoxAndTheWindowKeepsTheValues)
{
    OptionsWindow w;
    const QByteArray before = w.options();
    frmOptiuni* f = w.open();
    f->txtZileAdeverinta->setText("45");
    {
        test::UnwritableFile locked(w.file("Optiuni.ini"));
        if (!locked.holds()) GTEST_SKIP() << "this file system lets the process write any file";
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
        w.settle();
        ASSERT_EQ(w.boxes.boxes().size(), 1);
        EXPECT_EQ(w.boxes.boxes()[0].title, "Optiuni");
        EXPECT_EQ(w.boxes.boxes()[0].style, vbCritical);
        EXPECT_TRUE(w.boxes.boxes()[0].text.contains("Optiuni.ini"));
        ASSERT_EQ(ui::ExistingForm<frmOptiuni>(), f);
        EXPECT_EQ(f->txtZileAdeverinta->text(), "45");
        EXPECT_EQ(w.options(), before);
    }
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(ui::ExistingForm<frmOptiuni>(), nullptr);
    EXPECT_EQ(ReadIniValue("Optiuni", "ZileCovid"), "45");
}

TEST(OptionsDialog, EscAndRevocareWriteNothing)
{
    OptionsWindow w;
    const QByteArray before = w.options();
    for (int way = 0; way < 2; ++way) {
        frmOptiuni* f = w.open();
        f->ctList1->SetListIndex(4);
        f->txtRetea[1]->setText("altul");
        f->chkRetea[0]->setChecked(true);
        if (way == 0)
            QTest::keyClick(f->txtRetea[1], Qt::Key_Escape);
        else
            QTest::mouseClick(f->cmdCancel, Qt::LeftButton);
        w.settle();
        EXPECT_EQ(ui::ExistingForm<frmOptiuni>(), nullptr) << way;
        EXPECT_EQ(w.options(), before) << way;
    }
}

TEST(OptionsDialog, TheFolderPickerSetsTheExportFolderAndItsCancelKeepsIt)
{
    OptionsWindow w;
    QStringList titles;
    QString answer = "D:\\Rapoarte";
    ui::FolderPicker old = ui::SetFolderPicker([&](const QString& title) {
        titles << title;
        return answer;
    });
    frmOptiuni* f = w.open();
    QTest::mouseClick(f->cmdPath, Qt::LeftButton);
    EXPECT_EQ(f->txtCaleExport->text(), "D:\\Rapoarte");
    answer.clear();
    QTest::mouseClick(f->cmdPath, Qt::LeftButton);
    EXPECT_EQ(f->txtCaleExport->text(), "D:\\Rapoarte");
    EXPECT_EQ(titles, QStringList({"Selecteaza un director.", "Selecteaza un director."}));
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(ReadIniValue("Cale", "CaleExport"), "D:\\Rapoarte");
    ui::SetFolderPicker(old);
}

TEST(OptionsDialog, Gallery)
{
    OptionsWindow w(DefaultOptionsFileText());
    frmOptiuni* f = w.open();
    for (int i = 0; i < 5; ++i) {
        f->ctList1->SetListIndex(i);
        w.snap(f, QStringLiteral("options_page%1").arg(i));
    }
}
