#include "platform/sys/vberror.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/mdihost.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::ui;

namespace {
struct Probe : KalvorForm {
    explicit Probe(const QString& name, int w = 6000, int h = 4500) : KalvorForm(w, h)
    {
        setObjectName(name);
    }
    int loads = 0;
    bool fail = false;
    void Form_Load() override
    {
        ++loads;
        if (fail) throw VbError(3021, "No current record.");
    }
};

bool usable(MdiHost& host, QWidget* form)
{
    QMdiSubWindow* s = host.subWindowOf(form);
    return s && s->isEnabled();
}
} // namespace

TEST(Forms, ChildModalWithThreeNestedForms)
{
    MdiHost host;
    host.resize(1200, 800);
    host.show();
    auto* a = new Probe("A");
    auto* b = new Probe("B");
    auto* c = new Probe("C");
    a->Run();
    b->Run();
    EXPECT_FALSE(usable(host, a));
    c->Run();
    EXPECT_FALSE(usable(host, a));
    EXPECT_FALSE(usable(host, b));
    EXPECT_TRUE(usable(host, c));
    c->close();
    QApplication::processEvents();
    // No nesting count: both A and B are usable again, B still open.
    EXPECT_TRUE(usable(host, a));
    EXPECT_TRUE(usable(host, b));
    EXPECT_EQ(host.childForms().size(), 2);
    host.mdiArea()->closeAllSubWindows();
}

TEST(Forms, RunFormOnAnOpenFormOnlyBringsItForward)
{
    MdiHost host;
    host.resize(1200, 800);
    host.show();
    auto* a = new Probe("A");
    auto* b = new Probe("B");
    a->Run();
    b->Run();
    a->Run(); // already loaded: no second load, still disabled by B
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(host.mdiArea()->subWindowList(QMdiArea::StackingOrder).last(), host.subWindowOf(a));
    EXPECT_FALSE(usable(host, a));
    QTest::keyClick(b, Qt::Key_Escape); // Esc closes
    QApplication::processEvents();
    EXPECT_TRUE(usable(host, a));
    host.mdiArea()->closeAllSubWindows();
}

TEST(Forms, LoadErrorsGoToTheReportAndTheFormStays)
{
    MdiHost host;
    host.show();
    QStringList reports;
    SetErrorReporter([&](const QString& m, const QString& p, int n, const QString& d) {
        reports << QStringLiteral("%1|%2|%3|%4").arg(m, p).arg(n).arg(d);
    });
    auto* f = new Probe("frmProba");
    f->fail = true;
    f->Run();
    EXPECT_EQ(reports, QStringList{"frmProba|Form_Load()|3021|No current record."});
    EXPECT_TRUE(f->isVisible());
    SetErrorReporter({});
    host.mdiArea()->closeAllSubWindows();
}

TEST(Forms, SizeAndCenterInTwips)
{
    MdiHost host;
    host.resize(1000, 700);
    host.show();
    auto* f = new Probe("A", 13005, 7605);
    f->Run();
    QMdiSubWindow* s = host.subWindowOf(f);
    EXPECT_EQ(s->size(), QSize(867, 507));
    const QSize client = host.mdiArea()->viewport()->size();
    EXPECT_EQ(s->pos().x(), int(client.width() / 2.0f - 867 / 2.0f));
    host.mdiArea()->closeAllSubWindows();
}

// A form shows first where it stays: a click made while it opens is not
// aimed at a frame standing for a moment at the work area's default place.
TEST(Forms, AFormShowsFirstWhereItStays)
{
    MdiHost host;
    host.resize(1000, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    struct FirstShown : QObject {
        QRect at;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && at.isNull() && qobject_cast<QMdiSubWindow*>(o))
                at = static_cast<QWidget*>(o)->geometry();
            return false;
        }
    } first;
    QApplication::instance()->installEventFilter(&first);
    auto* f = new Probe("A", 6000, 4500);
    f->Run();
    QApplication::instance()->removeEventFilter(&first);
    QMdiSubWindow* s = host.subWindowOf(f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(first.at, s->geometry());
    EXPECT_NE(s->pos(), QPoint(0, 0));
    host.mdiArea()->closeAllSubWindows();
}

// A form larger than the work area opens at its top left, the area not
// scrolled, and its frame keeps its size: maximised in the smaller area it
// overflows it, and the area's scroll bar reaches its bottom.
TEST(Forms, LargerThanTheWorkAreaOpensAtItsTopLeftAndScrolls)
{
    MdiHost host;
    host.resize(700, 500);
    host.show();
    QApplication::processEvents();
    QMdiArea* area = host.mdiArea();
    const QSize client = area->viewport()->size();
    const struct {
        const char* name;
        QSize twips;
        QPoint at;
    } cases[] = {
        {"tall", QSize(3000, 15 * (client.height() + 200)), QPoint(int(client.width() / 2.0f - 100), 0)},
        {"wide", QSize(15 * (client.width() + 200), 3000), QPoint(0, int(client.height() / 2.0f - 100))},
        {"both", QSize(15 * (client.width() + 200), 15 * (client.height() + 200)), QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* f = new Probe(QString::fromLatin1(c.name), c.twips.width(), c.twips.height());
        auto* edge = new QLineEdit(f); // the design's last control, at its bottom right
        edge->setGeometry(c.twips.width() / 15 - 70, c.twips.height() / 15 - 60, 50, 20);
        f->Run();
        QApplication::processEvents();
        QMdiSubWindow* s = host.subWindowOf(f);
        EXPECT_EQ(s->pos(), c.at);
        EXPECT_EQ(area->horizontalScrollBar()->value(), area->horizontalScrollBar()->minimum());
        EXPECT_EQ(area->verticalScrollBar()->value(), area->verticalScrollBar()->minimum());

        s->showMaximized();
        QApplication::processEvents();
        EXPECT_GE(s->width(), c.twips.width() / 15);
        EXPECT_GE(s->height(), c.twips.height() / 15);
        QScrollBar* v = area->verticalScrollBar();
        QScrollBar* h = area->horizontalScrollBar();
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        h->triggerAction(QAbstractSlider::SliderToMaximum);
        QApplication::processEvents();
        const QRect seen(edge->mapTo(area->viewport(), QPoint(0, 0)), edge->size());
        EXPECT_TRUE(area->viewport()->rect().contains(seen))
            << seen.x() << ',' << seen.y() << " in " << client.width() << 'x' << client.height();
        area->closeAllSubWindows();
        QApplication::processEvents();
    }
}

TEST(Forms, SharedFormIsMadeOnceAndGoneAfterClose)
{
    MdiHost host;
    host.show();
    struct One : Probe {
        One() : Probe("frmUnu") {}
    };
    One* first = SharedForm<One>();
    EXPECT_EQ(SharedForm<One>(), first);
    first->Run();
    first->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ExistingForm<One>(), nullptr);
}

// The program's font is the metric twin of the designs' 8-point sans: an
// 11-pixel em at 96 dpi, and the original's face names measure as it does.
TEST(Forms, ProgramFontHasTheDesignsMetrics)
{
    EXPECT_EQ(QApplication::font(), ui::ProgramFont()); // the test main chose it
    const QFontInfo info(ui::ProgramFont());
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(info.pixelSize(), 11);
    // The designs' dialog unit: the mean of the 52 letters rounds to 6 pixels.
    const QFontMetrics fm(ui::ProgramFont());
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ((letters / 26 + 1) / 2, 6);
    for (const char* face : {"MS Sans Serif", "Arial"}) {
        QFont f(QString::fromLatin1(face));
        f.setPixelSize(11);
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans")) << face;
        EXPECT_EQ(QFontMetrics(f).horizontalAdvance(QStringLiteral("8002999")),
                  fm.horizontalAdvance(QStringLiteral("8002999")))
            << face;
    }
}

// Enter in a box of a form that takes it as Tab moves on from the main
// keyboard and from the keypad alike, Shift held too; with Ctrl, Alt or Meta
// it is another key and the focus stays.
TEST(Forms, EnterFromEitherKeyboardMovesToTheNextBox)
{
    struct EnterForm : KalvorForm {
        EnterForm() : KalvorForm(4000, 2000)
        {
            setEnterAsTab(true);
            auto* layout = new QVBoxLayout(this);
            for (auto*& b : boxes) layout->addWidget(b = new QLineEdit(this));
        }
        QLineEdit* boxes[2] = {};
    } form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool moves;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Return, Qt::ShiftModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, true},
        {Qt::Key_Return, Qt::ControlModifier, false},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        form.boxes[0]->setFocus();
        QTest::keyClick(form.boxes[0], c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.moves ? form.boxes[1] : form.boxes[0]);
    }
}
