// The users register and the user editor: the list, add, modify, delete with
// its guards, Null rights, pictures, failures, and the ribbon commands.
#include "app/frmDateUtilizatori.h"
#include "app/frmOptiuni.h"
#include "app/frmUtilizatori.h"
#include "app/modErrors.h"
#include "app/modUsers.h"
#include "app/RibbonDispatcher.h"
#include "app/ribbonLayout.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/toolbar.h"
#include "tests/app/adminfixture.h"
#include "tests/app/usersfixture.h"
#include "tests/common/otherprocess.h"
#include "tests/common/userinput.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolButton>

using namespace kalvor;

namespace
{

QList<int> Every()
{
    QList<int> all;
    for (int i = 1; i <= 25; ++i)
        all << i;
    return all;
}

// Three users; the list sorts them by name whatever the letter case.
struct UsersWindow : test::UsersFixture, test::AdminHost {
    UsersWindow(const QList<test::UserRow>& rows = {{"admin", "kalvor", Every()},
                                                    {"carmen", "c'1", {1, 3}},
                                                    {"Bogdan", "b", {}}})
        : UsersFixture(rows)
    {
    }

    frmUtilizatori* open()
    {
        ui::SharedForm<frmUtilizatori>()->Run();
        return ui::ExistingForm<frmUtilizatori>();
    }
    static frmDateUtilizatori* editor() { return ui::ExistingForm<frmDateUtilizatori>(); }

    // A stored row by code.
    static db::Recordset row(const QString& cod)
    {
        return LocalDb.OpenRecordset("SELECT * FROM Utilizatori WHERE cod = '" + cod + "'",
                                     db::dbOpenSnapshot);
    }
    static long count()
    {
        return LocalDb.OpenRecordset("SELECT cod FROM Utilizatori", db::dbOpenSnapshot)
            .RecordCount();
    }
    static QStringList names(frmUtilizatori* f)
    {
        QStringList out;
        for (int r = 1; r < f->msGrid->Rows(); ++r)
            out << f->msGrid->TextMatrix(r, 0) + ":" + f->msGrid->TextMatrix(r, 2);
        return out;
    }
};

QImage Disc(QColor colour)
{
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setBrush(colour);
    p.drawEllipse(2, 2, 26, 26);
    return img;
}

void StorePicture(const QString& cod, const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    db::Recordset rs = LocalDb.OpenRecordset("SELECT * FROM Utilizatori WHERE cod = '" + cod + "'",
                                             db::dbOpenDynaset);
    rs.Edit();
    rs("Poza").SetValue(Variant(png));
    rs.Update();
}

QImage Decoded(const Variant& v)
{
    return v.type() == VarType::Binary ? QImage::fromData(v.binaryValue()) : QImage();
}

} // namespace

TEST(UsersRegister, ListsUsersByNameWithMaskedPasswords)
{
    UsersWindow w;
    StorePicture("A000002", Disc(Qt::green)); // a picture column in the rows read
    frmUtilizatori* f = w.open();
    EXPECT_EQ(f->windowTitle(), "Access Utilizatori");
    EXPECT_EQ(w.host.subWindowOf(f)->size(), QSize(365, 333));
    EXPECT_EQ(UsersWindow::names(f), QStringList({"1:admin", "2:Bogdan", "3:carmen"}));
    EXPECT_EQ(f->msGrid->ColWidth(0), 500 / ui::TwipsPerPixel * ui::TwipsPerPixel);
    EXPECT_TRUE(f->msGrid->ColHidden(1));
    EXPECT_FALSE(f->msGrid->ColHidden(2));
    EXPECT_FALSE(f->msGrid->ColHidden(3));
    for (int c = 4; c < f->msGrid->Cols(); ++c)
        EXPECT_TRUE(f->msGrid->ColHidden(c)) << c;
    // The password is there, but shown as the editor shows it.
    EXPECT_EQ(f->msGrid->TextMatrix(3, 3), "c'1");
    auto* masked = static_cast<QStyledItemDelegate*>(f->msGrid->itemDelegateForColumn(3));
    const QString text = masked->displayText(QStringLiteral("c'1"), QLocale());
    EXPECT_EQ(text.size(), 3);
    EXPECT_FALSE(text.contains("c"));
    EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(frmUtilizatori::btnModifica));
    EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(frmUtilizatori::btnSterge));

    // Esc closes it.
    QTest::keyClick(f->msGrid, Qt::Key_Escape);
    w.settle();
    EXPECT_EQ(ui::ExistingForm<frmUtilizatori>(), nullptr);
}

TEST(UsersRegister, AnEmptyTableDisablesModifyAndDeleteAndTheirBoxesSayWhy)
{
    UsersWindow w(QList<test::UserRow>{});
    frmUtilizatori* f = w.open();
    EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(frmUtilizatori::btnModifica));
    EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(frmUtilizatori::btnSterge));
    // The handlers themselves answer an empty list, however they are reached.
    emit f->ctToolBar1->ButtonClick(frmUtilizatori::btnModifica);
    emit f->ctToolBar1->ButtonClick(frmUtilizatori::btnSterge);
    ASSERT_EQ(w.boxes.boxes().size(), 2);
    EXPECT_EQ(w.boxes.boxes()[0].title, "Modificare");
    EXPECT_EQ(w.boxes.boxes()[0].text, "Nu exista nici o inregistrare de modificat.");
    EXPECT_EQ(w.boxes.boxes()[0].buttons(), QList<int>{vbOK});
    EXPECT_EQ(w.boxes.boxes()[1].title, "Stergere");
    EXPECT_EQ(w.boxes.boxes()[1].text, "Nu exista nici o inregistrare de sters.");
    EXPECT_EQ(UsersWindow::editor(), nullptr);
}

TEST(UsersRegister, AddGivesTheNextCodeAndStoresWhatWasTyped)
{
    UsersWindow w;
    frmUtilizatori* f = w.open();
    f->ctToolBar1->Click(frmUtilizatori::btnAdauga);
    frmDateUtilizatori* e = UsersWindow::editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(EditMode, 1);
    EXPECT_EQ(e->windowTitle(), "Adauga inregistrare noua");
    EXPECT_EQ(w.host.subWindowOf(e)->size(), QSize(672, 459));
    EXPECT_FALSE(w.host.subWindowOf(f)->isEnabled());
    EXPECT_EQ(e->txtDate[0]->text(), "A000004");
    EXPECT_TRUE(e->txtDate[0]->isReadOnly());
    EXPECT_EQ(e->txtDate[2]->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(e->txtDate[1]->text().isEmpty());
    EXPECT_TRUE(e->picture().isNull());
    for (QCheckBox* c : e->chkMenu)
        EXPECT_FALSE(c->isChecked());
    EXPECT_EQ(e->chkMenu[11]->text(), "Operare Administrare");
    EXPECT_EQ(e->chkMenu[24]->text(), "Listeaza (Descarca) facturi");

    // Enter moves on as Tab; the reload gives the same code again.
    e->txtDate[1]->setFocus();
    QTest::keyClick(e->txtDate[1], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[2]);
    // The keypad's Enter too.
    e->txtDate[1]->setFocus();
    QTest::keyClick(e->txtDate[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[2]);
    e->txtDate[1]->setText("x");
    e->ctToolBar1->Click(frmDateUtilizatori::btnReincarc);
    e->ctToolBar1->Click(frmDateUtilizatori::btnReincarc);
    EXPECT_EQ(e->txtDate[0]->text(), "A000004");
    EXPECT_TRUE(e->txtDate[1]->text().isEmpty());

    // A name and an empty password are stored as they are; a checked right is True.
    e->chkMenu[21]->setChecked(true);
    e->txtDate[1]->setFocus();
    QTest::keyClicks(e->txtDate[1], "dan");
    ASSERT_TRUE(test::ClickToolButton(e->ctToolBar1, frmDateUtilizatori::btnSalvare));
    w.settle();
    EXPECT_EQ(UsersWindow::editor(), nullptr);
    EXPECT_TRUE(w.host.subWindowOf(f)->isEnabled());
    db::Recordset r = UsersWindow::row("A000004");
    ASSERT_FALSE(r.IsEOF());
    EXPECT_EQ(r("Denumire").Value(), Variant("dan"));
    EXPECT_EQ(r("parola").Value(), Variant(QString()));
    EXPECT_TRUE(r("Poza").Value().isNull());
    EXPECT_EQ(r("M22").Value(), Variant(true));
    EXPECT_EQ(r("M1").Value(), Variant(false));
    // The stored row is the register's current one, and the list shows it.
    EXPECT_EQ(f->Recordset()("cod").Value(), Variant("A000004"));
    EXPECT_EQ(f->msGrid->Rows(), 5);
    EXPECT_TRUE(w.boxes.boxes().isEmpty());
}

// The login tells users apart by name: a name another user has (letter case
// aside) is refused, and so is an empty name, except for the first stored
// user with an empty password, who starts the program without the login.
TEST(UsersRegister, ANameTakenOrEmptyIsRefusedExceptTheFirstUsersEmptyPair)
{
    UsersWindow w({{"", "", Every()}, {"carmen", "c'1", {1}}});
    frmUtilizatori* f = w.open();
    const auto save = [&](frmDateUtilizatori* e) {
        ASSERT_TRUE(test::ClickToolButton(e->ctToolBar1, frmDateUtilizatori::btnSalvare));
        w.settle();
    };
    const auto type = [](frmDateUtilizatori* e, const char* name, const char* password) {
        for (int i : {1, 2}) {
            e->txtDate[i]->setFocus();
            e->txtDate[i]->selectAll();
            QTest::keyClick(e->txtDate[i], Qt::Key_Delete);
            QTest::keyClicks(e->txtDate[i], i == 1 ? name : password);
        }
    };
    const struct {
        const char* name;
        const char* password;
        const char* box; // empty: saved
    } added[] = {
        {"CARMEN", "alta", "Exista deja un utilizator cu numele \"CARMEN\"."},
        {"", "", "Completati numele utilizatorului."},
        {"", "parola", "Completati numele utilizatorului."},
        {"Carmen2", "c", ""},
    };
    for (const auto& c : added) {
        SCOPED_TRACE(c.name);
        w.boxes.clear();
        f->ctToolBar1->Click(frmUtilizatori::btnAdauga);
        frmDateUtilizatori* e = UsersWindow::editor();
        ASSERT_NE(e, nullptr);
        type(e, c.name, c.password);
        save(e);
        if (*c.box) {
            ASSERT_EQ(w.boxes.boxes().size(), 1);
            EXPECT_EQ(w.boxes.boxes()[0].text, c.box);
            EXPECT_EQ(UsersWindow::editor(), e);
            EXPECT_EQ(QApplication::focusWidget(), e->txtDate[1]);
            EXPECT_EQ(UsersWindow::count(), 2);
            QTest::keyClick(e->txtDate[1], Qt::Key_Escape);
            w.settle();
        } else {
            EXPECT_TRUE(w.boxes.boxes().isEmpty());
            EXPECT_EQ(UsersWindow::editor(), nullptr);
            EXPECT_EQ(UsersWindow::count(), 3);
        }
    }

    // Modified: a user keeps his own name, the first one his empty pair,
    // and nobody takes another's.
    const struct {
        int row; // in the list, sorted by name
        const char* name;
        const char* box;
    } modified[] = {
        {1, "", ""},
        {2, "carmen", ""},
        {2, "carmen2", "Exista deja un utilizator cu numele \"carmen2\"."},
        {2, "", "Completati numele utilizatorului."},
    };
    for (const auto& c : modified) {
        SCOPED_TRACE(std::to_string(c.row) + c.name);
        w.boxes.clear();
        f->msGrid->SetRow(c.row);
        f->ctToolBar1->Click(frmUtilizatori::btnModifica);
        frmDateUtilizatori* e = UsersWindow::editor();
        ASSERT_NE(e, nullptr);
        type(e, c.name, "");
        save(e);
        EXPECT_EQ(w.boxes.boxes().size(), *c.box ? 1 : 0);
        if (*c.box) {
            EXPECT_EQ(w.boxes.boxes().value(0).text, c.box);
            QTest::keyClick(e->txtDate[1], Qt::Key_Escape);
            w.settle();
        }
        EXPECT_EQ(UsersWindow::editor(), nullptr);
    }
    EXPECT_EQ(UsersWindow::row("A000001")("Denumire").Value(), Variant(QString()));
    EXPECT_EQ(UsersWindow::row("A000002")("Denumire").Value(), Variant("carmen"));
}

TEST(UsersRegister, ModifyLoadsTheCurrentRowAndEscChangesNothing)
{
    UsersWindow w;
    frmUtilizatori* f = w.open();
    f->msGrid->SetRow(3); // carmen
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    frmDateUtilizatori* e = UsersWindow::editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), "Modifica o inregistrare");
    EXPECT_EQ(e->txtDate[0]->text(), "A000002");
    EXPECT_EQ(e->txtDate[1]->text(), "carmen");
    EXPECT_EQ(e->txtDate[2]->text(), "c'1");
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(e->chkMenu[i]->isChecked(), i == 0 || i == 2) << i;

    e->txtDate[1]->setText("schimbat");
    QTest::keyClick(e->txtDate[1], Qt::Key_Escape);
    w.settle();
    EXPECT_EQ(UsersWindow::editor(), nullptr);
    EXPECT_EQ(UsersWindow::row("A000002")("Denumire").Value(), Variant("carmen"));
    EXPECT_EQ(UsersWindow::count(), 3);

    // The editor keeps its mode while another register sets the shared one;
    // reloading in modify mode brings the row back.
    f->msGrid->SetRow(2); // Bogdan
    emit f->msGrid->DblClick();
    e = UsersWindow::editor();
    ASSERT_NE(e, nullptr);
    EditMode = 1;
    e->txtDate[1]->setText("Bogdana");
    e->chkMenu[4]->setChecked(true);
    e->ctToolBar1->Click(frmDateUtilizatori::btnReincarc);
    EXPECT_EQ(e->txtDate[1]->text(), "Bogdan");
    EXPECT_FALSE(e->chkMenu[4]->isChecked());
    e->txtDate[1]->setText("Bogdana");
    e->chkMenu[4]->setChecked(true);
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    EXPECT_EQ(UsersWindow::count(), 3);
    db::Recordset r = UsersWindow::row("A000003");
    EXPECT_EQ(r("Denumire").Value(), Variant("Bogdana"));
    EXPECT_EQ(r("M5").Value(), Variant(true));
}

// A right column holding Null shows unchecked and is saved False; the right
// then gates the ribbon at its next update.
TEST(UsersRegister, NullRightsAreSavedFalseAndRightsTakeEffectAtTheNextLookup)
{
    UsersWindow w;
    LocalDb.Execute(
        "UPDATE Utilizatori SET M1 = Null, M3 = Null, M12 = Null WHERE cod = 'A000002'");
    ASSERT_TRUE(Get_User("CARMEN", "C'1"));
    const CommandEntry& users = *FindCommand(80022); // right M12
    const RightsLookup rights = [](int n) { return UserRight(n); };
    EXPECT_EQ(CommandEnabled(users, rights, {true, true}), false);

    frmUtilizatori* f = w.open();
    f->msGrid->SetRow(3);
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    frmDateUtilizatori* e = UsersWindow::editor();
    for (QCheckBox* c : e->chkMenu)
        EXPECT_FALSE(c->isChecked());
    e->chkMenu[11]->setChecked(true);
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    db::Recordset r = UsersWindow::row("A000002");
    EXPECT_EQ(r("M1").Value(), Variant(false));
    EXPECT_EQ(r("M3").Value(), Variant(false));
    EXPECT_EQ(r("M12").Value(), Variant(true));
    EXPECT_EQ(CommandEnabled(users, rights, {true, true}), true);
}

TEST(UsersRegister, APictureIsLoadedKeptThroughASaveAndCleared)
{
    UsersWindow w;
    const QString file = w.file("poza.png");
    const QImage disc = Disc(QColor(200, 40, 40));
    ASSERT_TRUE(disc.save(file));
    w.write("stricata.png", "not a picture");
    QString answer = file;
    ui::FilePicker old = ui::SetFilePicker([&](const ui::FileDialogRequest&) { return answer; });

    frmUtilizatori* f = w.open();
    f->msGrid->SetRow(1); // admin
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    frmDateUtilizatori* e = UsersWindow::editor();
    QTest::mouseClick(e->cmdLoad, Qt::LeftButton);
    EXPECT_FALSE(e->ImageKit1->pixmap().isNull());
    // A file that does not read as a picture is named in a box; the picture stays.
    answer = w.file("stricata.png");
    QTest::mouseClick(e->cmdLoad, Qt::LeftButton);
    ASSERT_EQ(w.boxes.boxes().size(), 1)
        << w.boxes.boxes()[0].title.toStdString() << w.boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(w.boxes.boxes()[0].text.contains(answer));
    EXPECT_EQ(e->picture(), disc.convertToFormat(e->picture().format()));
    // Cancelling the dialog changes nothing.
    answer.clear();
    QTest::mouseClick(e->cmdLoad, Qt::LeftButton);
    EXPECT_FALSE(e->picture().isNull());
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    const QImage stored = Decoded(UsersWindow::row("A000001")("Poza").Value());
    EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32), disc);

    // Saved again without touching it: encoded again, the same picture.
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    e = UsersWindow::editor();
    EXPECT_FALSE(e->picture().isNull());
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    EXPECT_EQ(
        Decoded(UsersWindow::row("A000001")("Poza").Value()).convertToFormat(QImage::Format_ARGB32),
        disc);

    // Cleared: Null, and the editor shows no picture for him.
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    e = UsersWindow::editor();
    QTest::mouseClick(e->cmdDelete, Qt::LeftButton);
    EXPECT_TRUE(e->ImageKit1->pixmap().isNull());
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    EXPECT_TRUE(UsersWindow::row("A000001")("Poza").Value().isNull());
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    EXPECT_TRUE(UsersWindow::editor()->picture().isNull());
    ui::SetFilePicker(old);
}

TEST(UsersRegister, AFailedSaveIsReportedAndTheEditorStaysOpen)
{
    UsersWindow w;
    frmUtilizatori* f = w.open();
    f->ctToolBar1->Click(frmUtilizatori::btnAdauga);
    frmDateUtilizatori* e = UsersWindow::editor();
    // The name box stops at its column's 50; the code, never typed, does not.
    e->txtDate[1]->setText(QString(60, u'n'));
    EXPECT_EQ(e->txtDate[1]->text().size(), 50);
    e->txtDate[0]->setText(QStringLiteral("A0000004")); // the column holds 7
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    ASSERT_EQ(UsersWindow::editor(), e);
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    EXPECT_EQ(w.boxes.boxes()[0].title, ErrorBoxTitle());
    EXPECT_TRUE(w.read("Erori.log").contains("SaveUser"));
    EXPECT_EQ(f->Recordset().EditMode(), db::dbEditNone);
    EXPECT_EQ(UsersWindow::count(), 3);
    // Put right, the same window saves.
    e->txtDate[0]->setText(QStringLiteral("A000004"));
    e->txtDate[1]->setText("nou");
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    EXPECT_EQ(UsersWindow::editor(), nullptr);
    EXPECT_EQ(UsersWindow::row("A000004")("Denumire").Value(), Variant("nou"));
}

// Typed as a user types, 300 characters fill a box only up to its column:
// the save stores what the boxes show, with no error, and the next
// "Modifica" opens the row saved.
TEST(UsersRegister, NameAndPasswordTakeAtMostTheirColumnsAndTheSaveStoresThem)
{
    UsersWindow w;
    frmUtilizatori* f = w.open();
    ASSERT_TRUE(test::ClickToolButton(f->ctToolBar1, frmUtilizatori::btnAdauga));
    frmDateUtilizatori* e = UsersWindow::editor();
    ASSERT_NE(e, nullptr);
    for (int box : {1, 2}) {
        e->txtDate[box]->setFocus();
        QTest::keyClicks(e->txtDate[box], QString(300, box == 1 ? u'N' : u'p'));
        EXPECT_EQ(e->txtDate[box]->text().size(), 50) << box;
    }
    ASSERT_TRUE(test::ClickToolButton(e->ctToolBar1, frmDateUtilizatori::btnSalvare));
    w.settle();
    EXPECT_TRUE(w.boxes.boxes().isEmpty());
    EXPECT_EQ(UsersWindow::editor(), nullptr);
    db::Recordset r = UsersWindow::row("A000004");
    ASSERT_FALSE(r.IsEOF());
    EXPECT_EQ(r("Denumire").Value(), Variant(QString(50, u'N')));
    EXPECT_EQ(r("parola").Value(), Variant(QString(50, u'p')));

    // The second save: the saved user, its password typed over.
    ASSERT_TRUE(test::ClickToolButton(f->ctToolBar1, frmUtilizatori::btnModifica));
    e = UsersWindow::editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtDate[0]->text(), "A000004");
    e->txtDate[2]->setFocus();
    e->txtDate[2]->selectAll();
    QTest::keyClicks(e->txtDate[2], "nou");
    ASSERT_TRUE(test::ClickToolButton(e->ctToolBar1, frmDateUtilizatori::btnSalvare));
    w.settle();
    EXPECT_TRUE(w.boxes.boxes().isEmpty());
    EXPECT_EQ(UsersWindow::editor(), nullptr);
    EXPECT_EQ(UsersWindow::row("A000004")("parola").Value(), Variant("nou"));
    EXPECT_EQ(UsersWindow::count(), 4);
}

// Another workstation deletes users while this one shows them: a save or a
// delete that finds its row gone is a box saying so, and nothing else.
TEST(UsersRegister, AUserDeletedOnAnotherWorkstationIsABoxNotASuccess)
{
    UsersWindow w;
    frmUtilizatori* f = w.open();
    auto deleteElsewhere = [&](const QString& cod) {
        const QString path = w.path() + "\\BazeDate\\DB.mdb";
        test::OtherProcess other([&] {
            db::Database d = db::DBEngine::OpenDatabase(path, false, false, LocalDbConnect());
            d.Execute("DELETE FROM Utilizatori WHERE cod = '" + cod + "'");
            const int n = int(d.RecordsAffected());
            d.Close();
            return n;
        });
        return other.result();
    };
    // The list shows a row deleted elsewhere meanwhile: its delete says so.
    f->msGrid->SetRow(3);
    const QString third = f->msGrid->TextMatrix(3, 2);
    const QString cod = CStr(f->Recordset()("cod").Value());
    ASSERT_EQ(deleteElsewhere(cod), 1);
    w.boxes.clear();
    w.boxes.answer(vbYes);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    ASSERT_EQ(w.boxes.boxes().size(), 2);
    EXPECT_EQ(w.boxes.boxes()[1].title, "Inregistrare stearsa");
    EXPECT_TRUE(w.boxes.boxes()[1].text.startsWith("Utilizatorul " + third + " a fost sters(a) intre timp."));
    EXPECT_EQ(UsersWindow::count(), 2);
    w.boxes.clear();

    // The editor open on a row deleted elsewhere: the save says so and the
    // editor stays with what was typed.
    f->msGrid->SetRow(2);
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    frmDateUtilizatori* e = UsersWindow::editor();
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(deleteElsewhere(e->txtDate[0]->text()), 1);
    e->txtDate[2]->setText("noua");
    e->ctToolBar1->Click(frmDateUtilizatori::btnSalvare);
    w.settle();
    ASSERT_EQ(UsersWindow::editor(), e);
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    EXPECT_EQ(w.boxes.boxes()[0].title, "Inregistrare stearsa");
    EXPECT_TRUE(w.boxes.boxes()[0].text.startsWith("Utilizatorul " + e->txtDate[1]->text() +
                                                   " a fost sters(a) intre timp."));
    EXPECT_EQ(e->txtDate[2]->text(), "noua");
    EXPECT_EQ(UsersWindow::count(), 1);
}

TEST(UsersRegister, DeleteAsksAndRenumbersAndGuardsTheLastAndOwnRows)
{
    UsersWindow w;
    ASSERT_TRUE(Get_User("admin", "kalvor"));
    frmUtilizatori* f = w.open();

    // The logged-in user's own row is refused without a question.
    f->msGrid->SetRow(1);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    EXPECT_EQ(w.boxes.boxes()[0].title, "Stergere");
    EXPECT_TRUE(
        w.boxes.boxes()[0].text.startsWith("Utilizatorul cu care lucrati nu poate fi sters"));
    EXPECT_EQ(UsersWindow::count(), 3);

    // "Nu" (the default) keeps the row; "Da" removes it.
    w.boxes.clear();
    f->msGrid->SetRow(2);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    const MessageBoxRequest& q = w.boxes.boxes()[0];
    EXPECT_EQ(q.title, "Stergere Inregistare");
    EXPECT_EQ(q.text, "Sigur vrei sa stergi acesta inregistrare?");
    EXPECT_EQ(q.buttons(), QList<int>({vbYes, vbNo}));
    EXPECT_EQ(q.caption(vbYes), "Da");
    EXPECT_EQ(q.caption(vbNo), "Nu");
    EXPECT_EQ(q.defaultResult(), vbNo);
    EXPECT_FALSE(q.windowIcon.isNull());
    EXPECT_EQ(UsersWindow::count(), 3);
    w.boxes.answer(vbYes);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    EXPECT_EQ(UsersWindow::count(), 2);
    EXPECT_TRUE(UsersWindow::row("A000003").IsEOF()); // Bogdan
    EXPECT_EQ(UsersWindow::names(f), QStringList({"1:admin", "2:carmen"}));

    // The last row is refused too, whoever is logged in.
    w.boxes.answer(vbYes);
    f->msGrid->SetRow(2);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    EXPECT_EQ(UsersWindow::count(), 1);
    EXPECT_EQ(UsersWindow::names(f), QStringList({"1:admin"}));
    Get_User("altcineva", "");
    w.boxes.clear();
    f->msGrid->SetRow(1);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    EXPECT_TRUE(w.boxes.boxes()[0].text.startsWith("Ultimul utilizator nu poate fi sters"));
    EXPECT_EQ(UsersWindow::count(), 1);
}

// Another workstation holds the database while a row is deleted: the
// failure is reported and the list still shows the table.
TEST(UsersRegister, AFailedDeleteIsReportedAndTheListReadAgain)
{
    UsersWindow w;
    const int wait = db::DBEngine::BusyTimeout();
    db::DBEngine::SetBusyTimeout(50);
    frmUtilizatori* f = w.open();
    f->msGrid->SetRow(3); // carmen
    LocalDb.connection().exec("BEGIN IMMEDIATE");
    w.boxes.answer(vbYes);
    f->ctToolBar1->Click(frmUtilizatori::btnSterge);
    LocalDb.connection().exec("ROLLBACK");
    db::DBEngine::SetBusyTimeout(wait);
    ASSERT_EQ(w.boxes.boxes().size(), 2);
    EXPECT_EQ(w.boxes.boxes()[1].title, ErrorBoxTitle());
    EXPECT_TRUE(w.read("Erori.log").contains("Sterge"));
    EXPECT_EQ(UsersWindow::names(f), QStringList({"1:admin", "2:Bogdan", "3:carmen"}));
    EXPECT_EQ(UsersWindow::count(), 3);
}

// The ribbon opens both windows for a user holding M12 and keeps them
// disabled for one without it.
TEST(UsersRegister, AdministrationCommandsFollowTheRightM12)
{
    UsersWindow w({{"admin", "kalvor", Every()}, {"vizitator", "vizitator", {}}});
    auto* ribbon = new ui::Ribbon("The Ribbon", &w.host);
    ribbon->setUpdateInterval(0);
    w.host.setMenuWidget(ribbon);
    BuildRibbon(ribbon);
    auto* commands = new RibbonDispatcher(&w.host, ribbon);
    commands->setRightsLookup([](int n) { return UserRight(n); });

    const struct {
        const char* user;
        const char* password;
        bool opens;
    } cases[] = {{"vizitator", "vizitator", false}, {"admin", "kalvor", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        ASSERT_TRUE(Get_User(c.user, c.password));
        for (int id : {80021, 80022}) {
            // Running a command asks for its update first.
            ribbon->executeCommand(id);
            w.settle();
            EXPECT_EQ(ribbon->findControl(id)->isEnabled(), c.opens) << id;
        }
        EXPECT_EQ(ui::ExistingForm<frmUtilizatori>() != nullptr, c.opens);
        EXPECT_EQ(ui::ExistingForm<frmOptiuni>() != nullptr, c.opens);
    }
}

TEST(UsersRegister, Gallery)
{
    UsersWindow w;
    StorePicture("A000001", Disc(QColor(40, 110, 200)).scaled(96, 72));

    frmUtilizatori* f = w.open();
    w.snap(f, "users_register");
    f->msGrid->SetRow(1);
    f->ctToolBar1->Click(frmUtilizatori::btnModifica);
    ASSERT_NE(UsersWindow::editor(), nullptr);
    w.snap(UsersWindow::editor(), "users_editor");
}
