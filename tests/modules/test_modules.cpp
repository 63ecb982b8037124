// The module pattern: a module library registers its form, the ribbon opens it
// for a user with the command's right and keeps it disabled for one without,
// the pane's button opens it; the form's default month follows the clock.
#include "app/modules.h"
#include "platform/sys/clock.h"
#include "tests/app/ribbonfixture.h"
#include "tests/modules/sample/frmSample.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QDirIterator>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kalvor;

namespace
{

struct Registered {
    Registered() { RegisterModules(); }
    ~Registered()
    {
        SetCommandForm(10011, nullptr);
        SetPaneForm(PaneButton::Nomenclatoare, nullptr);
    }
};

sample::frmSample* OpenSample(ui::MdiHost& host)
{
    for (QWidget* f : host.childForms())
        if (auto* s = dynamic_cast<sample::frmSample*>(f)) return s;
    return nullptr;
}

} // namespace

TEST(Modules, RegistrationWiresTheRibbonAndThePane)
{
    Registered modules;
    ASSERT_NE(FindCommand(10011)->form, nullptr);
    const FixedClock clock(QDate(2024, 2, 29));
    test::RibbonWindow w;
    w.host.show();
    ui::RibbonControl* command = w.control(10011);
    EXPECT_EQ(w.pane->ctDate1->selectedDate(), QDate(2024, 2, 29)); // the shell's windows too
    EXPECT_EQ(w.pane->ctDate1->monthShown(), 2);

    // A user without the command's right: disabled, and a click opens nothing.
    w.rights.values = {{1, Variant(false)}};
    w.ribbon->refresh();
    EXPECT_FALSE(command->isEnabled());
    w.commands->ExecuteRibbonCommand(command);
    EXPECT_EQ(OpenSample(w.host), nullptr);

    // With the right: the module's form, on today's month.
    w.rights.values = {{1, Variant(true)}};
    w.ribbon->refresh();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    sample::frmSample* form = OpenSample(w.host);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cmbLuna->currentData().toInt(), 2);
    EXPECT_EQ(form->cmbAnul->currentData().toInt(), 2024);
    EXPECT_EQ(SelectedMonth, 2);
    EXPECT_EQ(SelectedYear, 2024);
    form->close();
    QApplication::processEvents();

    // The pane's "Nomenclatoare" is the module's too.
    ASSERT_TRUE(w.pane->btnUtil[0]->isEnabled());
    w.pane->btnUtil[0]->click();
    EXPECT_NE(OpenSample(w.host), nullptr);
}

// Every include points down: the platform reaches nothing above it, and the
// shell neither the export service nor a module (only the program does).
TEST(Modules, TheShellNamesNoModule)
{
    const QStringList modules = {"masterdata", "metering",     "invoicing",      "collections",
                                 "production", "meterdevices", "disconnections", "technical",
                                 "documents",  "personnel",    "statistics"};
    const QRegularExpression aboveApp(
        QStringLiteral("#include\\s+\"(%1)/").arg((modules + QStringList{"export"}).join(u'|')));
    const QRegularExpression outsidePlatform(QStringLiteral("#include\\s+\"(?!platform/)[^\"]*/"));
    int files = 0;
    for (const char* folder : {"app", "platform"}) {
        const QRegularExpression& forbidden = qstrcmp(folder, "app") == 0 ? aboveApp : outsidePlatform;
        QDirIterator it(QStringLiteral(KALVOR_SOURCE_DIR "/") + folder, {"*.h", "*.cpp"},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ++files;
            const QRegularExpressionMatch m = forbidden.match(QString::fromUtf8(f.readAll()));
            EXPECT_FALSE(m.hasMatch()) << it.filePath().toStdString() << ": "
                                       << m.captured().toStdString();
        }
    }
    EXPECT_GT(files, 50);
}

// The program runs on any site's data: nothing it is built from reaches
// into the demo generator (its town, its firm).
TEST(Modules, TheProgramNamesNoDemoGenerator)
{
    const QRegularExpression demo(QStringLiteral("#include\\s+\"demo/"));
    int files = 0;
    for (const char* folder : {"app", "platform", "export", "program", "masterdata", "metering", "invoicing",
                               "collections", "production", "meterdevices", "disconnections", "technical",
                               "documents", "personnel", "statistics"}) {
        QDirIterator it(QStringLiteral(KALVOR_SOURCE_DIR "/") + folder, {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ++files;
            EXPECT_FALSE(demo.match(QString::fromUtf8(f.readAll())).hasMatch()) << it.filePath().toStdString();
        }
    }
    EXPECT_GT(files, 300);
}
