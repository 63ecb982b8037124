#include "tests/screens/textfit.h"

#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datagridmodel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QtMath>

#include <algorithm>
#include <optional>

namespace kalvor::test {
namespace {

// Rows of a grid measured beyond those in view: what a short scroll shows.
constexpr int kRowsScrolled = 60;

// "&Salveaza" shows as "Salveaza"; "&&" as "&".
QString Shown(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

int Width(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

int Height(const QFontMetrics& fm, const QString& text) { return fm.height() * int(text.count(u'\n') + 1); }

// The name the user's window gives the control: a part Qt adds (a spin
// box's edit, a tab bar) answers for the control that holds it.
QString NameOf(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        const QString n = p->objectName();
        if (!n.isEmpty() && !n.startsWith(QLatin1String("qt_")))
            return p == w ? n : n + u'/' + QString::fromLatin1(w->metaObject()->className());
    }
    return QString::fromLatin1(w->metaObject()->className());
}

bool InsideScrolledArea(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p) return true;
    return false;
}

// A widget that holds controls placed by the window's own code: the window's
// surface, a panel, a frame, a group box, a tab page, a splitter's pane, a
// scroll area's content, a module's own panel. Qt's composite controls and
// the platform's controls place their parts themselves (a spin box's edit,
// a grid's header, a toolbar's buttons); those parts are not measured.
bool HoldsControls(const QWidget* w)
{
    const QMetaObject* m = w->metaObject();
    if (m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject) return true;
    if (qobject_cast<const QGroupBox*>(w) || qobject_cast<const QStackedWidget*>(w) ||
        qobject_cast<const QSplitter*>(w))
        return true;
    const QString cls = QString::fromLatin1(m->className());
    if (cls.startsWith(QLatin1String("kalvor::")) && !w->inherits("kalvor::ui::KalvorForm")) {
        for (const char* platform : {"kalvor::ui::", "kalvor::chart::", "kalvor::view::", "kalvor::web::",
                                     "kalvor::report::"})
            if (cls.startsWith(QLatin1String(platform))) return false;
        return true;
    }
    return w->inherits("kalvor::ui::KalvorForm");
}

// The part of `p` (in its own coordinates) where a child shows whole: a
// group box's and a frame's inside of their border lines; a scroll area's
// viewport as far as its scroll bars reach; any other widget whole.
QRect ShownInside(const QWidget* p)
{
    if (const auto* g = qobject_cast<const QGroupBox*>(p)) {
        if (g->isFlat()) return g->contentsRect();
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.textAlignment = g->alignment();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.subControls = QStyle::SC_GroupBoxFrame;
        if (!g->title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
        if (g->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect frame = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxFrame, g);
        return frame.adjusted(1, 1, -1, -1) & g->contentsRect();
    }
    if (const QWidget* holder = p->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(holder); area && area->viewport() == p) {
            QRect shown = p->rect();
            // Only a scroll area moves its content by pixels; an item view's
            // children follow its rows, and a bar there reaches them all.
            const bool byPixels = qobject_cast<const QScrollArea*>(area);
            const QScrollBar* h = area->horizontalScrollBar();
            const QScrollBar* v = area->verticalScrollBar();
            if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                if (!byPixels) shown.setLeft(-1000000), shown.setRight(1000000);
                else shown.setRect(-h->value(), shown.top(), shown.width() + h->maximum(), shown.height());
            }
            if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                if (!byPixels) shown.setTop(-1000000), shown.setBottom(1000000);
                else shown.setRect(shown.left(), -v->value(), shown.width(), shown.height() + v->maximum());
            }
            return shown;
        }
    }
    if (const auto* f = qobject_cast<const QFrame*>(p)) return f->contentsRect();
    return p->rect();
}

// The room a label draws its text in: its contents less its margin and its
// indent on the sides the text is aligned to. A label with a frame and no
// indent of its own is indented by half an "x".
QRect LabelTextRect(const QLabel* l)
{
    const int margin = l->margin();
    QRect box = l->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0) indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - margin;
    if (indent <= 0) return box;
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (align & Qt::AlignLeft) box.setLeft(box.left() + indent);
    if (align & Qt::AlignRight) box.setRight(box.right() - indent);
    if (align & Qt::AlignTop) box.setTop(box.top() + indent);
    if (align & Qt::AlignBottom) box.setBottom(box.bottom() - indent);
    return box;
}

// What a tool button's style drew: its caption's lines where they stand, the
// clip each was drawn in, and the pictures. Only the style knows the room it
// leaves beside or under the icon (its frame, its padding, a menu's arrow,
// the spacing), so its own painting is read rather than guessed at.
class PaintedText : public QPaintEngine {
public:
    struct Run {
        QRectF box;  // from the ascent to the descent, in the button's pixels
        QString text;
        std::optional<QRectF> clip;
    };
    std::vector<Run> runs;
    std::vector<QRectF> pictures;

    PaintedText() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & DirtyTransform) m_transform = s.transform();
        if (s.state() & (DirtyClipPath | DirtyClipRegion)) {
            const QRectF r = m_transform.mapRect((s.state() & DirtyClipPath) ? s.clipPath().boundingRect()
                                                                            : QRectF(s.clipRegion().boundingRect()));
            switch (s.clipOperation()) {
            case Qt::NoClip: m_clip.reset(); break;
            case Qt::ReplaceClip: m_clip = r; break;
            case Qt::IntersectClip: m_clip = m_clip ? (*m_clip & r) : r; break;
            }
        }
        if (s.state() & DirtyClipEnabled) m_clipOn = s.isClipEnabled();
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF at = m_transform.map(p);
        runs.push_back({QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
                        item.text(), m_clipOn ? m_clip : std::nullopt});
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        pictures.push_back(m_transform.mapRect(r));
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        pictures.push_back(m_transform.mapRect(r));
    }
    // Frames, backgrounds and arrows are not read.
    void drawPath(const QPainterPath&) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

private:
    QTransform m_transform;
    std::optional<QRectF> m_clip;
    bool m_clipOn = true;
};

// A surface of the button's size and resolution that paints nowhere.
class PaintedButton : public QPaintDevice {
public:
    explicit PaintedButton(const QWidget* button) : m_button(button) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable PaintedText engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_button->width();
        case PdmHeight: return m_button->height();
        case PdmDpiX: case PdmPhysicalDpiX: return m_button->logicalDpiX();
        case PdmDpiY: case PdmPhysicalDpiY: return m_button->logicalDpiY();
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmWidthMM: return m_button->widthMM();
        case PdmHeightMM: return m_button->heightMM();
        case PdmNumColors: return m_button->colorCount();
        case PdmDepth: return m_button->depth();
        default: return 0;
        }
    }

private:
    const QWidget* m_button;
};

struct Collector {
    QWidget* window;
    std::vector<Misfit> out;

    void fit(const QWidget* w, const QString& text, int needed, int given, const char* what)
    {
        if (needed > given) out.push_back({NameOf(w, window), text, needed, given, QString::fromLatin1(what)});
    }
    void both(const QWidget* w, const QString& text, const QFontMetrics& fm, const QRect& box)
    {
        fit(w, text, Width(fm, text), box.width(), "width");
        fit(w, text, Height(fm, text), box.height(), "height");
    }

    void label(QLabel* l)
    {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return;
        const QRect box = LabelTextRect(l);
        const QFontMetrics fm = l->fontMetrics();
        const bool rich = l->textFormat() == Qt::RichText || l->textFormat() == Qt::MarkdownText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (rich) {
            // Laid out as the label lays it out: a document in the label's
            // font, without a margin of its own, as wide as the room.
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            if (l->textFormat() == Qt::MarkdownText) doc.setMarkdown(l->text());
            else doc.setHtml(l->text());
            QTextOption option = doc.defaultTextOption();
            option.setAlignment(l->alignment());
            option.setWrapMode(l->wordWrap() ? QTextOption::WordWrap : QTextOption::ManualWrap);
            doc.setDefaultTextOption(option);
            doc.setDocumentMargin(0);
            doc.setTextWidth(box.width());
            const QString text = doc.toPlainText();
            fit(l, text, qCeil(doc.idealWidth()), box.width(), "width");
            fit(l, text, qCeil(doc.size().height()), box.height(), "height");
            return;
        }
        const QString text = l->buddy() ? Shown(l->text()) : l->text();
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, box.width(), 100000),
                                               int(l->alignment()) | Qt::TextWordWrap, text);
            fit(l, text, need.height(), box.height(), "height");
            // A single word longer than the line is cut all the same.
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                fit(l, word, fm.horizontalAdvance(word), box.width(), "width");
            return;
        }
        both(l, text, fm, box);
    }

    void button(QAbstractButton* b)
    {
        const QString text = Shown(b->text());
        if (text.isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
        else if (auto* tool = qobject_cast<QToolButton*>(b)) {
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly) toolButton(tool, text);
            return;
        } else if (!qobject_cast<QPushButton*>(b))
            return;
        QRect box = b->style()->subElementRect(contents, &opt, b);
        if (contents == QStyle::SE_PushButtonContents && !opt.icon.isNull())
            box.setLeft(box.left() + opt.iconSize.width() + 4);
        both(b, text, b->fontMetrics(), box);
    }

    // A tool button's caption as its style drew it: each line whole, not
    // elided ("...") nor left out for want of height, inside the room the
    // style clipped it to, below the icon it stands under and inside the
    // button.
    void toolButton(QToolButton* b, const QString& caption)
    {
        PaintedButton painted(b);
        b->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        const PaintedText& e = painted.engine;
        const QFontMetrics fm = b->fontMetrics();

        // Runs on one baseline make one line (a mnemonic's underline splits one).
        struct Line {
            QRectF box;
            QString text;
            std::optional<QRectF> clip;
        };
        std::vector<const PaintedText::Run*> runs;
        for (const PaintedText::Run& r : e.runs)
            if (!r.text.trimmed().isEmpty()) runs.push_back(&r);
        std::sort(runs.begin(), runs.end(), [](const PaintedText::Run* x, const PaintedText::Run* y) {
            return x->box.bottom() != y->box.bottom() ? x->box.bottom() < y->box.bottom()
                                                      : x->box.left() < y->box.left();
        });
        std::vector<Line> lines;
        for (const PaintedText::Run* r : runs) {
            if (!lines.empty() && qAbs(lines.back().box.bottom() - r->box.bottom()) < 0.5) {
                if (lines.back().box.right() > r->box.left() + 0.5) continue; // drawn twice, as a shadow
                lines.back().box |= r->box;
                lines.back().text += r->text;
                if (r->clip) lines.back().clip = lines.back().clip ? (*lines.back().clip & *r->clip) : *r->clip;
                continue;
            }
            lines.push_back({r->box, r->text, r->clip});
        }

        // Each line of the caption, in order, whole among the lines drawn.
        QStringList wanted;
        for (const QString& l : caption.split(u'\n'))
            if (!l.trimmed().isEmpty()) wanted << l.trimmed();
        size_t next = 0;
        int dropped = 0;
        for (const QString& w : wanted) {
            if (next < lines.size() && lines[next].text.trimmed() == w) {
                ++next;
            } else if (next < lines.size() && lines[next].text.contains(QChar(0x2026))) {
                fit(b, w, fm.horizontalAdvance(w), fm.horizontalAdvance(lines[next].text), "width");
                ++next;
            } else {
                ++dropped;
            }
        }
        if (dropped)
            fit(b, caption, fm.height() * int(wanted.size()), fm.height() * int(wanted.size() - dropped), "height");

        // Where the lines stand: a line past the room the style clipped it
        // to, over the icon above it, or past the button is cut all the same.
        if (lines.empty()) return;
        const QString shown = wanted.join(u'\n');
        const auto past = [&](const QRectF& box, const QRectF& room) {
            const QRectF in = box & room;
            const char* what = nullptr;
            if (box.left() < room.left() - 0.5 || box.right() > room.right() + 0.5) what = "width";
            else if (box.top() < room.top() - 0.5 || box.bottom() > room.bottom() + 0.5) what = "height";
            if (!what) return false;
            const bool across = what[0] == 'w';
            fit(b, shown, qCeil(across ? box.width() : box.height()), qFloor(across ? in.width() : in.height()),
                what);
            return true;
        };
        for (const Line& l : lines)
            if (l.clip && past(l.box, *l.clip)) return;
        QRectF block = lines.front().box;
        for (const Line& l : lines) block |= l.box;
        if (b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            // The icon: the lowest picture no larger than the icon's size (a
            // style may draw its frame from a picture of the whole button).
            qreal iconBottom = 0;
            for (const QRectF& p : e.pictures)
                if (p.width() <= b->iconSize().width() + 0.5 && p.height() <= b->iconSize().height() + 0.5)
                    iconBottom = std::max(iconBottom, p.bottom());
            if (iconBottom > block.top() + 0.5) {
                fit(b, shown, qCeil(block.height()), qFloor(block.bottom() - iconBottom), "height");
                return;
            }
        }
        past(block, QRectF(b->rect()));
    }

    void groupBox(QGroupBox* g)
    {
        const QString text = Shown(g->title());
        // A row of groups with less room than they need gives them less than
        // their least width: their title and boxes are cut then, in
        // whichever font runs out first. (Heights are packed tight by design;
        // what that cuts, the texts' own checks find.)
        if (g->layout()) fit(g, text, g->minimumSizeHint().width(), g->width(), "squeezed");
        if (text.isEmpty()) return;
        const QFontMetrics fm = g->fontMetrics();
        // The frame's corner and a margin on each side of the title.
        fit(g, text, fm.horizontalAdvance(text) + 16, g->width(), "width");
    }

    void tabBar(QTabBar* bar)
    {
        const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue; // a page the user is not shown
            const QRect r = bar->tabRect(i);
            const QString text = Shown(bar->tabText(i));
            int needed = bar->fontMetrics().horizontalAdvance(text) + padding;
            if (!bar->tabIcon(i).isNull()) needed += bar->iconSize().width() + 4;
            fit(bar, text, needed, r.width(), "width");
            fit(bar, Shown(bar->tabText(i)), r.right() + 1, bar->width(), "outside");
        }
    }

    void lineEdit(QLineEdit* e)
    {
        const QString text = e->displayText();
        if (text.isEmpty()) return;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect box = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        box = box.marginsRemoved(e->textMargins());
        box.adjust(2, 0, -2, 0); // the edit's own margin beside the text
        both(e, text, e->fontMetrics(), box);
    }

    void comboBox(QComboBox* c)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        opt.currentText = c->currentText();
        opt.subControls = QStyle::SC_All;
        const QRect box = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c)
                              .adjusted(1, 0, -1, 0);
        const QFontMetrics fm = c->fontMetrics();
        // A short list (months, kinds) is read in the box: each of its choices
        // must fit; a long one is read in its list, and only the choice shown.
        QStringList texts;
        if (c->count() <= 12)
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        else if (!c->isEditable())
            texts << c->currentText();
        for (const QString& t : texts) fit(c, t, fm.horizontalAdvance(t), box.width(), "width");
        fit(c, c->currentText(), fm.height(), box.height(), "height");
    }

    // A grid's headings and the texts of its first rows (those in view and
    // those a short scroll down shows), each against its cell (a merged one
    // whole) and the part of it the grid's visible area shows.
    void grid(QTableView* v)
    {
        const QWidget* vp = v->viewport();
        QAbstractItemModel* model = v->model();
        const auto* data = qobject_cast<const ui::DataGrid*>(v);
        const int margin =
            data ? ui::DataGrid::CellMargin : v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        const QHeaderView* header = v->horizontalHeader();
        // The program's grid draws a text on one line, a line break as a
        // space; Qt's own view draws each line of it.
        const auto drawn = [&](const QString& text) { return data ? ui::CellLine(text) : text; };
        // A grid that scrolls shows a column past its edge; one that cannot
        // cuts it there for good.
        const bool scrolls = v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                             v->horizontalScrollBar()->maximum() > 0;
        const auto shown = [&](const QRect& cell) {
            return scrolls ? cell.width()
                           : std::min(cell.right(), vp->width() - 1) - std::max(cell.left(), 0) + 1;
        };
        for (int c = 0; c < model->columnCount(); ++c) {
            if (v->isColumnHidden(c)) continue;
            const QRect cell(header->sectionViewportPosition(c), 0, header->sectionSize(c), 1);
            if (header->isVisible()) {
                const QString text = drawn(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
                const QVariant f = model->headerData(c, Qt::Horizontal, Qt::FontRole);
                const QFontMetrics fm(f.isValid() ? f.value<QFont>() : header->font());
                const int headerMargin =
                    data ? margin : header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
                if (!text.isEmpty())
                    fit(v, text, Width(fm, text) + 2 * headerMargin, shown(cell),
                        qPrintable(QStringLiteral("heading %1").arg(c)));
            }
        }
        const int r0 = v->rowAt(0);
        if (r0 < 0) return;
        int r1 = v->rowAt(vp->height() - 1);
        if (r1 < 0) r1 = model->rowCount() - 1;
        r1 = std::min(model->rowCount() - 1, std::max(r1, kRowsScrolled - 1));
        for (int r = r0; r <= r1; ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                if (v->isColumnHidden(c) || v->isRowHidden(r)) continue;
                const QModelIndex i = model->index(r, c);
                const QRect cell = v->visualRect(i);
                // A merged cell is measured once, at its first cell.
                if (v->columnSpan(r, c) > 1 && c > 0 && v->visualRect(model->index(r, c - 1)) == cell) continue;
                if (v->rowSpan(r, c) > 1 && r > r0 && v->visualRect(model->index(r - 1, c)) == cell) continue;
                const QString text = drawn(i.data(Qt::DisplayRole).toString());
                if (text.isEmpty()) continue;
                const QVariant f = i.data(Qt::FontRole);
                const QFontMetrics fm(f.isValid() ? f.value<QFont>() : v->font());
                const int needed = Width(fm, text) + 2 * margin;
                const int given = shown(cell);
                if (needed > given)
                    out.push_back({NameOf(v, window), text, needed, given,
                                   QStringLiteral("cell %1,%2").arg(r + 1).arg(c)});
            }
    }

    // A control the window placed runs past the inside of a widget that holds
    // it (up to the window, which outside() measures): the user sees it cut
    // there. The nearest such holder is named, with the edge and the pixels.
    void clipped(QWidget* w)
    {
        if (w == window || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))) return;
        if (!w->parentWidget() || !HoldsControls(w->parentWidget())) return;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
            const QRect in = ShownInside(p);
            if (in.contains(r)) {
                // What a scroll area shows ends at its viewport; the area
                // itself is measured as a control of its own.
                const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
                if (area && area->viewport() == p) return;
                continue;
            }
            const QString name = NameOf(w, window);
            const QString holder = NameOf(p, window);
            const auto past = [&](const char* edge, int needed, int given) {
                out.push_back({name, QString(), needed, given,
                               QStringLiteral("outside %1 %2").arg(holder, QLatin1String(edge))});
            };
            // Needed: the room from the control's far edge to the inside's
            // other side; given: the inside's width or height.
            if (r.right() > in.right()) past("right", r.right() - in.left() + 1, in.width());
            else if (r.left() < in.left()) past("left", in.right() - r.left() + 1, in.width());
            else if (r.bottom() > in.bottom()) past("bottom", r.bottom() - in.top() + 1, in.height());
            else past("top", in.bottom() - r.top() + 1, in.height());
            return;
        }
    }

    // A control past the window's inside: a named one, or any the window
    // placed itself (a frame or group box without a name has its border cut
    // there all the same).
    void outside(QWidget* w)
    {
        if (w->isWindow() || w->objectName().startsWith(QLatin1String("qt_"))) return;
        if (w->objectName().isEmpty() && !(w->parentWidget() && HoldsControls(w->parentWidget()))) return;
        if (InsideScrolledArea(w, window)) return;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        const auto* group = qobject_cast<const QGroupBox*>(w);
        const QString text = group ? group->title() : QString();
        if (r.right() >= window->width() || r.left() < 0)
            out.push_back({NameOf(w, window), text, r.right() + 1, window->width(), QStringLiteral("outside")});
        else if (r.bottom() >= window->height() || r.top() < 0)
            out.push_back({NameOf(w, window), text, r.bottom() + 1, window->height(), QStringLiteral("outside")});
    }
};

} // namespace

QString Misfit::line(const QString& window) const
{
    return QStringLiteral("%1 %2 \"%3\" %4 needs %5 px, has %6")
        .arg(window, control, text, what)
        .arg(needed)
        .arg(given);
}

std::vector<Misfit> Misfits(QWidget* window)
{
    Collector c{window, {}};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        c.outside(w);
        c.clipped(w);
        if (InsideScrolledArea(w, window) && !qobject_cast<QLineEdit*>(w)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) c.label(l);
        else if (auto* b = qobject_cast<QAbstractButton*>(w)) c.button(b);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) c.groupBox(g);
        else if (auto* t = qobject_cast<QTabBar*>(w)) c.tabBar(t);
        else if (auto* e = qobject_cast<QLineEdit*>(w)) c.lineEdit(e);
        else if (auto* cb = qobject_cast<QComboBox*>(w)) c.comboBox(cb);
        else if (auto* v = qobject_cast<QTableView*>(w)) c.grid(v);
    }
    return c.out;
}

} // namespace kalvor::test
