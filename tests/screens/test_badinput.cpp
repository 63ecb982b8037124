// Bad input typed into every search and filter box of every ribbon window, as
// admin (who reaches them all): an apostrophe, the wildcards, a bracket, a
// name with both, 300 characters, a date that does not exist and letters,
// each followed by Enter and, where the box has a search button beside it,
// a click on it. Every box the program shows is answered with its default;
// none may be the error report's box or speak the engine's English. Editors
// are left alone: nothing here saves. Beside the walk: an impossible date in
// a window's period is named before anything runs, and a name with an
// apostrophe finds its row.
#include "app/frmPaneInfo.h"
#include "app/ribbonCommands.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/listbar.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/ribboncontrol.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/programwalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

namespace kalvor::test {
namespace {

QString LongText()
{
    QString s;
    while (s.size() < 300) s += QStringLiteral("Str. O'Neil [%*] nr. 12, ");
    return s.left(300);
}

const QStringList& BadInputs()
{
    static const QStringList inputs{QStringLiteral("'"),        QStringLiteral("%"),
                                    QStringLiteral("*"),        QStringLiteral("["),
                                    QStringLiteral("O'Neil%"),  LongText(),
                                    QStringLiteral("31.02.2026"), QStringLiteral("abc")};
    return inputs;
}

QString Describe(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty()) name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// A box the user types into: a line edit or an editable combo, shown, enabled
// and writable. A combo's own line edit counts as the combo.
bool IsTypedBox(QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled()) return false;
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable();
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit || edit->isReadOnly()) return false;
    return !qobject_cast<QComboBox*>(edit->parentWidget()) &&
           !edit->parentWidget()->inherits("QAbstractSpinBox");
}

QList<QPointer<QWidget>> TypedBoxes(QWidget* form)
{
    QList<QPointer<QWidget>> out;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (IsTypedBox(w)) out << w;
    return out;
}

// The search button beside a box: a button of the same parent named for a
// search (cmdCauta, cmdCod, cmdFind...).
QAbstractButton* SearchButtonBeside(QWidget* box)
{
    static const QRegularExpression search(QStringLiteral("^cmd(Caut|Cod|Find|Search|Gases|Filtr)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!box->parentWidget()) return nullptr;
    for (QAbstractButton* b : box->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (search.match(b->objectName()).hasMatch() && b->isVisible() && b->isEnabled()) return b;
    return nullptr;
}

// Windows the search left open (a look-up, a preview): closed, so the window
// walked stays the one the user works in.
void CloseOthers(ui::MdiHost* host, QWidget* form)
{
    for (QMdiSubWindow* sub : host->mdiArea()->subWindowList())
        if (sub->widget() != form) sub->close();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != host && qobject_cast<ui::KalvorForm*>(top) && top != form) top->close();
    Flush();
}

// Ribbon windows that are editors: what is typed there is saved by their
// button, which the walk never presses.
const QStringList& EditorWindows()
{
    static const QStringList editors{QStringLiteral("frmOptiuni")};
    return editors;
}

// The list kinds a window switches between with its own toolbar, each with
// the find box of its own columns (the export button is not a kind).
struct KindBar {
    const char* window;
    const char* toolbar;
    int kinds;
};
const KindBar kKindBars[] = {{"frmNomenclator", "ctToolBar1", 6}};

// Types every bad input into every box of one window, in each of its states:
// as opened, after each of its option buttons, in each list kind.
class Walker {
public:
    Walker(ui::MdiHost* host, const MessageRecorder& boxes, const ui::TaskDialogRecorder& dialogs)
        : m_host(host), m_boxes(boxes), m_dialogs(dialogs)
    {
    }

    void walk(const QString& window, QWidget* form)
    {
        ++windows;
        QPointer<QWidget> walked = form;
        typeIntoEveryBox(window, walked, QString());
        for (QRadioButton* option : form->findChildren<QRadioButton*>()) {
            if (!walked) return;
            if (!option->isVisible() || !option->isEnabled() || option->isChecked()) continue;
            ClickOption(option);
            Flush();
            CloseOthers(m_host, walked);
            if (walked) typeIntoEveryBox(window, walked, option->text());
        }
        for (const KindBar& k : kKindBars) {
            if (window != QLatin1String(k.window)) continue;
            for (int kind = 1; kind <= k.kinds && walked; ++kind) {
                auto* bar = form->findChild<ui::ToolBar*>(QString::fromLatin1(k.toolbar));
                if (!bar || !ClickToolButton(bar, kind)) continue;
                Flush();
                CloseOthers(m_host, walked);
                if (walked) typeIntoEveryBox(window, walked, bar->Button(kind)->text());
            }
        }
    }

    int windows = 0, typed = 0;
    QStringList faults;

private:
    void typeIntoEveryBox(const QString& window, const QPointer<QWidget>& form, const QString& state)
    {
        const QString where = state.isEmpty() ? window : window + QStringLiteral(" (") + state + u')';
        for (const QPointer<QWidget>& box : TypedBoxes(form)) {
            for (const QString& input : BadInputs()) {
                if (!form || !box || !IsTypedBox(box)) break;
                ++typed;
                const qsizetype seen = BoxesShown(m_boxes, m_dialogs).size();
                TypeIntoBox(box, input);
                Flush();
                if (QAbstractButton* b = box ? SearchButtonBeside(box) : nullptr) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    Flush();
                }
                const QList<MessageBoxRequest> shown = BoxesShown(m_boxes, m_dialogs).mid(seen);
                if (qEnvironmentVariableIsSet("KALVOR_WALK_TRACE") && !shown.isEmpty())
                    std::printf("%s %s \"%s\": %s: %s\n", qPrintable(where), box ? qPrintable(Describe(box)) : "?",
                                qPrintable(input.left(12)), qPrintable(shown.first().title),
                                qPrintable(shown.first().text.left(100)));
                for (const QString& e : EnglishBoxes(shown))
                    faults << QStringLiteral("%1 %2 \"%3\": %4")
                                  .arg(where, box ? Describe(box) : QStringLiteral("?"), input.left(20),
                                       e.section(u'\n', 0, 1));
                if (form) CloseOthers(m_host, form);
            }
        }
    }

    ui::MdiHost* m_host;
    const MessageRecorder& m_boxes;
    const ui::TaskDialogRecorder& m_dialogs;
};

// The window a click opened: the first child window that was not there before.
QWidget* NewChildForm(ui::MdiHost* host, const QList<QWidget*>& before)
{
    for (QWidget* f : host->childForms())
        if (!before.contains(f)) return f;
    return nullptr;
}

class BadInputWalk : public DemoEnvironment {};

TEST_F(BadInputWalk, EverySearchBoxOfTheRibbonTakesBadInputWithoutAnEnglishBox)
{
    MessageRecorder boxes; // every box answered with its default button
    ui::TaskDialogRecorder dialogs;
    ui::SetFilePicker([](const ui::FileDialogRequest&) { return QString(); });
    ui::SetFolderPicker([](const QString&) { return QString(); });
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);

    // A window that blocks (a dialog of its own) is cancelled, as Esc does.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog.start(200);

    Walker walker(main, boxes, dialogs);
    QElapsedTimer clock;
    clock.start();
    for (const CommandEntry& c : CommandTable()) {
        if (c.action != CommandAction::OpenForm || !c.form) continue;
        ui::RibbonControl* control = main->RibbonBar()->findControl(c.id);
        if (!control || !control->isEnabled()) continue;
        if (EditorWindows().contains(QString::fromLatin1(c.formName))) continue;
        const QList<QWidget*> before = main->childForms();
        control->trigger();
        Flush();
        if (QWidget* form = NewChildForm(main, before)) walker.walk(QString::fromLatin1(c.formName), form);
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
    // The information pane's windows, opened by its buttons.
    for (QPushButton* button : main->paneForm()->findChildren<QPushButton*>()) {
        if (!button->isVisible() || !button->isEnabled()) continue;
        const QList<QWidget*> before = main->childForms();
        QTest::mouseClick(button, Qt::LeftButton);
        Flush();
        if (QWidget* form = NewChildForm(main, before)) walker.walk(QString::fromLatin1(form->metaObject()->className()).section(u':', -1), form);
        main->mdiArea()->closeAllSubWindows();
        Flush();
    }
    std::printf("bad input walk: %d windows, %d inputs typed, %lld ms\n", walker.windows, walker.typed,
                static_cast<long long>(clock.elapsed()));
    EXPECT_GE(walker.windows, 40);
    EXPECT_EQ(walker.faults, QStringList());
    watchdog.stop();

    // The program's own way out, as after any day's work.
    LeaveByIesire(main);
    ui::SetFilePicker({});
    ui::SetFolderPicker({});
    ui::SetErrorReporter({});
}

// The windows that read a period from two date boxes: an impossible date is
// named in a box and the run does not go on with it; the date corrected, the
// same click runs.
struct PeriodCase {
    const char* window;
    const char* option;  // the period option to choose, or null
    const char* codeBox; // a box the run needs filled, or null
    const char* code;
    const char* dateBox;
    const char* run; // a button, or a chart list whose first item runs
    bool runAgain;   // false where the corrected run would write a file
};

const PeriodCase kPeriodCases[] = {
    {"frmIncasari", "Perioada", "txtCod", "5000001", "cmbStop", "cmdCod", true},
    {"frmIncasariLunare", "Perioada", nullptr, nullptr, "cmbStart", "cmdCod", true},
    {"frmFacturi", "Perioada", "txtCod", "5000001", "cmbStart", "cmdCod", true},
    {"frmFisaAnalitica", nullptr, "txtCod", "5000001", "cmbStop", "cmdCod", true},
    {"frmRapoarteIncasari", "Perioada", nullptr, nullptr, "cmbStop", "cmdPrelucrare", true},
    {"frmAvarii", "Perioada", nullptr, nullptr, "cmbStart", "cmdPrelucrare", true},
    {"frmDateMicro", nullptr, nullptr, nullptr, "cmbStop", "cmdExportDosare", false},
    {"frmGraficeIncasari", "Perioada", nullptr, nullptr, "cmbStart", "lstGrafice", true},
};

// The click that runs a period case: its button, or the first chart of the
// list's open group.
void ClickRun(QWidget* run)
{
    if (auto* button = qobject_cast<QAbstractButton*>(run)) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    auto* charts = qobject_cast<ui::ListBar*>(run);
    ASSERT_NE(charts, nullptr);
    QListWidget* list = charts->groupList(charts->CurrentGroup());
    ASSERT_TRUE(list && list->count() > 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
}

TEST_F(BadInputWalk, AnImpossibleDateInAPeriodIsNamedAndNothingRuns)
{
    MessageRecorder boxes;
    ui::TaskDialogRecorder dialogs;
    ui::SetFilePicker([](const ui::FileDialogRequest&) { return QString(); });
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    for (const PeriodCase& c : kPeriodCases) {
        SCOPED_TRACE(c.window);
        const CommandEntry* command = nullptr;
        for (const CommandEntry& e : CommandTable())
            if (e.formName && QByteArray(e.formName) == c.window) command = &e;
        ASSERT_NE(command, nullptr);
        const QList<QWidget*> before = main->childForms();
        main->RibbonBar()->findControl(command->id)->trigger();
        Flush();
        QWidget* form = NewChildForm(main, before);
        ASSERT_NE(form, nullptr);
        if (c.option)
            for (QRadioButton* o : form->findChildren<QRadioButton*>())
                if (o->text() == QLatin1String(c.option)) ClickOption(o);
        Flush();
        if (c.codeBox) {
            auto* code = form->findChild<QLineEdit*>(QString::fromLatin1(c.codeBox));
            ASSERT_NE(code, nullptr);
            code->setFocus();
            QTest::keyClicks(code, QString::fromLatin1(c.code));
        }
        auto* date = form->findChild<QLineEdit*>(QString::fromLatin1(c.dateBox));
        auto* run = form->findChild<QWidget*>(QString::fromLatin1(c.run));
        ASSERT_TRUE(date && run && date->isEnabled());
        TypeIntoBox(date, QStringLiteral("31.02.2026"));
        Flush();
        qsizetype seen = BoxesShown(boxes, dialogs).size();
        ClickRun(run);
        Flush();
        QList<MessageBoxRequest> shown = BoxesShown(boxes, dialogs).mid(seen);
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(!shown.isEmpty() && shown[0].text.contains(QStringLiteral("nu este o data valida")))
            << (shown.isEmpty() ? std::string("no box") : shown[0].text.toStdString());
        EXPECT_FALSE(!shown.isEmpty() && shown[0].text.contains(QStringLiteral("caseta \"\""))) << "the box is not named";
        // The box closes and the window is active again: the typed text stays
        // for the user to mend.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(form, &activate);
        Flush();
        EXPECT_EQ(date->text(), QStringLiteral("31.02.2026"));
        if (qEnvironmentVariableIsSet("KALVOR_WALK_TRACE") && !shown.isEmpty())
            std::printf("%s: %s: %s\n", c.window, qPrintable(shown[0].title), qPrintable(shown[0].text));

        if (c.runAgain) {
            TypeIntoBox(date, QStringLiteral("15.11.2026"));
            Flush();
            seen = BoxesShown(boxes, dialogs).size();
            ClickRun(run);
            Flush();
            for (const MessageBoxRequest& b : BoxesShown(boxes, dialogs).mid(seen))
                EXPECT_FALSE(b.text.contains(QStringLiteral("nu este o data valida"))) << b.text.toStdString();
        }
        EXPECT_EQ(EnglishBoxes(BoxesShown(boxes, dialogs)), QStringList());
        CloseOthers(main, nullptr);
    }
    LeaveByIesire(main);
    ui::SetFilePicker({});
    ui::SetErrorReporter({});
}

// A name with an apostrophe, typed into the boxes that filter by name, finds
// the demo's customer or applicant of that name: the apostrophe is a letter
// of the name, never the end of a quoted text.
struct NameCase {
    const char* window;
    const char* state; // an option or a list kind to choose first, or null
    const char* box;
    const char* typed;
    const char* found; // a cell the list then shows
};

const NameCase kNameCases[] = {
    {"frmNomenclator", "Privati", "txtFind", "D'ARC", "SC D'ARC CONSTRUCT SRL"},
    {"frmDebransari", nullptr, "txtCaut", "O'BRIEN", "O'BRIEN MARIA"},
    {"frmContracte", "Agenti", "txtInput", "D'ARC", "SC D'ARC CONSTRUCT SRL"},
    {"frmNotificari", "Agenti", "txtInput", "D'ARC", "SC D'ARC CONSTRUCT SRL"},
};

// The rows of the list that shows the text in one of its cells, or 0.
int RowsOfListShowing(QWidget* form, const QString& text)
{
    for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (!m || !v->isVisible()) continue;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString() == text) return m->rowCount();
    }
    return 0;
}

TEST_F(BadInputWalk, ANameWithAnApostropheIsFound)
{
    MessageRecorder boxes;
    ui::TaskDialogRecorder dialogs;
    frmMDI* main = StartAndLogIn("admin", "kalvor");
    ASSERT_NE(main, nullptr);
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.window);
        const QList<QWidget*> before = main->childForms();
        const CommandEntry* command = nullptr;
        for (const CommandEntry& e : CommandTable())
            if (e.formName && QByteArray(e.formName) == c.window) command = &e;
        if (command)
            main->RibbonBar()->findControl(command->id)->trigger();
        else // the master data, behind the information pane's first button
            QTest::mouseClick(main->paneForm()->findChildren<QPushButton*>().value(0), Qt::LeftButton);
        Flush();
        QWidget* form = NewChildForm(main, before);
        ASSERT_NE(form, nullptr);
        if (c.state) {
            for (QRadioButton* o : form->findChildren<QRadioButton*>())
                if (o->text() == QLatin1String(c.state)) ClickOption(o);
            for (ui::ToolBar* bar : form->findChildren<ui::ToolBar*>())
                for (int i = 1; bar->Button(i); ++i)
                    if (bar->Button(i)->text() == QLatin1String(c.state)) ClickToolButton(bar, i);
            Flush();
        }
        QWidget* box = form->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        TypeIntoBox(box, QString::fromLatin1(c.typed));
        Flush();
        if (QAbstractButton* b = SearchButtonBeside(box)) {
            QTest::mouseClick(b, Qt::LeftButton);
            Flush();
        }
        // Found, in a list narrowed to the name (the whole list holds thousands).
        const int rows = RowsOfListShowing(form, QString::fromLatin1(c.found));
        EXPECT_GE(rows, 1);
        EXPECT_LE(rows, 3);
        CloseOthers(main, nullptr);
    }
    EXPECT_EQ(EnglishBoxes(BoxesShown(boxes, dialogs)), QStringList());
    LeaveByIesire(main);
    ui::SetErrorReporter({});
}

} // namespace
} // namespace kalvor::test
