// The help viewer: a top-level window over one compiled help file, with the
// tabs "Cuprins" (contents tree), "Index" and "Cautare" (full-text search)
// beside the topic pane, which shows the file's pages with their pictures and
// follows their links. It belongs to no form and lives on after whatever
// opened it; HH_CLOSE_ALL closes every viewer and pop-up.
//
// RunHelpCommand is what HtmlHelp does when no recorder is installed.
#pragma once

#include "platform/ui/htmlhelp.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QMenu;

namespace kalvor::ui {

class HelpFile;
class HelpBrowser;

HelpWindow RunHelpCommand(const HelpCall& call);

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // The viewer of a help file (a host path), made when none is open.
    // nullptr when the file cannot be read.
    static HelpViewer* ForFile(const QString& hostPath, QWidget* owner);
    static QList<HelpViewer*> OpenViewers();
    static void CloseAll();

    ~HelpViewer() override;

    const HelpFile& file() const { return *m_file; }
    QTabWidget* tabs() const { return m_tabs; }
    QTextBrowser* topicPane() const;
    // The topic on show ("/bun_venit.htm"), empty when none.
    QString currentTopic() const;

    void showContents();
    void showIndex();
    void showSearch(const QString& query, bool execute);
    // Shows a topic by its path inside the file ("x.htm", "/x.htm#part");
    // false when the file has no such topic.
    bool showTopic(const QString& topic);
    // The topics whose index keywords (or, for links, whose "ALink Name"
    // entries) match one of the ";"-separated names.
    QStringList lookUp(const QString& names, bool associativeLinks) const;
    // Searches the topics' text for every word of the query; the matching
    // topics, the most hits first.
    QStringList search(const QString& query) const;
    // The title of a topic (its <title>, else its path).
    QString topicTitle(const QString& topic) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    HelpViewer(std::unique_ptr<HelpFile> file, QWidget* owner);
    void fillTree(QTreeWidgetItem* parent, const QList<struct HelpEntry>& entries);
    void fillIndex();
    void runSearch();
    void selectInContents(const QString& topic);

    std::unique_ptr<HelpFile> m_file;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_indexText = nullptr;
    QListWidget* m_indexList = nullptr;
    QLineEdit* m_searchText = nullptr;
    QListWidget* m_searchList = nullptr;
    HelpBrowser* m_browser = nullptr;
    QMenu* m_menu = nullptr;
    mutable QHash<QString, QStringList> m_words;
};

// A text pop-up at a screen point: the record's colours, font and margins;
// it closes at the next click or key.
HelpWindow ShowHelpPopup(const QString& text, const HH_POPUP& popup, QWidget* owner);

} // namespace kalvor::ui
