// The help class: puts the help viewer in front of a compiled help file
// (".chm"). Every viewer operation is one call of ui::HtmlHelp (caller
// window, file, command, data); the class prepares the file (its ending, a
// bare name resolved through the help-file registry key or the program
// folder), builds the records and keeps the handle the viewer answers. It
// also registers help files under that key and reports the versions of the
// viewer's two components. Its messages are English, in boxes titled
// "HTML Help Class" that belong to no window.
//
// The main window's help command: a new object, CHMFile = program folder +
// "\Ajutor.chm", HHDisplayContents(0) (ShowHelpContents below).
#pragma once

#include "platform/ui/htmlhelp.h"

#include <QString>

#include <functional>
#include <memory>

namespace kalvor {

class HTMLHelp {
public:
    using Window = ui::HelpWindow;

    HTMLHelp() = default;

    // --- properties (write, read)
    QString HHWindow() const { return m_window; }
    void setHHWindow(const QString& v) { m_window = v; }
    QString HHTopicURL() const { return m_topicURL; }
    void setHHTopicURL(const QString& v) { m_topicURL = v; }
    qint32 HHTopicID() const { return m_topicID; }
    void setHHTopicID(qint32 v) { m_topicID = v; }
    QString HHMsgTitle() const { return m_msgTitle; }
    void setHHMsgTitle(const QString& v) { m_msgTitle = v; }
    QString HHMsgText() const { return m_msgText; }
    void setHHMsgText(const QString& v) { m_msgText = v; }
    QString HHKeyword() const { return m_keyword; }
    void setHHKeyword(const QString& v) { m_keyword = v; }
    QString HHDefaultURL() const { return m_defaultURL; }
    void setHHDefaultURL(const QString& v) { m_defaultURL = v; }
    QString HHALink() const { return m_aLink; }
    void setHHALink(const QString& v) { m_aLink = v; }
    QString CHMFile() const { return m_chmFile; }
    void setCHMFile(const QString& v) { m_chmFile = v; }
    bool HHShowOnTop() const { return m_showOnTop; }
    void setHHShowOnTop(bool v) { m_showOnTop = v; }
    QString HHRegFileName() const { return m_regFileName; }
    QString HHRegFilePath() const { return m_regFilePath; }
    bool HHRegFileExists() const { return m_regFileExists; }

    // --- pop-up settings (write only)
    void setHHPopupFile(const QString& v) { m_popupFile = v; }
    void setHHPopupID(qint32 v) { m_popupID = v; }
    void setHHPopupText(const QString& v) { m_popupText = v; }
    void setHHPopupType(qint32 v) { m_popupType = v; }
    void setHHPopupTextColor(qint32 v) { m_popupTextColor = v; }
    void setHHPopupBackColor(qint32 v) { m_popupBackColor = v; }
    void setHHPopupCustomTextColor(qint32 v) { m_popupCustomTextColor = v; }
    void setHHPopupCustomBackColor(qint32 v) { m_popupCustomBackColor = v; }
    bool HHPopupCustomColors() const { return m_popupCustomColors; }
    void setHHPopupCustomColors(bool v) { m_popupCustomColors = v; }
    void setHHPopupTextFont(const QString& v) { m_popupTextFont = v; }
    void setHHPopupTextSize(const QString& v) { m_popupTextSize = v; }
    void setHHPopupTextBold(bool v) { m_popupTextBold = v; }
    void setHHPopupTextItalic(bool v) { m_popupTextItalic = v; }
    void setHHPopupTextUnderline(bool v) { m_popupTextUnderline = v; }

    // --- computed on each read
    bool HHInstalled();
    QString HHVersion();
    QString IEVersion();
    QString HHFriendlyName();
    QString IEFriendlyName();
    // The handle of the last viewer window; 0 with a warning when none.
    Window HHWndHandle();

    // --- methods
    void HHDeleteJumpURLSysMenu(Window HH_hWnd);
    void HHDisplayTopicURL(Window CallingForm);
    void HHDisplayTopicID(Window CallingForm);
    void HHDisplaySearch(Window CallingForm);
    void HHDisplayKeyword(Window CallingForm);
    void HHDisplayIndex(Window CallingForm);
    void HHDisplayContents(Window CallingForm);
    void HHDisplayALink(Window CallingForm);
    void HHRegister(QString& FileToRegister);
    void HHUnRegister(QString& FileToUnRegister);
    bool HHCheckRegistry(const QString& FileToCheck);
    void HHClose();
    void HHDisplayPopup(Window CallingForm);
    void HHInvokeWhatsThisHelp(Window CallingForm);
    bool HHVerifyMinConfig(qint32 MinHHVersion, qint32 MinIEVersion);
    bool EnsureFileExists(QString& FileToFind);
    QString HHSetHelpFile(qint16 intSelHelpFile);

    // The program's string resources for pop-up type 2 (none by default).
    static void SetStringResources(std::function<QString(int)> lookup);

    // The version text of a component file of the original platform (a
    // Windows path): "major.minor[.build].revision"; empty without version
    // information.
    static QString FileVersionText(const QString& path);
    // A path holding "~" (short names) walked to its long form; empty when a
    // part cannot be found.
    static QString ToLongPathName(const QString& path);

private:
    bool IsHelpFileName(const QString& name) const;
    bool PrepareFile();
    Window CallerWindow(Window CallingForm) const;
    QString FileArgument() const;
    void Display(Window CallingForm, int command, const ui::HelpData& data);
    ui::HH_AKLINK LinkRecord(const QString& names) const;
    bool ReadHHVersion();
    bool ReadIEVersion();
    bool ReadComponentVersion(const QString& key, QString& property, const QString& notRegistered,
                              const QString& notFound);

    QString m_window, m_topicURL, m_msgTitle, m_msgText, m_keyword, m_defaultURL, m_aLink, m_chmFile;
    qint32 m_topicID = 0;
    bool m_showOnTop = false;
    QString m_regFileName, m_regFilePath;
    bool m_regFileExists = false;
    QString m_popupFile, m_popupText, m_popupTextFont, m_popupTextSize;
    qint32 m_popupID = 0, m_popupType = 0;
    qint32 m_popupTextColor = 0, m_popupBackColor = 0, m_popupCustomTextColor = 0, m_popupCustomBackColor = 0;
    bool m_popupCustomColors = false, m_popupTextBold = false, m_popupTextItalic = false,
         m_popupTextUnderline = false;
    bool m_installed = false;
    QString m_hhVersion, m_ieVersion, m_hhFriendlyName, m_ieFriendlyName;
    Window m_wndHandle = 0;
};

// The help command of the main window: a new object in the slot (the
// earlier one dropped), its CHMFile the program folder + "\Ajutor.chm",
// the contents shown with no owner window.
void ShowHelpContents(std::unique_ptr<HTMLHelp>& slot);

} // namespace kalvor
