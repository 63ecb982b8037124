// The help viewer's one entry, in place of the platform's HTML Help API:
// HtmlHelp(caller window, file, command, data) answers the handle of the
// viewer window it opened or used (0 for none). The records are the API's
// three, as plain structs; a null text pointer is an empty optional.
//
// By default the calls reach the help viewer (helpviewer.h). Tests install
// a HelpRecorder, which keeps every call and answers handles by script, as
// the MessageRecorder does for boxes.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace kalvor::ui {

using HelpWindow = quintptr; // a window handle (WId); 0 for none

enum HelpCommand : int {
    HH_DISPLAY_TOPIC = 0,
    HH_DISPLAY_TOC = 1,
    HH_DISPLAY_INDEX = 2,
    HH_DISPLAY_SEARCH = 3,
    HH_KEYWORD_LOOKUP = 13,
    HH_DISPLAY_TEXT_POPUP = 14,
    HH_HELP_CONTEXT = 15,
    HH_CLOSE_ALL = 18,
    HH_ALINK_LOOKUP = 19,
};

// The size fields hold the records' sizes in the 32-bit API.
struct HH_FTS_QUERY {
    int cbStruct = 32;
    bool fUniCodeStrings = false;
    std::optional<QString> pszSearchQuery;
    std::int32_t iProximity = 0;
    bool fStemmedSearch = false;
    bool fTitleOnly = false;
    bool fExecute = false;
    std::optional<QString> pszWindow;
    bool operator==(const HH_FTS_QUERY&) const = default;
};

struct HH_AKLINK {
    int cbStruct = 32;
    bool fReserved = false;
    std::optional<QString> pszKeywords; // keywords separated by ";"
    std::optional<QString> pszUrl;      // topic shown when nothing is found
    std::optional<QString> pszMsgText;  // else this message ...
    std::optional<QString> pszMsgTitle; // ... under this title
    std::optional<QString> pszWindow;
    bool fIndexOnFail = false;
    bool operator==(const HH_AKLINK&) const = default;
};

struct HH_POPUP {
    int cbStruct = 52;
    quintptr hinst = 0;
    std::uint32_t idString = 0; // topic number in the pop-up text file
    std::optional<QString> pszText;
    QPoint pt;                  // screen position of the pointer
    std::int32_t clrForeground = -1; // 0x00BBGGRR; -1 the default
    std::int32_t clrBackground = -1;
    int marginLeft = -1, marginTop = -1, marginRight = -1, marginBottom = -1; // -1 the default
    std::optional<QString> pszFont; // "face, size, charset, Bold Italic Underline"
    bool operator==(const HH_POPUP&) const = default;
};

// The data argument: 0, a topic path, a number (context number), or a record.
using HelpData = std::variant<std::monostate, QString, std::int32_t, HH_FTS_QUERY, HH_AKLINK, HH_POPUP>;

struct HelpCall {
    HelpWindow caller = 0;
    std::optional<QString> file;
    int command = 0;
    HelpData data;
    bool operator==(const HelpCall&) const = default;
};

using HelpHandler = std::function<HelpWindow(const HelpCall&)>;

// Installs the handler and answers the previous one; an empty handler
// restores the viewer.
HelpHandler SetHelpHandler(HelpHandler handler);

HelpWindow HtmlHelp(HelpWindow caller, const std::optional<QString>& file, int command, const HelpData& data);

// The window behind a handle, nullptr when none.
QWidget* HelpWindowWidget(HelpWindow handle);
HelpWindow HandleOf(QWidget* window);

// The menu item with this command id removed from a window's own menu
// (the viewer's "Jump to URL..." item carries 0xEFFF).
void DeleteWindowMenuItem(HelpWindow window, int commandId);

// Keeps every call while it lives and answers handles from a script (0 when
// the script is empty). Restores the previous handler.
class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;

    void answer(HelpWindow handle) { m_script.append(handle); }
    const QList<HelpCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<HelpCall> m_calls;
    QList<HelpWindow> m_script;
    HelpHandler m_previous;
};

} // namespace kalvor::ui
