// The help viewer on the demo's compiled help file: each command of the
// viewer entry, the topic pane's pages, pictures and links, the pop-ups,
// and the sitemap reader.
#include "platform/sys/fileversion.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/helpfile.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/htmlhelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace kalvor::test {

using namespace ui;

namespace {

// Sends commands through HtmlHelp, the entry a program calls, and reads the outcome back from the
// viewer it opened: its topic, tab, menu and text. The open viewers are a list shared by the whole
// process, so the viewer tests begin with a guard that closes them at the end, and the table of
// commands also closes them between cases. The sitemap, text and version readers are called
// directly on strings. The last test feeds altered copies of known inputs to the reader used for
// fuzzing.
const QString kDemoHelp = QStringLiteral(KALVOR_DEMO_HELP);

// Closes the viewers from its destructor, so that a failed ASSERT, which returns early, leaves
// none open for the next test.
struct Viewers {
    ~Viewers()
    {
        HelpViewer::CloseAll();
        QApplication::processEvents();
    }
};

// Null when no viewer is open and also when several are, so a non-null result proves that a
// command left exactly one.
HelpViewer* Only()
{
    const QList<HelpViewer*> open = HelpViewer::OpenViewers();
    return open.size() == 1 ? open.first() : nullptr;
}

// Sets the keywords alone. Tests add a default topic or a message to the result to choose what
// happens when nothing is found.
HH_AKLINK Link(const QString& keywords)
{
    HH_AKLINK link;
    link.pszKeywords = keywords;
    return link;
}

} // namespace

TEST(HelpViewer, CommandsShowTheirTopics)
{
    Viewers cleanup;
    HH_FTS_QUERY query;
    query.pszSearchQuery = QString("istoricul temperaturilor");
    query.fExecute = true;
    // A keyword expected to find nothing, so the look-ups using this record must land on its
    // default topic, personal.htm.
    HH_AKLINK fallback = Link("Nimic");
    fallback.pszUrl = QString("personal.htm");
    // Each case pairs a command with the topic and tab it must leave showing: tab 0 for contents
    // and topics, 1 for the index, 2 for search. Commands that name no topic are expected on
    // /bun_venit.htm. In "zzz;avarii" the look-up must get past a keyword without a topic to reach
    // one that has it.
    struct Case {
        const char* what;
        QString file;
        int command;
        HelpData data;
        QString topic;
        int tab;
    } cases[] = {
        {"contents", kDemoHelp, HH_DISPLAY_TOC, {}, "/bun_venit.htm", 0},
        {"topic by path", kDemoHelp, HH_DISPLAY_TOPIC, QString("ziv.htm"), "/ziv.htm", 0},
        {"empty topic path", kDemoHelp, HH_DISPLAY_TOPIC, QString(""), "/bun_venit.htm", 0},
        {"topic in the file name", kDemoHelp + "::/tehnic.htm>Principal", HH_DISPLAY_TOPIC, {}, "/tehnic.htm", 0},
        {"index", kDemoHelp, HH_DISPLAY_INDEX, {}, "/bun_venit.htm", 1},
        {"search", kDemoHelp, HH_DISPLAY_SEARCH, query, "/bun_venit.htm", 2},
        {"context number", kDemoHelp, HH_HELP_CONTEXT, std::int32_t(1600), "/personal.htm", 0},
        {"keyword", kDemoHelp, HH_KEYWORD_LOOKUP, Link("zzz;avarii"), "/tehnic.htm", 0},
        {"keyword not found", kDemoHelp, HH_KEYWORD_LOOKUP, fallback, "/personal.htm", 0},
        {"link not found", kDemoHelp, HH_ALINK_LOOKUP, fallback, "/personal.htm", 0},
    };
    for (const Case& c : cases) {
        // Each case starts with no viewer, otherwise a topic or tab left by the previous case
        // could satisfy the checks.
        HelpViewer::CloseAll();
        QApplication::processEvents();
        const HelpWindow handle = HtmlHelp(0, c.file, c.command, c.data);
        HelpViewer* viewer = Only();
        ASSERT_NE(viewer, nullptr) << c.what;
        EXPECT_EQ(handle, HandleOf(viewer)) << c.what;
        EXPECT_TRUE(viewer->isVisible()) << c.what;
        EXPECT_EQ(viewer->currentTopic(), c.topic) << c.what;
        EXPECT_EQ(viewer->tabs()->currentIndex(), c.tab) << c.what;
    }
    // The search ran: the topic with both words is listed.
    auto* results = Only()->findChild<QListWidget*>("lstRezultate");
    // The list was fetched before this command, from the viewer the last case left open. Its
    // pointer serves afterwards because the command reuses that viewer instead of making another.
    HtmlHelp(0, kDemoHelp, HH_DISPLAY_SEARCH, query);
    ASSERT_NE(results, nullptr);
    ASSERT_GE(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), "Tehnic");

    // A second command reuses the open viewer.
    HtmlHelp(0, kDemoHelp, HH_DISPLAY_TOPIC, QString("secretariat.htm"));
    EXPECT_EQ(HelpViewer::OpenViewers().size(), 1);
    EXPECT_EQ(Only()->currentTopic(), "/secretariat.htm");

    HtmlHelp(0, QString(""), HH_CLOSE_ALL, {});
    QApplication::processEvents();
    EXPECT_TRUE(HelpViewer::OpenViewers().isEmpty());
}

TEST(HelpViewer, NothingToShow)
{
    Viewers cleanup;
    MessageRecorder boxes;
    QTemporaryDir dir;
    QFile other(dir.filePath("Altceva.chm"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("this is no help file");
    other.close();
    // The file exists but its content is not compiled help, while the next call names a file that
    // does not exist. Both must give a zero handle, and the check on OpenViewers below makes sure
    // that no refused command leaves an empty viewer behind.
    EXPECT_EQ(HtmlHelp(0, other.fileName(), HH_DISPLAY_TOC, {}), 0u);
    EXPECT_EQ(HtmlHelp(0, dir.filePath("Lipsa.chm"), HH_DISPLAY_TOC, {}), 0u);
    EXPECT_EQ(HtmlHelp(0, kDemoHelp, HH_HELP_CONTEXT, std::int32_t(9999)), 0u);
    EXPECT_EQ(HtmlHelp(0, kDemoHelp, HH_DISPLAY_TOPIC, QString("lipsa.htm")), 0u);
    EXPECT_EQ(HtmlHelp(0, kDemoHelp, 7, {}), 0u);                // a command the viewer does not know
    EXPECT_EQ(HtmlHelp(0, kDemoHelp, HH_KEYWORD_LOOKUP, {}), 0u); // no record
    EXPECT_TRUE(HelpViewer::OpenViewers().isEmpty());

    // A look-up that finds nothing and has no default topic: the message.
    HH_AKLINK link = Link("Nimic");
    link.pszMsgText = QString("Subiectul nu exista.");
    link.pszMsgTitle = QString("Ajutor");
    // Unlike the refusals above, this returns a non-zero value: a look-up answered by its message
    // counts as handled.
    EXPECT_NE(HtmlHelp(0, kDemoHelp, HH_KEYWORD_LOOKUP, link), 0u);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Ajutor");
    EXPECT_EQ(boxes.boxes()[0].text, "Subiectul nu exista.");
}

TEST(HelpViewer, PagesPicturesLinksAndTheWindowMenu)
{
    Viewers cleanup;
    QWidget caller;
    caller.show();
    const HelpWindow handle = HtmlHelp(HandleOf(&caller), kDemoHelp, HH_DISPLAY_TOC, {});
    HelpViewer* viewer = Only();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), &caller); // owned when a caller is given
    EXPECT_TRUE(viewer->isWindow());
    QTextBrowser* pane = viewer->topicPane();
    EXPECT_TRUE(pane->toPlainText().startsWith("Kalvor - Ajutor"));
    // The address is relative, as a page would write it, and the pane itself has to supply the
    // decoded image.
    const QImage picture = pane->loadResource(QTextDocument::ImageResource, QUrl("imagini/kalvor.png")).value<QImage>();
    EXPECT_EQ(picture.size(), QSize(200, 100));

    // Emitting the signal stands in for a click on a link, without having to find the link's place
    // in the laid-out page.
    Q_EMIT pane->anchorClicked(QUrl("facturare.htm"));
    EXPECT_EQ(viewer->currentTopic(), "/facturare.htm");
    EXPECT_TRUE(pane->toPlainText().contains("Informatii abonati"));
    // An ms-its address names a help file, then the topic after the double colon. The viewer must
    // take the topic part and show it in the same pane.
    Q_EMIT pane->anchorClicked(QUrl("ms-its:Ajutor.chm::/ziv.htm"));
    EXPECT_EQ(viewer->currentTopic(), "/ziv.htm");
    // The history is /bun_venit.htm, /facturare.htm, /ziv.htm, so two steps back return to the
    // first page.
    pane->backward();
    pane->backward();
    EXPECT_EQ(viewer->currentTopic(), "/bun_venit.htm");

    auto* menu = viewer->findChild<QMenu*>("systemMenu");
    ASSERT_NE(menu, nullptr);
    // Reads the menu anew on each call, so the same lambda shows the state before and after the
    // removal. Each action carries its command number as data.
    auto ids = [menu] {
        QList<int> out;
        for (QAction* a : menu->actions()) out << a->data().toInt();
        return out;
    };
    EXPECT_TRUE(ids().contains(0xEFFF));
    DeleteWindowMenuItem(handle, 0xEFFF);
    EXPECT_FALSE(ids().contains(0xEFFF));
    // Checks that the removal left the menu's other entries in place.
    EXPECT_EQ(ids().size(), 4);

    // The viewer's own look-ups and search.
    EXPECT_EQ(viewer->lookUp("Contori; Registratura", false), QStringList({"/ziv.htm", "/secretariat.htm"}));
    // The same word that finds a topic with the flag off finds none with it on, so the two kinds
    // of look-up must not share their results.
    EXPECT_TRUE(viewer->lookUp("Contori", true).isEmpty());
    // The capitals must not matter: the next search, in small letters, finds one of these two
    // pages. It finds only one because a page has to hold all the words.
    EXPECT_EQ(viewer->search("BILANTUL"), QStringList({"/bun_venit.htm", "/tehnic.htm"}));
    EXPECT_EQ(viewer->search("Avariile bilantul"), QStringList({"/tehnic.htm"}));
    // A search made only of spaces has no words and must match nothing, not every page.
    EXPECT_TRUE(viewer->search("  ").isEmpty());
    EXPECT_EQ(viewer->file().topicForContext(1000), "/bun_venit.htm");
    EXPECT_EQ(viewer->file().topicForContext(1800), "/administrare.htm");
}

TEST(HelpViewer, TextPopups)
{
    Viewers cleanup;
    HH_POPUP popup;
    popup.pt = QPoint(40, 50);
    // Windows colour values keep red in the lowest byte, so 0x0000FF is red, QColor(255, 0, 0).
    // The background 0xE1FFFF has red FF, green FF and blue E1, a pale yellow.
    popup.clrForeground = 0x0000FF;
    popup.clrBackground = 0xE1FFFF;
    // Face, point size, character set and styles, split at commas. The blanks after the commas and
    // at the end must not spoil the reading, and a style that is not named, such as underline,
    // stays off.
    popup.pszFont = QString("Arial, 12, ascii, Bold Italic ");
    popup.pszText = QString("Apasati F1.");
    // No file is given, since the text travels in the record itself.
    const HelpWindow handle = HtmlHelp(0, std::nullopt, HH_DISPLAY_TEXT_POPUP, popup);
    auto* label = qobject_cast<QLabel*>(HelpWindowWidget(handle));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Apasati F1.");
    EXPECT_EQ(label->pos(), QPoint(40, 50));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xE1));
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().italic());
    EXPECT_FALSE(label->font().underline());
    EXPECT_EQ(label->font().pointSize(), 12);
    QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
    label->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/help_popup.png"));
    // The label is not used after this key. The variable is set again from the next pop-up's
    // handle before it is read.
    QTest::keyClick(label, Qt::Key_Escape);
    QApplication::processEvents();

    // From the file's pop-up text file, by topic number.
    popup.pszText.reset();
    // The number counts only once the text is cleared, as done just above. It selects an entry in
    // cs.txt, and a number without an entry, such as 99 below, gives a zero handle.
    popup.idString = 20;
    const HelpWindow fromFile = HtmlHelp(0, kDemoHelp + "::/cs.txt", HH_DISPLAY_TEXT_POPUP, popup);
    label = qobject_cast<QLabel*>(HelpWindowWidget(fromFile));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Butonul \"Ajutor\" din dreapta panglicii deschide cuprinsul ajutorului.");
    popup.idString = 99;
    EXPECT_EQ(HtmlHelp(0, kDemoHelp + "::/cs.txt", HH_DISPLAY_TEXT_POPUP, popup), 0u);
}

TEST(HelpFile, Sitemaps)
{
    // Mixes forms the reader must accept: tags in either case, single quotes, attributes without
    // quotes, and character references. The leading site properties object is not an entry, so two
    // entries remain at the top level, with Sub nested under the first.
    const QString html = QStringLiteral(
        "<OBJECT type=\"text/site properties\"><param name=\"Window Styles\" value=\"0x800025\"></OBJECT>"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Intai &amp; apoi\">"
        "<param name=\"Local\" value=\"a.htm\"></OBJECT>"
        "<UL><li><object type='text/sitemap'><param name=Name value=Sub><param name=\"Local\" value=\"b.htm\">"
        "<param name=\"Local\" value=\"c.htm\"></object></UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"&#258;sta\"></OBJECT>"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Neinchis\">");
    const QList<HelpEntry> entries = ParseSitemap(html);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, "Intai & apoi");
    EXPECT_EQ(entries[0].locals, QStringList({"a.htm"}));
    ASSERT_EQ(entries[0].children.size(), 1);
    EXPECT_EQ(entries[0].children[0].name, "Sub");
    // A repeated Local parameter adds a topic to the entry instead of replacing the one before.
    EXPECT_EQ(entries[0].children[0].locals, QStringList({"b.htm", "c.htm"}));
    EXPECT_EQ(entries[1].name, QString::fromUtf8("Ăsta"));
    EXPECT_TRUE(entries[1].children.isEmpty()); // the unclosed object is dropped

    // A list that opens before any entry hangs its entries on the level above.
    const QList<HelpEntry> loose = ParseSitemap(
        "<UL><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"X\"></OBJECT></UL></UL>");
    ASSERT_EQ(loose.size(), 1);
    EXPECT_EQ(loose[0].name, "X");

    // With the charset declared, the bytes C8 98 are read as UTF-8 and make one letter, U+0218.
    // The next line has no declaration, so its byte AA is read in the Windows code page.
    EXPECT_EQ(DecodeHelpText("<meta charset=\"utf-8\">\xc8\x98"), QString::fromUtf8("<meta charset=\"utf-8\">Ș"));
    EXPECT_EQ(DecodeHelpText("Pa\xaai"), QString::fromUtf8("PaŞi")); // Windows-1250
}

} // namespace kalvor::test

namespace kalvor::test {

int HelpInputFuzzOne(const std::uint8_t* data, size_t size);
std::vector<QByteArray> HelpInputFuzzSeeds();

TEST(HelpInputFuzzReplay, SeedsAndTheirMutationsReadCleanly)
{
    const std::vector<QByteArray> seeds = HelpInputFuzzSeeds();
    // Stops the test here if the count is wrong, because the checks below index the seeds up to 4.
    ASSERT_EQ(seeds.size(), 5u);
    // The seeds read as what they are.
    EXPECT_EQ(sys::ParseFileVersion(seeds[1].mid(1)), (sys::FileVersionParts{4, 74, 8702, 0}));
    EXPECT_EQ(ParseSystemRecords(seeds[3].mid(1)).title, "Kalvor - Ajutor");
    // After three leading bytes, this seed holds 20 bytes for the first argument, and the rest
    // goes to the second.
    const auto numbers = ParseContextNumbers(seeds[4].mid(3, 20), seeds[4].mid(23));
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers[1], (std::pair<quint32, QString>(1001, "/y.htm")));
    // A fixed start makes the mutations repeat from run to run, so a failure can be reproduced.
    // The unsigned 32-bit arithmetic wraps by definition. The first draw is 3554416254, which is 6
    // modulo 8, so the first copy gets up to 7 edits.
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (const QByteArray& seed : seeds) {
        for (int i = 0; i < 300; ++i) {
            QByteArray m = seed;
            const int edits = 1 + int(next() % 8);
            // Cutting can shrink the copy to its first byte. The size test then ends the edits,
            // before the modulo below would divide by zero.
            for (int e = 0; e < edits && m.size() > 1; ++e) {
                // Positions start at 1, so the first byte is never altered or cut off. The checks
                // above skip that same byte with mid(1) before parsing.
                const qsizetype at = 1 + qsizetype(next() % quint32(m.size() - 1));
                switch (next() % 3) {
                case 0: m[at] = char(next()); break;
                case 1: m.truncate(at); break;
                default: m.insert(at, QByteArray(int(next() % 5), char(next()))); break;
                }
            }
            // No result is compared: an input passes when the reader returns from it without
            // crashing, whatever it made of the bytes.
            HelpInputFuzzOne(reinterpret_cast<const std::uint8_t*>(m.constData()), size_t(m.size()));
        }
    }
}

} // namespace kalvor::test
