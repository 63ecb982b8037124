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
#include <QSet>
#include <QTest>

#include <functional>
#include <set>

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

// Events run only through the one pump of platform/ui, which keeps the
// user's keys and clicks while the program works: no window lets them act
// in the middle of its own load by running events itself.
TEST(Modules, EventsRunOnlyThroughTheOnePump)
{
    const QRegularExpression ownLoop(
        QStringLiteral("processEvents|sendPostedEvents|QEventLoop|QAbstractEventDispatcher"));
    const QSet<QString> pump = {QStringLiteral("platform/ui/eventpump.cpp"),
                                QStringLiteral("platform/sys/pendingevents.cpp")};
    QStringList seen;
    const int files =
        ReadSources({"app", "platform", "export", "program", "masterdata", "metering", "invoicing",
                     "collections", "production", "meterdevices", "disconnections", "technical",
                     "documents", "personnel", "statistics"},
                    [&](const QString& path, const QString& text) {
                        if (pump.contains(path)) return;
                        const QRegularExpressionMatch m = ownLoop.match(text);
                        if (m.hasMatch()) seen << path + QStringLiteral(": ") + m.captured();
                    });
    EXPECT_GT(files, 300);
    EXPECT_TRUE(seen.isEmpty()) << seen.join(u'\n').toStdString();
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

// A critical box whose text is taken from a caught exception: an unexpected
// error shown past the one error report.
struct ErrorBox {
    int line = 0;      // the line where the exception's text enters the box
    QString statement; // the box's call, as written
};

// The code of a C++ text, position for position: comments blanked, the
// insides of string and character literals (raw ones too) masked, so that
// brackets and names can be matched on it and positions read in the text.
QString MaskedCode(const QString& source)
{
    static const QString hexDigits = QStringLiteral("0123456789abcdefABCDEF");
    QString code = source;
    const qsizetype n = source.size();
    const auto blank = [&](qsizetype from, qsizetype to, QChar with) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (code[k] != u'\n') code[k] = with;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        if (source.mid(i, 2) == u"//") {
            qsizetype end = source.indexOf(u'\n', i);
            if (end < 0) end = n;
            blank(i, end, u' ');
            i = end;
        } else if (source.mid(i, 2) == u"/*") {
            const qsizetype close = source.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype past = close < 0 ? n : close + 2;
            blank(i, past, u' ');
            i = past;
        } else if (c == u'"' && i > 0 && source[i - 1] == u'R' &&
                   (i < 2 || !(source[i - 2].isLetterOrNumber() || source[i - 2] == u'_') ||
                    source.mid(i - 3, 2) == u"u8" || source[i - 2] == u'u' || source[i - 2] == u'U' ||
                    source[i - 2] == u'L')) {
            const qsizetype open = source.indexOf(u'(', i);
            const QString close = u')' + source.mid(i + 1, open - i - 1) + u'"';
            const qsizetype end = open < 0 ? -1 : source.indexOf(close, open);
            const qsizetype past = end < 0 ? n : end + close.size();
            blank(i + 1, past - 1, u'_');
            i = past;
        } else if ((c == u'"' || c == u'\'') &&
                   // A quote between two digits separates them (1'000).
                   !(c == u'\'' && i > 0 && i + 1 < n && hexDigits.contains(source[i - 1]) &&
                     hexDigits.contains(source[i + 1]))) {
            qsizetype j = i + 1;
            while (j < n && source[j] != c && source[j] != u'\n')
                j += source[j] == u'\\' ? 2 : 1;
            blank(i + 1, j, u'_');
            i = j + 1;
        } else {
            ++i;
        }
    }
    return code;
}

int LineAt(const QString& code, qsizetype pos) { return 1 + int(code.left(pos).count(u'\n')); }

// The word of the code that ends right before `pos`, blanks skipped.
QString WordBefore(const QString& code, qsizetype pos)
{
    qsizetype end = pos;
    while (end > 0 && code[end - 1].isSpace()) --end;
    qsizetype start = end;
    while (start > 0 && (code[start - 1].isLetterOrNumber() || code[start - 1] == u'_')) --start;
    return code.mid(start, end - start);
}

// Whether a text of code uses one of the names (not as a member or a scope).
bool Uses(const QString& text, const QSet<QString>& names)
{
    for (const QString& name : names) {
        const QRegularExpression use(QStringLiteral("(?<!\\.)(?<!->)(?<!::)\\b%1\\b(?!\\s*::)")
                                         .arg(QRegularExpression::escape(name)));
        if (use.match(text).hasMatch()) return true;
    }
    return false;
}

// The first position in `text` where one of the names is used, or -1.
qsizetype FirstUse(const QString& text, const QSet<QString>& names)
{
    qsizetype first = -1;
    for (const QString& name : names) {
        const QRegularExpression use(QStringLiteral("(?<!\\.)(?<!->)(?<!::)\\b%1\\b(?!\\s*::)")
                                         .arg(QRegularExpression::escape(name)));
        const QRegularExpressionMatch m = use.match(text);
        if (m.hasMatch() && (first < 0 || m.capturedStart() < first)) first = m.capturedStart();
    }
    return first;
}

// The statements of a stretch of masked code, each as its text: a statement
// ends at a ";" outside brackets or at a brace of a block (a brace that opens
// an initialiser, after "=" or a name, belongs to the statement).
QStringList Statements(const QString& code)
{
    static const QSet<QString> blockWords = {"else", "try", "do"};
    QStringList statements;
    QString statement;
    int depth = 0;
    std::vector<bool> braces; // per open brace: whether it is an initialiser's
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[') ++depth;
        if ((c == u')' || c == u']') && depth > 0) --depth;
        if (c == u'{' && depth == 0) {
            const QString word = WordBefore(code, i);
            qsizetype k = i;
            while (k > 0 && code[k - 1].isSpace()) --k;
            const bool initialiser = (k > 0 && code[k - 1] == u'=') ||
                                     (!word.isEmpty() && !blockWords.contains(word));
            braces.push_back(initialiser);
            if (initialiser) {
                statement += c;
                continue;
            }
        } else if (c == u'}' && depth == 0) {
            const bool initialiser = !braces.empty() && braces.back();
            if (!braces.empty()) braces.pop_back();
            if (initialiser) {
                statement += c;
                continue;
            }
        }
        if (depth == 0 && (c == u';' || c == u'{' || c == u'}')) {
            if (!statement.trimmed().isEmpty()) statements << statement;
            statement.clear();
        } else {
            statement += c;
        }
    }
    if (!statement.trimmed().isEmpty()) statements << statement;
    return statements;
}

// A statement less the heads of the if, else, while or for that hold it
// without braces.
QString WithoutHeads(QString statement)
{
    static const QRegularExpression head(QStringLiteral("^\\s*(?:(if|while|for)\\s*\\(|else\\b)"));
    for (QRegularExpressionMatch m = head.match(statement); m.hasMatch(); m = head.match(statement)) {
        qsizetype end = m.capturedEnd();
        if (!m.captured(1).isEmpty()) {
            for (int depth = 1; end < statement.size() && depth > 0; ++end) {
                if (statement[end] == u'(') ++depth;
                if (statement[end] == u')') --depth;
            }
        }
        statement.remove(0, end);
    }
    return statement;
}

// The names that hold a text derived from the given ones: each statement that
// declares or assigns a name from an expression using one of them adds that
// name, until no statement adds one.
QSet<QString> Derived(const QStringList& statements, QSet<QString> names)
{
    static const QRegularExpression assignment(QStringLiteral(
        "^\\s*(?:(?:const|static|constexpr)\\s+)*"
        "(?:([A-Za-z_][\\w:]*(?:\\s*<[^;]*>)?(?:\\s*(?:const\\b|[&*]))*)\\s+)?"
        "([A-Za-z_]\\w*)\\s*(=(?!=)|\\+=|<<|\\(|\\{)"));
    static const QSet<QString> notTypes = {"return", "throw", "else", "case", "goto", "delete",
                                           "new", "co_return", "co_yield", "if", "while"};
    for (bool grew = true; grew;) {
        grew = false;
        for (const QString& statement : statements) {
            const QString s = WithoutHeads(statement);
            const QRegularExpressionMatch m = assignment.match(s);
            if (!m.hasMatch() || names.contains(m.captured(2))) continue;
            const QString type = m.captured(1).trimmed();
            const bool declared = !type.isEmpty() && !notTypes.contains(type);
            const QString op = m.captured(3);
            if ((op == u"(" || op == u"{") && !declared) continue; // a call, not a declaration
            if (Uses(s.mid(m.capturedEnd(3)), names)) {
                names.insert(m.captured(2));
                grew = true;
            }
        }
    }
    return names;
}

// The position of the bracket that closes each opening one, and back.
std::vector<qsizetype> MatchingBrackets(const QString& code)
{
    std::vector<qsizetype> match(code.size(), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            open.push_back(i);
        } else if (c == u')' || c == u']' || c == u'}') {
            if (open.empty()) continue;
            match[open.back()] = i;
            match[i] = open.back();
            open.pop_back();
        }
    }
    return match;
}

// A stretch of code where names hold an exception's text: a catch handler's
// body (its exception in it, what it derives to the end of the enclosing
// block, as a text kept for after the handler), or the body of a function or
// lambda that takes an exception (a helper of handlers).
struct Tainted {
    qsizetype bodyOpen = 0, bodyClose = 0, regionClose = 0;
    QSet<QString> inBody, after;
};

// For each position, the opening brace of the innermost block around it (-1
// outside every block).
std::vector<qsizetype> InnermostBlocks(const QString& code)
{
    std::vector<qsizetype> inner(code.size(), -1);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'}' && !open.empty()) open.pop_back();
        inner[i] = open.empty() ? -1 : open.back();
        if (code[i] == u'{') open.push_back(i);
    }
    return inner;
}

// The block that declares `name` as a local variable (a statement of its
// own, not a parameter) among the blocks around `pos`, innermost first; -1
// when none does (a member, a parameter).
qsizetype DeclaringBlock(const QString& code, const std::vector<qsizetype>& inner, qsizetype pos,
                         const QString& name)
{
    static const QSet<QString> notTypes = {"return", "throw", "else", "case", "goto", "delete", "new"};
    const QRegularExpression declaration(
        QStringLiteral("(?:^|[;{}])\\s*(?:(?:const|static)\\s+)*([A-Za-z_][\\w:]*(?:\\s*<[^;{}()]*>)?)"
                       "(?:\\s*[&*]+\\s*|\\s+)%1\\s*[;={(]")
            .arg(QRegularExpression::escape(name)));
    for (qsizetype block = pos < code.size() ? inner[pos] : -1; block >= 0; block = inner[block]) {
        QRegularExpressionMatchIterator it = declaration.globalMatch(code.mid(block, pos - block));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (!notTypes.contains(m.captured(1)) && inner[block + m.capturedStart(1)] == block) return block;
        }
    }
    return -1;
}

std::vector<Tainted> ExceptionScopes(const QString& code, const std::vector<qsizetype>& match)
{
    const std::vector<qsizetype> inner = InnermostBlocks(code);
    static const QRegularExpression body(QStringLiteral(
        "\\G\\s*(?:(?:const|noexcept|override|final|mutable)\\b\\s*)*(?:->\\s*[\\w:<>,&*\\s]+?)?\\{"));
    static const QRegularExpression caught(QStringLiteral("(\\w+)\\s*$"));
    static const QRegularExpression parameter(QStringLiteral(
        "\\b(?:\\w+::)*\\w*(?:Error|Exception|exception)\\s*(?:const\\s*)?&\\s*(\\w+)\\s*(?=,|=|$)"));
    static const QSet<QString> notFunctions = {"if", "for", "while", "switch", "return", "sizeof",
                                               "decltype", "alignof", "static_assert", "catch"};
    std::vector<Tainted> scopes;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] != u'(' || match[i] < 0) continue;
        const qsizetype close = match[i];
        const QRegularExpressionMatch b = body.match(code, close + 1);
        if (!b.hasMatch()) continue;
        const qsizetype open = b.capturedEnd() - 1;
        if (match[open] < 0) continue;
        const QString params = code.mid(i + 1, close - i - 1).trimmed();
        const QString word = WordBefore(code, i);
        QString name;
        bool handler = false;
        if (word == u"catch") {
            handler = true;
            if (const QRegularExpressionMatch m = caught.match(params); m.hasMatch() && params.contains(u'&'))
                name = m.captured(1);
            else if (const QRegularExpressionMatch m2 = caught.match(params); m2.hasMatch() &&
                                                                            params.contains(u' '))
                name = m2.captured(1); // caught by value
        } else {
            qsizetype k = i;
            while (k > 0 && code[k - 1].isSpace()) --k;
            const bool lambda = k > 0 && code[k - 1] == u']';
            if (!lambda && (word.isEmpty() || notFunctions.contains(word))) continue;
            if (const QRegularExpressionMatch m = parameter.match(params); m.hasMatch())
                name = m.captured(1);
        }
        if (name.isEmpty()) continue;
        Tainted t;
        t.bodyOpen = open;
        t.bodyClose = match[open];
        t.regionClose = t.bodyClose;
        t.inBody = Derived(Statements(code.mid(open + 1, t.bodyClose - open - 1)), {name});
        if (handler) {
            // The block that holds the try: its derived texts may be shown
            // after it, and after the block that declares them (a text kept
            // from before an if/else whose branch holds the try).
            if (const qsizetype k = inner[i]; k >= 0 && match[k] > t.bodyClose) t.regionClose = match[k];
            QSet<QString> derived = t.inBody;
            derived.remove(name);
            for (const QString& d : derived)
                if (const qsizetype k = DeclaringBlock(code, inner, i, d); k >= 0 && match[k] > t.regionClose)
                    t.regionClose = match[k];
            if (!derived.isEmpty())
                t.after = Derived(Statements(code.mid(open + 1, t.regionClose - open - 1)), derived);
        }
        scopes.push_back(t);
    }
    return scopes;
}

// The critical boxes of a C++ text that show an exception's text: the call of
// a box with the critical icon whose arguments read an exception's text
// (".description()", ".what()", ".Description") or, in a catch handler or a
// function taking an exception, a name that holds a text derived from it
// (the exception itself, a variable assigned from it, a helper's result).
// A message box object given the critical icon shows the texts it is given.
// Comments are not read.
std::vector<ErrorBox> CriticalErrorBoxes(const QString& source)
{
    static const QRegularExpression critical(
        QStringLiteral("\\bvbCritical\\b|QMessageBox\\s*::\\s*([Cc]ritical)\\b"));
    static const QRegularExpression exceptionText(
        QStringLiteral("(?:\\.|->)\\s*(?:(?:description|what)\\s*\\(\\s*\\)|Description\\b)"));
    static const QRegularExpression lastName(QStringLiteral("(\\w+)\\s*(?:\\[[^\\]]*\\])?\\s*$"));
    static const QRegularExpression body(QStringLiteral(
        "\\G\\s*(?:(?:const|noexcept|override|final)\\b\\s*)*\\{"));
    static const QSet<QString> notCalls = {"if", "while", "for", "switch", "return", "catch"};
    const QString code = MaskedCode(source);
    const std::vector<qsizetype> match = MatchingBrackets(code);
    const std::vector<Tainted> scopes = ExceptionScopes(code, match);

    // The calls of a box with the critical icon, by their opening bracket.
    std::set<qsizetype> boxes;
    QRegularExpressionMatchIterator it = critical.globalMatch(code);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == u"critical") {
            const qsizetype open = code.indexOf(u'(', m.capturedEnd());
            if (open >= 0 && match[open] >= 0) boxes.insert(open);
            continue;
        }
        // The innermost call around the icon.
        int depth = 0;
        for (qsizetype k = m.capturedStart() - 1; k >= 0; --k) {
            const QChar c = code[k];
            if (c == u')' || c == u']') {
                ++depth;
            } else if (c == u'[' && depth > 0) {
                --depth;
            } else if (c == u'(') {
                if (depth > 0) {
                    --depth;
                    continue;
                }
                const QString word = WordBefore(code, k);
                if (!word.isEmpty() && !notCalls.contains(word) && match[k] >= 0) {
                    boxes.insert(k);
                    break;
                }
            } else if (depth == 0 && (c == u';' || c == u'{' || c == u'}')) {
                break;
            }
        }
    }
    // A message box built as an object and given the critical icon: the
    // calls that give it its texts are boxes too, to the end of the block
    // that declares it.
    static const QRegularExpression object(QStringLiteral(
        "\\bQMessageBox(?:\\s*[&*]\\s*|\\s+)(\\w+)\\s*[;({=]|\\b(\\w+)\\s*=\\s*new\\s+QMessageBox\\b"));
    const std::vector<qsizetype> inner = InnermostBlocks(code);
    QRegularExpressionMatchIterator objects = object.globalMatch(code);
    while (objects.hasNext()) {
        const QRegularExpressionMatch m = objects.next();
        const QString name = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        const qsizetype block = inner[m.capturedStart()];
        const qsizetype end = block >= 0 && match[block] >= 0 ? match[block] : code.size();
        const QString scope = code.mid(m.capturedStart(), end - m.capturedStart());
        const QString member = QStringLiteral("\\b%1\\s*(?:\\.|->)\\s*").arg(QRegularExpression::escape(name));
        static const QRegularExpression criticalBuilt(
            QStringLiteral("^[^;]*\\bQMessageBox\\s*::\\s*Critical\\b"));
        if (!criticalBuilt.match(scope).hasMatch() &&
            !QRegularExpression(member + QStringLiteral("setIcon\\s*\\(\\s*QMessageBox\\s*::\\s*Critical\\b"))
                 .match(scope)
                 .hasMatch())
            continue;
        QRegularExpressionMatchIterator texts =
            QRegularExpression(member + QStringLiteral("set(?:Text|InformativeText|DetailedText)\\s*\\("))
                .globalMatch(scope);
        while (texts.hasNext()) {
            const qsizetype open = m.capturedStart() + texts.next().capturedEnd() - 1;
            if (match[open] >= 0) boxes.insert(open);
        }
    }
    // A function of the file that shows such a box of a text it is handed is
    // a box too, wherever it is called.
    QSet<QString> helpers;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] != u'(' || match[i] < 0) continue;
        const QString word = WordBefore(code, i);
        if (word.isEmpty() || notCalls.contains(word)) continue;
        const QRegularExpressionMatch b = body.match(code, match[i] + 1);
        if (!b.hasMatch() || match[b.capturedEnd() - 1] < 0) continue;
        const qsizetype open = b.capturedEnd() - 1, close = match[open];
        QSet<QString> params;
        for (const QString& p : code.mid(i + 1, match[i] - i - 1).split(u','))
            if (const QRegularExpressionMatch n = lastName.match(p.section(u'=', 0, 0)); n.hasMatch())
                params.insert(n.captured(1));
        for (qsizetype box : boxes)
            if (box > open && box < close && Uses(code.mid(box + 1, match[box] - box - 1), params))
                helpers.insert(word);
    }
    for (const QString& helper : helpers) {
        const QRegularExpression call(QStringLiteral("(?<![\\w.])%1\\s*\\(").arg(helper));
        QRegularExpressionMatchIterator calls = call.globalMatch(code);
        while (calls.hasNext()) {
            const qsizetype open = calls.next().capturedEnd() - 1;
            if (match[open] >= 0 && !body.match(code, match[open] + 1).hasMatch()) boxes.insert(open);
        }
    }

    std::vector<ErrorBox> found;
    for (qsizetype open : boxes) {
        const qsizetype close = match[open];
        const QString args = code.mid(open + 1, close - open - 1);
        qsizetype use = -1;
        if (const QRegularExpressionMatch t = exceptionText.match(args); t.hasMatch())
            use = t.capturedStart();
        for (const Tainted& s : scopes) {
            QSet<QString> names;
            if (open > s.bodyOpen && close < s.bodyClose) names = s.inBody;
            if (open > s.bodyOpen && close < s.regionClose) names.unite(s.after);
            if (const qsizetype u = FirstUse(args, names); u >= 0 && (use < 0 || u < use)) use = u;
        }
        if (use < 0) continue;
        qsizetype start = open;
        while (start > 0 && (code[start - 1].isLetterOrNumber() || code[start - 1] == u'_' ||
                             code[start - 1] == u':' || code[start - 1] == u'.' ||
                             code[start - 1] == u'>' || code[start - 1] == u'-'))
            --start;
        found.push_back({LineAt(code, open + 1 + use), source.mid(start, close + 1 - start)});
    }
    return found;
}

// The boxes that tell the user, in their own words, a condition of a working
// day and add the engine's reason: a file, a text of the box, how many such
// boxes it holds, and why the condition is the user's to know rather than an
// error of the program for the administrator.
struct ToldFailure {
    QString file, text;
    int boxes;
    const char* reason;
};

const std::vector<ToldFailure>& ToldFailures()
{
    static const std::vector<ToldFailure> told = {
        {QStringLiteral("disconnections/frmDateMicro.cpp"),
         QStringLiteral("Datele raportului nu au putut fi citite de pe server"), 1,
         "the statistics server out of reach"},
        {QStringLiteral("disconnections/frmDetaliuMicro.cpp"),
         QStringLiteral("Lista blocurilor nu a putut fi citita de pe server"), 1,
         "the statistics server out of reach"},
        {QStringLiteral("production/frmOre.cpp"), QStringLiteral("nu a putut fi scris"), 1,
         "a file the user chose that cannot be written"},
        {QStringLiteral("masterdata/frmPlatformaNom.cpp"), QStringLiteral("PlatformFailure(e)"), 2,
         "the customer platform's server out of reach, refusing the login, or refusing a call"},
        {QStringLiteral("export/frmDatabaseExport.cpp"), QStringLiteral("error.Description"), 1,
         "an export step that fails (a file locked or not writable), which the user may ignore"},
        {QStringLiteral("export/frmDatabaseExport.cpp"), QStringLiteral("ex_ExportError(error, 3)"), 1,
         "the DBF file that cannot be written, told as the other formats' failed steps"},
        {QStringLiteral("masterdata/frmCautaAbonat.cpp"), QStringLiteral("Lista nu poate fi citita"), 1,
         "the main server out of reach or refusing the list's call; the dialog goes on with the list it had"},
        {QStringLiteral("collections/frmAjutoare.cpp"), QStringLiteral("Datele nu pot fi citite de pe server"), 1,
         "the main server out of reach or refusing the aids' call; the window keeps what it showed"},
        {QStringLiteral("app/modMain.cpp"), QStringLiteral("Eroare conectare baze de date"), 1,
         "the local database file that exists but cannot be opened (locked, damaged), told in the box of "
         "the missing file, before the program ends"},
    };
    return told;
}

// The source folders of the program, every one but the tests and builds.
QStringList SourceFolders()
{
    QStringList folders;
    const QDir tree(QStringLiteral(KALVOR_SOURCE_DIR));
    for (const QString& folder : tree.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (folder != u"tests" && !folder.startsWith(u"build")) folders << folder;
    return folders;
}

} // namespace

// The check below finds a critical box of an exception's text in every shape
// a handler writes it, and leaves a sound handler alone.
TEST(Modules, TheErrorBoxCheckFindsABoxOfAnExceptionsText)
{
    const struct {
        const char* source;
        std::vector<int> lines;
    } cases[] = {
        {"try { f(); } catch (const std::exception& e) { MsgBox(QString::fromLocal8Bit(e.what()), "
         "vbCritical, kTitle); }",
         {1}},
        {"} catch (const std::exception& ex) {\n    const QString why = QString::fromStdString(ex.what());\n"
         "    MsgBox(why, vbCritical, kTitle);\n}",
         {3}},
        {"} catch (const VbError& err) {\n    QString why;\n    why = err.description();\n"
         "    const QString text = QStringLiteral(\"Nu merge: \") + why;\n"
         "    ui::FormMsgBox(this, text, vbOKOnly | vbCritical, kTitle);\n}",
         {5}},
        {"} catch (const VbError& e) {\n    MsgBox(ErrorText(e), vbCritical, kTitle);\n}", {2}},
        {"} catch (const VbError& e) {\n    if (MsgBox(QStringLiteral(\"x\") + PlatformFailure(e), "
         "vbCritical | vbRetryCancel) == vbRetry) again();\n}",
         {2}},
        {"try {\n    load();\n} catch (const std::exception& e) {\n    ui::FormMsgBox(this,\n"
         "        QString::fromLocal8Bit(e.what()),\n        vbCritical, kTitle);\n}",
         {5}},
        // platform-style: the text kept in the handlers, the box after them.
        {"template <typename F> bool run(Report& r, F f)\n{\n    QString why;\n    try {\n"
         "        return f();\n    } catch (const VbError& e) {\n        why = e.description();\n"
         "    } catch (const std::exception& e) {\n        why = QString::fromLocal8Bit(e.what());\n"
         "    }\n    MsgBox(QStringLiteral(\"Raportul nu a putut fi generat:\") + u'\\n' + why, "
         "vbCritical, r.caption());\n    return false;\n}",
         {11}},
        {"catch (const VbError& e) { QString why{e.description()}; QMessageBox::critical(this, t, why); }",
         {1}},
        {"void Failed(QWidget* w, const VbError& e)\n{\n    ui::FormMsgBox(w, e.Description, vbCritical, t);\n}",
         {3}},
        {"MsgBox(QStringLiteral(\"a; b {\") + e.description(), vbCritical);", {1}},
        {"void failed(const QString& reason, const QString& where)\n{\n"
         "    MsgBox(reason + u'\\n' + where, vbCritical, kTitle);\n}\n"
         "bool hasPages(Report& r)\n{\n    try {\n        r.finish();\n"
         "    } catch (const VbError& e) {\n        failed(QStringLiteral(\"x\"), e.description());\n"
         "        return false;\n    }\n    failed(QStringLiteral(\"y\"), r.caption());\n}",
         {10}},
        // A box built as an object, given the critical icon and the text.
        {"} catch (const std::exception& e) {\n    QMessageBox box(this);\n"
         "    box.setIcon(QMessageBox::Critical);\n    box.setText(QString::fromLocal8Bit(e.what()));\n"
         "    box.exec();\n}",
         {4}},
        {"} catch (const VbError& e) {\n    const QString why = e.description();\n"
         "    auto* box = new QMessageBox(QMessageBox::Critical, t, QString(), QMessageBox::Ok, this);\n"
         "    box->setInformativeText(why);\n    box->open();\n}",
         {4}},
        // The text kept in a variable declared before an if/else whose branch
        // holds the try.
        {"void load()\n{\n    QString failure;\n    if (SqlDb.IsNothing()) {\n"
         "        failure = QStringLiteral(\"Serverul SQL nu este conectat.\");\n    } else {\n"
         "        try {\n            open();\n        } catch (const VbError& e) {\n"
         "            failure = ServerFailure(e);\n        }\n    }\n"
         "    if (!failure.isEmpty())\n        MsgBox(failure, vbCritical, t);\n}",
         {14}},
        {"bool open()\n{\n    QString failure;\n    if (exists) {\n        try {\n            load();\n"
         "        } catch (const VbError& e) {\n            failure = e.description();\n        }\n    }\n"
         "    QString text = QStringLiteral(\"nu exista.\");\n    if (!failure.isEmpty())\n"
         "        text = QStringLiteral(\"nu poate fi deschisa: \") + failure;\n    MsgBox(text, vbCritical, t);\n}",
         {14}},
        // The error report, a condition named in the program's own words, a
        // notice, the exception's number in a test, and comments: none is such a box.
        {"} catch (const VbError& e) {\n    ReportError(kForm, QStringLiteral(\"Form_Load()\"), "
         "e.number(), e.description());\n}",
         {}},
        {"} catch (const VbError& e) {\n    if (IsStaleWrite(e.number()))\n"
         "        MsgBox(QStringLiteral(\"Inregistrarea a fost modificata\"), vbCritical, t);\n"
         "    else\n        ReportError(m, p, e.number(), e.description());\n}",
         {}},
        {"} catch (const VbError& e) {\n    const QString why = e.description();\n"
         "    MsgBox(why, vbExclamation);\n    MsgBox(QStringLiteral(\"Serverul nu raspunde\"), "
         "vbCritical);\n}",
         {}},
        {"} catch (...) {\n    MsgBox(QStringLiteral(\"Fisierul e deschis\"), vbCritical, t);\n}", {}},
        {"} catch (const VbError& e) {\n    ReportError(m, p, e.number(), e.description());\n}\n"
         "for (const auto& e : rows) MsgBox(e.name, vbCritical);",
         {}},
        {"// MsgBox(e.description(), vbCritical);\n/* vbCritical */ ReportError(m, p, 0, "
         "e.what());",
         {}},
        {"const int k = 1'000; MsgBox(e.description(), vbInformation); box(t, vbCritical);", {}},
        {"catch (const VbError& e) { const QString sql = R\"(x(e) \"y\")\"; "
         "MsgBox(QStringLiteral(\"e\"), vbCritical); }",
         {}},
        // A box object with another icon, and one with the critical icon
        // and a text of its own; a kept text's name in the next function.
        {"} catch (const std::exception& e) {\n    QMessageBox note(this);\n"
         "    note.setIcon(QMessageBox::Warning);\n    note.setText(QString::fromLocal8Bit(e.what()));\n}\n"
         "void f()\n{\n    QMessageBox box(this);\n    box.setIcon(QMessageBox::Critical);\n"
         "    box.setText(QStringLiteral(\"x\"));\n}",
         {}},
        {"void load()\n{\n    QString failure;\n    try {\n        open();\n"
         "    } catch (const VbError& e) {\n        failure = e.description();\n    }\n"
         "    ReportError(m, p, 0, failure);\n}\n"
         "void show()\n{\n    const QString failure = QStringLiteral(\"Serverul nu raspunde\");\n"
         "    MsgBox(failure, vbCritical);\n}",
         {}},
    };
    for (const auto& c : cases) {
        std::vector<int> lines;
        for (const ErrorBox& b : CriticalErrorBoxes(QString::fromUtf8(c.source)))
            lines.push_back(b.line);
        EXPECT_EQ(lines, c.lines) << c.source;
    }
}

// An unexpected error reaches the one error report, which logs it and asks
// the user to tell the administrator; no code of the program shows an
// exception's text in a critical box of its own, but for the conditions that
// it tells in its own words.
TEST(Modules, UnexpectedErrorsGoToTheErrorReport)
{
    const QStringList folders = SourceFolders();
    for (const char* folder : {"app", "platform", "program", "export", "masterdata"})
        EXPECT_TRUE(folders.contains(QString::fromLatin1(folder))) << folder;
    std::vector<int> told(ToldFailures().size(), 0);
    const int files =
        ReadSources(folders, [&](const QString& path, const QString& text) {
            for (const ErrorBox& b : CriticalErrorBoxes(text)) {
                bool expected = false;
                for (std::size_t i = 0; i < ToldFailures().size(); ++i)
                    if (path == ToldFailures()[i].file &&
                        b.statement.contains(ToldFailures()[i].text)) {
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
    EXPECT_GT(files, 500);
    // Each told failure is still there, so that the list names no box that went.
    for (std::size_t i = 0; i < told.size(); ++i)
        EXPECT_EQ(told[i], ToldFailures()[i].boxes)
            << ToldFailures()[i].file.toStdString() << ": " << ToldFailures()[i].text.toStdString();
}
