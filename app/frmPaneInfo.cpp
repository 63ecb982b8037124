/*
 * Fills a side pane with a month calendar, a local HTML page, two buttons and an analog clock,
 * placed by hand rather than by a layout. The constructor creates the children and colours them
 * with setThemeColor; Form_Load then selects today and decides whether VremeaCurs may show the
 * page. Page changes and resizes lead to placeControls, which computes positions from design
 * values in twips. The form factory and the connection check are file-level variables read while a
 * pane is constructed, so setting them later affects just the panes made afterwards.
 */
#include "app/frmPaneInfo.h"

#include "app/modUtil.h"
#include "app/modules.h"

#include "app/frmAbout.h"
#include "app/themes.h"
#include "platform/sys/clock.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace kalvor {
namespace {

FormFactory g_nomenclator = nullptr;
std::function<bool()> g_internet;

constexpr int Tw = 15; // twips per pixel
// Integer division drops a remainder: 2475 twips give 165 pixels, and 100 would give 6.
int px(int twips) { return twips / Tw; }

// The design positions and sizes, in twips.
const QRect kCalendar(60, 60, 2400, 2250);
const QRect kBrowser(60, 2370, 2370, 2370);
const QRect kButton0(30, 4710, 2475, 555);
const QRect kButton1(30, 5280, 2475, 495);
const QRect kClock(420, 5790, 1650, 1650);
constexpr int ClockNeedsTwips = 9300;
constexpr int ClockBottomGap = 45;

QRect Px(const QRect& tw) { return QRect(px(tw.x()), px(tw.y()), px(tw.width()), px(tw.height())); }

} // namespace

PaneClock::PaneClock(QWidget* parent) : QWidget(parent), m_color(QColor(0xDE, 0xEC, 0xFC))
{
    // As a child of the clock the timer dies with it; each tick merely asks for a repaint, and
    // paintEvent reads the time itself.
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_timer->start(1000);
}

void PaneClock::setColor(const QColor& c)
{
    m_color = c;
    update();
}

void PaneClock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // From here on the face is drawn in a square of 200 units with its origin in the middle,
    // whatever the widget's size: a side of 110 pixels gives a scale of 0.55. The rim reaches 94 +
    // 2.5 units, so it stays inside.
    p.scale(side / 200.0, side / 200.0);

    QRadialGradient face(QPointF(-30, -30), 140);
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, m_color);
    p.setPen(QPen(m_color.darker(170), 5));
    p.setBrush(face);
    p.drawEllipse(QPointF(0, 0), 94, 94);
    // Sixty turns of 6 degrees make a full circle, so the painter is upright again when the hands
    // are drawn. Every fifth tick is longer and thicker.
    for (int i = 0; i < 60; ++i) {
        p.setPen(QPen(QColor(0x2b, 0x3a, 0x4a), i % 5 == 0 ? 4 : 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, i % 5 == 0 ? -72 : -80), QPointF(0, -86));
        p.rotate(6);
    }
    // Read once, so the three hands show the same moment.
    const QTime t = QTime::currentTime();
    // Draws a hand pointing to 12 o'clock, with a tail of 12 units, after turning the painter;
    // save and restore keep that turn from adding to the next hand's.
    auto hand = [&p](double degrees, double length, double width, const QColor& c) {
        p.save();
        p.rotate(degrees);
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 12), QPointF(0, -length));
        p.restore();
    };
    // The minutes move the hour hand on between the hours: 15:30 gives 30 * (3 + 0.5) = 105
    // degrees.
    hand(30.0 * (t.hour() % 12 + t.minute() / 60.0), 46, 8, QColor(0x1f, 0x2a, 0x35));
    hand(6.0 * (t.minute() + t.second() / 60.0), 68, 5, QColor(0x1f, 0x2a, 0x35));
    hand(6.0 * t.second(), 76, 2, QColor(0xd2, 0x3a, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd2, 0x3a, 0x2a));
    p.drawEllipse(QPointF(0, 0), 6, 6);
}

frmPaneInfo::frmPaneInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPaneInfo"));
    // A plain QWidget subclass paints no style sheet background without this, and the
    // "#frmPaneInfo" rule in setThemeColor would not show.
    setAttribute(Qt::WA_StyledBackground);

    ctDate1 = new QCalendarWidget(this);
    ctDate1->setObjectName(QStringLiteral("ctDate1"));
    ctDate1->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    ctDate1->setFirstDayOfWeek(Qt::Monday);
    ctDate1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    ctDate1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    ctDate1->setGridVisible(false);
    // The day columns share the width the calendar has; their default least
    // width would push Sunday's column out of sight.
    if (auto* days = ctDate1->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview")))
        days->horizontalHeader()->setMinimumSectionSize(1);
    // The calendar's own "today" button, along its bottom edge.
    if (auto* box = qobject_cast<QVBoxLayout*>(ctDate1->layout())) {
        // Kept in m_today because placeControls adds the button's height to the calendar's; it
        // stays null when the calendar has no vertical box layout.
        auto* today = m_today = new QToolButton(ctDate1);
        today->setObjectName(QStringLiteral("cmdAzi"));
        today->setText(QStringLiteral("Azi "));
        today->setToolTip(Today().toString(QStringLiteral("d.MM.yyyy")));
        today->setAutoRaise(true);
        today->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Both calls are needed: if today is already selected while another month is on view,
        // selecting it again does not turn the page back.
        connect(today, &QToolButton::clicked, ctDate1, [this] {
            ctDate1->setSelectedDate(Today());
            ctDate1->showSelectedDate();
        });
        box->addWidget(today);
    }
    ctDate1->setToolTip(Today().toString(QStringLiteral("d.MM.yyyy")));
    connect(ctDate1, &QCalendarWidget::selectionChanged, this,
            [this] { ctDate1->setToolTip(ctDate1->selectedDate().toString(QStringLiteral("d.MM.yyyy"))); });

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setReadOnly(true);
    WebBrowser1->setOpenLinks(false);
    // Hidden until VremeaCurs finds the page, and placeControls closes the gap meanwhile.
    WebBrowser1->hide();

    const char* captions[2] = {"Nomenclatoare", "Calendar"};
    for (int i = 0; i < 2; ++i) {
        btnUtil[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        btnUtil[i]->setObjectName(QStringLiteral("btnUtil_%1").arg(i));
        btnUtil[i]->setProperty("index", i);
    }
    btnUtil[0]->setIcon(QIcon(QStringLiteral(":/kalvor/icons/masterdata.svg")));
    btnUtil[1]->setIcon(QIcon(QStringLiteral(":/kalvor/icons/calendar.svg")));
    btnUtil[0]->setEnabled(g_nomenclator != nullptr);
    // The lambda holds its own copy of the factory, so the click agrees with the enabled state set
    // above even if another factory is registered later.
    connect(btnUtil[0], &QPushButton::clicked, this, [open = g_nomenclator] {
        if (open) open()->Run();
    });
    connect(btnUtil[1], &QPushButton::clicked, this, [] { ui::SharedForm<frmCalendar>()->Run(); });

    ctClock1 = new PaneClock(this);
    ctClock1->setObjectName(QStringLiteral("ctClock1"));

    // Takes its position in twips but its size in pixels. The pictures start hidden, and
    // placeControls does not move them.
    auto picture = [this](const char* name, const char* file, int x, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setPixmap(QIcon(QString::fromLatin1(file)).pixmap(16, 16));
        l->setGeometry(px(x), px(y), 16, 16);
        l->hide();
        return l;
    };
    imgPDF = picture("imgPDF", ":/kalvor/icons/pdf.svg", 60, 7320);
    imgXLS = picture("imgXLS", ":/kalvor/icons/xls.svg", 540, 7620);
    imgExport = picture("imgExport", ":/kalvor/icons/export.svg", 90, 7590);

    // Needs the calendar and the clock to exist, since it measures the one and colours the other.
    // It precedes Form_Load so that the first placement uses the styled fonts.
    setThemeColor(CurrentThemeColor());
    Form_Load();
}

FormFactory frmPaneInfo::setNomenclatorForm(FormFactory factory)
{
    return std::exchange(g_nomenclator, factory);
}

FormFactory SetPaneForm(PaneButton button, FormFactory form)
{
    // A value without a case here falls through to the null answer below and registers nothing.
    switch (button) {
    case PaneButton::Nomenclatoare:
        return frmPaneInfo::setNomenclatorForm(form);
    }
    return nullptr;
}

// Passing an empty function brings back the background probe.
void frmPaneInfo::setInternetCheck(std::function<bool()> check) { g_internet = std::move(check); }

void frmPaneInfo::Form_Load()
{
    ctDate1->setSelectedDate(Today());
    ctDate1->showSelectedDate();
    // A registered check is asked on the spot and its answer decides; without one the page can
    // appear only later, when the probe connects.
    if (g_internet) {
        if (g_internet()) VremeaCurs();
    } else {
        probeInternet();
    }
    // Needed here too, because VremeaCurs, which also places the controls, may not have run.
    placeControls();
}

// The same question InternetAvailable asks, without making the pane wait.
void frmPaneInfo::probeInternet()
{
    // Owned by the pane, so closing the pane during a probe ends it as well. The three ways out,
    // connected, failed or timed out, each delete the socket.
    auto* s = new QTcpSocket(this);
    // The connection itself is the answer; no data is exchanged, so the socket is dropped before
    // the page loads.
    connect(s, &QTcpSocket::connected, this, [this, s] {
        s->abort();
        s->deleteLater();
        VremeaCurs();
    });
    connect(s, &QTcpSocket::errorOccurred, s, &QObject::deleteLater);
    // The socket is the timer's context object: once it has been deleted this call no longer runs,
    // so it cannot touch a dead pointer. Otherwise the attempt is given up after 1.5 seconds and
    // the page stays hidden.
    QTimer::singleShot(1500, s, [s] {
        s->abort();
        s->deleteLater();
    });
    s->connectToHost(QString::fromLatin1(InternetCheckHost), InternetCheckPort);
}

void frmPaneInfo::VremeaCurs()
{
    const QString file = sys::MapPath(sys::ProgramFolder() + QStringLiteral("\\VremeaKalvor.html"));
    // Tested at every call, so a page that has gone since the last load is hidden again and the
    // buttons move up.
    if (!QFileInfo(file).isFile()) {
        WebBrowser1->hide();
        placeControls();
        return;
    }
    // Lets relative names inside the page, such as pictures, be found beside it.
    WebBrowser1->setSearchPaths({QFileInfo(file).absolutePath()});
    WebBrowser1->setSource(QUrl::fromLocalFile(file));
    WebBrowser1->show();
    placeControls();
}

void frmPaneInfo::setThemeColor(const QColor& c)
{
    m_color = c;
    const QString bg = c.name();
    const QString edge = c.darker(135).name();
    const QString dark = c.darker(160).name();
    // %1 is the theme colour, %2 a darker edge and %3 the darkest shade. The rules with # match
    // object names, so renaming frmPaneInfo or cmdAzi in the constructor would lose their style.
    setStyleSheet(QStringLiteral(
        "#frmPaneInfo { background: %1; }"
        "QPushButton { font-family: Verdana; font-size: 9pt; color: #1e395b; text-align: left; padding: 2px 8px;"
        "  border: 1px solid %2; border-radius: 3px;"
        "  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 %1); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff9e3, stop:1 #ffe39a);"
        "  border-color: #e0b441; }"
        "QPushButton:pressed { background: #ffd36b; }"
        "QPushButton:disabled { color: #8c99a8; }"
        "QCalendarWidget { background: %1; }"
        "QCalendarWidget #qt_calendar_navigationbar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        "  stop:0 %2, stop:1 %3); min-height: 20px; }"
        "QCalendarWidget #qt_calendar_navigationbar QToolButton { color: white; font-weight: bold; font-size: 8pt;"
        "  background: transparent; border: none; padding: 1px 1px; }"
        "QCalendarWidget #qt_calendar_navigationbar QToolButton::menu-indicator { image: none; width: 0; }"
        "QCalendarWidget #qt_calendar_navigationbar QSpinBox { font-size: 8pt; }"
        "QCalendarWidget #cmdAzi { color: #1e395b; font-size: 8pt; border: none; background: transparent; }"
        "QCalendarWidget #cmdAzi:hover { text-decoration: underline; }"
        "QCalendarWidget QAbstractItemView { background: white; color: #1e395b; font-size: 8pt;"
        "  selection-background-color: %3; selection-color: white; border: 1px solid %2; }"
        "QTextBrowser { border: 1px solid %2; background: white; }")
                      .arg(bg, edge, dark));
    ctClock1->setColor(c);
    // The pane is as wide as the design, or as the calendar needs for seven
    // days in the font the colours came with.
    ctDate1->ensurePolished();
    // The calendar's left offset counts on both sides: a hint of 210 pixels gives 8 + 210 = 218,
    // and one below 160 gives the design's 168.
    setMinimumWidth(2 * px(kCalendar.x()) +
                    qMax(px(kCalendar.width()), ctDate1->minimumSizeHint().width()));
}

void frmPaneInfo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeControls();
}

// The design's places, stretched to the pane's width. Without a weather page
// the buttons move up under the calendar. The clock shows only when the pane
// is at least 9300 twips high, 45 twips above the bottom edge.
void frmPaneInfo::placeControls()
{
    const int w = width();
    // Keeps the left offset as the right margin and never goes below the design width: at a pane
    // width of 200 the calendar gets 200 - 8 = 192.
    auto stretch = [w](QRect r) {
        r.setWidth(qMax(r.width(), w - 2 * r.x()));
        return r;
    };
    // The calendar takes the size its font needs for seven days and six
    // weeks; what lies below moves with it.
    QRect cal = stretch(Px(kCalendar));
    // The style sheet's font must be in effect before the size hints are read.
    ctDate1->ensurePolished();
    cal.setWidth(qMax(cal.width(), ctDate1->minimumSizeHint().width()));
    // The size hint leaves the day rows a few pixels short with the small font.
    const int needed = ctDate1->sizeHint().height() + 12 + (m_today ? m_today->sizeHint().height() : 0);
    cal.setHeight(qMax(cal.height(), needed));
    ctDate1->setGeometry(cal);
    // What the calendar needs beyond its design height of 150 pixels: at 190 the rest moves down
    // by 40.
    int shift = cal.height() - Px(kCalendar).height();
    WebBrowser1->setGeometry(stretch(Px(kBrowser)).translated(0, shift));
    // isVisibleTo asks whether the browser would show along with the pane, so the answer is right
    // before the pane itself is on screen. Without the page the shift loses 314 - 158 = 156
    // pixels: at a calendar height of 190 the first button lands at 314 + 40 - 156 = 198, just
    // below the calendar's end at 194.
    if (!WebBrowser1->isVisibleTo(this)) shift -= Px(kButton0).y() - Px(kBrowser).y();
    for (int i = 0; i < 2; ++i) btnUtil[i]->setGeometry(stretch(Px(i == 0 ? kButton0 : kButton1)).translated(0, shift));
    const int heightTwips = height() * Tw;
    QRect clock = Px(kClock);
    // The limit is 620 pixels; at that height the clock's top is px(9300 - 1650 - 45) = 507.
    if (heightTwips >= ClockNeedsTwips) {
        clock.moveTop(px(heightTwips - kClock.height() - ClockBottomGap));
        clock.moveLeft((w - clock.width()) / 2);
        ctClock1->setGeometry(clock);
        ctClock1->show();
    } else {
        ctClock1->hide();
    }
}

} // namespace kalvor
