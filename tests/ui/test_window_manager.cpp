// The main window's child windows and the report preview under a real
// window manager, driven by the mouse and the keyboard through the X server.
#include "platform/report/reportpreview.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/mdihost.h"
#include "tests/common/runtests.h"
#include "tests/common/scratchdir.h"
#include "tests/common/xsession.h"
#include "tests/report/samplereport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::ui;
using test::XSession;

namespace {

struct Entry : KalvorForm {
    explicit Entry(const QString& name, int w = 6000, int h = 4500) : KalvorForm(w, h)
    {
        setObjectName(name);
        setWindowTitle(name);
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        l->addWidget(edit);
        l->addStretch();
    }
    QLineEdit* edit;
};

// A box as the look-up dialogs are: a close button only.
struct Box : Entry {
    Box() : Entry(QStringLiteral("Box"), 4000, 2000)
    {
        setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    }
};

// A button of a child window's title bar, where the style draws it.
QPoint titleButton(QMdiSubWindow* sub, QStyle::SubControl which)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, which, sub).center();
}

class WindowManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        KALVOR_NEED_X_SESSION();
        host = std::make_unique<MdiHost>();
        host->resize(1200, 720);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        XSession::settle();
    }
    void TearDown() override
    {
        if (host) host->mdiArea()->closeAllSubWindows();
        host.reset();
        XSession::settle(50);
    }
    QMdiSubWindow* frameOf(QWidget* form) const { return host->subWindowOf(form); }
    QMdiSubWindow* topmost() const
    {
        const auto order = host->mdiArea()->subWindowList(QMdiArea::StackingOrder);
        return order.isEmpty() ? nullptr : order.last();
    }
    void clickTitle(QWidget* form, QStyle::SubControl which)
    {
        XSession::click(frameOf(form), titleButton(frameOf(form), which));
    }
    void shot(const QString& name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        host->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/") + name + QStringLiteral(".png"));
    }
    std::unique_ptr<MdiHost> host;
};

TEST_F(WindowManager, ABoxClosingLeavesTheWindowThatOpenedItInFront)
{
    auto* older = new Entry(QStringLiteral("Older"), 9000, 6000);
    auto* newer = new Entry(QStringLiteral("Newer"));
    older->Run();
    newer->Run();
    XSession::click(newer->edit);
    XSession::type(QStringLiteral("12"));
    EXPECT_EQ(topmost(), frameOf(newer));

    // Esc in a box opened over it, then the Enter-less look-up's close button.
    for (bool byKey : {true, false}) {
        auto* box = new Box;
        box->Run();
        XSession::click(box->edit);
        XSession::type(QStringLiteral("x"));
        if (byKey)
            XSession::key(QStringLiteral("Escape"));
        else
            clickTitle(box, QStyle::SC_TitleBarCloseButton);
        ASSERT_EQ(host->childForms().size(), 2) << byKey;
        EXPECT_EQ(topmost(), frameOf(newer)) << byKey;
        EXPECT_EQ(host->mdiArea()->activeSubWindow(), frameOf(newer)) << byKey;
    }
    XSession::click(newer->edit);
    XSession::type(QStringLiteral("3"));
    shot(QStringLiteral("wm_newer_in_front"));
    EXPECT_EQ(newer->edit->text(), "123");
    EXPECT_EQ(older->edit->text(), "");
    EXPECT_EQ(topmost(), frameOf(newer));
}

TEST_F(WindowManager, CloseButtonAnswersTheFirstClickUnderAStillPointer)
{
    // Two windows of one size: closing the upper one leaves the pointer on
    // the close button of the lower one, which the user clicks next.
    auto* lower = new Entry(QStringLiteral("Lower"));
    auto* upper = new Entry(QStringLiteral("Upper"));
    lower->Run();
    upper->Run();
    ASSERT_EQ(frameOf(lower)->geometry(), frameOf(upper)->geometry());
    QPointer<Entry> first = upper, second = lower;
    clickTitle(upper, QStyle::SC_TitleBarCloseButton);
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The user's next click, not the second of a double click: that one acts
    // only where the first went.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    XSession::xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(host->childForms().isEmpty());
}

TEST_F(WindowManager, MaximisedWindowStaysMaximisedAroundABox)
{
    auto* form = new Entry(QStringLiteral("Form"), 9000, 6000);
    form->Run();
    clickTitle(form, QStyle::SC_TitleBarMaxButton);
    ASSERT_TRUE(frameOf(form)->isMaximized());
    auto* box = new Box;
    box->Run();
    XSession::settle();
    shot(QStringLiteral("wm_box_over_maximised"));
    EXPECT_TRUE(frameOf(form)->isMaximized());
    EXPECT_FALSE(frameOf(box)->isMaximized());
    EXPECT_EQ(frameOf(box)->size(), QSize(4000 / TwipsPerPixel, 2000 / TwipsPerPixel));
    EXPECT_EQ(topmost(), frameOf(box));
    XSession::click(box->edit);
    XSession::key(QStringLiteral("Escape"));
    EXPECT_TRUE(frameOf(form)->isMaximized());
    EXPECT_EQ(host->mdiArea()->activeSubWindow(), frameOf(form));
}

// The preview as the program shows it, of a report owned by a form.
struct PreviewFixture {
    explicit PreviewFixture(QObject* owner, int zoom = 100)
    {
        report = new test::SampleReport(QString());
        report->setParent(owner);
        report->setZoom(zoom);
        report->setRowSource(test::SampleSource(test::SampleRows(4, 3)));
        const report::PreviewHost old = report::SetPreviewHost(&report::ShowInMainWindow);
        preview = report::ShowReport(*report);
        report::SetPreviewHost(old);
        XSession::settle(300);
    }
    QPointer<test::SampleReport> report;
    QPointer<report::ReportPreview> preview;
};

// The whole page stands in the room the pages have, filling its height.
void ExpectWholePage(report::ReportPreview* preview, const char* when)
{
    auto* scroll = preview->findChild<QScrollArea*>();
    const QSize room = scroll->viewport()->size();
    const QSize page = scroll->widget()->size();
    EXPECT_LE(page.width(), room.width()) << when;
    EXPECT_LE(page.height(), room.height()) << when;
    EXPECT_GE(page.height(), room.height() - 2) << when;
}

TEST_F(WindowManager, PreviewOpensOnTheWorkAreaAndKeepsTheWholePageFitted)
{
    auto* owner = new Entry(QStringLiteral("Owner"));
    owner->Run();
    PreviewFixture f(owner, report::ZoomWholePage);
    QMdiSubWindow* sub = frameOf(f.preview);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->geometry(), host->mdiArea()->viewport()->rect());
    EXPECT_EQ(topmost(), sub);
    ExpectWholePage(f.preview, "opened");

    // Made a strip, then maximised with its title-bar button.
    sub->resize(630, 125);
    XSession::settle();
    clickTitle(f.preview, QStyle::SC_TitleBarMaxButton);
    XSession::settle(300);
    ASSERT_TRUE(sub->isMaximized());
    shot(QStringLiteral("wm_preview_whole_page"));
    ExpectWholePage(f.preview, "maximised");

    // "Pagina intreaga" chosen again from the zoom box after another zoom.
    auto* zoom = f.preview->findChild<QComboBox*>(QStringLiteral("zoomBox"));
    ASSERT_NE(zoom, nullptr);
    f.preview->setZoom(100);
    XSession::click(zoom, QPoint(zoom->width() - 6, zoom->height() / 2));
    XSession::key(QStringLiteral("End"));
    XSession::key(QStringLiteral("Return"));
    ASSERT_EQ(f.preview->zoom(), report::ZoomWholePage);
    ExpectWholePage(f.preview, "chosen");
}

TEST_F(WindowManager, ClosingTheFormClosesItsPreviewFrame)
{
    auto* owner = new Entry(QStringLiteral("Owner"));
    owner->Run();
    PreviewFixture f(owner);
    ASSERT_EQ(host->mdiArea()->subWindowList().size(), 2);
    // The form brought forward as its ribbon command does, then closed with
    // Esc typed in it.
    host->RunForm(owner);
    XSession::click(owner->edit);
    XSession::key(QStringLiteral("Escape"));
    XSession::settle(200);
    EXPECT_TRUE(f.report.isNull());
    EXPECT_TRUE(f.preview.isNull());
    EXPECT_TRUE(host->mdiArea()->subWindowList().isEmpty());
    shot(QStringLiteral("wm_form_and_preview_closed"));
}

// The test program's own start, run again with a PATH of the test's: without
// Xvfb installed the tests that need the session skip, naming it; an Xvfb
// that is there and fails to start fails the run with what it said.
TEST(XSessionStart, AMissingXvfbSkipsAndOneThatFailsFailsTheRun)
{
    test::ScratchDir bin;
    for (const char* tool : {"openbox", "xdotool"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        ASSERT_FALSE(found.isEmpty()) << tool;
        ASSERT_TRUE(QFile::link(found, bin.filePath(QString::fromLatin1(tool))));
    }
    const auto run = [&](int* exitCode) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WindowManager.*")});
        EXPECT_TRUE(child.waitForFinished(120000));
        *exitCode = child.exitCode();
        return QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    };
    int code = -1;
    QString said = run(&code);
    EXPECT_EQ(code, test::kSkippedExitCode) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Xvfb is not installed"))) << said.toStdString();

    QFile xvfb(bin.filePath(QStringLiteral("Xvfb")));
    ASSERT_TRUE(xvfb.open(QIODevice::WriteOnly));
    xvfb.write("#!/bin/sh\necho 'Fatal server error: no screens found' >&2\nexit 1\n");
    xvfb.close();
    ASSERT_TRUE(xvfb.setPermissions(xvfb.permissions() | QFileDevice::ExeOwner));
    said = run(&code);
    EXPECT_EQ(code, 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("No X session: Xvfb did not start:\nFatal server error: no screens found")))
        << said.toStdString();
}

} // namespace
