#include "app/frmLoad.h"
#include "app/modErrors.h"
#include "platform/sys/codepage.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/mdihost.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace kalvor;

TEST(ErrorReport, BoxAndLogEntry)
{
    test::ProgramFolderFixture pf;
    MessageRecorder rec;
    ReportError("frmIncasari", "Form_Load()", 3021, "No current record.");
    ReportError("frmX", "cmd_Click()", 0, "");
    ASSERT_EQ(rec.boxes().size(), 2);
    const MessageBoxRequest& box = rec.boxes()[0];
    EXPECT_EQ(box.title, "Eroare! Versiune program:  16. 4.0001");
    EXPECT_EQ(box.icon(), vbCritical);
    EXPECT_EQ(box.buttons(), QList<int>{vbOK});
    EXPECT_EQ(box.text, "Eroare: No current record.\r\nProcedura: Form_Load()\r\nModulul: frmIncasari\r\n\r\n"
                        "Anuntati va rog administratorul \r\ndespre aceasta eroare aparuta. \r\n"
                        "Va rog notati informatiile afisate \r\nmai sus in aceasta fereastra \r\n"
                        "si furnizati-le atunci cand anuntati eroarea.");
    EXPECT_TRUE(rec.boxes()[1].text.startsWith("Eroare: \r\n"));

    const QString log = sys::Decode(pf.read("Erori.log"));
    const QStringList lines = log.split("\r\n");
    ASSERT_EQ(lines.size(), 13); // two entries of six lines, then the end
    EXPECT_TRUE(QRegularExpression(R"(^\*\*\* Eroare \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d \*\*\*$)")
                    .match(lines[0])
                    .hasMatch());
    EXPECT_EQ(lines.mid(1, 5),
              (QStringList{"Eroare   : 3021", "Modulul  : frmIncasari", "Descriere: No current record.",
                           "Procedura: Form_Load()", ""}));
    EXPECT_EQ(lines[7], "Eroare   : 0");
    EXPECT_EQ(lines[9], "Descriere: ");
}

TEST(ErrorReport, AnUnusableLogStillShowsTheBox)
{
    test::ProgramFolderFixture pf;
    QDir().mkpath(pf.file("Erori.log")); // a folder where the file should be
    MessageRecorder rec;
    ReportError("m", "p", 5, "d");
    ASSERT_EQ(rec.boxes().size(), 1);
    EXPECT_EQ(rec.boxes()[0].title, ErrorBoxTitle());
}

// A window that reports an error itself reaches the same reporter as a trapped
// one, so that whoever watches the program's errors sees every box; a
// reporter that calls back into the report ends in one box, not in a loop.
TEST(ErrorReport, ADirectReportGoesThroughTheInstalledReporter)
{
    test::ProgramFolderFixture pf;
    MessageRecorder rec;
    QStringList seen;
    ui::SetErrorReporter([&](const QString& module, const QString& procedure, int number, const QString&) {
        seen << module + u'.' + procedure + u' ' + QString::number(number);
    });
    ReportError("frmFacturi", "cmdCauta_Click", 3075, "Syntax error");
    EXPECT_EQ(seen, QStringList{"frmFacturi.cmdCauta_Click 3075"});
    EXPECT_TRUE(rec.boxes().isEmpty());

    ui::SetErrorReporter([&](const QString& module, const QString& procedure, int number, const QString& d) {
        seen << module;
        ReportError(module, procedure, number, d);
    });
    ReportError("frmNomenclator", "Form_Load", 5, "d");
    EXPECT_EQ(seen.size(), 2);
    ASSERT_EQ(rec.boxes().size(), 1);
    EXPECT_EQ(rec.boxes()[0].title, ErrorBoxTitle());

    ui::SetErrorReporter({});
    ReportError("frmX", "p", 1, "d"); // none installed: the box itself
    EXPECT_EQ(rec.boxes().size(), 2);
    EXPECT_EQ(seen.size(), 2);
}

// An error no handler traps reaches the error report from the event loop;
// the window and the program go on working.
TEST(ErrorReport, AnErrorEscapingAClickAKeyOrATimerIsABox)
{
#if defined(__SANITIZE_ADDRESS__)
    // An error unwinding through Qt's own delivery of an event drops a few
    // bytes of that event (Qt was not written for it); not ours to free.
    __lsan_disable();
    struct Enable { ~Enable() { __lsan_enable(); } } enable;
#endif
    test::ProgramFolderFixture pf;
    MessageRecorder rec;
    ui::SetErrorReporter(&ShowErrorReport);
    struct Edit : QLineEdit {
        void keyPressEvent(QKeyEvent* e) override
        {
            if (e->key() == Qt::Key_F5) throw std::runtime_error("Cheie refuzata");
            QLineEdit::keyPressEvent(e);
        }
    };
    QWidget window;
    window.setObjectName("frmProba");
    auto* layout = new QVBoxLayout(&window);
    auto* button = new QPushButton("Reincarc", &window);
    button->setObjectName("cmdReincarc");
    auto* edit = new Edit;
    edit->setObjectName("txtCod");
    layout->addWidget(button);
    layout->addWidget(edit);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        if (++clicks == 1) throw VbError(3021, "No current record.");
    });
    QTimer timer;
    timer.setObjectName("tmrCeas");
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { throw VbError(5, "Invalid procedure call or argument"); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(rec.boxes().size(), 1);
    EXPECT_TRUE(rec.boxes()[0].text.startsWith("Eroare: No current record.\r\nProcedura: cmdReincarc_"));
    EXPECT_TRUE(rec.boxes()[0].text.contains("Modulul: frmProba"));
    QTest::mouseClick(button, Qt::LeftButton); // the button still answers
    EXPECT_EQ(clicks, 2);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F5);
    QTest::keyClicks(edit, "12");
    ASSERT_EQ(rec.boxes().size(), 2);
    EXPECT_TRUE(rec.boxes()[1].text.startsWith("Eroare: Cheie refuzata\r\nProcedura: txtCod_KeyPress"));
    EXPECT_EQ(edit->text(), "12");

    timer.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rec.boxes().size() == 3; }, 30000)) << rec.boxes().size();
    EXPECT_TRUE(rec.boxes()[2].text.contains("Procedura: tmrCeas_Timer"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QFileInfo::exists(pf.file("Erori.log")));
    ui::SetErrorReporter({});
}

TEST(WaitWindow, DesignTextsAndTheOtherChildrenDisabled)
{
    ui::MdiHost host;
    host.resize(1000, 700);
    host.show();
    QWidget* caller = new QWidget;
    host.RunForm(caller);
    AfiseazaMesaj("Incasari ");
    frmLoad* w = ui::ExistingForm<frmLoad>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblAntet->text(), "Incasari ");
    EXPECT_EQ(w->lblTitlu->text(), "ASTEPTATI !");
    EXPECT_EQ(w->lblMesaj->text(), "Se prelucreaza datele .........");
    EXPECT_FALSE(host.subWindowOf(caller)->isEnabled());
    EXPECT_EQ(host.subWindowOf(w)->size(), QSize(840, 559));
    UnloadWaitWindow();
    QApplication::processEvents();
    EXPECT_TRUE(host.subWindowOf(caller)->isEnabled());
    // The next use starts from the design texts again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AfiseazaMesaj("", "", "Alt mesaj");
    w = ui::ExistingForm<frmLoad>();
    EXPECT_EQ(w->lblAntet->text(), "Informatii ");
    EXPECT_EQ(w->lblMesaj->text(), "Alt mesaj");
    UnloadWaitWindow();

    // Two works one after the other, the first window not yet deleted: the
    // second work's window stays while it runs.
    AfiseazaMesaj("Chitante ");
    UnloadWaitWindow();
    AfiseazaMesaj("Majorari ");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = ui::ExistingForm<frmLoad>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblAntet->text(), "Majorari ");
    EXPECT_FALSE(host.subWindowOf(caller)->isEnabled());
    UnloadWaitWindow();
    host.mdiArea()->closeAllSubWindows();
}
