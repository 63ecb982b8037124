// The program's icon in every title bar, as the main window shows it, from the
// start on: the splash, the login over the main window, the ribbon's windows,
// the boxes (one of a window and one of none) and the help viewer, which
// belongs to no window. A form with a picture of its own shows that one.
#include "platform/ui/helpviewer.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/messagebox.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

// What a title bar shows of an icon, whatever object holds it.
QImage Picture(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Every window with a title bar as it shows (the frames in the main window
// among them): its name, the icon it shows then and the one it should, its
// form's own picture or else the program's (null until the main window gives
// it).
class ShownWindows : public QObject
{
public:
    struct Shown {
        QString name;
        QImage icon;
        QImage own; // null: the program's
    };
    QList<Shown> windows;

    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        auto* frame = qobject_cast<QMdiSubWindow*>(w);
        const Qt::WindowType type = w->windowType();
        if (!frame && (!w->isWindow() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop))
            return false;
        QWidget* form = frame && frame->widget() ? frame->widget() : w;
        const QString name = form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className())
                                                          : form->objectName();
        const bool own = form != MainWindow() && form->testAttribute(Qt::WA_SetWindowIcon);
        windows.append({name, Picture(w->windowIcon()), own ? Picture(form->windowIcon()) : QImage()});
        return false;
    }
};

// Answers each box as a user does, with Esc on the box shown.
class RealBoxes
{
public:
    RealBoxes()
    {
        m_previous = SetMessageHandler([this](const MessageBoxRequest& r) {
            shown << r.title;
            QTimer::singleShot(0, [] {
                if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
            });
            return ui::ExecMessageBox(r, nullptr);
        });
    }
    ~RealBoxes() { SetMessageHandler(m_previous); }
    QStringList shown;

private:
    MessageHandler m_previous;
};

class ProgramIcon : public DemoEnvironment
{
};

TEST_F(ProgramIcon, EveryWindowShowsTheProgramsFromTheLoginOn)
{
    ShownWindows windows;
    RealBoxes boxes;
    frmMDI* main = StartToTheLogin();
    ASSERT_NE(main, nullptr);
    frmLogin* login = ui::ExistingForm<frmLogin>();
    const QImage program = Picture(main->windowIcon());
    ASSERT_FALSE(program.isNull());
    QMdiSubWindow* loginFrame = main->subWindowOf(login);
    ASSERT_NE(loginFrame, nullptr);
    EXPECT_TRUE(Picture(loginFrame->windowIcon()) == program) << "the login shows another icon";

    LogInByTyping(main, login, QStringLiteral("admin"), QStringLiteral("kalvor"));
    ASSERT_EQ(CurrentUserName, QStringLiteral("admin"));

    // A ribbon window and its box, and a window with its own picture.
    ClickRibbonButton(main, 40013);
    QWidget* archive = nullptr;
    for (QWidget* f : main->childForms())
        if (f->objectName() == QStringLiteral("frmArhivaFacturi")) archive = f;
    ASSERT_NE(archive, nullptr);
    auto* code = archive->findChild<QLineEdit*>(QStringLiteral("txtCod"));
    auto* run = archive->findChild<QToolButton*>(QStringLiteral("cmdCod"));
    ASSERT_TRUE(code && run);
    code->setFocus();
    code->clear();
    QTest::mouseClick(run, Qt::LeftButton);
    Flush();
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("Eroare"))) << boxes.shown.join(u',').toStdString();
    main->mdiArea()->closeAllSubWindows();
    Flush();
    ClickRibbonButton(main, 80021);
    main->mdiArea()->closeAllSubWindows();
    Flush();

    // The help, a window of none; without its file, a box of none.
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_F1);
    Flush();
    ASSERT_EQ(ui::HelpViewer::OpenViewers().size(), 1);
    ui::HelpViewer::CloseAll();
    Flush();
    const QString help = folder().file(QStringLiteral("Ajutor.chm"));
    ASSERT_TRUE(QFile::rename(help, help + QStringLiteral(".away")));
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_F1);
    Flush();
    ASSERT_TRUE(QFile::rename(help + QStringLiteral(".away"), help));
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("HTML Help Class"))) << boxes.shown.join(u',').toStdString();

    QStringList names, without;
    for (const ShownWindows::Shown& w : windows.windows) {
        names << w.name;
        if (w.icon != (w.own.isNull() ? program : w.own)) without << w.name;
    }
    for (const char* name : {"frmSPlash", "frmMDI", "frmLogin", "frmArhivaFacturi", "QMessageBox", "frmOptiuni",
                             "HelpViewer"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name << " not seen among "
                                                               << names.join(u',').toStdString();
    EXPECT_EQ(without, QStringList()) << "seen: " << names.join(u',').toStdString();
    LeaveByIesire(main);
}

} // namespace
} // namespace kalvor::test
