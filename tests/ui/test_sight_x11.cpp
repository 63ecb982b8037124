// What the program changes under the user's hand, through a real X server:
// a click made shortly after the change reached the screen goes, one made
// once it could be read acts. The hand beside the program times each click
// from the pixels it sees change.
#include "platform/ui/eventpump.h"
#include "tests/common/hand.h"
#include "tests/common/xsession.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace kalvor;
using test::Hand;

namespace
{

// A window whose program changes something at once with a signal frame
// beside it, painted in the same paint: the frame tells the hand when the
// change reached the screen. Every click that acts is logged.
struct Changing {
    Changing()
    {
        ui::WatchInput();
        auto* l = new QVBoxLayout(&window);
        l->addWidget(signal);
        l->addWidget(button);
        l->addWidget(table);
        l->addWidget(tree);
        signal->setFixedHeight(24);
        signal->setAutoFillBackground(true);
        paint(Qt::red);
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c)
                table->setItem(r, c, new QTableWidgetItem(QString::number(r) + u':' + QString::number(c)));
        tree->setHeaderHidden(true);
        for (int i = 0; i < 6; ++i) {
            auto* top = new QTreeWidgetItem(tree, QStringList{QStringLiteral("t") + QString::number(i)});
            if (i == 0)
                for (int c = 0; c < 3; ++c) new QTreeWidgetItem(top, QStringList{QStringLiteral("c") + QString::number(c)});
        }
        QObject::connect(button, &QPushButton::clicked, &window, [this] { log << button->text(); });
        QObject::connect(table, &QTableWidget::cellClicked, &window,
                         [this](int r, int c) { log << table->item(r, c)->text(); });
        QObject::connect(tree, &QTreeWidget::itemClicked, &window, [this](QTreeWidgetItem* i) { log << i->text(0); });
        window.resize(320, 520);
        window.show();
    }
    void paint(QColor c)
    {
        QPalette p = signal->palette();
        p.setColor(QPalette::Window, c);
        signal->setPalette(p);
    }
    QPoint global(QWidget* w, QPoint local) const { return w->mapToGlobal(local); }

    QWidget window;
    QFrame* signal = new QFrame(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Adauga"), &window);
    QTableWidget* table = new QTableWidget(6, 3, &window);
    QTreeWidget* tree = new QTreeWidget(&window);
    QStringList log;
};

// Lets the input the hand sent be read and judged.
void ReadAll()
{
    for (const QDeadlineTimer deadline(600); !deadline.hasExpired();) QTest::qWait(10);
}

} // namespace

// A caption changed under the pointer, a column widened before the cell, a
// branch opened above the row: a click 80 ms after it reached the screen is
// dropped and told; the next, made once it could be read, acts on what
// stands there now.
TEST(SightX11, AClickShortlyAfterTheProgramChangedWhatItFindsIsDropped)
{
    KALVOR_NEED_X_SESSION();
    const struct {
        const char* name;
        std::function<void(Changing&)> change;
        std::function<QPoint(Changing&)> at; // where the user clicks, in global coordinates
        QString then;                        // what the click made after reading finds
    } cases[] = {
        {"a caption", [](Changing& w) { w.button->setText(QStringLiteral("Sterge")); },
         [](Changing& w) { return w.global(w.button, w.button->rect().center()); }, QStringLiteral("Sterge")},
        {"a column widened",
         [](Changing& w) { w.table->setColumnWidth(0, w.table->columnWidth(0) + w.table->columnWidth(1)); },
         [](Changing& w) {
             const QRect cell = w.table->visualRect(w.table->model()->index(2, 1));
             return w.global(w.table->viewport(), cell.center());
         },
         QStringLiteral("2:0")},
        {"a branch opened", [](Changing& w) { w.tree->topLevelItem(0)->setExpanded(true); },
         [](Changing& w) {
             return w.global(w.tree->viewport(), w.tree->visualItemRect(w.tree->topLevelItem(2)).center());
         },
         QStringLiteral("c1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Changing w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        const QPoint at = c.at(w);
        const QPoint signal = w.global(w.signal, w.signal->rect().center());
        QTimer::singleShot(1500, &w.window, [&] {
            c.change(w);
            w.paint(Qt::blue);
        });
        const int told = ui::InputDropsTold();
        Hand hand;
        hand.move(at).sample(signal).changed(signal).at(80).click().at(80 + 2 * ui::kReadingMs + 300).click();
        ASSERT_TRUE(hand.run());
        ReadAll();
        EXPECT_EQ(w.log, QStringList{c.then});
        EXPECT_EQ(ui::InputDropsTold() - told, 1);
    }
}

// A question the program asks counts from when it reached the screen: its
// "Da" clicked 225 ms after is not taken (the next click, later, is); 265 ms
// after, it is.
TEST(SightX11, AQuestionCountsFromWhenItReachedTheScreen)
{
    KALVOR_NEED_X_SESSION();
    for (const int after : {225, 265}) {
        SCOPED_TRACE("clicked " + std::to_string(after) + " ms after it showed");
        Changing w;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        QDialog question(&w.window);
        question.setWindowTitle(QStringLiteral("Intrebare"));
        question.setModal(true);
        auto* yes = new QPushButton(QStringLiteral("Da"), &question);
        yes->setGeometry(20, 20, 160, 60);
        QObject::connect(yes, &QPushButton::clicked, &question, &QDialog::accept);
        const QRect over(w.window.mapToGlobal(QPoint(60, 120)), QSize(200, 100));
        question.setGeometry(over);
        int answers = 0;
        QObject::connect(&question, &QDialog::accepted, &w.window, [&] { ++answers; });
        const QPoint da = over.topLeft() + QPoint(100, 50);
        QTimer::singleShot(1500, &w.window, [&] { question.show(); });
        const int told = ui::InputDropsTold();
        Hand hand;
        hand.move(da).sample(da).changed(da).at(after).click();
        if (after < ui::kReadingMs) hand.at(after + 2 * ui::kReadingMs + 300).click();
        ASSERT_TRUE(hand.run());
        ReadAll();
        EXPECT_FALSE(hand.step(QStringLiteral("click")).late) << "the hand could not keep its time";
        // Answered once, by the click that could read it; nothing behind it
        // took a click meant for it.
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(w.log, QStringList());
        EXPECT_EQ(ui::InputDropsTold() - told, after < ui::kReadingMs ? 1 : 0);
    }
}
