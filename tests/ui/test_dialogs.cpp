/*
 * Checks the task dialog and the file dialogs, mostly without opening a window. One validation
 * request written in markup feeds the task dialog tests: a recorder answers it by script, the
 * converters turn it into HTML and plain text, and a real dialog is clicked from a timer. The file
 * dialog tests put a picker function in the dialog's place, then check how filters and start
 * folders are translated. The recorder is local to its test, while the picker is set by a free
 * call and has to be cleared by the test that set it.
 */
#include "platform/ui/filedialogs.h"
#include "platform/ui/taskdialog.h"
#include "tests/common/testutil.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalvor;
using namespace kalvor::ui;

namespace {

// The validation dialog of the data-entry forms, as they fill it.
TaskDialogRequest validationDialog()
{
    TaskDialogRequest r;
    r.title = "Introducere date";
    r.markup = true;
    r.mainInstruction = "<TextBlock FontSize='12pt'>Data actului aditional trebuie introdusa "
                        "obligatoriu!</TextBlock>";
    r.content = "<TextBlock FontSize='14pt' TextWrapping='Wrap'><Bold><Run "
                "Foreground='Red'>DATA</Run></Bold> este un camp obligatoriu de "
                "completat.</TextBlock>";
    r.footer = "<TextBlock Foreground='Blue' TextWrapping='Wrap'>Exista cateva campuri "
               "obligatorii care trebuie introduse. Fara acestea nu se poate salva.</TextBlock>";
    // The two text blocks become two lines of plain text, and in the real dialog the text and the
    // description of one command link.
    r.buttons = {{300, "<StackPanel TextBlock.FontFamily='Tahoma'><TextBlock Padding='0, 0, 0, 0' "
                       "FontWeight='Bold'>OK ... am inteles!.</TextBlock><TextBlock Padding='9, 6, "
                       "30, 7' FontWeight='Normal' TextWrapping='Wrap'>Completez datele si apoi "
                       "salvez.</TextBlock></StackPanel>"}};
    r.mainIcon = TaskIcon::Warning;
    r.footerIcon = TaskIcon::Information;
    return r;
}

} // namespace

TEST(TaskDialog, RecorderAnswersByScriptOrWithTheFirstButton)
{
    TaskDialogRecorder rec;
    TaskDialogRequest r = validationDialog();
    // A second button lets the scripted answer, 301, differ from the default one, 300.
    r.buttons.append({301, "Renunt"});
    EXPECT_EQ(ShowTaskDialog(r), 300);
    rec.answer(301);
    EXPECT_EQ(ShowTaskDialog(r), 301);
    ASSERT_EQ(rec.dialogs().size(), 2);
    EXPECT_EQ(rec.dialogs()[0].title, "Introducere date");
    EXPECT_EQ(MarkupToPlainText(rec.dialogs()[0].content),
              "DATA este un camp obligatoriu de completat.");

    // The recorder is still in scope, so this request is answered without a window too.
    TaskDialogRequest plain;
    EXPECT_EQ(ShowTaskDialog(plain), 1); // no buttons given: one OK
}

TEST(TaskDialog, MarkupBecomesRichAndPlainText)
{
    const TaskDialogRequest r = validationDialog();
    const QString html = MarkupToHtml(r.content);
    EXPECT_TRUE(html.contains("font-size:14pt")) << html.toStdString();
    EXPECT_TRUE(html.contains("<b><span style=\"color:red\">DATA</span></b>"))
        << html.toStdString();
    EXPECT_EQ(MarkupToPlainText(r.buttons[0].caption),
              "OK ... am inteles!.\nCompletez datele si apoi salvez.");
    EXPECT_TRUE(MarkupToHtml(r.buttons[0].caption).contains("font-family:'Tahoma'"));
    // Text that is not markup shows as it is written.
    EXPECT_EQ(MarkupToPlainText("Total < 5 & bine"), "Total < 5 & bine");
    EXPECT_EQ(MarkupToHtml("a < b"), "a &lt; b");
}

TEST(TaskDialog, RealDialogShowsTheTextsAndAnswersTheButtonId)
{
    const TaskDialogRequest r = validationDialog();
    QString shownContent;
    // Queued before the dialog opens, because ExecTaskDialog returns only once it is answered; the
    // timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            if (!dlg || !dlg->isVisible()) continue;
            for (QLabel* l : dlg->findChildren<QLabel*>())
                if (l->text().contains("DATA")) shownContent = l->text();
            // A two-line caption: a command link with its description.
            auto links = dlg->findChildren<QCommandLinkButton*>();
            // Only the expected link is clicked; otherwise the dialog is rejected, so that a wrong
            // caption fails the test instead of leaving it waiting.
            if (links.size() == 1 && links[0]->text() == "OK ... am inteles!." &&
                links[0]->description() == "Completez datele si apoi salvez.")
                links[0]->click();
            else
                dlg->reject();
        }
    });
    EXPECT_EQ(ExecTaskDialog(r, nullptr), 300);
    EXPECT_TRUE(shownContent.contains("color:red"));
}

TEST(FileDialogs, PickerAnswersAndCancelIsAnOrdinaryResult)
{
    FileDialogRequest seen;
    SetFilePicker([&](const FileDialogRequest& r) {
        seen = r;
        return QString("/date/citiri/Luxterm 0324.txt");
    });
    FileDialogRequest r;
    r.title = "Alege fisierul cu citirile contorului";
    r.filter = "Fisiere text (*.txt)|*.txt|Toate fisierele (*.*)|*.*";
    r.initDir = "C:\\Citiri";
    FileDialogResult got = ShowOpen(r);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.path, "/date/citiri/Luxterm 0324.txt");
    EXPECT_EQ(got.folder, "/date/citiri");
    EXPECT_EQ(got.fileName, "Luxterm 0324.txt");
    EXPECT_EQ(seen.title, r.title);
    EXPECT_FALSE(seen.save);
    // The request is the same and its save flag was never set here, so the flag the picker sees
    // comes from the function called.
    ShowSave(r);
    EXPECT_TRUE(seen.save);

    // An empty path from the picker means the user cancelled.
    SetFilePicker([](const FileDialogRequest&) { return QString(); });
    got = ShowOpen(r);
    EXPECT_TRUE(got.cancelled);
    EXPECT_TRUE(got.path.isEmpty());
    SetFilePicker({});
}

TEST(FileDialogs, FiltersAndStartFolder)
{
    // Each pair holds a label|pattern filter and its Qt form. The pattern replaces a list already
    // in the label: "(*.bmp)" with "*.bmp;*.jpg" gives "(*.bmp *.jpg)".
    const QList<QPair<QString, QString>> filters = {
        {"Fisiere text (*.txt)|*.txt|Toate fisierele (*.*)|*.*",
         "Fisiere text (*.txt);;Toate fisierele (*.*)"},
        {"Fisiere pdf|*.pdf", "Fisiere pdf (*.pdf)"},
        {"Imagini (*.bmp)|*.bmp;*.jpg", "Imagini (*.bmp *.jpg)"},
        {"", ""},
    };
    for (const auto& [vb, qt] : filters)
        EXPECT_EQ(QtFileFilter(vb), qt) << vb.toStdString();

    test::ProgramFolderFixture pf;
    pf.write("unitati/C/Citiri/a.txt", "x");
    FileDialogRequest r;
    // Drive C maps to unitati/C under the program folder, and "citiri" finds "Citiri" despite the
    // case.
    r.initDir = "c:\\citiri";
    EXPECT_EQ(StartFolder(r), pf.file("unitati/C/Citiri"));
    // A folder that does not exist falls back to the home folder.
    r.initDir = "C:\\Lipsa";
    EXPECT_EQ(StartFolder(r), QDir::homePath());
}
