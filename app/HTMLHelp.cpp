/*
 * Drives the HTML Help viewer for one .chm file, registers such files, and reports the versions of
 * the help control and the browser. The display methods first run PrepareFile, which checks
 * m_chmFile and may turn it into a full path, and then pass a command with its data to
 * ui::HtmlHelp. HHCheckRegistry leaves its finding in m_regFileName and m_regFilePath, and the
 * file search and the registration methods read these right after calling it. The version methods
 * share one registry look-up, and the friendly names are found from the version texts it stores.
 * Problems with files and registration are mostly told in message boxes rather than raised.
 */
#include "app/HTMLHelp.h"

#include "platform/sys/fileversion.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/registry.h"
#include "platform/sys/winpath.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QWhatsThis>

namespace kalvor {

namespace {

const QString kTitle = QStringLiteral("HTML Help Class");
// Under this key a value's name is the bare name of a help file and its data is the folder the
// file lies in.
const QString kHelpKey = QStringLiteral("Software\\Microsoft\\Windows\\HTML Help");
const QString kHHControlKey = QStringLiteral("CLSID\\{4662DAB0-D393-11D0-9A56-00C04FB68B66}\\InprocServer32");
const QString kBrowserKey = QStringLiteral("CLSID\\{0A89A860-D7B1-11CE-8350-444553540000}\\InProcServer32");
const QString kTypeLibKey = QStringLiteral("SOFTWARE\\Classes\\TypeLib\\{ADB880A2-D8FF-11CF-9377-00AA003B7A11}");
constexpr int kJumpUrlItem = 0xEFFF;
constexpr int kValueNameRoom = 2048;

void ShowBox(const QString& text, int icon)
{
    MessageBoxRequest box;
    box.title = kTitle;
    box.text = text;
    box.style = vbOKOnly | icon;
    box.noOwner = true;
    ShowMessage(box);
}
void ShowErrorBox(const QString& text) { ShowBox(text, vbCritical); }
void ShowWarningBox(const QString& text) { ShowBox(text, vbExclamation); }
void ShowInfoBox(const QString& text) { ShowBox(text, vbInformation); }

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// An empty text counts as blank too. Only spaces are accepted, so a tab makes the text non-blank.
bool IsBlank(const QString& s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u' '; }); }
// Without a backslash lastIndexOf gives -1, so mid(0) returns the whole name.
QString BareName(const QString& path) { return path.mid(path.lastIndexOf(u'\\') + 1); }
std::optional<QString> NullWhenEmpty(const QString& s) { return s.isEmpty() ? std::nullopt : std::optional(s); }

// A directory search for a Windows path: true when a file or folder answers.
bool PathFound(const QString& windowsPath)
{
    // Wildcards are refused here, so a pattern cannot pass as the name of an existing file.
    if (windowsPath.isEmpty() || windowsPath.contains(u'*') || windowsPath.contains(u'?')) return false;
    return QFileInfo::exists(sys::MapPath(windowsPath));
}

// The first value of a key whose name equals the one sought (case ignored);
// string and expandable-string values only. Both texts empty when missing.
struct RegistryString {
    QString name;
    QString data;
};
RegistryString ReadRegistryString(const QString& hive, const QString& key, const QString& valueName)
{
    const std::optional<QList<sys::RegValue>> values = sys::RegEnumValues(hive, key);
    if (!values) return {};
    for (const sys::RegValue& v : *values) {
        if (v.name.size() >= kValueNameRoom) break; // the enumeration fails there
        if (v.type != sys::REG_SZ && v.type != sys::REG_EXPAND_SZ) continue;
        if (!SameText(v.name, valueName)) continue;
        // Registry text may carry a closing zero character and more behind it; the data is cut at
        // the first one, before any variables are expanded.
        QString data = v.data.left(v.data.indexOf(QChar(0)) < 0 ? v.data.size() : v.data.indexOf(QChar(0)));
        if (v.type == sys::REG_EXPAND_SZ) data = sys::ExpandEnvironmentStrings(data);
        // Gives back the name as the caller spelled it, so comparing it with the name sought tells
        // whether the value was found. For a key's default value the name is empty either way, and
        // the caller must look at the data instead.
        return {valueName, data};
    }
    return {};
}

std::function<QString(int)>& StringResources()
{
    // One look-up function for the whole program, shared by the HTMLHelp objects and empty until
    // SetStringResources is called.
    static std::function<QString(int)> lookup;
    return lookup;
}

// The short (8.3) form a folder gives an entry: the first six letters of the
// name without blanks and dots, "~", the entry's number among those sharing
// them, and the first three letters of the extension.
QString ShortAlias(const QString& name, int number)
{
    // "Program Files" with number 1 gives "PROGRA~1", and "My Help.chm" with number 2 gives
    // "MYHELP~2.CHM". A dot in first place does not start an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    QString base = (dot > 0 ? name.left(dot) : name).toUpper();
    base.remove(u' ');
    base.remove(u'.');
    const QString ext = dot > 0 ? name.mid(dot + 1).toUpper().remove(u' ').left(3) : QString();
    QString alias = base.left(6) + u'~' + QString::number(number);
    return ext.isEmpty() ? alias : alias + u'.' + ext;
}

// The name of a folder's entry as the folder spells it: found ignoring case,
// or by its short form. Empty when none answers.
QString FindEntryName(const QString& folderWindowsPath, const QString& name)
{
    static const QString badCharacters = QStringLiteral("<>:\"/|?*");
    for (QChar c : name)
        if (badCharacters.contains(c) || c.unicode() < 32) return {};
    const QDir folder(sys::MapPath(folderWindowsPath));
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // Real names are tried before short forms, so an entry whose actual name contains "~" wins
    // over another entry's alias.
    for (const QString& e : entries)
        if (SameText(e, name)) return e;
    if (!name.contains(u'~')) return {};
    QMap<QString, int> taken;
    for (const QString& e : entries) {
        // The alias with number 0 serves as the key of the group that shares it. "Program Files"
        // and "Program Files (x86)" both have the key "PROGRA~0" and so get ~1 and ~2, in name
        // order because the list is sorted.
        const QString alias = ShortAlias(e, ++taken[ShortAlias(e, 0)]);
        if (SameText(alias, name)) return e;
    }
    return {};
}

// "4.74.8702.00" style: the minor, build and revision padded with zeros.
QString Padded(qint16 n, int digits)
{
    // Widening to int first keeps -32768 within range for abs. The sign goes before the zeros: -5
    // with two digits gives "-05".
    const QString text = QString::number(std::abs(int(n))).rightJustified(digits, u'0');
    return n < 0 ? u'-' + text : text;
}

struct VersionName {
    const char* version;
    const char* name;
};
constexpr VersionName kHHNames[] = {
    {"4.72.7290.00", "1.0"},
    {"4.72.7323.00", "1.1"},
    {"4.72.7325.00", "1.1a"},
    {"4.72.8164.00", "1.1b"},
    {"4.73.8252.00", "1.2"},
    {"4.73.8412.00", "1.21"},
    {"4.73.8474.00", "1.21a"},
    {"4.73.8561.00", "1.22"},
    {"4.74.8566.00", "1.3 Windows 2000 Beta"},
    {"4.74.8637.00", "1.3 IE 5.5 Platform Preview Beta"},
    {"4.74.8702.00", "1.3"},
};
constexpr VersionName kIENames[] = {
    {"4.70.1155.0000", "3.0"},
    {"4.70.1158.0000", "3.0 OSR2"},
    {"4.70.1215.0000", "3.02"},
    {"4.70.1300.0000", "3.02"},
    {"4.71.1008.3000", "4.0 PP2"},
    {"4.71.1712.5000", "4.0"},
    {"4.72.2106.7000", "4.01"},
    {"4.72.3110.0300", "4.0 SP1"},
    {"4.72.3612.1707", "4.0 SP2"},
    {"5.00.0518.5000", "5.0 beta 1"},
    {"5.00.0910.1308", "5.0 beta 2"},
    {"5.00.2014.2130", "5.0"},
    {"5.00.2314.1000", "5.0a (Office 2000)"},
    {"5.00.2614.3500", "5.0b (Windows 98 SE)"},
    {"5.00.2717.2000", "5.0c (Icon Security Issue Update)"},
    {"5.00.2721.1400", "5.0d (ImportExport Favorites Issue Update)"},
    {"5.00.2919.800", "5.x (Windows 2000 RC1, build 5.00.2072)"},
    {"5.00.2919.3800", "5.x (Windows 2000 RC2, build 5.00.2128)"},
    {"5.00.2919.6307", "5.01"},
    {"5.50.3825.1300", "5.5 Platform Preview"},
};

template <size_t N>
QString ReleaseName(const VersionName (&table)[N], const QString& version)
{
    // The whole text must match an entry: "4.74.8702.00" gives "1.3", while a version between two
    // entries is "unknown" and is not rounded to a neighbour.
    for (const VersionName& v : table)
        if (SameText(version, QLatin1String(v.version))) return QString::fromLatin1(v.name);
    return QStringLiteral("unknown");
}

// The lowest versions that the codes name.
const char* MinimumHHVersion(qint32 code)
{
    static const char* const versions[] = {"4.72.7290", "4.72.7323", "4.72.7325", "4.72.8164.0",
                                           "4.73.8252", "4.73.8412", "4.73.8474", "4.73.8561",
                                           "4.74.8566", "4.74.8637", "4.74.8702"};
    // Codes run from 16 to 26 for the eleven entries: 16 gives "4.72.7290" and 26 gives
    // "4.74.8702". The range and the array must grow together. Other codes give a null pointer,
    // which HHVerifyMinConfig counts as not met.
    return code >= 16 && code <= 26 ? versions[code - 16] : nullptr;
}
const char* MinimumIEVersion(qint32 code)
{
    static const char* const versions[] = {
        "4.70.1155",     "4.70.1158",      "4.70.1215",      "4.70.1300",      "4.71.1008.3",
        "4.71.1712.5",   "4.72.2106.7",    "4.72.3110.03",   "4.72.3612.1707", "5.00.0518.5",
        "5.00.0910.1308", "5.00.2014.213", "5.00.2314.1000", "5.00.2614.3500", "5.0.2717.2000",
        "5.00.2721.1400", "5.00.2919.800", "5.00.2919.3800"};
    // The same scheme with base 256: 256 gives the first of the eighteen entries and 273 the last.
    return code >= 256 && code <= 273 ? versions[code - 256] : nullptr;
}

} // namespace

// --- files

bool HTMLHelp::IsHelpFileName(const QString& name) const
{
    // Looks at the last three letters only, ignoring case; the dot is not tested. A refusal has
    // already shown its warning, so callers just return.
    if (SameText(name.right(3), QStringLiteral("chm"))) return true;
    ShowWarningBox(name + QStringLiteral(" is not a valid HTML Help file."));
    return false;
}

bool HTMLHelp::EnsureFileExists(QString& FileToFind)
{
    // A bare name is searched for in the registry first and in the program's folder second, and
    // FileToFind is rewritten to the full path for the caller. HHCheckRegistry calls back into
    // this method, but with a path that holds a backslash, so the calls go no deeper.
    if (!FileToFind.contains(u'\\')) {
        HHCheckRegistry(FileToFind);
        // No separator is added, so the registered folder must end in a backslash, which is how
        // HHRegister stores it.
        if (!m_regFileName.isEmpty()) FileToFind = m_regFilePath + m_regFileName;
        else FileToFind = sys::ProgramFolder() + u'\\' + FileToFind;
    }
    if (PathFound(FileToFind)) return true;
    ShowWarningBox(QStringLiteral("The file ") + FileToFind + QStringLiteral(" does not exist.") + QChar(10) +
                   QStringLiteral("Please make sure the correct path and file name have been specified."));
    return false;
}

bool HTMLHelp::HHCheckRegistry(const QString& FileToCheck)
{
    // Callers read the outcome from the members: after a valid name, m_regFileName is empty when
    // the file is not registered, and m_regFileExists tells whether the registered file is really
    // there. An empty name or one that is not a .chm returns early and leaves the name and path of
    // the previous look-up.
    if (FileToCheck.isEmpty()) return false;
    m_regFileExists = false;
    if (!IsHelpFileName(FileToCheck)) return false;
    const QString bare = BareName(FileToCheck);
    const RegistryString found = ReadRegistryString(QStringLiteral("HKLM"), kHelpKey, bare);
    if (!SameText(found.name, bare)) {
        m_regFileName.clear();
        m_regFilePath.clear();
        return false;
    }
    m_regFileName = bare;
    m_regFilePath = found.data;
    // A local copy, because EnsureFileExists takes a reference it may change. If the registered
    // file is gone, that call also shows a warning.
    QString registered = m_regFilePath + u'\\' + m_regFileName;
    if (EnsureFileExists(registered)) m_regFileExists = true;
    return false;
}

QString HTMLHelp::HHSetHelpFile(qint16 intSelHelpFile)
{
    if (intSelHelpFile == 1) return sys::ProgramFolder() + QStringLiteral("\\Library.chm");
    if (intSelHelpFile == 2) return QStringLiteral("Library.txt");
    return {};
}

// --- the viewer

bool HTMLHelp::PrepareFile()
{
    // The extension is tested first, so a wrong name brings one box and not two. Once
    // EnsureFileExists has put a full path into m_chmFile, later calls skip the registry search.
    return IsHelpFileName(m_chmFile) && EnsureFileExists(m_chmFile);
}

HTMLHelp::Window HTMLHelp::CallerWindow(Window CallingForm) const
{
    // The viewer keeps its window above the window given as owner; 0 gives it no owner, so it can
    // go behind the program.
    return m_showOnTop ? CallingForm : 0;
}

QString HTMLHelp::FileArgument() const
{
    // The viewer takes a window type after ">": C:\Help\a.chm with window main gives
    // "C:\Help\a.chm>main".
    return IsBlank(m_window) ? m_chmFile : m_chmFile + u'>' + m_window;
}

// A viewer call that fails leaves the handle as it was.
void HTMLHelp::Display(Window CallingForm, int command, const ui::HelpData& data)
{
    if (!PrepareFile()) return;
    try {
        // FileArgument must be built after PrepareFile, since that call may have changed m_chmFile
        // to the full path.
        m_wndHandle = ui::HtmlHelp(CallerWindow(CallingForm), FileArgument(), command, data);
    } catch (...) {
    }
}

// The data must be of the kind the command expects: a text for a topic address, a number for a
// topic ID, and monostate where the command takes none.
void HTMLHelp::HHDisplayTopicURL(Window CallingForm) { Display(CallingForm, ui::HH_DISPLAY_TOPIC, m_topicURL); }
void HTMLHelp::HHDisplayTopicID(Window CallingForm) { Display(CallingForm, ui::HH_HELP_CONTEXT, m_topicID); }
void HTMLHelp::HHDisplayIndex(Window CallingForm) { Display(CallingForm, ui::HH_DISPLAY_INDEX, std::monostate{}); }
void HTMLHelp::HHDisplayContents(Window CallingForm) { Display(CallingForm, ui::HH_DISPLAY_TOC, std::monostate{}); }

void HTMLHelp::HHDisplaySearch(Window CallingForm)
{
    ui::HH_FTS_QUERY query;
    // The record's size as the viewer counts it: eight fields of four bytes each in the 32-bit
    // layout.
    query.cbStruct = 32;
    query.fUniCodeStrings = false;
    query.pszSearchQuery = QStringLiteral(""); // an empty text, not a null pointer
    query.iProximity = 0;
    query.fStemmedSearch = false;
    query.fTitleOnly = false;
    query.fExecute = true;
    query.pszWindow = QStringLiteral("");
    Display(CallingForm, ui::HH_DISPLAY_SEARCH, query);
}

ui::HH_AKLINK HTMLHelp::LinkRecord(const QString& names) const
{
    // Shared by the keyword and associative link look-ups, which differ only in the command sent
    // and the names passed in. Texts that are not set go as absent, not as empty, so the viewer
    // does not act on them.
    ui::HH_AKLINK link;
    link.fReserved = false;
    link.pszKeywords = names;
    link.pszUrl = NullWhenEmpty(m_defaultURL);
    link.pszMsgText = NullWhenEmpty(m_msgText);
    link.pszMsgTitle = NullWhenEmpty(m_msgTitle);
    link.pszWindow = IsBlank(m_window) ? std::nullopt : std::optional(m_window);
    // When nothing matches, the viewer is to use the default address or the message above rather
    // than open the index.
    link.fIndexOnFail = false;
    return link;
}

void HTMLHelp::HHDisplayKeyword(Window CallingForm)
{
    if (!PrepareFile()) return;
    const Window caller = CallerWindow(CallingForm);
    try {
        // A keyword look-up needs a help window that is already open, so the file's default topic
        // is shown first. The two calls have separate catches, so the look-up is still tried when
        // the first one fails.
        m_wndHandle = ui::HtmlHelp(caller, m_chmFile, ui::HH_DISPLAY_TOPIC, std::monostate{});
    } catch (...) {
    }
    try {
        m_wndHandle = ui::HtmlHelp(caller, m_chmFile, ui::HH_KEYWORD_LOOKUP, LinkRecord(m_keyword));
    } catch (...) {
    }
}

void HTMLHelp::HHDisplayALink(Window CallingForm)
{
    if (!PrepareFile()) return;
    try {
        m_wndHandle = ui::HtmlHelp(CallerWindow(CallingForm), m_chmFile, ui::HH_ALINK_LOOKUP, LinkRecord(m_aLink));
    } catch (...) {
    }
}

void HTMLHelp::HHClose()
{
    try {
        // Closes the help windows this program has opened, not just the one behind m_wndHandle;
        // that is why no file or window is named.
        ui::HtmlHelp(0, QStringLiteral(""), ui::HH_CLOSE_ALL, std::monostate{});
    } catch (...) {
    }
}

HTMLHelp::Window HTMLHelp::HHWndHandle()
{
    if (m_wndHandle == 0) ShowWarningBox(QStringLiteral("No HTML Help window handle to retrieve."));
    return m_wndHandle;
}

void HTMLHelp::SetStringResources(std::function<QString(int)> lookup)
{
    StringResources() = std::move(lookup);
}

void HTMLHelp::HHDisplayPopup(Window CallingForm)
{
    // Type 0 shows nothing, 1 takes the text from a file inside the .chm, 2 from the program's
    // string look-up and 4 from m_popupText. Other types build the record but return before the
    // viewer is called. Only type 1 needs the help file itself.
    if (m_popupType == 0) return;
    if (m_popupType == 1 && !PrepareFile()) return;

    ui::HH_POPUP popup;
    popup.hinst = 0;
    popup.pt = QCursor::pos();
    // A margin of -1 leaves that side to the viewer's default.
    popup.marginLeft = popup.marginTop = popup.marginRight = popup.marginBottom = -1;
    if (m_popupType == 2) {
        // Without a look-up function the popup text is simply empty. The text travels in the
        // record, so the topic number is set to 0.
        popup.pszText = StringResources() ? StringResources()(m_popupID) : QString();
        popup.idString = 0;
    } else if (m_popupType == 4) {
        if (m_popupText.isEmpty()) return;
        popup.pszText = m_popupText;
        popup.idString = 0;
    } else {
        // For type 1 the number picks the topic within the popup text file.
        popup.idString = std::uint32_t(m_popupID);
    }
    popup.clrForeground = m_popupCustomColors ? m_popupCustomTextColor : m_popupTextColor;
    popup.clrBackground = m_popupCustomColors ? m_popupCustomBackColor : m_popupBackColor;
    if (m_popupTextFont.isEmpty()) m_popupTextFont = QStringLiteral("Arial");
    if (m_popupTextSize.isEmpty()) m_popupTextSize = QStringLiteral("10");
    // The viewer wants font, size, character set and styles in one text: Arial, 10 and bold give
    // "Arial, 10, ascii, Bold ". Font and size were filled in just above, so neither place is left
    // empty.
    popup.pszFont = m_popupTextFont + QStringLiteral(", ") + m_popupTextSize + QStringLiteral(", ascii, ") +
                    (m_popupTextBold ? QStringLiteral("Bold ") : QString()) +
                    (m_popupTextItalic ? QStringLiteral("Italic ") : QString()) +
                    (m_popupTextUnderline ? QStringLiteral("Underline") : QString());

    if (m_popupType == 1) {
        if (!SameText(m_popupFile.right(3), QStringLiteral("txt"))) {
            ShowWarningBox(QStringLiteral("The file specified as the text popup source, '") + m_popupFile +
                           QStringLiteral("', is not a valid popup file."));
            return;
        }
        // Names a file inside the compiled help: C:\Help\a.chm with popup.txt gives
        // "C:\Help\a.chm::/popup.txt". The calling window is passed on whatever m_showOnTop says,
        // and m_wndHandle is not changed by popups.
        ui::HtmlHelp(CallingForm, m_chmFile + QStringLiteral("::/") + m_popupFile, ui::HH_DISPLAY_TEXT_POPUP, popup);
    } else if (m_popupType == 2 || m_popupType == 4) {
        ui::HtmlHelp(CallingForm, std::nullopt, ui::HH_DISPLAY_TEXT_POPUP, popup);
    } else {
        return;
    }
    // Colours, font and styles hold for one popup, so callers set them again before the next. The
    // early returns above skip this reset and keep the values.
    m_popupTextColor = m_popupBackColor = m_popupCustomTextColor = m_popupCustomBackColor = 0;
    m_popupTextFont = QStringLiteral("Arial");
    m_popupTextSize = QStringLiteral("10");
    m_popupTextBold = m_popupTextItalic = m_popupTextUnderline = false;
}

void HTMLHelp::HHInvokeWhatsThisHelp(Window CallingForm)
{
    // Qt's help mode applies to the whole application, so no window is needed.
    Q_UNUSED(CallingForm);
    QWhatsThis::enterWhatsThisMode();
}

void HTMLHelp::HHDeleteJumpURLSysMenu(Window HH_hWnd)
{
    ui::DeleteWindowMenuItem(HH_hWnd, kJumpUrlItem);
}

// --- registration

void HTMLHelp::HHRegister(QString& FileToRegister)
{
    if (FileToRegister.isEmpty() || !IsHelpFileName(FileToRegister)) return;
    HHCheckRegistry(FileToRegister);
    // The look-up just made leaves this name empty when the file is not registered. A registered
    // name stops here even if its file has gone.
    if (!m_regFileName.isEmpty()) {
        ShowInfoBox(QStringLiteral("The file ") + FileToRegister + QStringLiteral(" is already registered.  ") +
                    QStringLiteral("HHRegister will not be run as no action need be taken."));
        return;
    }
    // Kept because EnsureFileExists turns a bare name into a full path, and the test below must
    // judge what the caller really gave.
    const QString supplied = FileToRegister;
    if (!EnsureFileExists(FileToRegister)) return;
    if (!supplied.contains(u'\\')) {
        ShowWarningBox(QStringLiteral("Cannot register ") + supplied + QStringLiteral(" without having a supplied path.") +
                       u'"');
        return;
    }
    // The caller's variable is left holding the bare name, which is also the name of the registry
    // value.
    FileToRegister = BareName(FileToRegister);
    // The closing backslash is kept on purpose: C:\Help\a.chm is stored as value a.chm with data
    // "C:\Help\", the form EnsureFileExists joins to the name without a separator.
    const QString folder = supplied.left(supplied.lastIndexOf(u'\\') + 1);
    if (!sys::RegCreateKey(QStringLiteral("HKLM"), kHelpKey)) {
        ShowWarningBox(QStringLiteral("HTML Help Class: HHRegister Error"));
        return;
    }
    if (!sys::RegSetValue(QStringLiteral("HKLM"), kHelpKey, FileToRegister, sys::REG_SZ, folder))
        HHCheckRegistry(FileToRegister);
}

void HTMLHelp::HHUnRegister(QString& FileToUnRegister)
{
    if (FileToUnRegister.isEmpty() || !IsHelpFileName(FileToUnRegister)) return;
    HHCheckRegistry(FileToUnRegister);
    // Only the registration counts here, so an entry whose file no longer exists can still be
    // removed.
    if (m_regFileName.isEmpty()) {
        ShowInfoBox(QStringLiteral("The file ") + FileToUnRegister + QStringLiteral(" is not registered.  ") +
                    QStringLiteral("HHUnRegister will not be run as no action need be taken."));
        return;
    }
    FileToUnRegister = BareName(FileToUnRegister);
    if (sys::RegKeyExists(QStringLiteral("HKLM"), kHelpKey))
        sys::RegDeleteValue(QStringLiteral("HKLM"), kHelpKey, FileToUnRegister);
    // Looks again so that the members show the state after the deletion.
    HHCheckRegistry(FileToUnRegister);
}

// --- component versions

QString HTMLHelp::FileVersionText(const QString& path)
{
    const std::optional<sys::FileVersionParts> v = sys::ReadFileVersion(sys::MapPath(path));
    if (!v) return {};
    // Parts are read as signed 16-bit numbers, which is why Padded handles a minus sign.
    const auto part = [&](int i) { return qint16((*v)[size_t(i)]); };
    QString text = QString::number(part(0)) + u'.' + Padded(part(1), 2) + u'.';
    // Parts 4, 74, 8702, 0 give "4.74.8702.00". When the third part is not above zero it is left
    // out and the last is padded to four digits: 5, 0, 0, 12 give "5.00.0012". The version tables
    // are compared with this text, so a change of format must be made in both places.
    if (part(2) > 0) text += Padded(part(2), 2) + u'.' + Padded(part(3), 2);
    else text += Padded(part(3), 4);
    return text;
}

QString HTMLHelp::ToLongPathName(const QString& path)
{
    if (!path.contains(u'~')) return path;
    QString p = path;
    if (p.startsWith(u'"')) p.remove(0, 1);
    if (p.endsWith(u'"')) p.chop(1);
    // Expects a path with a drive: the first two characters are kept as "C:" and the backslash
    // after them is skipped.
    QString prefix = p.left(2);
    QString rest = p.mid(3);
    // Replaces one folder at a time by its long name, looking it up in the path built so far:
    // C:\PROGRA~1\Common\x.dll becomes C:\Program Files\Common\x.dll. A folder that is not found
    // gives an empty path, which the caller's PathFound then rejects.
    for (qsizetype cut = rest.indexOf(u'\\'); cut >= 0; cut = rest.indexOf(u'\\')) {
        const QString found = FindEntryName(prefix + u'\\', rest.left(cut));
        if (found.isEmpty()) return {};
        prefix += u'\\' + found;
        rest = rest.mid(cut + 1);
    }
    static const QString badCharacters = QStringLiteral("<>\"|?*");
    // The last part is not looked up, only tested for characters a file name cannot hold, so a
    // short file name stays short.
    for (QChar c : rest)
        if (badCharacters.contains(c)) return {};
    return prefix + u'\\' + rest;
}

bool HTMLHelp::ReadComponentVersion(const QString& key, QString& property, const QString& notRegistered,
                                    const QString& notFound)
{
    // The empty value name asks for the key's default value, where COM registration keeps the path
    // of the component's file.
    QString file = ReadRegistryString(QStringLiteral("HKCR"), key, QString()).data;
    if (file.isEmpty()) {
        ShowErrorBox(notRegistered);
        return false;
    }
    if (file.contains(u'~')) file = ToLongPathName(file);
    if (!PathFound(file)) {
        ShowErrorBox(notFound);
        return false;
    }
    // Written only when the file was found. After either failure above, property still holds its
    // earlier text.
    property = FileVersionText(file);
    return true;
}

bool HTMLHelp::ReadHHVersion()
{
    return ReadComponentVersion(kHHControlKey, m_hhVersion,
                                QStringLiteral("Hhctrl.ocx is not registered.  Please install HTML Help."),
                                QStringLiteral("Hhctrl.ocx is not in its registered location.  "
                                               "Please reinstall HTML Help."));
}

bool HTMLHelp::ReadIEVersion()
{
    return ReadComponentVersion(kBrowserKey, m_ieVersion,
                                QStringLiteral("Shdocvw.dll is not registered.  Please install Internet Explorer."),
                                QStringLiteral("Internet Explorer is not in its registered location.  "
                                               "Please reinstall Internet Explorer."));
}

QString HTMLHelp::HHVersion()
{
    // Reads the registry and the file afresh on every call, so a component that is not found
    // brings its error box each time.
    ReadHHVersion();
    return m_hhVersion;
}

QString HTMLHelp::IEVersion()
{
    ReadIEVersion();
    return m_ieVersion;
}

QString HTMLHelp::HHFriendlyName()
{
    // Reads the version only when none is stored yet. If that fails the text stays empty and the
    // name becomes "unknown".
    if (m_hhVersion.isEmpty()) ReadHHVersion();
    m_hhFriendlyName = ReleaseName(kHHNames, m_hhVersion);
    return m_hhFriendlyName;
}

QString HTMLHelp::IEFriendlyName()
{
    if (m_ieVersion.isEmpty()) ReadIEVersion();
    m_ieFriendlyName = ReleaseName(kIENames, m_ieVersion);
    return m_ieFriendlyName;
}

bool HTMLHelp::HHInstalled()
{
    // Judged by the registered type library alone; the control's file is not looked for.
    m_installed = sys::RegKeyExists(QStringLiteral("HKLM"), kTypeLibKey);
    return m_installed;
}

bool HTMLHelp::HHVerifyMinConfig(qint32 MinHHVersion, qint32 MinIEVersion)
{
    // Both versions are read before any comparison, so two components that cannot be found bring
    // two boxes.
    ReadHHVersion();
    ReadIEVersion();
    bool hhPasses = false;
    // Compares the versions as text, not as numbers. "4.74.8702.00" meets "4.74.8702" because a
    // longer text with the same start sorts after the shorter one.
    if (const char* minimum = MinimumHHVersion(MinHHVersion))
        hhPasses = m_hhVersion.compare(QLatin1String(minimum), Qt::CaseInsensitive) >= 0;
    else
        m_hhVersion = QStringLiteral("unknown");
    bool iePasses = false;
    if (const char* minimum = MinimumIEVersion(MinIEVersion))
        iePasses = m_ieVersion.compare(QLatin1String(minimum), Qt::CaseInsensitive) >= 0;
    else
        m_ieVersion = QStringLiteral("unknown");
    HHFriendlyName();
    IEFriendlyName();
    return hhPasses && iePasses;
}

// --- the main window's road

void ShowHelpContents(std::unique_ptr<HTMLHelp>& slot)
{
    // Puts a new object into the caller's slot, which destroys the earlier one. The object
    // outlives this call, so its window handle can still be asked for later.
    slot = std::make_unique<HTMLHelp>();
    slot->setCHMFile(sys::ProgramFolder() + QStringLiteral("\\Ajutor.chm"));
    slot->HHDisplayContents(0);
}

} // namespace kalvor
