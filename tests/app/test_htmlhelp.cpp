// The help class through the viewer-call recorder and the message recorder:
// the calls it makes, their arguments and order, and every box it shows.
#include "app/HTMLHelp.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/registry.h"
#include "platform/sys/winpath.h"
#include "tests/common/pefixture.h"
#include "tests/common/testutil.h"

#include <QCursor>
#include <QDir>
#include <QWhatsThis>

#include <gtest/gtest.h>

namespace kalvor::ui {

// Readable calls in failure messages.
void PrintTo(const HelpCall& c, std::ostream* os)
{
    // Keeps an unset text apart from an empty one, null against "", since the expected calls
    // differ in just that.
    auto text = [](const std::optional<QString>& s) {
        return s ? "\"" + s->toStdString() + "\"" : std::string("null");
    };
    *os << "{caller " << c.caller << ", file " << text(c.file) << ", command " << c.command << ", data ";
    // The data holds one of several alternatives, so they are tried in turn; a call without data
    // prints 0.
    if (const auto* s = std::get_if<QString>(&c.data)) *os << '"' << s->toStdString() << '"';
    else if (const auto* n = std::get_if<std::int32_t>(&c.data)) *os << *n;
    else if (const auto* q = std::get_if<HH_FTS_QUERY>(&c.data))
        *os << "query " << text(q->pszSearchQuery) << " execute " << q->fExecute << " window " << text(q->pszWindow);
    else if (const auto* l = std::get_if<HH_AKLINK>(&c.data))
        *os << "link " << text(l->pszKeywords) << ' ' << text(l->pszUrl) << ' ' << text(l->pszMsgText) << ' '
            << text(l->pszMsgTitle) << ' ' << text(l->pszWindow);
    else if (const auto* p = std::get_if<HH_POPUP>(&c.data))
        *os << "popup " << p->idString << ' ' << text(p->pszText) << " colours " << p->clrForeground << '/'
            << p->clrBackground << " font " << text(p->pszFont);
    else *os << '0';
    *os << '}';
}

} // namespace kalvor::ui

namespace kalvor::test {

using ui::HelpCall;
using ui::HelpRecorder;

namespace {

// Registered help files are values under this key: the value's name is the file name and its data
// the folder.
const QString kHelpKey = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");
const QString kTitle = QStringLiteral("HTML Help Class");

// The path is the completed one: a bare name is given its folder before the class reports it as
// missing.
QString MissingText(const QString& path)
{
    return "The file " + path + " does not exist.\nPlease make sure the correct path and file name have been specified.";
}

// A program folder with "Ajutor.chm" in it; the class only asks whether it exists.
struct HelpFolder : ProgramFolderFixture {
    HelpFolder() { write("Ajutor.chm", "ITSF"); }
    // The Windows spelling, which is how the class hands the file to the viewer.
    QString chm() const { return path() + "\\Ajutor.chm"; }
};

} // namespace

// Runs seven display members under four settings, 28 combinations, and compares the full list of
// viewer calls, so that an extra, missing or reordered call fails as well.
TEST(HTMLHelp, DisplayMembersCallTheViewer)
{
    HelpFolder pf;
    const ui::HelpWindow caller = 77;
    // The search passes a record with empty texts, not null ones, and with the execute flag set.
    ui::HH_FTS_QUERY query;
    query.pszSearchQuery = QString("");
    query.fExecute = true;
    query.pszWindow = QString("");
    // Each row pairs a member with a function that builds its expected calls, because the caller,
    // file and window change with the setting.
    struct Member {
        const char* name;
        // The display members share this signature, which lets a single loop call them through a
        // pointer.
        void (HTMLHelp::*call)(ui::HelpWindow);
        // The expected calls for a file argument, the file alone and the window type.
        std::function<QList<HelpCall>(ui::HelpWindow, QString, QString, std::optional<QString>)> calls;
    } members[] = {
        {"TopicURL", &HTMLHelp::HHDisplayTopicURL,
         [](auto c, auto file, auto, auto) { return QList<HelpCall>{{c, file, 0, QString("ziv.htm")}}; }},
        {"TopicID", &HTMLHelp::HHDisplayTopicID,
         [](auto c, auto file, auto, auto) { return QList<HelpCall>{{c, file, 15, std::int32_t(1200)}}; }},
        {"Search", &HTMLHelp::HHDisplaySearch,
         [&](auto c, auto file, auto, auto) { return QList<HelpCall>{{c, file, 3, query}}; }},
        {"Index", &HTMLHelp::HHDisplayIndex,
         [](auto c, auto file, auto, auto) { return QList<HelpCall>{{c, file, 2, {}}}; }},
        {"Contents", &HTMLHelp::HHDisplayContents,
         [](auto c, auto file, auto, auto) { return QList<HelpCall>{{c, file, 1, {}}}; }},
        {"Keyword", &HTMLHelp::HHDisplayKeyword,
         [](auto c, auto, auto alone, auto window) {
             // A keyword look-up takes two calls: the first opens the help file with command 0,
             // the second carries the record with command 13. Both get the file alone, as the
             // window type travels inside the record.
             ui::HH_AKLINK link;
             link.pszKeywords = QString("Incasari;Contori");
             link.pszWindow = window;
             return QList<HelpCall>{{c, alone, 0, {}}, {c, alone, 13, link}};
         }},
        {"ALink", &HTMLHelp::HHDisplayALink,
         [](auto c, auto, auto alone, auto window) {
             // Unlike the keyword look-up, this one goes straight to its command without an
             // opening call.
             ui::HH_AKLINK link;
             link.pszKeywords = QString("Facturi");
             link.pszWindow = window;
             return QList<HelpCall>{{c, alone, 19, link}};
         }},
    };
    // The window type counts as given if it is more than blanks, and the calling form is passed on
    // only when the help is to stay on top.
    struct Setting {
        const char* window;
        bool onTop;
        ui::HelpWindow expectedCaller;
        bool windowPassed;
    } settings[] = {
        {"", false, 0, false},
        {"Principal", false, 0, true},
        {"   ", true, caller, false}, // blank: the file alone
        {"Principal", true, caller, true},
    };
    for (const Member& m : members) {
        for (const Setting& s : settings) {
            // Recorders and help object are new for each combination, so no handle or call is left
            // from the one before.
            MessageRecorder boxes;
            HelpRecorder viewer;
            // Two answers are queued because the keyword member makes two calls; the others use up
            // just the first.
            viewer.answer(501);
            viewer.answer(502);
            HTMLHelp h;
            // Sets the properties of all members before each call, so the comparison also shows
            // that a member leaves the others' values out.
            h.setCHMFile(pf.chm());
            h.setHHWindow(s.window);
            h.setHHShowOnTop(s.onTop);
            h.setHHTopicURL("ziv.htm");
            h.setHHTopicID(1200);
            h.setHHKeyword("Incasari;Contori");
            h.setHHALink("Facturi");
            (h.*m.call)(caller);
            // The window type is joined to the file with ">", as in "Ajutor.chm>Principal".
            const QString file = s.windowPassed ? pf.chm() + ">" + s.window : pf.chm();
            const auto window = s.windowPassed ? std::optional<QString>(s.window) : std::nullopt;
            const QList<HelpCall> expected = m.calls(s.expectedCaller, file, pf.chm(), window);
            EXPECT_EQ(viewer.calls(), expected) << m.name << " window '" << s.window << "' on top " << s.onTop;
            // The handle kept is the answer to the last call: 501 after one call, 502 after the
            // two of the keyword member.
            EXPECT_EQ(h.HHWndHandle(), ui::HelpWindow(500 + expected.size())) << m.name;
            EXPECT_TRUE(boxes.boxes().isEmpty()) << m.name;
        }
    }

    // On top with no calling form: no caller window.
    HelpRecorder viewer;
    HTMLHelp h;
    h.setCHMFile(pf.chm());
    h.setHHShowOnTop(true);
    h.HHDisplayContents(0);
    ASSERT_EQ(viewer.calls().size(), 1);
    EXPECT_EQ(viewer.calls()[0].caller, 0u);
}

TEST(HTMLHelp, LookUpRecordCarriesTheDefaultsAndTheMessage)
{
    HelpFolder pf;
    HelpRecorder viewer;
    HTMLHelp h;
    h.setCHMFile(pf.chm());
    h.setHHKeyword("Avarii");
    h.setHHDefaultURL("tehnic.htm");
    h.setHHMsgText("Nu s-a gasit");
    h.setHHMsgTitle("Ajutor");
    h.HHDisplayKeyword(0);
    // Must hold before index 1 is used: call 0 opens the file and call 1 carries the look-up
    // record.
    ASSERT_EQ(viewer.calls().size(), 2);
    const auto* link = std::get_if<ui::HH_AKLINK>(&viewer.calls()[1].data);
    ASSERT_NE(link, nullptr);
    // The size of the 32-bit structure: eight fields of four bytes.
    EXPECT_EQ(link->cbStruct, 32);
    EXPECT_FALSE(link->fReserved);
    EXPECT_EQ(link->pszKeywords, "Avarii");
    EXPECT_EQ(link->pszUrl, "tehnic.htm");
    EXPECT_EQ(link->pszMsgText, "Nu s-a gasit");
    EXPECT_EQ(link->pszMsgTitle, "Ajutor");
    // With no window type set the field is null, not an empty text.
    EXPECT_EQ(link->pszWindow, std::nullopt);
    EXPECT_FALSE(link->fIndexOnFail);
}

TEST(HTMLHelp, HelpFileNameAndMissingFile)
{
    HelpFolder pf;
    // The capital extension shows that the test for .chm ignores letter case.
    pf.write("MARE.CHM", "ITSF");
    struct Case {
        QString file;
        QString warning; // empty: the viewer is called
    } cases[] = {
        {pf.path() + "\\MARE.CHM", ""},
        {"", " is not a valid HTML Help file."},
        {pf.path() + "\\Ajutor.hlp", pf.path() + "\\Ajutor.hlp is not a valid HTML Help file."},
        {pf.path() + "\\Lipsa.chm", MissingText(pf.path() + "\\Lipsa.chm")},
    };
    // The extension is judged before existence: Ajutor.hlp does not exist either, yet its message
    // is about the format. With an empty name the message begins with the space that follows the
    // name.
    for (const Case& c : cases) {
        MessageRecorder boxes;
        HelpRecorder viewer;
        HTMLHelp h;
        h.setCHMFile(c.file);
        h.HHDisplayIndex(0);
        if (c.warning.isEmpty()) {
            EXPECT_EQ(viewer.calls().size(), 1) << c.file.toStdString();
            EXPECT_TRUE(boxes.boxes().isEmpty());
            continue;
        }
        // After a warning the viewer must not be called.
        EXPECT_TRUE(viewer.calls().isEmpty()) << c.file.toStdString();
        ASSERT_EQ(boxes.boxes().size(), 1) << c.file.toStdString();
        EXPECT_EQ(boxes.boxes()[0].title, kTitle);
        EXPECT_EQ(boxes.boxes()[0].text, c.warning);
        EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);
        EXPECT_TRUE(boxes.boxes()[0].noOwner);
    }
}

TEST(HTMLHelp, BareNameResolvedOnceThroughTheRegistryOrTheProgramFolder)
{
    HelpFolder pf;
    // The same name exists in both folders, so the resolved path tells which place was asked
    // first: the registered folder wins over the program folder.
    pf.write("carti/Manual.chm", "ITSF");
    pf.write("Manual.chm", "ITSF");
    // Registered in another letter case than the one asked for below; the look-up must find it and
    // keep the caller's spelling.
    ASSERT_TRUE(sys::RegSetValue("HKLM", kHelpKey, "MANUAL.chm", sys::REG_SZ, pf.path() + "\\carti\\"));

    MessageRecorder boxes;
    HelpRecorder viewer;
    HTMLHelp registered;
    registered.setCHMFile("Manual.chm");
    registered.HHDisplayContents(0);
    const QString resolved = pf.path() + "\\carti\\Manual.chm";
    // The resolved path replaces the property itself, which is why a second display has no need of
    // the registry.
    EXPECT_EQ(registered.CHMFile(), resolved);
    EXPECT_EQ(registered.HHRegFileName(), "Manual.chm");
    EXPECT_EQ(registered.HHRegFilePath(), pf.path() + "\\carti\\");
    EXPECT_TRUE(registered.HHRegFileExists());
    // Resolved once: the registry is not asked again.
    ASSERT_TRUE(sys::RegDeleteValue("HKLM", kHelpKey, "Manual.chm"));
    // With the value deleted, a new look-up would fall back to the copy in the program folder, and
    // the second recorded path would differ.
    registered.HHDisplayIndex(0);
    ASSERT_EQ(viewer.calls().size(), 2);
    EXPECT_EQ(viewer.calls()[0].file, resolved);
    EXPECT_EQ(viewer.calls()[1].file, resolved);

    HTMLHelp local;
    local.setCHMFile("Ajutor.chm");
    local.HHDisplayContents(0);
    EXPECT_EQ(local.CHMFile(), pf.chm());
    // A file found through the program folder leaves the registry findings empty.
    EXPECT_EQ(local.HHRegFileName(), "");

    HTMLHelp missing;
    QString name = "Nimic.chm";
    // The argument is completed to a full path even though the result is false, so the caller gets
    // back the path named in the warning.
    EXPECT_FALSE(missing.EnsureFileExists(name));
    EXPECT_EQ(name, pf.path() + "\\Nimic.chm");
    // Two calls from the registered object and one from the local one; the missing file adds none.
    EXPECT_EQ(viewer.calls().size(), 3);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, MissingText(pf.path() + "\\Nimic.chm"));
}

TEST(HTMLHelp, PopupsByType)
{
    HelpFolder pf;
    // The resource function belongs to the class, not to an object, so it is shared by the cases
    // below and has to be cleared at the end.
    HTMLHelp::SetStringResources([](int id) { return QStringLiteral("Resursa %1").arg(id); });
    const ui::HelpWindow form = 33;
    struct Case {
        // Type 1 shows a topic of a text file inside the help file, type 2 a string resource and
        // type 4 the given text. Types 0 and 3 show nothing, nor does type 4 without text.
        int type;
        QString popupFile;
        QString text;
        // Holds no value where the viewer must not be called.
        std::optional<HelpCall> call; // the data's popup record is checked apart
        QString warning;
    } cases[] = {
        {0, "cs.txt", "", std::nullopt, ""},
        {1, "cs.txt", "", HelpCall{form, pf.chm() + "::/cs.txt", 14, {}}, ""},
        {1, "cs.TXT", "", HelpCall{form, pf.chm() + "::/cs.TXT", 14, {}}, ""},
        {1, "cs.doc", "", std::nullopt,
         "The file specified as the text popup source, 'cs.doc', is not a valid popup file."},
        {2, "", "", HelpCall{form, std::nullopt, 14, {}}, ""},
        {3, "", "Text", std::nullopt, ""},
        {4, "", "", std::nullopt, ""},
        {4, "", "Text liber", HelpCall{form, std::nullopt, 14, {}}, ""},
    };
    for (const Case& c : cases) {
        MessageRecorder boxes;
        HelpRecorder viewer;
        HTMLHelp h;
        h.setCHMFile(pf.chm());
        h.setHHPopupType(c.type);
        h.setHHPopupFile(c.popupFile);
        h.setHHPopupText(c.text);
        h.setHHPopupID(12);
        h.HHDisplayPopup(form);
        const std::string what = "type " + std::to_string(c.type) + " " + c.popupFile.toStdString();
        if (!c.warning.isEmpty()) {
            ASSERT_EQ(boxes.boxes().size(), 1) << what;
            EXPECT_EQ(boxes.boxes()[0].text, c.warning);
            EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);
        } else {
            EXPECT_TRUE(boxes.boxes().isEmpty()) << what;
        }
        // Rows without an expected call end here; the checks below read the first recorded call.
        if (!c.call) {
            EXPECT_TRUE(viewer.calls().isEmpty()) << what;
            continue;
        }
        ASSERT_EQ(viewer.calls().size(), 1) << what;
        const HelpCall& call = viewer.calls()[0];
        EXPECT_EQ(call.caller, form) << what;
        // Type 1 joins the text file to the help file with "::/", giving "Ajutor.chm::/cs.txt";
        // types 2 and 4 pass no file.
        EXPECT_EQ(call.file, c.call->file) << what;
        EXPECT_EQ(call.command, 14);
        const auto* p = std::get_if<ui::HH_POPUP>(&call.data);
        ASSERT_NE(p, nullptr);
        // The size of the 32-bit structure: seven four-byte fields, a point of 8 bytes and a
        // margin rectangle of 16, 52 in all.
        EXPECT_EQ(p->cbStruct, 52);
        EXPECT_EQ(p->hinst, 0u);
        // The popup opens at the mouse pointer, so the pointer has to stay still between the call
        // and this check.
        EXPECT_EQ(p->pt, QCursor::pos());
        // Only type 1 leaves the ID for the viewer to look up. For type 2 the class fetches the
        // string itself, "Resursa 12" for ID 12, and sends it as text with ID 0.
        EXPECT_EQ(p->idString, c.type == 1 ? 12u : 0u) << what;
        const std::optional<QString> text = c.type == 2 ? std::optional<QString>("Resursa 12")
                                            : c.type == 4 ? std::optional<QString>(c.text)
                                                          : std::nullopt;
        EXPECT_EQ(p->pszText, text) << what;
        // A margin of -1 leaves the choice to the viewer.
        EXPECT_EQ(p->marginLeft, -1);
        EXPECT_EQ(p->marginTop, -1);
        EXPECT_EQ(p->marginRight, -1);
        EXPECT_EQ(p->marginBottom, -1);
        // The font text is face, size, character set and styles; without styles it still ends in
        // the comma and space.
        EXPECT_EQ(p->pszFont, "Arial, 10, ascii, ");
    }
    // Removes the shared function so that later tests do not get these strings.
    HTMLHelp::SetStringResources({});
}

TEST(HTMLHelp, PopupStylingResetsAfterAShownPopup)
{
    HelpFolder pf;
    HelpRecorder viewer;
    // No help file is set: a free-text popup does not need one.
    HTMLHelp h;
    h.setHHPopupType(4);
    h.setHHPopupText("Atentie");
    // Colours have red in the lowest byte, so 0x0000FF is red.
    h.setHHPopupTextColor(0x0000FF); // red
    h.setHHPopupBackColor(0xE1FFFF);
    // Set while custom colours are off, so the first popup must still use the plain text colour.
    h.setHHPopupCustomTextColor(0x00FF00);
    h.setHHPopupTextBold(true);
    h.setHHPopupTextItalic(true);
    h.setHHPopupTextUnderline(true);
    h.setHHPopupTextFont("Tahoma");
    h.setHHPopupTextSize("12");
    // Type 3 shows nothing and resets nothing; nor does type 4 without text.
    h.setHHPopupType(3);
    h.HHDisplayPopup(1);
    h.setHHPopupType(4);
    h.setHHPopupText("");
    h.HHDisplayPopup(1);
    // Neither attempt has reached the viewer, so the styling set above still waits for the first
    // popup shown.
    EXPECT_TRUE(viewer.calls().isEmpty());
    h.setHHPopupText("Atentie");
    // The first of these two popups uses the styling and the second shows what is left after the
    // reset.
    h.HHDisplayPopup(1);
    h.HHDisplayPopup(1);
    // Custom colours take the custom pair (the background never set: 0).
    h.setHHPopupCustomColors(true);
    h.setHHPopupCustomTextColor(0x00FF00);
    h.HHDisplayPopup(1);
    ASSERT_EQ(viewer.calls().size(), 3);
    // Throws if the data is not a popup record, which fails the test instead of comparing the
    // wrong thing.
    auto popup = [&](int i) { return std::get<ui::HH_POPUP>(viewer.calls()[i].data); };
    EXPECT_EQ(popup(0).clrForeground, 0x0000FF);
    EXPECT_EQ(popup(0).clrBackground, 0xE1FFFF);
    EXPECT_EQ(popup(0).pszFont, "Tahoma, 12, ascii, Bold Italic Underline");
    // After the reset both colours are 0 and the font is the default again, while the popup type
    // and the text remain, as the second popup still shows "Atentie".
    EXPECT_EQ(popup(1).clrForeground, 0);
    EXPECT_EQ(popup(1).clrBackground, 0);
    EXPECT_EQ(popup(1).pszFont, "Arial, 10, ascii, ");
    EXPECT_EQ(popup(1).pszText, "Atentie");
    EXPECT_EQ(popup(2).clrForeground, 0x00FF00);
    EXPECT_EQ(popup(2).clrBackground, 0);
    // The choice of custom colours outlasts a shown popup, unlike the styling.
    EXPECT_TRUE(h.HHPopupCustomColors());
}

TEST(HTMLHelp, HandleCloseAndSmallMembers)
{
    HelpFolder pf;
    MessageRecorder boxes;
    HelpRecorder viewer;
    HTMLHelp h;
    // Asked before any viewer call, the handle is 0 and the class warns; the box counted below
    // comes from this read.
    EXPECT_EQ(h.HHWndHandle(), 0u);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, kTitle);
    EXPECT_EQ(boxes.boxes()[0].text, "No HTML Help window handle to retrieve.");
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);

    // Closing works without a help file: the call has no caller and an empty, not null, file.
    h.HHClose();
    ASSERT_EQ(viewer.calls().size(), 1);
    EXPECT_EQ(viewer.calls()[0], (HelpCall{0, QString(""), 18, {}}));

    // A viewer call that answers nothing leaves the earlier handle.
    h.setCHMFile(pf.chm());
    viewer.answer(9);
    h.HHDisplayContents(0);
    // Replaces the recorder with a viewer that fails. The error must stay inside the display
    // member, and the handle 9 from the call before must remain.
    ui::SetHelpHandler([](const HelpCall&) -> ui::HelpWindow { throw std::runtime_error("no viewer"); });
    h.HHDisplayIndex(0);
    EXPECT_EQ(h.HHWndHandle(), 9u);

    // Code 1 gives a help file in the program folder with its full path, code 2 a bare text file
    // name, and 3 an empty text.
    EXPECT_EQ(h.HHSetHelpFile(1), pf.path() + "\\Library.chm");
    EXPECT_EQ(h.HHSetHelpFile(2), "Library.txt");
    EXPECT_EQ(h.HHSetHelpFile(3), "");

    h.HHInvokeWhatsThisHelp(0);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    // The mode applies to the whole application, so it is left before other tests run.
    QWhatsThis::leaveWhatsThisMode();
}

// --- registration

TEST(HTMLHelp, RegisterAndUnregister)
{
    HelpFolder pf;
    pf.write("carti/Doc.chm", "ITSF");
    MessageRecorder boxes;
    HTMLHelp h;

    // A variable, since HHRegister writes back to its argument: the full path goes in and the bare
    // file name comes out.
    QString file = pf.path() + "\\carti\\Doc.chm";
    h.HHRegister(file);
    EXPECT_EQ(file, "Doc.chm");
    EXPECT_TRUE(boxes.boxes().isEmpty());
    const auto values = sys::RegEnumValues("HKLM", kHelpKey);
    ASSERT_TRUE(values.has_value());
    // One value holds the registration: its name is the file name and its data the folder with the
    // closing backslash, the form in which the look-up by bare name reads it.
    ASSERT_EQ(values->size(), 1);
    EXPECT_EQ(values->at(0).name, "Doc.chm");
    EXPECT_EQ(values->at(0).type, sys::REG_SZ);
    EXPECT_EQ(values->at(0).data, pf.path() + "\\carti\\");

    // Twice: nothing to do, nothing written.
    const QByteArray store = pf.read("Registru.json");
    // The first variable now holds the bare name, so the full path is built again.
    QString again = pf.path() + "\\carti\\Doc.chm";
    h.HHRegister(again);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "The file " + pf.path() +
                                         "\\carti\\Doc.chm is already registered.  HHRegister will not be run as "
                                         "no action need be taken.");
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbInformation);
    EXPECT_EQ(pf.read("Registru.json"), store);
    // Found by its bare name from now on, spelt as asked.
    HelpRecorder viewer;
    HTMLHelp reader;
    reader.setCHMFile("doc.CHM");
    reader.HHDisplayContents(0);
    // The folder comes from the registry and the file name from the caller, so the spelling asked
    // for is kept.
    EXPECT_EQ(reader.CHMFile(), pf.path() + "\\carti\\doc.CHM");
    EXPECT_EQ(viewer.calls().size(), 1);

    // A bare name of a file in the program folder cannot be registered.
    boxes.clear();
    QString bare = "Ajutor.chm";
    h.HHRegister(bare);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Cannot register Ajutor.chm without having a supplied path.\"");
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);
    // Registration is refused, yet the argument has been completed to the path in the program
    // folder.
    EXPECT_EQ(bare, pf.chm());
    EXPECT_EQ(pf.read("Registru.json"), store);

    // Unregistered: gone, the findings empty.
    boxes.clear();
    QString remove = pf.path() + "\\carti\\Doc.chm";
    h.HHUnRegister(remove);
    EXPECT_EQ(remove, "Doc.chm");
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // The value is gone but its key remains, so the enumeration still gives a list, an empty one.
    EXPECT_TRUE(sys::RegEnumValues("HKLM", kHelpKey)->isEmpty());
    // Removing the registration also clears what the object had found about it.
    EXPECT_EQ(h.HHRegFileName(), "");
    EXPECT_EQ(h.HHRegFilePath(), "");

    // Not registered: nothing to do.
    QString absent = "Doc.chm";
    h.HHUnRegister(absent);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text,
              "The file Doc.chm is not registered.  HHUnRegister will not be run as no action need be taken.");
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbInformation);
    // With nothing to remove, the argument comes back unchanged.
    EXPECT_EQ(absent, "Doc.chm");

    // An empty text checks nothing and changes nothing.
    HTMLHelp checked;
    QString full = pf.path() + "\\carti\\Doc.chm";
    checked.HHRegister(full);
    checked.HHCheckRegistry("Doc.chm");
    boxes.clear();
    // The result is false, but the findings of the last real check stay, including the flag that
    // the file exists.
    EXPECT_FALSE(checked.HHCheckRegistry(""));
    EXPECT_EQ(checked.HHRegFileName(), "Doc.chm");
    EXPECT_EQ(checked.HHRegFilePath(), pf.path() + "\\carti\\");
    EXPECT_TRUE(checked.HHRegFileExists());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST(HTMLHelp, RegisterErrorWhenTheStoreCannotBeWritten)
{
    HelpFolder pf;
    pf.write("carti/Doc.chm", "ITSF");
    // A folder where the store file should be makes the write fail.
    ASSERT_TRUE(QDir().mkpath(pf.file("Registru.json")));
    MessageRecorder boxes;
    HTMLHelp h;
    QString file = pf.path() + "\\carti\\Doc.chm";
    h.HHRegister(file);
    // One box, the error: a failed write is reported to the user and no exception leaves
    // HHRegister.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "HTML Help Class: HHRegister Error");
    EXPECT_EQ(boxes.boxes()[0].style, vbOKOnly | vbExclamation);
}

// --- component versions

namespace {

// Component registrations: the default value of such a key under HKCR gives the path of the
// component's file.
const QString kHHKey = QStringLiteral("CLSID\\{4662DAB0-D393-11D0-9A56-00C04FB68B66}\\InprocServer32");
const QString kIEKey = QStringLiteral("CLSID\\{0A89A860-D7B1-11CE-8350-444553540000}\\InProcServer32");

// Installs a component: its file on drive C and its class registration.
void Install(const QString& key, const QString& windowsPath, const QByteArray& bytes, int type = sys::REG_SZ,
             const QString& registered = {})
{
    // The component is registered by its Windows path but written through the host path, whose
    // folders may not exist yet.
    const QString host = sys::MapPath(windowsPath);
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile f(host);
    // ASSERT needs a function that returns void, and a failure here leaves Install but not the
    // test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    // The empty value name stands for the key's default value. Passing another registered path
    // lets a test register the file under a spelling different from its real one.
    ASSERT_TRUE(sys::RegSetValue("HKCR", key, "", type, registered.isEmpty() ? windowsPath : registered));
}

} // namespace

TEST(HTMLHelp, VersionTextsAndReleaseNames)
{
    struct Case {
        // The parts after the first are padded to two digits, so 5, 0, 2014, 2130 reads
        // "5.00.2014.2130". With build 0 the third part is left out and the last is padded to
        // four: 6, 1, 0, 7 reads "6.01.0007". 0xFFFF is read as -1.
        std::array<std::uint16_t, 4> parts;
        const char* text;
        const char* hhName;
        const char* ieName;
    } cases[] = {
        {{4, 74, 8702, 0}, "4.74.8702.00", "1.3", "unknown"},
        {{4, 72, 7323, 0}, "4.72.7323.00", "1.1", "unknown"},
        {{5, 0, 2014, 2130}, "5.00.2014.2130", "unknown", "5.0"},
        {{5, 0, 2919, 800}, "5.00.2919.800", "unknown", "5.x (Windows 2000 RC1, build 5.00.2072)"},
        {{4, 70, 1300, 0}, "4.70.1300.00", "unknown", "unknown"},
        {{6, 1, 0, 7}, "6.01.0007", "unknown", "unknown"},       // build 0: three parts
        {{7, 0xFFFF, 3, 4}, "7.-01.03.04", "unknown", "unknown"}, // signed 16-bit parts
    };
    for (const Case& c : cases) {
        ProgramFolderFixture pf;
        MessageRecorder boxes;
        // Both components get the same file, so one version is looked up in both tables of release
        // names; a version known to one is "unknown" to the other.
        const QByteArray file = MakeVersionedExecutable(c.parts[0], c.parts[1], c.parts[2], c.parts[3]);
        Install(kHHKey, "C:\\Windows\\System32\\hhctrl.ocx", file);
        Install(kIEKey, "C:\\Windows\\System32\\shdocvw.dll", file);
        HTMLHelp h;
        // The names are asked for first on a new object, so they have to read the component
        // themselves and not rely on an earlier read of the version.
        EXPECT_EQ(h.HHFriendlyName(), c.hhName) << c.text;
        EXPECT_EQ(h.IEFriendlyName(), c.ieName) << c.text;
        EXPECT_EQ(h.HHVersion(), c.text);
        EXPECT_EQ(h.IEVersion(), c.text);
        EXPECT_EQ(HTMLHelp::FileVersionText("C:\\Windows\\System32\\hhctrl.ocx"), c.text);
        EXPECT_TRUE(boxes.boxes().isEmpty()) << c.text;
    }
}

TEST(HTMLHelp, ComponentErrorsLeaveThePropertyAsItWas)
{
    ProgramFolderFixture pf;
    MessageRecorder boxes;
    // The same object is used to the end, as the test is about what it keeps between reads.
    HTMLHelp h;
    // Neither component on this machine.
    EXPECT_EQ(h.HHVersion(), "");
    EXPECT_EQ(h.IEVersion(), "");
    EXPECT_FALSE(h.HHInstalled());
    // Two boxes for the two versions; HHInstalled answers false without showing one.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "Hhctrl.ocx is not registered.  Please install HTML Help.");
    EXPECT_EQ(boxes.boxes()[1].text, "Shdocvw.dll is not registered.  Please install Internet Explorer.");
    for (const MessageBoxRequest& b : boxes.boxes()) {
        EXPECT_EQ(b.title, kTitle);
        EXPECT_EQ(b.style, vbOKOnly | vbCritical);
        EXPECT_TRUE(b.noOwner);
    }

    // Read once, then unregistered or moved: the earlier text stays.
    Install(kHHKey, "C:\\Windows\\System32\\hhctrl.ocx", MakeVersionedExecutable(4, 74, 8702, 0));
    Install(kIEKey, "C:\\Windows\\System32\\shdocvw.dll", MakeVersionedExecutable(5, 0, 2014, 2130));
    EXPECT_EQ(h.HHVersion(), "4.74.8702.00");
    EXPECT_EQ(h.IEVersion(), "5.00.2014.2130");
    boxes.clear();
    // An emptied registration and one that points to a missing file are told apart by their
    // messages, and in both cases the earlier version text stays.
    ASSERT_TRUE(sys::RegSetValue("HKCR", kHHKey, "", sys::REG_SZ, ""));
    ASSERT_TRUE(sys::RegSetValue("HKCR", kIEKey, "", sys::REG_SZ, "C:\\Nicaieri\\shdocvw.dll"));
    EXPECT_EQ(h.HHVersion(), "4.74.8702.00");
    EXPECT_EQ(h.IEVersion(), "5.00.2014.2130");
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, "Hhctrl.ocx is not registered.  Please install HTML Help.");
    EXPECT_EQ(boxes.boxes()[1].text,
              "Internet Explorer is not in its registered location.  Please reinstall Internet Explorer.");
    ASSERT_TRUE(sys::RegSetValue("HKCR", kHHKey, "", sys::REG_SZ, "C:\\Nicaieri\\hhctrl.ocx"));
    boxes.clear();
    // The returned text is not needed here; the read is made for its box.
    h.HHVersion();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "Hhctrl.ocx is not in its registered location.  Please reinstall HTML Help.");

    // The type library's key.
    ASSERT_TRUE(sys::RegCreateKey("HKLM", "SOFTWARE\\Classes\\TypeLib\\{ADB880A2-D8FF-11CF-9377-00AA003B7A11}"));
    // The key's existence is enough: it was created without any value.
    EXPECT_TRUE(h.HHInstalled());
}

TEST(HTMLHelp, ComponentPathsWithShortNamesAndEnvironment)
{
    ProgramFolderFixture pf;
    MessageRecorder boxes;
    // Registered under its short folder names, and through an environment reference.
    Install(kHHKey, "C:\\Program Files\\HTML Help Workshop\\hhctrl.ocx", MakeVersionedExecutable(4, 73, 8561, 0),
            sys::REG_SZ, "C:\\PROGRA~1\\HTMLHE~1\\hhctrl.ocx");
    // The reference in the REG_EXPAND_SZ value is expanded from the process environment, so the
    // variable must be set before the version is read.
    qputenv("KALVOR_TEST_SYSTEM", "C:\\Windows\\System32");
    Install(kIEKey, "C:\\Windows\\System32\\shdocvw.dll", MakeVersionedExecutable(5, 0, 2014, 2130),
            sys::REG_EXPAND_SZ, "%KALVOR_TEST_SYSTEM%\\shdocvw.dll");
    HTMLHelp h;
    EXPECT_EQ(h.HHVersion(), "4.73.8561.00");
    EXPECT_EQ(h.HHFriendlyName(), "1.22");
    EXPECT_EQ(h.IEVersion(), "5.00.2014.2130");
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Removed again because the environment is shared with the tests that follow.
    qunsetenv("KALVOR_TEST_SYSTEM");

    // The surrounding quotes are dropped, and short names are matched level by level to folders
    // that exist, "HTMLHE~1" to "HTML Help Workshop".
    EXPECT_EQ(HTMLHelp::ToLongPathName("\"C:\\PROGRA~1\\HTMLHE~1\\hhctrl.ocx\""),
              "C:\\Program Files\\HTML Help Workshop\\hhctrl.ocx");
    // A short name without a match gives an empty text: there is no second folder beginning with
    // "Progra".
    EXPECT_EQ(HTMLHelp::ToLongPathName("C:\\PROGRA~2\\x.ocx"), "");
    // A character that Windows does not allow in a name gives an empty text too.
    EXPECT_EQ(HTMLHelp::ToLongPathName("C:\\PROGRA~1\\a|b~1\\x.ocx"), "");
    // Without a tilde the path comes back as it is, although nothing exists there.
    EXPECT_EQ(HTMLHelp::ToLongPathName("C:\\Fara\\tilda.ocx"), "C:\\Fara\\tilda.ocx");
}

TEST(HTMLHelp, VerifyMinConfig)
{
    ProgramFolderFixture pf;
    MessageRecorder boxes;
    Install(kHHKey, "C:\\Windows\\System32\\hhctrl.ocx", MakeVersionedExecutable(4, 74, 8702, 0));
    Install(kIEKey, "C:\\Windows\\System32\\shdocvw.dll", MakeVersionedExecutable(5, 0, 2014, 2130));
    struct Case {
        // Codes of the lowest releases accepted. Both have to be met: 26 with 268 fails on the
        // second alone.
        int hh, ie;
        bool passes;
        const char* hhVersion;
        const char* ieVersion;
    } cases[] = {
        {26, 267, true, "4.74.8702.00", "5.00.2014.2130"}, // the longer text is the greater
        {16, 256, true, "4.74.8702.00", "5.00.2014.2130"},
        {26, 268, false, "4.74.8702.00", "5.00.2014.2130"},
        {15, 267, false, "unknown", "5.00.2014.2130"},
        {26, 274, false, "4.74.8702.00", "unknown"},
    };
    for (const Case& c : cases) {
        // A new object for each case, since a refused code leaves "unknown" behind in it.
        HTMLHelp h;
        EXPECT_EQ(h.HHVerifyMinConfig(c.hh, c.ie), c.passes) << c.hh << "/" << c.ie;
        // Codes 15 and 274 are not recognised: the check fails and sets that component's version
        // to "unknown", from which the release name follows.
        EXPECT_EQ(h.HHFriendlyName(), QString(c.hhVersion) == "unknown" ? "unknown" : "1.3");
        EXPECT_EQ(h.IEFriendlyName(), QString(c.ieVersion) == "unknown" ? "unknown" : "5.0");
        // The next read of the property reads the component again.
        EXPECT_EQ(h.HHVersion(), "4.74.8702.00");
    }
    // Compared as text: a version beginning with 1 is below every code.
    Install(kHHKey, "C:\\Windows\\System32\\hhctrl.ocx", MakeVersionedExecutable(10, 0, 0, 1));
    // The first characters decide, '1' against '4', so version 10 fails for codes 16 to 26. The
    // second code is 256, which passed above, so the failure comes from the first.
    for (int code = 16; code <= 26; ++code) {
        HTMLHelp h;
        EXPECT_FALSE(h.HHVerifyMinConfig(code, 256)) << code;
    }
    // A failed check is told by its result alone, without a box.
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

} // namespace kalvor::test
