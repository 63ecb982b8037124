/*
 * Turns ribbon requests into program actions. Construction declares an action for each theme,
 * connects the ribbon's two signals and refreshes the ribbon; after that a request is matched by
 * control id to its command entry, and execute switches on the entry's action. Updating a control
 * and opening a form ask the same CommandEnabled, with the rights lookup and online flags held at
 * that moment. The exit and URL handlers start with defaults, while help does nothing until a
 * handler is set.
 */
#include "app/RibbonDispatcher.h"

#include "app/modIni.h"
#include "app/themes.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribbon.h"

#include <QCoreApplication>
#include <QDesktopServices>

namespace kalvor {

// The ribbon is the QObject parent, so it deletes this object with itself.
RibbonDispatcher::RibbonDispatcher(ui::MdiHost* host, ui::Ribbon* ribbon)
    : QObject(ribbon), m_host(host), m_ribbon(ribbon)
{
    m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_exit = [this] {
        // A main window that waits for a busy form ends the program itself once it closes.
        if (!m_host || m_host->close()) QCoreApplication::exit(0);
    };
    for (const Theme& t : Themes()) {
        const QString caption = QString::fromLatin1(t.caption);
        m_ribbon->addAction(t.commandId, caption, caption, caption, QStringLiteral("Themes"));
    }
    connect(ribbon, &ui::Ribbon::executeRequested, this, &RibbonDispatcher::ExecuteRibbonCommand);
    connect(ribbon, &ui::Ribbon::updateRequested, this, &RibbonDispatcher::UpdateRibbonCommand);
    // Comes after the connections, so any update request it raises finds its handler.
    ribbon->refresh();
}

void RibbonDispatcher::UpdateRibbonCommand(ui::RibbonControl* control)
{
    if (!control) return;
    const int id = control->id();
    // Controls 300 and 301 take opposite visibility from the minimised state; both return before
    // the table lookup, leaving their enabled flag alone.
    if (id == 300) {
        control->setVisible(!m_ribbon->isMinimized());
        return;
    }
    if (id == 301) {
        control->setVisible(m_ribbon->isMinimized());
        return;
    }
    const CommandEntry* entry = FindCommand(id);
    if (!entry) return;
    // An empty answer leaves the control's enabled flag as it was.
    if (std::optional<bool> enabled = CommandEnabled(*entry, m_rights, m_online)) control->setEnabled(*enabled);
}

// A failing step is reported by the code that failed; nothing escapes to the ribbon.
void RibbonDispatcher::ExecuteRibbonCommand(ui::RibbonControl* control)
{
    if (!control) return;
    const int id = control->id();
    const QString caption = control->caption();
    ui::Trap(QStringLiteral("frmMDI"), QStringLiteral("ExecuteRibbonCommand"),
             [&] { execute(FindCommand(id), id, caption); });
}

void RibbonDispatcher::execute(const CommandEntry* entry, int id, const QString& caption)
{
    // An id without an entry falls to Unassigned, so the OpenForm case can rely on entry not being
    // null.
    const CommandAction action = entry ? entry->action : CommandAction::Unassigned;
    switch (action) {
    case CommandAction::MinimiseRibbon:
    case CommandAction::ExpandRibbon:
        m_ribbon->setMinimized(!m_ribbon->isMinimized());
        WriteIniValue(QStringLiteral("Optiuni"), QStringLiteral("RibonMinimizat"),
                      action == CommandAction::MinimiseRibbon ? QStringLiteral("Da") : QStringLiteral("Nu"));
        break;
    case CommandAction::Theme:
        if (const Theme* t = FindTheme(id)) ApplyTheme(m_host, *t);
        CheckButton(id);
        break;
    case CommandAction::Help:
        openHelp();
        break;
    case CommandAction::Exit:
        if (m_exit) m_exit();
        break;
    case CommandAction::Site:
        openSite();
        break;
    case CommandAction::Nothing:
        break;
    // Here an empty answer counts as permission; an entry without a form is passed over.
    case CommandAction::OpenForm:
        // Asked again here: a caller that skips the ribbon gets no further.
        if (entry->form && CommandEnabled(*entry, m_rights, m_online).value_or(true)) entry->form()->Run();
        break;
    case CommandAction::Unassigned:
        MsgBox(QString::number(id) + QStringLiteral(" -") + caption + QStringLiteral(" -") + QStringLiteral(" apasat"),
               vbOKOnly, QStringLiteral("BUTON APASAT"));
        break;
    }
}

void RibbonDispatcher::CheckButton(int nButton, int nButton2)
{
    // Clearing must come first, or the mark just set on a theme would be wiped.
    for (const Theme& t : Themes()) m_ribbon->setActionChecked(t.commandId, false);
    m_ribbon->setActionChecked(nButton, true);
    if (nButton2 != -1) m_ribbon->setActionChecked(nButton2, true);
}

void RibbonDispatcher::openHelp()
{
    if (m_help) m_help();
}

void RibbonDispatcher::openSite()
{
    const QString title = QStringLiteral("Site");
    // Trimming makes a value of blanks alone count as missing.
    const QString url = ReadIniValue(QStringLiteral("Versiune"), QStringLiteral("URL")).trimmed();
    if (url.isEmpty()) {
        MsgBox(QStringLiteral(
                   "Adresa site-ului lipseste din Optiuni.ini (sectiunea Versiune, cheia URL)."),
               vbExclamation, title);
        return;
    }
    // An unset opener ends in the same box as a refused address; fromUserInput also accepts an
    // address typed without its scheme.
    if (!m_openUrl || !m_openUrl(QUrl::fromUserInput(url)))
        MsgBox(QStringLiteral("Pagina nu poate fi deschisa:") + u'\n' + url, vbExclamation, title);
}

} // namespace kalvor
