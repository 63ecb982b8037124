#include "platform/ui/helpviewer.h"

#include "platform/sys/msgbox.h"
#include "platform/sys/winpath.h"
#include "platform/ui/helpfile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kalvor::ui {

namespace {

const QString kScheme = QStringLiteral("chm");
constexpr int kTopicRole = Qt::UserRole + 1;

QList<QPointer<HelpViewer>>& Viewers()
{
    static QList<QPointer<HelpViewer>> viewers;
    viewers.removeAll(nullptr);
    return viewers;
}

QList<QPointer<QWidget>>& Popups()
{
    static QList<QPointer<QWidget>> popups;
    popups.removeAll(nullptr);
    return popups;
}

// A topic reference of the file: "x.htm", "/x.htm#a", "ms-its:f.chm::/x.htm".
QString TopicPath(QString ref)
{
    const qsizetype inside = ref.indexOf(QStringLiteral("::"));
    if (inside >= 0) ref = ref.mid(inside + 2);
    ref.replace(u'\\', u'/');
    const qsizetype hash = ref.indexOf(u'#');
    if (hash >= 0) ref.truncate(hash);
    if (!ref.startsWith(u'/')) ref.prepend(u'/');
    return ref;
}

// The words of a text, without case.
QStringList Words(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"));
    return text.toLower().split(separators, Qt::SkipEmptyParts);
}

QColor FromColorRef(std::int32_t ref, QColor fallback)
{
    if (ref < 0) return fallback;
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

} // namespace

// The topic pane: pages, pictures and style sheets come out of the file.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(const HelpFile& file, QWidget* parent) : QTextBrowser(parent), m_file(file) {}

    QVariant loadResource(int type, const QUrl& name) override
    {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        const QString path = url.scheme() == kScheme ? url.path() : TopicPath(name.toString());
        const std::optional<QByteArray> bytes = m_file.read(path);
        if (!bytes) return {};
        if (type == QTextDocument::ImageResource) return QImage::fromData(*bytes);
        if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
            return DecodeHelpText(*bytes);
        return *bytes;
    }

private:
    const HelpFile& m_file;
};

HelpViewer::HelpViewer(std::unique_ptr<HelpFile> file, QWidget* owner)
    : QWidget(owner, Qt::Window), m_file(std::move(file))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_file->title().isEmpty() ? QFileInfo(m_file->path()).fileName() : m_file->title());

    // The window's own menu; "Salt la adresa..." carries the command id
    // that the help class can take off it.
    auto* menuButton = new QToolButton(this);
    menuButton->setObjectName(QStringLiteral("btnOptiuni"));
    menuButton->setText(QStringLiteral("Optiuni"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(menuButton);
    m_menu->setObjectName(QStringLiteral("systemMenu"));
    menuButton->setMenu(m_menu);
    auto* back = new QToolButton(this);
    back->setText(QStringLiteral("Inapoi"));
    auto* forward = new QToolButton(this);
    forward->setText(QStringLiteral("Inainte"));
    auto* home = new QToolButton(this);
    home->setText(QStringLiteral("Acasa"));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabNavigare"));
    m_contents = new QTreeWidget(m_tabs);
    m_contents->setObjectName(QStringLiteral("trvCuprins"));
    m_contents->setHeaderHidden(true);
    m_tabs->addTab(m_contents, QStringLiteral("Cuprins"));

    auto* indexPage = new QWidget(m_tabs);
    auto* indexLayout = new QVBoxLayout(indexPage);
    indexLayout->addWidget(new QLabel(QStringLiteral("Cuvantul cautat:"), indexPage));
    m_indexText = new QLineEdit(indexPage);
    m_indexText->setObjectName(QStringLiteral("txtIndex"));
    m_indexList = new QListWidget(indexPage);
    m_indexList->setObjectName(QStringLiteral("lstIndex"));
    auto* showIndexed = new QPushButton(QStringLiteral("Afiseaza"), indexPage);
    indexLayout->addWidget(m_indexText);
    indexLayout->addWidget(m_indexList);
    indexLayout->addWidget(showIndexed);
    m_tabs->addTab(indexPage, QStringLiteral("Index"));

    auto* searchPage = new QWidget(m_tabs);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(new QLabel(QStringLiteral("Cuvintele cautate:"), searchPage));
    m_searchText = new QLineEdit(searchPage);
    m_searchText->setObjectName(QStringLiteral("txtCautare"));
    auto* find = new QPushButton(QStringLiteral("Cauta"), searchPage);
    find->setObjectName(QStringLiteral("cmdCauta"));
    m_searchList = new QListWidget(searchPage);
    m_searchList->setObjectName(QStringLiteral("lstRezultate"));
    searchLayout->addWidget(m_searchText);
    searchLayout->addWidget(find);
    searchLayout->addWidget(m_searchList);
    m_tabs->addTab(searchPage, QStringLiteral("Cautare"));

    m_browser = new HelpBrowser(*m_file, this);
    m_browser->setObjectName(QStringLiteral("txtSubiect"));
    m_browser->setOpenLinks(false);

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(menuButton), static_cast<QWidget*>(back),
                       static_cast<QWidget*>(forward), static_cast<QWidget*>(home)})
        bar->addWidget(w);
    bar->addStretch();
    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 520});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    resize(780, 540);

    auto addMenu = [this](const QString& caption, int id, auto slot) {
        QAction* a = m_menu->addAction(caption, this, slot);
        a->setData(id);
    };
    addMenu(QStringLiteral("Acasa"), 0xEFF0, [this] { showTopic(m_file->defaultTopic()); });
    addMenu(QStringLiteral("Inapoi"), 0xEFF1, [this] { m_browser->backward(); });
    addMenu(QStringLiteral("Inainte"), 0xEFF2, [this] { m_browser->forward(); });
    addMenu(QStringLiteral("Reimprospatare"), 0xEFF3, [this] { m_browser->reload(); });
    addMenu(QStringLiteral("Salt la adresa..."), 0xEFFF, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_file->path()).absolutePath()));
    });

    connect(back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, [this] { showTopic(m_file->defaultTopic()); });
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == kScheme || url.isRelative()) {
            const QUrl target = url.isRelative() ? m_browser->source().resolved(url) : url;
            showTopic(target.path() + (target.hasFragment() ? u'#' + target.fragment() : QString()));
        } else if (url.toString().contains(QStringLiteral("::"))) {
            // "ms-its:Ajutor.chm::/x.htm": a topic of the file by its full name.
            showTopic(url.toString().mid(url.toString().indexOf(QStringLiteral("::")) + 2));
        } else {
            QDesktopServices::openUrl(url);
        }
    });
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !item->data(0, kTopicRole).toString().isEmpty()) showTopic(item->data(0, kTopicRole).toString());
    });
    auto openIndexed = [this] {
        if (QListWidgetItem* item = m_indexList->currentItem()) showTopic(item->data(kTopicRole).toString());
    };
    connect(m_indexList, &QListWidget::itemActivated, this, openIndexed);
    connect(showIndexed, &QPushButton::clicked, this, openIndexed);
    connect(m_indexText, &QLineEdit::textEdited, this, [this](const QString& text) {
        for (int i = 0; i < m_indexList->count(); ++i)
            if (m_indexList->item(i)->text().trimmed().startsWith(text, Qt::CaseInsensitive)) {
                m_indexList->setCurrentRow(i);
                m_indexList->scrollToItem(m_indexList->item(i), QAbstractItemView::PositionAtTop);
                break;
            }
    });
    connect(m_indexText, &QLineEdit::returnPressed, this, openIndexed);
    connect(find, &QPushButton::clicked, this, &HelpViewer::runSearch);
    connect(m_searchText, &QLineEdit::returnPressed, this, &HelpViewer::runSearch);
    connect(m_searchList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showTopic(item->data(kTopicRole).toString()); });

    fillTree(nullptr, m_file->contents());
    m_contents->expandAll();
    fillIndex();
}

HelpViewer::~HelpViewer() = default;

// A closed viewer is no longer offered to the next command, even before it
// is deleted.
void HelpViewer::closeEvent(QCloseEvent* e)
{
    Viewers().removeAll(this);
    QWidget::closeEvent(e);
}

HelpViewer* HelpViewer::ForFile(const QString& hostPath, QWidget* owner)
{
    const QString canonical = QFileInfo(hostPath).canonicalFilePath();
    for (HelpViewer* v : Viewers())
        if (QFileInfo(v->file().path()).canonicalFilePath() == canonical && v->parentWidget() == owner) return v;
    std::unique_ptr<HelpFile> file = HelpFile::Open(hostPath);
    if (!file) return nullptr;
    auto* viewer = new HelpViewer(std::move(file), owner);
    Viewers().append(viewer);
    return viewer;
}

QList<HelpViewer*> HelpViewer::OpenViewers()
{
    QList<HelpViewer*> out;
    for (HelpViewer* v : Viewers()) out << v;
    return out;
}

void HelpViewer::CloseAll()
{
    for (HelpViewer* v : OpenViewers()) v->close();
    for (const QPointer<QWidget>& p : Popups())
        if (p) p->close();
}

QTextBrowser* HelpViewer::topicPane() const { return m_browser; }

QString HelpViewer::currentTopic() const
{
    return m_browser->source().isEmpty() ? QString() : m_browser->source().path();
}

void HelpViewer::fillTree(QTreeWidgetItem* parent, const QList<HelpEntry>& entries)
{
    for (const HelpEntry& e : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, e.name);
        if (!e.locals.isEmpty()) item->setData(0, kTopicRole, e.locals.first());
        fillTree(item, e.children);
    }
}

void HelpViewer::fillIndex()
{
    std::function<void(const QList<HelpEntry>&, int)> add = [&](const QList<HelpEntry>& entries, int depth) {
        for (const HelpEntry& e : entries) {
            auto* item = new QListWidgetItem(QString(depth * 4, u' ') + e.name, m_indexList);
            if (!e.locals.isEmpty()) item->setData(kTopicRole, e.locals.first());
            add(e.children, depth + 1);
        }
    };
    add(m_file->index(), 0);
}

void HelpViewer::showContents()
{
    m_tabs->setCurrentIndex(0);
    if (currentTopic().isEmpty()) showTopic(m_file->defaultTopic());
}

void HelpViewer::showIndex()
{
    m_tabs->setCurrentIndex(1);
    m_indexText->setFocus();
    if (currentTopic().isEmpty()) showTopic(m_file->defaultTopic());
}

void HelpViewer::showSearch(const QString& query, bool execute)
{
    m_tabs->setCurrentIndex(2);
    m_searchText->setText(query);
    m_searchText->setFocus();
    if (execute && !query.trimmed().isEmpty()) runSearch();
    if (currentTopic().isEmpty()) showTopic(m_file->defaultTopic());
}

void HelpViewer::runSearch()
{
    m_searchList->clear();
    for (const QString& topic : search(m_searchText->text())) {
        auto* item = new QListWidgetItem(topicTitle(topic), m_searchList);
        item->setData(kTopicRole, topic);
    }
}

bool HelpViewer::showTopic(const QString& topic)
{
    const QString path = m_file->find(TopicPath(topic));
    if (path.isEmpty()) return false;
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(path);
    const qsizetype hash = topic.indexOf(u'#');
    if (hash >= 0) url.setFragment(topic.mid(hash + 1));
    if (m_browser->source() != url) m_browser->setSource(url, QTextDocument::HtmlResource);
    selectInContents(path);
    return true;
}

void HelpViewer::selectInContents(const QString& topic)
{
    for (QTreeWidgetItemIterator it(m_contents); *it; ++it) {
        if (m_file->find(TopicPath((*it)->data(0, kTopicRole).toString())) == topic) {
            if (m_contents->currentItem() != *it) {
                const QSignalBlocker quiet(m_contents);
                m_contents->setCurrentItem(*it);
            }
            return;
        }
    }
}

QStringList HelpViewer::lookUp(const QString& names, bool associativeLinks) const
{
    QStringList wanted;
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) wanted << n.trimmed();
    QStringList found;
    auto add = [&](const QString& topic) {
        const QString path = m_file->find(TopicPath(topic));
        if (!path.isEmpty() && !found.contains(path)) found << path;
    };
    if (!associativeLinks) {
        std::function<void(const QList<HelpEntry>&)> walk = [&](const QList<HelpEntry>& entries) {
            for (const HelpEntry& e : entries) {
                for (const QString& w : wanted)
                    if (e.name.compare(w, Qt::CaseInsensitive) == 0)
                        for (const QString& l : e.locals) add(l);
                walk(e.children);
            }
        };
        walk(m_file->index());
        return found;
    }
    static const QRegularExpression alink(
        QStringLiteral(R"re(<param\s+name\s*=\s*"ALink Name"\s+value\s*=\s*"([^"]*)")re"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& topic : m_file->topics()) {
        const QString html = DecodeHelpText(m_file->read(topic).value_or(QByteArray()));
        for (auto it = alink.globalMatch(html); it.hasNext();) {
            const QString value = it.next().captured(1);
            for (const QString& name : value.split(u';'))
                for (const QString& w : wanted)
                    if (name.trimmed().compare(w, Qt::CaseInsensitive) == 0) add(topic);
        }
    }
    return found;
}

QStringList HelpViewer::search(const QString& query) const
{
    const QStringList words = Words(query);
    if (words.isEmpty()) return {};
    QList<std::pair<int, QString>> hits;
    // The words of every topic, read once per viewer.
    if (m_words.isEmpty())
        for (const QString& topic : m_file->topics())
            m_words.insert(topic, Words(TopicText(DecodeHelpText(m_file->read(topic).value_or(QByteArray())))));
    for (const QString& topic : m_file->topics()) {
        const QStringList& text = m_words[topic];
        int count = 0;
        bool all = true;
        for (const QString& w : words) {
            const auto n = std::count(text.begin(), text.end(), w);
            all = all && n > 0;
            count += int(n);
        }
        if (all) hits.append({count, topic});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList out;
    for (const auto& h : hits) out << h.second;
    return out;
}

QString HelpViewer::topicTitle(const QString& topic) const
{
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString html = DecodeHelpText(m_file->read(topic).value_or(QByteArray()));
    const QString t = title.match(html).captured(1).trimmed();
    return t.isEmpty() ? topic : t;
}

// --- pop-ups

namespace {

class HelpPopup : public QLabel {
public:
    HelpPopup(const QString& text, QWidget* owner) : QLabel(text, owner, Qt::Popup | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("HelpPopup"));
        setAttribute(Qt::WA_DeleteOnClose);
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setFrameShape(QFrame::Box);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { close(); }
    void keyPressEvent(QKeyEvent*) override { close(); }
};

// "Arial, 10, ascii, Bold Italic Underline"
QFont PopupFont(const QString& description)
{
    const QStringList parts = description.split(u',');
    QFont font(parts.value(0).trimmed().isEmpty() ? QStringLiteral("Arial") : parts.value(0).trimmed());
    bool ok = false;
    const double size = parts.value(1).trimmed().toDouble(&ok);
    font.setPointSizeF(ok && size > 0 && size < 200 ? size : 10);
    const QString style = parts.mid(3).join(u' ');
    font.setBold(style.contains(u"Bold", Qt::CaseInsensitive));
    font.setItalic(style.contains(u"Italic", Qt::CaseInsensitive));
    font.setUnderline(style.contains(u"Underline", Qt::CaseInsensitive));
    return font;
}

} // namespace

HelpWindow ShowHelpPopup(const QString& text, const HH_POPUP& popup, QWidget* owner)
{
    auto* label = new HelpPopup(text, owner);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, FromColorRef(popup.clrBackground == 0 && popup.clrForeground == 0
                                                        ? -1
                                                        : popup.clrBackground,
                                                    QColor(0xFF, 0xFF, 0xE1)));
    palette.setColor(QPalette::WindowText, FromColorRef(popup.clrForeground, Qt::black));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setFont(PopupFont(popup.pszFont.value_or(QString())));
    auto margin = [](int m) { return m < 0 ? 8 : m; };
    label->setContentsMargins(margin(popup.marginLeft), margin(popup.marginTop), margin(popup.marginRight),
                              margin(popup.marginBottom));
    // One line when the text is short, else lines of at most 360 pixels.
    const int widest = QFontMetrics(label->font()).boundingRect(QRect(0, 0, 360, 4000), Qt::TextWordWrap, text).width();
    const QMargins m = label->contentsMargins();
    label->setFixedWidth(widest + m.left() + m.right() + 2 * label->frameWidth() + 2);
    label->setFixedHeight(label->heightForWidth(label->width()));
    label->move(popup.pt);
    label->show();
    Popups().append(label);
    return HandleOf(label);
}

// --- the commands

namespace {

// The text of topic number id in a pop-up text file: ".topic <id>" starts one.
QString PopupTopic(const QString& text, std::uint32_t id)
{
    QString out;
    bool inside = false;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r?\n")))) {
        if (line.startsWith(QStringLiteral(".topic"), Qt::CaseInsensitive)) {
            if (inside) break;
            inside = line.mid(6).trimmed().split(u' ').value(0).toUInt() == id;
            continue;
        }
        if (inside) out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    }
    return out.trimmed();
}

} // namespace

HelpWindow RunHelpCommand(const HelpCall& call)
{
    if (call.command == HH_CLOSE_ALL) {
        HelpViewer::CloseAll();
        return 0;
    }
    QWidget* caller = HelpWindowWidget(call.caller);
    QWidget* owner = caller ? caller->window() : nullptr;
    // The file: "<path>[::/<topic>][><window type>]"
    QString file = call.file.value_or(QString());
    const qsizetype windowType = file.indexOf(u'>');
    if (windowType >= 0) file.truncate(windowType);
    QString inside;
    const qsizetype colons = file.indexOf(QStringLiteral("::"));
    if (colons >= 0) {
        inside = file.mid(colons + 2);
        file.truncate(colons);
    }

    if (call.command == HH_DISPLAY_TEXT_POPUP) {
        const auto* popup = std::get_if<HH_POPUP>(&call.data);
        if (!popup) return 0;
        QString text = popup->pszText.value_or(QString());
        if (!file.isEmpty() && !inside.isEmpty()) {
            std::unique_ptr<HelpFile> chm = HelpFile::Open(sys::MapPath(file));
            if (!chm) return 0;
            text = PopupTopic(DecodeHelpText(chm->read(inside).value_or(QByteArray())), popup->idString);
        }
        if (text.isEmpty()) return 0;
        return ShowHelpPopup(text, *popup, caller);
    }

    static const QList<int> viewerCommands = {HH_DISPLAY_TOPIC, HH_DISPLAY_TOC,    HH_DISPLAY_INDEX, HH_DISPLAY_SEARCH,
                                              HH_HELP_CONTEXT,  HH_KEYWORD_LOOKUP, HH_ALINK_LOOKUP};
    if (!viewerCommands.contains(call.command)) return 0;
    HelpViewer* viewer = file.isEmpty() ? nullptr : HelpViewer::ForFile(sys::MapPath(file), owner);
    if (!viewer) return 0;
    bool shown = true;
    switch (call.command) {
    case HH_DISPLAY_TOPIC:
        if (const auto* topic = std::get_if<QString>(&call.data); topic && !topic->isEmpty())
            shown = viewer->showTopic(*topic);
        else if (!inside.isEmpty()) shown = viewer->showTopic(inside);
        else if (viewer->currentTopic().isEmpty()) viewer->showTopic(viewer->file().defaultTopic());
        break;
    case HH_DISPLAY_TOC:
        viewer->showContents();
        break;
    case HH_DISPLAY_INDEX:
        viewer->showIndex();
        break;
    case HH_DISPLAY_SEARCH:
        if (const auto* q = std::get_if<HH_FTS_QUERY>(&call.data))
            viewer->showSearch(q->pszSearchQuery.value_or(QString()), q->fExecute);
        else
            viewer->showSearch(QString(), false);
        break;
    case HH_HELP_CONTEXT: {
        const auto* id = std::get_if<std::int32_t>(&call.data);
        const QString topic = id ? viewer->file().topicForContext(quint32(*id)) : QString();
        shown = !topic.isEmpty() && viewer->showTopic(topic);
        break;
    }
    case HH_KEYWORD_LOOKUP:
    case HH_ALINK_LOOKUP: {
        const auto* link = std::get_if<HH_AKLINK>(&call.data);
        if (!link) {
            shown = false;
            break;
        }
        const QStringList found = viewer->lookUp(link->pszKeywords.value_or(QString()), call.command == HH_ALINK_LOOKUP);
        if (!found.isEmpty()) {
            viewer->showTopic(found.first());
            break;
        }
        if (link->pszUrl && viewer->showTopic(*link->pszUrl)) break;
        if (link->pszMsgText) {
            MessageBoxRequest box;
            box.title = link->pszMsgTitle.value_or(QString());
            box.text = *link->pszMsgText;
            box.style = vbOKOnly | vbExclamation;
            box.owner = viewer;
            ShowMessage(box);
        } else if (link->fIndexOnFail) {
            viewer->showIndex();
        }
        break;
    }
    }
    if (!shown && viewer->currentTopic().isEmpty()) {
        // Nothing to show in a viewer made for this call.
        viewer->close();
        return 0;
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return HandleOf(viewer);
}

} // namespace kalvor::ui
