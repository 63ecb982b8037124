// The window check itself, on small windows of its own: a control that runs
// past the inside of what holds it (a group box, a frame, a tab page, a
// splitter's pane, a scroll area that cannot scroll to it) is found, named
// with its holder, the edge and the pixels; the same control inside is not;
// a tool button's caption is measured in the room its style leaves it, a
// label's text in the room left by its frame and indent, a rich text as the
// label lays it out, a grid's cell on the one line the grid draws.
#include "tests/screens/textfit.h"

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/ribbongroup.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kalvor::test {
namespace {

void Box(QWidget* parent, const QRect& r)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("txtObservatii"));
    e->setGeometry(r);
    e->show(); // a child added to a shown window stays hidden otherwise
}

void Show(QWidget* window)
{
    window->show();
    QApplication::processEvents();
}

// What the check finds of one control of the window.
std::vector<Misfit> FoundIn(QWidget* window, const QString& control)
{
    std::vector<Misfit> found;
    for (const Misfit& m : Misfits(window))
        if (m.control == control) found.push_back(m);
    return found;
}

// What the check found of a control against what it should: nothing at the
// size its text asks for (or where nothing is cut); once cut, a misfit of
// that kind, the text needing more than it is given (only one, or at least one).
void ExpectFound(const std::vector<Misfit>& found, bool cut, const QString& what, bool onlyOne = true)
{
    if (!cut || what.isEmpty()) {
        for (const Misfit& m : found) ADD_FAILURE() << m.line(QStringLiteral("frmProba")).toStdString();
        return;
    }
    if (onlyOne)
        EXPECT_EQ(found.size(), 1u);
    else
        EXPECT_FALSE(found.empty());
    if (found.empty()) return;
    EXPECT_EQ(found[0].what, what);
    EXPECT_GT(found[0].needed, found[0].given);
}

struct Expected {
    QString what;    // empty: nothing found
    int overrun = 0; // the pixels past the inside, 0 where the style decides them
};

struct Case {
    const char* name;
    // Builds the holder and the box in it, inside or running past it.
    std::function<Expected(QWidget* window, bool past)> build;
};

QScrollArea* Area(QWidget* window, Qt::ScrollBarPolicy bars)
{
    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("scrDate"));
    area->setHorizontalScrollBarPolicy(bars);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setGeometry(10, 10, 200, 120);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pagDate"));
    content->resize(400, 90);
    area->setWidget(content);
    Show(window);
    return area;
}

const Case kCases[] = {
    // Past the group box's frame line, though inside the group box itself.
    {"group box",
     [](QWidget* w, bool past) {
         auto* g = new QGroupBox(QStringLiteral("Perioada"), w);
         g->setObjectName(QStringLiteral("ctFrame8"));
         g->setGeometry(10, 10, 200, 120);
         Box(g, past ? QRect(100, 40, 100, 24) : QRect(20, 40, 100, 24));
         return past ? Expected{QStringLiteral("outside ctFrame8 right")} : Expected{};
     }},
    // A frame's whole width covers its border: the addenda heading's fault.
    {"frame",
     [](QWidget* w, bool past) {
         auto* f = new QFrame(w);
         f->setObjectName(QStringLiteral("ctFrame8"));
         f->setFrameShape(QFrame::StyledPanel);
         f->setGeometry(10, 10, 200, 120);
         const int fw = f->frameWidth();
         Box(f, past ? QRect(0, 40, 200, 24) : QRect(fw, 40, 200 - 2 * fw, 24));
         return past ? Expected{QStringLiteral("outside ctFrame8 right"), fw} : Expected{};
     }},
    // Below the frame's bottom line, the leave editor's remarks box.
    {"frame, bottom",
     [](QWidget* w, bool past) {
         auto* f = new QFrame(w);
         f->setObjectName(QStringLiteral("ctFrame8"));
         f->setFrameShape(QFrame::StyledPanel);
         f->setGeometry(10, 10, 200, 120);
         const int bottom = f->contentsRect().bottom() + 1;
         Box(f, QRect(20, bottom - 40 + (past ? 5 : 0), 100, 40));
         return past ? Expected{QStringLiteral("outside ctFrame8 bottom"), 5} : Expected{};
     }},
    {"tab page",
     [](QWidget* w, bool past) {
         auto* tabs = new QTabWidget(w);
         tabs->setObjectName(QStringLiteral("tabPagini"));
         tabs->setGeometry(10, 10, 260, 160);
         auto* page = new QWidget;
         page->setObjectName(QStringLiteral("pagDate"));
         tabs->addTab(page, QStringLiteral("Date"));
         Show(w);
         Box(page, QRect(page->width() - 100 + (past ? 4 : 0), 10, 100, 24));
         return past ? Expected{QStringLiteral("outside pagDate right"), 4} : Expected{};
     }},
    {"splitter pane",
     [](QWidget* w, bool past) {
         auto* split = new QSplitter(w);
         split->setObjectName(QStringLiteral("splitDate"));
         split->setGeometry(10, 10, 300, 160);
         auto* left = new QWidget;
         left->setObjectName(QStringLiteral("paneStanga"));
         split->addWidget(left);
         split->addWidget(new QWidget);
         Show(w);
         Box(left, QRect(-(past ? 3 : 0), 10, 100, 24));
         return past ? Expected{QStringLiteral("outside paneStanga left"), 3} : Expected{};
     }},
    // A scroll area without bars cuts at its viewport for good.
    {"scroll area without bars",
     [](QWidget* w, bool past) {
         QScrollArea* area = Area(w, Qt::ScrollBarAlwaysOff);
         Box(area->widget(), QRect(area->viewport()->width() - 100 + (past ? 4 : 0), 10, 100, 24));
         return past ? Expected{QStringLiteral("outside scrDate/QWidget right"), 4} : Expected{};
     }},
    // One with bars shows what lies past its viewport; not what lies past
    // the content it scrolls.
    {"scroll area with bars",
     [](QWidget* w, bool past) {
         QScrollArea* area = Area(w, Qt::ScrollBarAsNeeded);
         Box(area->widget(), QRect(300 + (past ? 4 : 0), 10, 100, 24));
         return past ? Expected{QStringLiteral("outside pagDate right"), 4} : Expected{};
     }},
};

TEST(WindowCheck, ABoxPastTheInsideOfWhatHoldsItIsFoundAndInsideItIsNot)
{
    for (const Case& c : kCases)
        for (bool past : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (past ? ", past" : ", inside"));
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("frmProba"));
            window->resize(400, 300);
            const Expected expected = c.build(window.get(), past);
            Show(window.get());
            std::vector<Misfit> found;
            for (const Misfit& m : Misfits(window.get()))
                if (m.control == QStringLiteral("txtObservatii")) found.push_back(m);
            if (expected.what.isEmpty()) {
                for (const Misfit& m : found) ADD_FAILURE() << m.line(QStringLiteral("frmProba")).toStdString();
                continue;
            }
            EXPECT_EQ(found.size(), 1u);
            if (found.empty()) continue;
            EXPECT_EQ(found[0].what, expected.what);
            EXPECT_GT(found[0].needed, found[0].given);
            if (expected.overrun) {
                EXPECT_EQ(found[0].needed - found[0].given, expected.overrun);
            }
        }
}

// A frame or group box whose border runs past the window's inside is found,
// named or not (a group box by its title); one inside it is not.
TEST(WindowCheck, AFramePastTheWindowIsFoundNamedOrNot)
{
    struct Holder {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        QString control; // as the check names it
        QString text;
    };
    const Holder holders[] = {
        {"group box without a name",
         [](QWidget* w) { return new QGroupBox(QStringLiteral("Listeaza "), w); }, QStringLiteral("QGroupBox"),
         QStringLiteral("Listeaza ")},
        {"frame without a name",
         [](QWidget* w) {
             auto* f = new QFrame(w);
             f->setFrameShape(QFrame::StyledPanel);
             return f;
         },
         QStringLiteral("QFrame"), QString()},
        {"named group box",
         [](QWidget* w) {
             auto* g = new QGroupBox(QStringLiteral("Perioada"), w);
             g->setObjectName(QStringLiteral("fraPerioada"));
             return g;
         },
         QStringLiteral("fraPerioada"), QStringLiteral("Perioada")},
    };
    struct Place {
        const char* name;
        QRect geometry;  // in a window of 400 x 300
        int overrun = 0; // 0: inside
        QString edge;
    };
    const Place places[] = {
        {"inside, to the last pixel", QRect(240, 4, 160, 112)},
        {"two pixels past the right", QRect(242, 4, 160, 112), 2, QStringLiteral("right")},
        {"three pixels past the bottom", QRect(10, 191, 160, 112), 3, QStringLiteral("bottom")},
    };
    for (const Holder& h : holders)
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << h.name << ", " << p.name);
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("frmProba"));
            window->resize(400, 300);
            h.make(window.get())->setGeometry(p.geometry);
            Show(window.get());
            std::vector<Misfit> found;
            for (const Misfit& m : Misfits(window.get()))
                if (m.control == h.control) found.push_back(m);
            if (!p.overrun) {
                for (const Misfit& m : found) ADD_FAILURE() << m.line(QStringLiteral("frmProba")).toStdString();
                continue;
            }
            EXPECT_EQ(found.size(), 1u);
            if (found.empty()) continue;
            EXPECT_EQ(found[0].what, QStringLiteral("outside"));
            EXPECT_EQ(found[0].text, h.text);
            EXPECT_EQ(found[0].needed - found[0].given, p.overrun);
            EXPECT_EQ(found[0].given, p.edge == QLatin1String("right") ? 400 : 300);
        }
}

// Groups side by side with less room than they need together: the layout
// gives them less than their least width, and the check says so; with the
// room they need, nothing is found.
TEST(WindowCheck, AGroupGivenLessThanItsLeastWidthIsFound)
{
    for (int spare : {0, -6}) {
        SCOPED_TRACE(spare);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("frmProba"));
        auto* row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QGroupBox* groups[2];
        for (int i = 0; i < 2; ++i) {
            groups[i] = new QGroupBox(QStringLiteral(" %1. Selectati pe cati ani").arg(i + 1), window.get());
            (new QVBoxLayout(groups[i]))->addWidget(new QLineEdit(groups[i]));
            row->addWidget(groups[i]);
        }
        const int least = groups[0]->minimumSizeHint().width() + groups[1]->minimumSizeHint().width();
        window->setFixedSize(least + spare, 80);
        Show(window.get());
        std::vector<Misfit> squeezed;
        for (const Misfit& m : Misfits(window.get()))
            if (m.what == QLatin1String("squeezed")) squeezed.push_back(m);
        if (spare == 0) {
            for (const Misfit& m : squeezed) ADD_FAILURE() << m.line(QStringLiteral("frmProba")).toStdString();
            continue;
        }
        ASSERT_FALSE(squeezed.empty());
        EXPECT_EQ(squeezed[0].control, QStringLiteral("QGroupBox"));
        EXPECT_TRUE(squeezed[0].text.endsWith(QStringLiteral("Selectati pe cati ani")));
        EXPECT_GT(squeezed[0].needed, squeezed[0].given);
    }
}

// A tab past the end of a bar too narrow for its tabs is found; a tab the
// bar hides (a page the user has no right to) is shown nowhere, and so cut
// nowhere.
TEST(WindowCheck, ATabIsMeasuredWhileItIsShown)
{
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("frmProba"));
        window->resize(300, 60);
        auto* bar = new QTabBar(window.get());
        bar->setObjectName(QStringLiteral("tabPagini"));
        bar->addTab(QStringLiteral("Facturare"));
        bar->addTab(QStringLiteral("Juridic"));
        bar->setUsesScrollButtons(false);
        bar->setElideMode(Qt::ElideNone);
        bar->setTabVisible(1, shown);
        bar->setGeometry(0, 0, bar->tabRect(0).width() + 4, 30);
        Show(window.get());
        std::vector<Misfit> cut;
        for (const Misfit& m : Misfits(window.get()))
            if (m.text == QLatin1String("Juridic")) cut.push_back(m);
        EXPECT_EQ(cut.size(), shown ? 1u : 0u);
    }
}

// A tool button's caption against the room its style leaves beside or under
// the icon, as the style drew it: elided to "..." beside the icon, too wide
// under it, a second line left out where the height holds one, a ribbon's
// large button under its theme's padding; each found when cut and nothing
// found at the size the button asks for.
TEST(WindowCheck, AToolButtonsCaptionIsMeasuredInTheRoomBesideOrUnderItsIcon)
{
    struct Shape {
        const char* name;
        Qt::ToolButtonStyle style;
        int icon;
        QString caption;
        QString styleSheet;
        // The cut size, from the size the button asks for and its font.
        std::function<QSize(QSize hint, const QFontMetrics& fm)> cut;
        QString what;
    };
    // The theme's large ribbon button: its border and padding take room.
    const QString ribbon = QStringLiteral("QToolButton { border: 1px solid transparent; padding: 2px 3px 1px 3px; }");
    const Shape shapes[] = {
        // The form toolbar's "[icon] ..." on a narrow window.
        {"text beside the icon, too narrow", Qt::ToolButtonTextBesideIcon, 20, QStringLiteral("Modifica"), {},
         [](QSize hint, const QFontMetrics& fm) {
             return QSize(hint.width() - fm.horizontalAdvance(QStringLiteral("Modifica")) / 2, hint.height());
         },
         QStringLiteral("width")},
        {"text under the icon, too narrow", Qt::ToolButtonTextUnderIcon, 32, QStringLiteral("Modifica"), {},
         [](QSize hint, const QFontMetrics& fm) {
             return QSize(hint.width() - fm.horizontalAdvance(QStringLiteral("Modi")), hint.height());
         },
         QStringLiteral("width")},
        // "Consum" alone, its second line left out.
        {"two lines with room for one", Qt::ToolButtonTextUnderIcon, 32, QStringLiteral("Consum\nlocatari"), {},
         [](QSize hint, const QFontMetrics& fm) { return QSize(hint.width(), hint.height() - fm.lineSpacing()); },
         QStringLiteral("height")},
        {"a large ribbon button", Qt::ToolButtonTextUnderIcon, 32, QStringLiteral("Fisa\nanalitica"), ribbon,
         [](QSize hint, const QFontMetrics& fm) { return QSize(hint.width(), hint.height() - fm.lineSpacing()); },
         QStringLiteral("height")},
        // Wide enough for the text and a pixel or two each side, not for the
        // border and padding beside it.
        {"a large ribbon button, its padding", Qt::ToolButtonTextUnderIcon, 32, QStringLiteral("Saptamanale\n "),
         ribbon,
         [](QSize hint, const QFontMetrics& fm) {
             return QSize(fm.horizontalAdvance(QStringLiteral("Saptamanale")) + 4, hint.height());
         },
         QStringLiteral("width")},
    };
    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    for (const Shape& shape : shapes)
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << shape.name << (cut ? ", cut" : ", whole"));
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("frmProba"));
            window->resize(400, 300);
            auto* b = new QToolButton(window.get());
            b->setObjectName(QStringLiteral("btnProba"));
            b->setStyleSheet(shape.styleSheet);
            b->setToolButtonStyle(shape.style);
            b->setIconSize(QSize(shape.icon, shape.icon));
            b->setIcon(QIcon(picture));
            b->setText(shape.caption);
            b->ensurePolished();
            const QSize hint = b->sizeHint();
            b->setGeometry(QRect(QPoint(10, 10), cut ? shape.cut(hint, b->fontMetrics()) : hint));
            Show(window.get());
            ExpectFound(FoundIn(window.get(), QStringLiteral("btnProba")), cut, shape.what);
        }
}

// The ribbon's large buttons carry their caption on two lines under the icon,
// its small ones one line beside it: in a font a step larger than the
// default, as a user's desktop may have, both lines stay whole.
TEST(WindowCheck, TheRibbonGivesItsButtonsTheRoomTheirCaptionsTake)
{
    for (int pixels : {12, 15, 18}) {
        SCOPED_TRACE(pixels);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("frmProba"));
        // The desktop's font, as the program takes it.
        const QFont desktop = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktop); });
        QFont font = desktop;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        window->setStyleSheet(QStringLiteral(
            "QToolButton[ribbonSize] { border: 1px solid transparent; }"
            "QToolButton[ribbonSize=\"large\"] { padding: 2px 3px 1px 3px; }"
            "QToolButton[ribbonSize=\"small\"] { padding: 1px 4px 1px 2px; }"));
        auto* layout = new QVBoxLayout(window.get());
        auto* ribbon = new ui::Ribbon(QStringLiteral("The Ribbon"), window.get());
        layout->addWidget(ribbon);
        layout->addStretch(1);
        QPixmap picture(32, 32);
        picture.fill(Qt::darkBlue);
        for (int id : {10034, 10012, 10024}) ribbon->setIcon(id, QIcon(picture));
        ui::RibbonGroup* group = ribbon->insertTab(0, QStringLiteral("Facturare"), 100)
                                     ->addGroup(QStringLiteral("Facturare lunara"), 1003);
        group->addControl(ui::RibbonControl::Button, 10034, QStringLiteral("Consum locatari"));
        group->addControl(ui::RibbonControl::Button, 10012, QStringLiteral("Zilnice"));
        group->addControl(ui::RibbonControl::Button, 10024, QStringLiteral("Fisa analitica"))
            ->setSize(ui::RibbonControl::Small);
        window->resize(600, 300);
        Show(window.get());
        for (const Misfit& m : Misfits(window.get()))
            ADD_FAILURE() << m.line(QStringLiteral("frmProba")).toStdString();
    }
}

// A window narrower than the ribbon's groups: the buttons keep their captions
// whole and the page scrolls sideways to the last of them, below which the
// scroll bar takes its own room.
TEST(WindowCheck, ANarrowWindowScrollsTheRibbonInsteadOfCuttingItsButtons)
{
    for (int width : {240, 400}) {
        SCOPED_TRACE(width);
        auto window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("frmProba"));
        window->setStyleSheet(QStringLiteral(
            "QToolButton[ribbonSize] { border: 1px solid transparent; }"
            "QToolButton[ribbonSize=\"large\"] { padding: 2px 3px 1px 3px; }"
            "QToolButton[ribbonSize=\"small\"] { padding: 1px 4px 1px 2px; }"));
        auto* layout = new QVBoxLayout(window.get());
        auto* ribbon = new ui::Ribbon(QStringLiteral("The Ribbon"), window.get());
        layout->addWidget(ribbon);
        layout->addStretch(1);
        QPixmap picture(32, 32);
        picture.fill(Qt::darkBlue);
        ui::RibbonTab* tab = ribbon->insertTab(0, QStringLiteral("Facturare"), 100);
        int id = 10040;
        for (const QString& group : {QStringLiteral("Contracte"), QStringLiteral("Rapoarte"), QStringLiteral("Centralizatoare")}) {
            ui::RibbonGroup* g = tab->addGroup(group, id);
            for (const QString& caption :
                 {QStringLiteral("Saptamanale"), QStringLiteral("Suplimente"), QStringLiteral("Rapoarte Centralizatoare")}) {
                ribbon->setIcon(++id, QIcon(picture));
                g->addControl(ui::RibbonControl::Button, id, caption);
            }
            // A command made small after it was laid out large.
            ribbon->setIcon(++id, QIcon(picture));
            g->addControl(ui::RibbonControl::Button, id, QStringLiteral("Repartitoare Regularizari"))
                ->setSize(ui::RibbonControl::Small);
        }
        window->resize(width, 300);
        Show(window.get());
        for (const Misfit& m : Misfits(window.get()))
            ADD_FAILURE() << m.line(QStringLiteral("frmProba")).toStdString();
        // Each button as wide as its caption takes in its style.
        for (const ui::RibbonGroup* g : tab->groups())
            for (const ui::RibbonControl* c : g->controls()) {
                const QToolButton* b = g->buttonOf(c);
                EXPECT_GE(b->width(), b->sizeHint().width()) << c->caption().toStdString();
            }
        auto* strip = qobject_cast<QAbstractScrollArea*>(tab->strip());
        ASSERT_NE(strip, nullptr);
        QScrollBar* bar = strip->horizontalScrollBar();
        ASSERT_TRUE(bar->isVisible()) << "no way to the groups past the window's edge";
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        QToolButton* last = tab->groups().back()->buttonOf(tab->groups().back()->controls().back());
        ASSERT_NE(last, nullptr);
        const QRect seen(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(strip->viewport()->rect().contains(seen))
            << "the last button at " << seen.x() << ',' << seen.y() << ' ' << seen.width() << 'x' << seen.height()
            << " in a strip " << strip->viewport()->width() << 'x' << strip->viewport()->height();
    }
}

// A label draws its text inside its frame, its margin and its indent (half
// an "x" beside a frame, on the side the text keeps to): a text as wide as
// the inside of the frame has its last letter cut, and one given the indent
// too does not; a centred text is not indented, nor is a label's without a
// frame.
TEST(WindowCheck, ALabelsTextIsMeasuredInsideItsFrameAndIndent)
{
    struct Shape {
        const char* name;
        QString text;
        Qt::Alignment alignment;
        QFrame::Shape frame;
        int indent;      // -1: the label's own
        QString what;    // where the cut size is found short, empty: nothing
    };
    const Shape shapes[] = {
        // The customer search's association line, bold on a sunken panel.
        {"sunken panel", QStringLiteral("Asociatia de proprietari 14 Mai"), Qt::AlignLeft | Qt::AlignVCenter,
         QFrame::Panel, -1, QStringLiteral("width")},
        // The meter history's values, kept to the right.
        {"sunken panel, to the right", QStringLiteral("12345,678"), Qt::AlignRight | Qt::AlignVCenter,
         QFrame::Panel, -1, QStringLiteral("width")},
        {"sunken panel, at the top", QStringLiteral("Observatii"), Qt::AlignHCenter | Qt::AlignTop, QFrame::Panel, -1,
         QStringLiteral("height")},
        {"indent of its own", QStringLiteral("Consum facturat"), Qt::AlignLeft | Qt::AlignVCenter,
         QFrame::NoFrame, 6, QStringLiteral("width")},
        {"sunken panel, centred", QStringLiteral("Asociatia de proprietari 14 Mai"), Qt::AlignCenter,
         QFrame::Panel, -1, QString()},
    };
    for (const Shape& shape : shapes)
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << shape.name << (cut ? ", inside the frame only" : ", whole"));
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("frmProba"));
            window->resize(400, 200);
            auto* l = new QLabel(shape.text, window.get());
            l->setObjectName(QStringLiteral("lblProba"));
            l->setFrameShape(shape.frame);
            l->setFrameShadow(QFrame::Sunken);
            l->setAlignment(shape.alignment);
            l->setIndent(shape.indent);
            QFont bold = l->font();
            bold.setBold(true);
            l->setFont(bold);
            const QFontMetrics fm = l->fontMetrics();
            // Cut: the text's own size and the frame, as if drawn from the
            // frame's inside edge.
            const int frame = 2 * l->frameWidth();
            const QSize inside(fm.horizontalAdvance(shape.text) + frame, fm.height() + frame);
            l->setGeometry(QRect(QPoint(10, 10), cut ? inside : l->sizeHint().expandedTo(inside)));
            Show(window.get());
            ExpectFound(FoundIn(window.get(), QStringLiteral("lblProba")), cut, shape.what);
        }
}

// A rich text is measured as the label lays it out: its bold words wider
// than the plain ones, its lines as many as it breaks into; at the size the
// label asks for, it fits.
TEST(WindowCheck, ARichTextLabelIsMeasuredAsItIsLaidOut)
{
    struct Shape {
        const char* name;
        QString text;
        bool wrap;
        // The cut size, from the size the label asks for and its font.
        std::function<QSize(QSize hint, const QFontMetrics& fm)> cut;
        QString what;
    };
    const Shape shapes[] = {
        // As wide as the words in the plain font: the bold ones run past.
        {"bold words", QStringLiteral("<b>Total de plata:</b> 1.234,56 lei"), false,
         [](QSize hint, const QFontMetrics& fm) {
             return QSize(fm.horizontalAdvance(QStringLiteral("Total de plata: 1.234,56 lei")), hint.height());
         },
         QStringLiteral("width")},
        {"two lines, room for one", QStringLiteral("Consum<br>facturat"), false,
         [](QSize hint, const QFontMetrics& fm) { return QSize(hint.width(), fm.height()); },
         QStringLiteral("height")},
        {"wrapped, a line short", QStringLiteral("Abonatul <i>nu are</i> contract pe luna aleasa"), true,
         [](QSize, const QFontMetrics& fm) {
             return QSize(fm.horizontalAdvance(QStringLiteral("contract pe luna")), 2 * fm.height());
         },
         QStringLiteral("height")},
    };
    for (const Shape& shape : shapes)
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << shape.name << (cut ? ", cut" : ", whole"));
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("frmProba"));
            window->resize(400, 200);
            auto* l = new QLabel(shape.text, window.get());
            l->setObjectName(QStringLiteral("lblProba"));
            l->setWordWrap(shape.wrap);
            const QSize cutSize = shape.cut(l->sizeHint(), l->fontMetrics());
            const QSize whole = shape.wrap ? QSize(cutSize.width(), l->heightForWidth(cutSize.width()))
                                           : l->sizeHint();
            l->setGeometry(QRect(QPoint(10, 10), cut ? cutSize : whole));
            Show(window.get());
            ExpectFound(FoundIn(window.get(), QStringLiteral("lblProba")), cut, shape.what, false);
        }
}

// The program's grid draws a cell's text on one line, a line break as a
// space: a column as wide as each of its lines cuts it, one as wide as the
// line drawn does not; headings too.
TEST(WindowCheck, AGridCellWithALineBreakIsMeasuredOnTheOneLineDrawn)
{
    struct Shape {
        const char* name;
        int row; // 0: the heading
        QString text;
    };
    const Shape shapes[] = {
        {"CR/LF", 1, QStringLiteral("Teava sparta la subsol\r\nrefacuta izolatia")},
        {"LF", 1, QStringLiteral("Vana defecta\nschimbata")},
        {"tab", 1, QStringLiteral("Cod\tDenumire asociatie")},
        {"heading", 0, QStringLiteral("Data\ninterventiei")},
    };
    for (const Shape& shape : shapes)
        for (bool cut : {false, true}) {
            SCOPED_TRACE(testing::Message() << shape.name << (cut ? ", as wide as a line" : ", whole"));
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QStringLiteral("frmProba"));
            window->resize(600, 200);
            auto* grid = new ui::DataGrid(window.get());
            grid->setObjectName(QStringLiteral("msGrid"));
            grid->setGeometry(10, 10, 580, 180);
            grid->SetCols(2);
            grid->SetRows(2);
            grid->SetTextMatrix(shape.row, 1, shape.text);
            const QFontMetrics fm(grid->font());
            int width = fm.horizontalAdvance(QString(shape.text).replace(u'\r', u' ').replace(u'\n', u' ')
                                                 .replace(u'\t', u' '));
            if (cut) {
                width = 0;
                for (const QString& line : shape.text.split(QRegularExpression(QStringLiteral("[\r\n\t]+"))))
                    width = std::max(width, fm.horizontalAdvance(line));
            }
            // The cell's text between its margins, and the grid's line.
            grid->SetColWidth(1, (width + 2 * ui::DataGrid::CellMargin + (grid->showGrid() ? 1 : 0)) * 15);
            Show(window.get());
            ExpectFound(FoundIn(window.get(), QStringLiteral("msGrid")), cut,
                        shape.row ? QStringLiteral("cell 1,1") : QStringLiteral("heading 1"));
        }
}

} // namespace
} // namespace kalvor::test
