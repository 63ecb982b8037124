// The module pattern: a module library registers its form, the ribbon opens it
// for a user with the command's right and keeps it disabled for one without,
// the pane's button opens it; the form's default month follows the clock.
#include "app/modules.h"
#include "platform/sys/clock.h"
#include "tests/app/ribbonfixture.h"
#include "tests/modules/sample/frmSample.h"

#include <gtest/gtest.h>
#include <QCalendarWidget>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace kalvor;

namespace
{

struct Registered {
    Registered() { RegisterModules(); }
    ~Registered()
    {
        SetCommandForm(10011, nullptr);
        SetPaneForm(PaneButton::Nomenclatoare, nullptr);
    }
};

sample::frmSample* OpenSample(ui::MdiHost& host)
{
    for (QWidget* f : host.childForms())
        if (auto* s = dynamic_cast<sample::frmSample*>(f)) return s;
    return nullptr;
}

// Hands every header and source file below the folders of the source tree to
// read, by its path in the tree and its text; answers how many it read.
int ReadSources(const QStringList& folders,
                const std::function<void(const QString& path, const QString& text)>& read)
{
    const QDir tree(QStringLiteral(KALVOR_SOURCE_DIR));
    int files = 0;
    for (const QString& folder : folders) {
        QDirIterator it(tree.filePath(folder), {"*.h", "*.cpp"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << it.filePath().toStdString();
            ++files;
            read(tree.relativeFilePath(it.filePath()), QString::fromUtf8(f.readAll()));
        }
    }
    return files;
}

} // namespace

TEST(Modules, RegistrationWiresTheRibbonAndThePane)
{
    Registered modules;
    ASSERT_NE(FindCommand(10011)->form, nullptr);
    const FixedClock clock(QDate(2024, 2, 29));
    test::RibbonWindow w;
    w.host.show();
    ui::RibbonControl* command = w.control(10011);
    EXPECT_EQ(w.pane->ctDate1->selectedDate(), QDate(2024, 2, 29)); // the shell's windows too
    EXPECT_EQ(w.pane->ctDate1->monthShown(), 2);

    // A user without the command's right: disabled, and a click opens nothing.
    w.rights.values = {{1, Variant(false)}};
    w.ribbon->refresh();
    EXPECT_FALSE(command->isEnabled());
    w.commands->ExecuteRibbonCommand(command);
    EXPECT_EQ(OpenSample(w.host), nullptr);

    // With the right: the module's form, on today's month.
    w.rights.values = {{1, Variant(true)}};
    w.ribbon->refresh();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    sample::frmSample* form = OpenSample(w.host);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cmbLuna->currentData().toInt(), 2);
    EXPECT_EQ(form->cmbAnul->currentData().toInt(), 2024);
    EXPECT_EQ(SelectedMonth, 2);
    EXPECT_EQ(SelectedYear, 2024);
    form->close();
    QApplication::processEvents();

    // The pane's "Nomenclatoare" is the module's too.
    ASSERT_TRUE(w.pane->btnUtil[0]->isEnabled());
    w.pane->btnUtil[0]->click();
    EXPECT_NE(OpenSample(w.host), nullptr);
}

// Every include points down: the platform reaches nothing above it, and the
// shell neither the export service nor a module (only the program does).
TEST(Modules, TheShellNamesNoModule)
{
    const QStringList modules = {"masterdata", "metering",     "invoicing",      "collections",
                                 "production", "meterdevices", "disconnections", "technical",
                                 "documents",  "personnel",    "statistics"};
    const QRegularExpression aboveApp(
        QStringLiteral("#include\\s+\"(%1)/").arg((modules + QStringList{"export"}).join(u'|')));
    const QRegularExpression outsidePlatform(QStringLiteral("#include\\s+\"(?!platform/)[^\"]*/"));
    int files = 0;
    for (const char* folder : {"app", "platform"}) {
        const QRegularExpression& forbidden = qstrcmp(folder, "app") == 0 ? aboveApp : outsidePlatform;
        files += ReadSources({QString::fromLatin1(folder)}, [&](const QString& path,
                                                                const QString& text) {
            const QRegularExpressionMatch m = forbidden.match(text);
            EXPECT_FALSE(m.hasMatch()) << path.toStdString() << ": " << m.captured().toStdString();
        });
    }
    EXPECT_GT(files, 50);
}

// The program runs on any site's data: nothing it is built from reaches
// into the demo generator (its town, its firm).
TEST(Modules, TheProgramNamesNoDemoGenerator)
{
    const QRegularExpression demo(QStringLiteral("#include\\s+\"demo/"));
    const int files =
        ReadSources({"app", "platform", "export", "program", "masterdata", "metering", "invoicing",
                     "collections", "production", "meterdevices", "disconnections", "technical",
                     "documents", "personnel", "statistics"},
                    [&](const QString& path, const QString& text) {
                        EXPECT_FALSE(demo.match(text).hasMatch()) << path.toStdString();
                    });
    EXPECT_GT(files, 300);
}

namespace
{

// A box that shows an exception's own text (e.description(), e.what()) with
// the critical icon: an unexpected error shown past the one error report.
struct ErrorBox {
    int line = 0;      // the line of the exception's text
    QString statement; // the whole statement, as written
};

// The statements of a C++ text that name both the critical icon and an
// exception's text. A statement ends at a ";" or a brace outside brackets,
// strings and character literals; comments are not read.
std::vector<ErrorBox> CriticalErrorBoxes(const QString& source)
{
    static const QRegularExpression critical(
        QStringLiteral("\\bvbCritical\\b|QMessageBox::[Cc]ritical\\b"));
    static const QRegularExpression exceptionText(
        QStringLiteral("(\\.|->)\\s*(description|what)\\s*\\(\\s*\\)"));
    static const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
    std::vector<ErrorBox> found;
    QString statement;
    int line = 1, first = 1, depth = 0;
    const auto end = [&] {
        if (const QRegularExpressionMatch m = exceptionText.match(statement);
            m.hasMatch() && critical.match(statement).hasMatch())
            found.push_back(
                {first + int(statement.left(m.capturedStart()).count(u'\n')), statement.trimmed()});
        statement.clear();
    };
    const QStringView text(source);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (statement.isEmpty()) first = line;
        if (text.mid(i, 2) == u"//") {
            i = source.indexOf(u'\n', i);
            if (i < 0) break;
            continue;
        }
        if (text.mid(i, 2) == u"/*") {
            const qsizetype close = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype past = close < 0 ? n : close + 2;
            line += int(source.mid(i, past - i).count(u'\n'));
            statement += u' ';
            i = past;
            continue;
        }
        // A quote between two digits separates them (1'000); any other opens a literal.
        const bool separator = c == u'\'' && i > 0 && i + 1 < n &&
                               hexDigits.contains(source[i - 1]) &&
                               hexDigits.contains(source[i + 1]);
        if ((c == u'"' || c == u'\'') && !separator) {
            qsizetype j = i + 1;
            while (j < n && source[j] != c)
                j += source[j] == u'\\' ? 2 : 1;
            const QString literal = source.mid(i, j + 1 - i);
            line += int(literal.count(u'\n'));
            statement += literal;
            i = j + 1;
            continue;
        }
        if (c == u'\n') ++line;
        if (c == u'(' || c == u'[') ++depth;
        if ((c == u')' || c == u']') && depth > 0) --depth;
        if (depth == 0 && (c == u';' || c == u'{' || c == u'}'))
            end();
        else
            statement += c;
        ++i;
    }
    end();
    return found;
}

// The boxes that tell the user, in their own words, something that happens
// in a working day (a server that does not answer, a file that cannot be
// written) and add the engine's reason: a file and a text of each.
const std::vector<std::pair<QString, QString>>& ToldFailures()
{
    static const std::vector<std::pair<QString, QString>> told = {
        {QStringLiteral("disconnections/frmDateMicro.cpp"),
         QStringLiteral("Datele raportului nu au putut fi citite de pe server")},
        {QStringLiteral("disconnections/frmDetaliuMicro.cpp"),
         QStringLiteral("Lista blocurilor nu a putut fi citita de pe server")},
        {QStringLiteral("production/frmOre.cpp"), QStringLiteral("nu a putut fi scris")},
    };
    return told;
}

} // namespace

// The check below finds a critical box of an exception's text wherever the
// statement spreads, and nothing else.
TEST(Modules, TheErrorBoxCheckFindsABoxOfAnExceptionsText)
{
    const struct {
        const char* source;
        std::vector<int> lines;
    } cases[] = {
        {"MsgBox(e.description(), vbCritical, QStringLiteral(\"Eroare\"));", {1}},
        {"try {\n    load();\n} catch (const std::exception& e) {\n    ui::FormMsgBox(this,\n"
         "        QString::fromLocal8Bit(e.what()),\n        vbCritical, kTitle);\n}",
         {5}},
        {"if (bad) box(what + u'\\n' + err->description(), vbOKOnly | vbCritical);", {1}},
        {"QMessageBox::critical(this, title, QString::fromLocal8Bit(e.what()));", {1}},
        {"MsgBox(QStringLiteral(\"a; b {\") + e.description(), vbCritical);", {1}},
        {"MsgBox(QString(u';') + e.description(), vbCritical);\nMsgBox(e.description(), "
         "vbCritical);",
         {1, 2}},
        // The error report, a notice of a refusal, a box of the program's own
        // words, and the same words in comments: none is such a box.
        {"ReportError(kForm, QStringLiteral(\"Form_Load()\"), e.number(), e.description());", {}},
        {"MsgBox(e.description(), vbExclamation);", {}},
        {"MsgBox(QStringLiteral(\"Nu ati introdus codul abonatului\"), vbCritical, "
         "QStringLiteral(\"Eroare\"));",
         {}},
        {"ReportError(m, p, e.number(), e.description());\nMsgBox(QStringLiteral(\"Gata\"), "
         "vbCritical);",
         {}},
        {"// MsgBox(e.description(), vbCritical);\n/* vbCritical */ ReportError(m, p, 0, "
         "e.what());",
         {}},
        {"const int k = 1'000; MsgBox(e.description(), vbInformation); box(t, vbCritical);", {}},
    };
    for (const auto& c : cases) {
        std::vector<int> lines;
        for (const ErrorBox& b : CriticalErrorBoxes(QString::fromUtf8(c.source)))
            lines.push_back(b.line);
        EXPECT_EQ(lines, c.lines) << c.source;
    }
}

// An unexpected error reaches the one error report, which logs it and asks
// the user to tell the administrator; no module or shell code shows an
// exception's text in a critical box of its own, but for the failures that
// it tells in its own words.
TEST(Modules, UnexpectedErrorsGoToTheErrorReport)
{
    QStringList folders = QString::fromLatin1(KALVOR_MODULE_FOLDERS).split(u',');
    folders << QStringLiteral("app") << QStringLiteral("export") << QStringLiteral("program");
    std::vector<int> told(ToldFailures().size(), 0);
    const int files =
        ReadSources(folders, [&](const QString& path, const QString& text) {
            for (const ErrorBox& b : CriticalErrorBoxes(text)) {
                bool expected = false;
                for (std::size_t i = 0; i < ToldFailures().size(); ++i)
                    if (path == ToldFailures()[i].first &&
                        b.statement.contains(ToldFailures()[i].second)) {
                        expected = true;
                        ++told[i];
                    }
                EXPECT_TRUE(expected)
                    << path.toStdString() << ':' << b.line
                    << ": a critical box of an exception's text; an unexpected error goes "
                       "to ReportError\n"
                    << b.statement.toStdString();
            }
        });
    EXPECT_GT(files, 300);
    // Each told failure is still there, so that the list names no box that went.
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], 1) << ToldFailures()[i].first.toStdString() << ": "
                              << ToldFailures()[i].second.toStdString();
}
