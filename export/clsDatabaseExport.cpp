/*
 * Writes the records of a DAO-style recordset to a CSV, HTML, Excel or DBF file. The exports read
 * a clone, so the owner's record position stays put, and an ExportRun guides them: it wraps steps,
 * turns failures into the ExportError signal, moves the progress bar and lets window events run. A
 * failure the listener clears costs one step; an uncleared one throws Stop, which ends the export
 * without ExportComplete. The DBF export differs: its failures reach the caller as exceptions, and
 * the table is built under a temporary name before it replaces the old one.
 */
#include "export/clsDatabaseExport.h"

#include "platform/dbf/clsDBF.h"
#include "platform/dbf/dbfpair.h"
#include "export/exportfile.h"
#include "platform/db/dao.h"
#include "platform/sys/codepage.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

namespace kalvor {
namespace {

// Error numbers of the steps that have no runtime error of their own.
constexpr int kObjectNotSet = 91;     // no recordset
constexpr int kSheetError = 1004;     // the workbook writer refused
// Also given by ExportRun::step to C++ exceptions that carry no error number.
constexpr int kEngineRefusal = 5;     // the DBF engine refused

// Asks xdg-mime twice, for the file's type and then for the program registered for that type, so
// the file must already exist. An error code, an empty answer or a wait of more than five seconds
// for either question counts as "no program".
bool HasProgramFor(const QString& hostPath)
{
    // The desktop's default application for the file's type.
    QProcess mime;
    mime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), hostPath});
    if (!mime.waitForFinished(5000) || mime.exitCode() != 0) return false;
    const QString type = QString::fromUtf8(mime.readAllStandardOutput()).trimmed();
    if (type.isEmpty()) return false;
    QProcess app;
    app.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    return app.waitForFinished(5000) && app.exitCode() == 0 &&
           !app.readAllStandardOutput().trimmed().isEmpty();
}

bool OpenWithProgram(const QString& hostPath)
{
    // xdg-open finds the desktop's program for the file, as xdg-mime did.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // The result tells whether xdg-open could be started, not whether a program then showed the
    // file.
    if (!xdgOpen.isEmpty()) return QProcess::startDetached(xdgOpen, {hostPath});
    return QDesktopServices::openUrl(QUrl::fromLocalFile(hostPath));
}

// A static inside a function is made on the first call, so the default opener is in place for
// whichever caller comes first.
DesktopOpener& Opener()
{
    static DesktopOpener opener{&HasProgramFor, &OpenWithProgram};
    return opener;
}

[[noreturn]] void Raise(int number, const QString& description)
{
    throw VbError(number, description, QStringLiteral("clsDatabaseExport"));
}

// The export stops: the error was not cleared.
struct Stop {};

} // namespace

// After the swap the parameter holds the opener that was in force before, so the caller can keep
// it and put it back later.
DesktopOpener SetDesktopOpener(DesktopOpener opener)
{
    std::swap(Opener(), opener);
    return opener;
}

const DesktopOpener& CurrentDesktopOpener() { return Opener(); }

// One export in progress: the error protocol, the progress bar and the yield.
class ExportRun {
public:
    // m_running is true for exactly as long as this object lives: the destructor clears it, also
    // when an exception leaves the export. The exporter is held by reference and has to outlive
    // the run.
    ExportRun(clsDatabaseExport& ex, int format, const QString& prefix)
        : m_ex(ex), m_format(format), m_prefix(prefix)
    {
        m_ex.m_running = true;
        m_clock.start();
    }
    ~ExportRun()
    {
        // advance looks at the bar at multiples of 64, so without this a run stopped at record 100
        // would leave the bar at 64 or less.
        push();
        m_ex.m_running = false;
    }

    bool ignored() const { return m_ignored; }

    // Runs one step. A failure goes to ExportError: cleared, the step is
    // skipped (false); otherwise the export stops. Without a format (DBF)
    // the failure reaches the caller.
    template <class F> bool step(F&& f)
    {
        // Stop goes through as it is, so a step run inside another would not report one failure
        // twice. A VbError keeps its own number; other standard exceptions get kEngineRefusal.
        try {
            f();
            return true;
        } catch (const VbError& e) {
            fail(e.number(), e.description(), e.source());
        } catch (const Stop&) {
            throw;
        } catch (const std::exception& e) {
            fail(kEngineRefusal, QString::fromLocal8Bit(e.what()), {});
        }
        return false;
    }

    void fail(int number, const QString& description, const QString& source)
    {
        // A listener clears the error by setting Number to 0 in this very object. The test comes
        // straight after the emit, so the slot must be connected directly; with nobody listening
        // the number stays and the export stops. m_ignored is not reset later, so one cleared
        // failure makes the final ExportComplete report false.
        ExportErrorObject error{number, description, source};
        Q_EMIT m_ex.ExportError(error, m_format);
        if (error.Number != 0) throw Stop{};
        m_ignored = true;
    }

    // The opening steps of the text exports: a clone of the recordset, the
    // bar, the output file and the first record.
    db::Recordset beginText(const db::Recordset& source, ExportFile& file, const QString& path);

    void startProgress(long count)
    {
        m_count = count;
        m_value = 0;
        if (m_ex.m_bar) {
            m_ex.m_bar->setMinimum(0);
            // A count of 0 makes minimum and maximum equal, which QProgressBar shows as a busy bar
            // until push raises the maximum.
            m_ex.m_bar->setMaximum(int(std::min<long>(count, INT_MAX)));
            m_ex.m_bar->setValue(0);
        }
    }

    // The export ran to its end: the bar names every record written before
    // the owner hears of it (its closing box stands over the bar).
    void complete(bool success)
    {
        push();
        Q_EMIT m_ex.ExportComplete(success, m_format);
    }

    // After each record: the bar advances; every few tens of milliseconds
    // the bar is repainted and waiting window events run.
    void advance()
    {
        ++m_value;
        // The clock is read at multiples of 64, which keeps its cost off the other records. If
        // record 64 comes after 5 ms nothing happens, and the next look is at 128.
        if ((m_value & 63) == 0 && m_clock.elapsed() >= 30) {
            m_clock.restart();
            push();
            // Slots of the window can run here in the middle of an export, while m_running is
            // still true. Without an application object there are no events to run.
            if (QCoreApplication::instance()) ui::LetEventsRun();
        }
    }

private:
    void push()
    {
        QProgressBar* bar = m_ex.m_bar;
        if (!bar) return;
        // More records than the bar's bound leave it full.
        if (m_value > bar->maximum()) bar->setMaximum(int(std::min<long>(m_value, INT_MAX)));
        // QProgressBar ignores a value above its maximum, so the maximum has to be raised first:
        // with a count of 50 and 64 records written, the value 64 would otherwise be dropped.
        bar->setValue(int(std::min<long>(m_value, INT_MAX)));
        bar->setFormat(m_prefix + QString::number(m_value) + QStringLiteral(" inregistrari"));
    }

    clsDatabaseExport& m_ex;
    int m_format;
    QString m_prefix;
    QElapsedTimer m_clock;
    long m_count = 0;
    long m_value = 0;
    bool m_ignored = false;
};

clsDatabaseExport::clsDatabaseExport(QObject* parent) : QObject(parent) {}
clsDatabaseExport::~clsDatabaseExport() = default;

// Null is accepted: the records are then counted without being shown.
void clsDatabaseExport::setProgressBar(QProgressBar* bar) { m_bar = bar; }

// Null becomes an empty text before CStr is reached; other values take the spelling CStr gives
// them.
QString clsDatabaseExport::ValueText(const Variant& value)
{
    return value.isNull() ? QString() : CStr(value);
}

QByteArray clsDatabaseExport::AnsiBytes(const QString& text)
{
    QByteArray out;
    AppendAnsi(out, text);
    return out;
}

namespace {

// CStr of each value of one export. The texts of dates are remembered: a
// column of dates holds few distinct days, and formatting one is costly.
class ValueTexts {
public:
    // The texts are keyed by the date's serial number, so equal dates share one. The store is
    // emptied on reaching 65536 entries, which bounds its memory when a column of times differs
    // from row to row.
    QString operator()(const Variant& v)
    {
        if (v.type() != VarType::Date) return clsDatabaseExport::ValueText(v);
        const double serial = v.dateValue().serial;
        auto it = m_dates.constFind(serial);
        if (it != m_dates.constEnd()) return *it;
        if (m_dates.size() >= 65536) m_dates.clear();
        return *m_dates.insert(serial, CStr(v));
    }

private:
    QHash<double, QString> m_dates;
};

// A missing recordset raises 91 here; inside a step that goes to ExportError, in the DBF export
// straight to the caller.
db::Recordset CloneOf(const db::Recordset& rs)
{
    if (!rs) Raise(kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    return rs.Clone();
}

} // namespace

db::Recordset ExportRun::beginText(const db::Recordset& source, ExportFile& file, const QString& path)
{
    // Four separate steps, so that a cleared failure in one does not skip the others. After a
    // cleared failure of the first, rs is still null, which is why the callers test it before they
    // read fields or records.
    db::Recordset rs;
    step([&] { rs = CloneOf(source); });
    step([&] { startProgress(rs ? rs.RecordCount() : 0); });
    step([&] { file.open(path); });
    step([&] { if (rs) rs.MoveFirst(); });
    return rs;
}

namespace {

// A CSV field: quoted (quotes doubled) when asked, or when the text holds a
// separator, a quote or a line break, so that every line keeps its fields.
void AppendCsvField(QByteArray& line, const QString& text, bool quoteAll)
{
    // With quoteAll an empty text still stays unquoted, so an empty field shows as nothing between
    // its commas.
    const bool needs = quoteAll ? !text.isEmpty()
                                : std::any_of(text.begin(), text.end(), [](QChar c) {
                                      return c == u',' || c == u'"' || c == u'\r' || c == u'\n';
                                  });
    if (!needs) {
        AppendAnsi(line, text);
        return;
    }
    line += '"';
    // The text 5" tube is written as "5"" tube": inside a quoted field a reader takes two quotes
    // for one.
    if (text.contains(u'"')) {
        QString doubled = text;
        doubled.replace(u'"', QStringLiteral("\"\""));
        AppendAnsi(line, doubled);
    } else {
        AppendAnsi(line, text);
    }
    line += '"';
}

// Blanks only, as the Basic Trim removes them.
QString TrimBlanks(const QString& s)
{
    // b and e close in on the text from both ends: "  ab " gives b = 2 and e = 4, and so "ab". A
    // text of blanks ends with b = e and gives "". Tabs and line breaks stay.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return (b == 0 && e == s.size()) ? s : s.mid(b, e - b);
}

QString HtmlEscaped(const QString& s)
{
    if (!std::any_of(s.begin(), s.end(),
                     [](QChar c) { return c == u'&' || c == u'<' || c == u'>' || c == u'"'; }))
        return s;
    QString out;
    out.reserve(s.size() + 16);
    // One pass over the original characters, so the ampersand that begins a replacement is not
    // itself replaced again.
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

// Fills one buffer with a record and hands it to the file in a single write. ExportStarted goes
// out before the recordset is looked at, so a listener hears it even for an export that fails at
// once. An uncleared failure ends in the empty handler at the bottom, and ExportComplete is then
// not sent.
void clsDatabaseExport::ExportToCSV(bool PrintHeader, bool PrintQuote)
{
    try {
        ExportRun run(*this, FormatCSV, QStringLiteral("Exporta in CSV: "));
        Q_EMIT ExportStarted(FormatCSV);
        ExportFile file;
        db::Recordset rs = run.beginText(m_rs, file, m_filePath);
        const int n = rs ? rs.Fields().Count() : 0;

        ValueTexts textOf;
        QByteArray line;
        if (PrintHeader) {
            for (int i = 0; i < n; ++i) {
                if (i) line += ',';
                // PrintQuote governs the records alone; a field name is quoted when its own text
                // needs it.
                AppendCsvField(line, rs.Fields(i).Name(), false);
            }
            line += "\r\n";
            run.step([&] { file.write(line); });
        }
        while (rs && !rs.IsEOF()) {
            line.resize(0); // keeps its room for the next line
            for (int i = 0; i < n; ++i) {
                // The comma goes in before the value is read, so a field that fails keeps its
                // place and those after it stay in their columns.
                if (i) line += ',';
                QString text;
                // A field that fails, its error cleared, stays empty.
                if (run.step([&] { text = TrimBlanks(textOf(rs.Fields(i).Value())); }))
                    AppendCsvField(line, text, PrintQuote);
            }
            line += "\r\n";
            run.step([&] { file.write(line); });
            // Without a successful move the loop could meet the same record again and write it
            // without end, so it stops even when the error was cleared. What was written until
            // then is still committed.
            if (!run.step([&] { rs.MoveNext(); })) break;
            run.advance();
        }
        run.step([&] { file.commit(); });
        run.complete(!run.ignored());
    } catch (const Stop&) {
    }
}

// Takes the same course as ExportToCSV: opening lines, a row of field names, a row per record,
// closing tags, commit. Fonts, sizes, colours and spacing come from the arguments, while field
// names and values pass through HtmlEscaped.
void clsDatabaseExport::ExportToHTML(const QString& TitleOfHTML, const QString& TitleFont,
                                     const QString& HeaderFont, int TitleFontSize, int HeaderFontSize,
                                     int TableBorder, int CellPadding, int CellSpacing,
                                     const QString& hexBodyBackground, const QString& hexTitleBackground,
                                     const QString& hexTitleForeground, const QString& hexHeaderBackground,
                                     const QString& hexHeaderForeground, const QString& hexRecordsForeground,
                                     const QString& hexTableBackground, const QString& hexTableForeground,
                                     const QString& hexBorderColor)
{
    Q_UNUSED(hexHeaderForeground); // not written into the page
    try {
        ExportRun run(*this, FormatHTML, QStringLiteral("Export in HTML: "));
        Q_EMIT ExportStarted(FormatHTML);
        ExportFile file;
        db::Recordset rs = run.beginText(m_rs, file, m_filePath);
        const int n = rs ? rs.Fields().Count() : 0;

        ValueTexts textOf;
        QByteArray bytes;
        // Shares its buffer with the record loop, so it may be called before or after a record is
        // put together but not in between, where it would wipe the part already built.
        auto line = [&](const QString& text) {
            bytes.resize(0);
            AppendAnsi(bytes, text);
            bytes += "\r\n";
            run.step([&] { file.write(bytes); });
        };
        const QString q = QStringLiteral("\"");
        line(QStringLiteral("<HTML><HEAD><TITLE>") + TitleOfHTML + QStringLiteral("</TITLE></HEAD>"));
        line(QStringLiteral("<meta name=\"GENERATEDBY\" content=\" DAO Recordset Export Class \">"));
        line(QStringLiteral("<meta name=\"GENERATEDINFO\" content = \" export@kalvor.ro \">"));
        line(QStringLiteral("<BODY BGCOLOR= ") + q + hexBodyBackground + q + QStringLiteral(" Text = ") + q +
             hexRecordsForeground + q + QStringLiteral(">"));
        line(QStringLiteral("<TABLE BORDER= ") + q + QString::number(TableBorder) + q +
             QStringLiteral(" CellPadding = ") + q + QString::number(CellPadding) + q +
             QStringLiteral(" CellSpacing = ") + q + QString::number(CellSpacing) + q +
             QStringLiteral(" BODERCOLOR = ") + hexBorderColor + QStringLiteral(" BGCOLOR = ") + q +
             hexTableBackground + q + QStringLiteral(" Width = \"100%\">"));
        // The title cell spans the n field columns, so the field count has to be known before the
        // first row.
        line(QStringLiteral("<TR><TD WIDTH=\"100%\" COLSPAN=") + q + QString::number(n) + q +
             QStringLiteral(" BGCOLOR=") + q + hexTitleBackground + q + QStringLiteral(">"));
        line(QStringLiteral("<FONT COLOR = ") + q + hexTitleForeground + q + QStringLiteral(" FACE=") + q +
             TitleFont + q + QStringLiteral(" SIZE=") + q + QString::number(TitleFontSize) + q +
             QStringLiteral("><B>") + TitleOfHTML + QStringLiteral("</B></FONT></TD></TR>"));
        line({});
        line(QStringLiteral("<!-- Database Headers are are listed below -->"));
        line({});
        line(QStringLiteral("     <TR>"));
        for (int i = 0; i < n; ++i) {
            line(QStringLiteral("          <TD BGCOLOR=") + hexHeaderBackground + QStringLiteral("><B>"));
            line(QStringLiteral("          <FONT COLOR=") + q + hexTableForeground + q + QStringLiteral(" FACE=") +
                 q + HeaderFont + q + QStringLiteral(" SIZE=") + q + QString::number(HeaderFontSize) + q +
                 QStringLiteral(">") + HtmlEscaped(rs.Fields(i).Name()) + QStringLiteral("</FONT></B></TD>"));
        }
        line(QStringLiteral("     </TR>"));
        line({});
        line(QStringLiteral("<!-- Database Records are are listed below -->"));
        line({});
        // A record's lines go to the file in one write.
        while (rs && !rs.IsEOF()) {
            bytes.resize(0); // keeps its room for the next record
            bytes += "  <TR>\r\n";
            for (int i = 0; i < n; ++i) {
                QString text;
                // A value that fails, its error cleared, leaves its cell empty.
                run.step([&] { text = HtmlEscaped(textOf(rs.Fields(i).Value())); });
                // The cell tags are added outside the step, so a row has n cells whatever happens
                // to its values.
                bytes += "    <TD>";
                AppendAnsi(bytes, text);
                bytes += "</TD>\r\n";
            }
            bytes += "  </TR>\r\n";
            run.step([&] { file.write(bytes); });
            run.advance();
            if (!run.step([&] { rs.MoveNext(); })) break;
        }
        line(QStringLiteral("</TABLE></BODY></HTML>"));
        run.step([&] { file.commit(); });
        run.complete(!run.ignored());
    } catch (const Stop&) {
    }
}

namespace {

// A libxlsxwriter workbook with one sheet, its date formats and the column widths gathered on the
// way. It owns the library's workbook from create until close or discard; sheet and formats belong
// to that workbook and must not be used afterwards. Destroyed without close, it removes its
// unfinished file.
class Workbook {
public:
    ~Workbook() { discard(); }

    void create(const QString& hostPath)
    {
        m_path = hostPath;
        lxw_workbook_options options{};
        // In this mode the library keeps the current row in memory and puts earlier ones in a
        // temporary file, so cells must come row by row from the top; an earlier row cannot be
        // filled in later.
        options.constant_memory = LXW_TRUE;
        m_tmpdir = QDir::tempPath().toUtf8();
        options.tmpdir = m_tmpdir.data();
        m_book = workbook_new_opt(hostPath.toUtf8().constData(), &options);
        if (!m_book) Raise(kSheetError, QStringLiteral("The workbook cannot be created: ") + hostPath);
        m_sheet = workbook_add_worksheet(m_book, nullptr);
        // In the sheet a date is a plain number. These three formats make it show as a date, a
        // date with time, or a time.
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "dd.mm.yyyy");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "dd.mm.yyyy hh:mm:ss");
        m_time = workbook_add_format(m_book);
        format_set_num_format(m_time, "hh:mm:ss");
    }
    bool isOpen() const { return m_book != nullptr; }

    lxw_format* headingFormat(const QString& font, int size)
    {
        lxw_format* f = workbook_add_format(m_book);
        format_set_font_name(f, font.toUtf8().constData());
        format_set_font_size(f, size);
        format_set_bold(f);
        return f;
    }

    void heading(int col, const QString& name, lxw_format* format)
    {
        check(worksheet_write_string(m_sheet, 0, lxw_col_t(col), name.toUtf8().constData(), format));
        widen(col, name.size() + 2);
    }

    // One typed cell: numbers and dates stay what they are, Null stays empty.
    void cell(int row, int col, const Variant& v)
    {
        const auto r = lxw_row_t(row);
        const auto c = lxw_col_t(col);
        switch (v.type()) {
        case VarType::Empty:
        case VarType::Null:
            return;
        case VarType::Boolean:
            check(worksheet_write_boolean(m_sheet, r, c, v.intValue() != 0, nullptr));
            widen(col, 5);
            return;
        case VarType::Date: {
            const double serial = v.dateValue().serial;
            // A serial from 0 up to 1 has no day part and is a time: 0.25 is 06:00:00. From 61 (1
            // March 1900) on, Basic and the sheet number the days alike. Below that the sheet
            // counts a 29 February 1900 that did not exist, so 1 January 1900 is 2 in Basic but 1
            // in the sheet; such dates go in as text.
            const bool timeOnly = serial >= 0 && serial < 1;
            if (!timeOnly && serial < 61) {
                text(r, c, col, CStr(v)); // before the sheet's calendar begins
                return;
            }
            const double frac = serial - std::floor(serial);
            lxw_format* f = timeOnly ? m_time : frac == 0 ? m_date : m_dateTime;
            check(worksheet_write_number(m_sheet, r, c, serial, f));
            // The widths are the lengths of the patterns: 10 for the date, 8 for the time, 19 for
            // both with a blank between.
            widen(col, f == m_date ? 10 : f == m_time ? 8 : 19);
            return;
        }
        case VarType::String:
            text(r, c, col, v.stringValue());
            return;
        case VarType::Binary:
            // Raised inside the caller's step, so a cleared error leaves this one cell empty and
            // the row goes on.
            RaiseVbError(vberr::TypeMismatch);
        default: {
            const double d = v.type() == VarType::Currency ? v.currencyValue().toDouble()
                             : v.isIntegral()              ? double(v.intValue())
                                                           : v.doubleValue();
            check(worksheet_write_number(m_sheet, r, c, d, nullptr));
            // The shortest spelling of the number measures the column.
            char digits[32];
            // to_chars gives the shortest digits that read back as the same number, so 0.1 counts
            // three characters, and 32 places hold any double. The cap keeps a fraction such as
            // 1/3, 18 characters long, from stretching its column.
            const auto end = std::to_chars(digits, digits + sizeof digits, d).ptr;
            widen(col, std::min<qsizetype>(end - digits, 15));
        }
        }
    }

    // Each column as wide as its longest text.
    void fitColumns(int columns)
    {
        // The widths are known after the last row, and the library still accepts them because it
        // writes them at close. Ten characters give 10 * 1.1 + 1 = 12; a sheet column cannot be
        // wider than 255. m_widths is shorter than the column count when the last columns got no
        // text.
        for (int col = 0; col < columns && col < int(m_widths.size()); ++col)
            worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col),
                                 std::min(255.0, m_widths[size_t(col)] * 1.1 + 1.0), nullptr);
    }

    void close()
    {
        lxw_workbook* book = m_book;
        // Cleared before the library call, which frees the workbook even when it returns an error,
        // so that discard cannot close it a second time.
        m_book = nullptr;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR)
            Raise(kSheetError, QString::fromUtf8(lxw_strerror(e)) + QStringLiteral(": ") + m_path);
    }

    void discard()
    {
        if (!m_book) return;
        // Closing is how the library frees a workbook, and it writes the file as well, so the file
        // is deleted afterwards. Once close has run, m_book is null and the test above leaves the
        // finished file alone.
        workbook_close(m_book);
        m_book = nullptr;
        QFile::remove(m_path);
    }

private:
    void text(lxw_row_t r, lxw_col_t c, int col, const QString& s)
    {
        check(worksheet_write_string(m_sheet, r, c, s.toUtf8().constData(), nullptr));
        widen(col, s.size());
    }
    static void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR) Raise(kSheetError, QString::fromUtf8(lxw_strerror(e)));
    }
    void widen(int col, qsizetype chars)
    {
        // A column met for the first time starts at the sheet's standard width of 8.43, so short
        // texts do not make it narrower than that.
        if (size_t(col) >= m_widths.size()) m_widths.resize(size_t(col) + 1, 8.43);
        m_widths[size_t(col)] = std::max(m_widths[size_t(col)], double(std::min<qsizetype>(chars, 250)));
    }

    QString m_path;
    QByteArray m_tmpdir;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    lxw_format* m_time = nullptr;
    std::vector<double> m_widths;
};

// A fresh file name beside `hostPath` (or in the temporary folder), kept
// for the caller to fill.
QString FreshName(const QString& folder, const QString& pattern)
{
    QTemporaryFile t(QDir(folder).filePath(pattern));
    // The empty file stays on disk when this object goes, which keeps the name taken until the
    // caller fills it. An empty result means that no file could be made in the folder.
    t.setAutoRemove(false);
    if (!t.open()) return {};
    return t.fileName();
}

} // namespace

// The records pass through the workbook in the same way whatever the flags say; the flags decide
// what becomes of the file. SaveFile gives it the target's name, VisibleInstance has the desktop
// open it, and with neither it is deleted at the end. m_keptWorkbook is filled when no program
// opened the workbook and it stays under the export path.
void clsDatabaseExport::ExportToExcel(bool SaveFile, bool VisibleInstance, const QString& Password,
                                      const QString& WriteResPassword, bool ReadOnlyRecommended,
                                      const QString& HeaderFont, int HeaderFontSize)
{
    Q_UNUSED(Password);
    Q_UNUSED(WriteResPassword);
    Q_UNUSED(ReadOnlyRecommended);
    // Declared outside the try block, so that the handler for Stop can still reach the workbook
    // and its path.
    Workbook book;
    QString bookPath;
    m_keptWorkbook.clear();
    try {
        ExportRun run(*this, FormatExcel, QStringLiteral("Export in XLS: "));
        Q_EMIT ExportStarted(FormatExcel);
        db::Recordset rs;
        run.step([&] {
            rs = CloneOf(m_rs);
            rs.MoveFirst();
        });
        const int c = rs ? rs.Fields().Count() : 0;

        QString target;
        // An empty target means "not saved" to the tests further down the try block. It is also
        // empty when HostTarget failed and the error was cleared; the workbook then goes to the
        // temporary folder.
        if (SaveFile) run.step([&] { target = ExportFile::HostTarget(m_filePath); });
        run.step([&] {
            // Saved: written beside the target and renamed at the end;
            // only shown: a temporary file the program opens.
            bookPath = !target.isEmpty()
                           ? FreshName(QFileInfo(target).absolutePath(), QStringLiteral(".Export.XXXXXX.xlsx"))
                           : FreshName(QDir::tempPath(), QStringLiteral("Kalvor-Export-XXXXXX.xlsx"));
            if (bookPath.isEmpty())
                Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error: ") + m_filePath);
            book.create(bookPath);
        });
        if (book.isOpen()) {
            lxw_format* heading = book.headingFormat(HeaderFont, HeaderFontSize);
            for (int col = 0; col < c; ++col)
                run.step([&] { book.heading(col, rs.Fields(col).Name(), heading); });
        }
        run.step([&] { run.startProgress(rs ? rs.RecordCount() : 0); });
        int row = 1;
        while (rs && !rs.IsEOF()) {
            for (int col = 0; col < c; ++col) {
                run.step([&] {
                    const Variant v = rs.Fields(col).Value();
                    // If the workbook could not be created and the error was cleared, the records
                    // are still read and counted, but no cells are written.
                    if (book.isOpen()) book.cell(row, col, v);
                });
            }
            // The row moves on even when cells failed, so the first record stands in row 1, the
            // second in row 2, below the headings in row 0.
            ++row;
            run.advance();
            if (!run.step([&] { rs.MoveNext(); })) break;
        }
        bool written = false;
        if (book.isOpen()) {
            book.fitColumns(c);
            written = run.step([&] { book.close(); });
        }
        if (!target.isEmpty() && !bookPath.isEmpty()) {
            // The rename waits for close, which is when the library writes the workbook. bookPath
            // then follows the file, so the desktop is asked about its final name.
            run.step([&] { ExportFile::Replace(bookPath, target); });
            bookPath = target;
        }
        if (VisibleInstance && written) {
            // The desktop is asked about the workbook written, by its type.
            const DesktopOpener& opener = CurrentDesktopOpener();
            // Evaluated from left to right: a function missing from the opener, or a type without
            // a program, counts as not opened, and open is not tried.
            const bool opened = opener.canOpen && opener.canOpen(bookPath) && opener.open && opener.open(bookPath);
            if (!opened && !target.isEmpty()) {
                m_keptWorkbook = m_filePath;
            } else if (!opened) {
                // No spreadsheet program: the workbook stays in the export folder.
                const QString shown = bookPath;
                // "shown" keeps the temporary path because bookPath changes inside the step. If
                // the move fails and the error is cleared, m_keptWorkbook is still empty and the
                // temporary file is removed below.
                run.step([&] {
                    const QString keep = ExportFile::HostTarget(m_filePath);
                    ExportFile::Replace(shown, keep);
                    bookPath = keep;
                    m_keptWorkbook = m_filePath;
                });
                if (m_keptWorkbook.isEmpty()) QFile::remove(shown);
            }
        } else if (target.isEmpty() && !bookPath.isEmpty()) {
            // Reached when the workbook was neither saved nor handed to the desktop. A temporary
            // file that a program did open is left in place, since that program may still be
            // reading it.
            QFile::remove(bookPath);
        }
        run.complete(!run.ignored());
    } catch (const Stop&) {
        // discard deals with a workbook that is still open. One already closed is unknown to it,
        // so an unsaved one is removed by its path.
        book.discard();
        if (!bookPath.isEmpty() && !SaveFile) QFile::remove(bookPath);
    }
}

namespace {

// Field names cut to ten characters, made unique within those ten.
QStringList DbfNames(const db::Fields& fields)
{
    // DATA_PRIMIRE and DATA_PRIMIRII both cut to DATA_PRIMI; the second becomes DATA_PRI_1, the
    // suffix taking its room from the name. From _10 on it takes three places. Names are compared
    // in upper case, so two that differ only in case count as the same.
    QStringList names;
    std::set<QString> used;
    for (const db::Field& f : fields) {
        const QString name = f.Name();
        QString candidate = name.left(10);
        for (int k = 1; used.count(candidate.toUpper()); ++k) {
            const QString suffix = QLatin1Char('_') + QString::number(k);
            candidate = name.left(10 - suffix.size()) + suffix;
        }
        used.insert(candidate.toUpper());
        names << candidate;
    }
    return names;
}

// Size 0 and decimals -1 mean that DbfColumns made no choice for the type; they go to CreateField
// as they are.
struct DbfColumn {
    int type = 0;
    int size = 0;
    int decimals = -1;
};

// The size and decimals each column is created with. Amounts get N(14,6)
// unless a value needs more room (old-lei amounts of ten million and more):
// then the field widens up to twenty places, giving up decimals last.
std::vector<DbfColumn> DbfColumns(const db::Recordset& rs)
{
    const db::Fields& fields = rs.Fields();
    std::vector<DbfColumn> cols(size_t(fields.Count()));
    std::vector<int> measure;
    for (int i = 0; i < fields.Count(); ++i) {
        DbfColumn& c = cols[size_t(i)];
        c.type = fields.Item(i).Type();
        switch (c.type) {
        case db::dbCurrency: case db::dbSingle: case db::dbDouble:
            c.size = 14;
            c.decimals = 6;
            measure.push_back(i);
            break;
        case db::dbText: {
            const long size = fields.Item(i).Size();
            // A text field that states no size is measured from its values; the 1 set below is a
            // placeholder until then. Stated sizes above 254 are cut to 254.
            if (size <= 0) measure.push_back(i);
            c.size = int(std::clamp<long>(size, 1, 254));
            break;
        }
        default: break;
        }
    }
    if (measure.empty()) return cols;

    std::vector<double> widest(cols.size(), 0);
    std::vector<bool> negative(cols.size(), false);
    std::vector<int> longest(cols.size(), 1);
    // The scan runs on a clone, because ExportToDBF goes on to write from rs, which must still
    // stand on its first record.
    db::Recordset scan = rs.Clone();
    for (scan.MoveFirst(); !scan.IsEOF(); scan.MoveNext()) {
        for (int i : measure) {
            const Variant v = scan.Fields(i).Value();
            if (v.isNull()) continue;
            if (cols[size_t(i)].type == db::dbText) {
                longest[size_t(i)] = std::max<int>(longest[size_t(i)], int(CStr(v).size()));
            } else {
                const double d = CDbl(v);
                widest[size_t(i)] = std::max(widest[size_t(i)], std::fabs(d));
                if (d < 0) negative[size_t(i)] = true;
            }
        }
    }
    for (int i : measure) {
        DbfColumn& c = cols[size_t(i)];
        if (c.type == db::dbText) {
            c.size = std::min(254, longest[size_t(i)]);
            continue;
        }
        // 5e-7 is half of the sixth decimal: 999999.9999996 would print as 1000000.000000, and
        // with it top passes the million and counts seven digits, not six.
        const double top = widest[size_t(i)] + 5e-7; // what rounds up to the next digit
        // Counted on the printed number: log10 rounds up just below a power of ten.
        const int digits = top < 1 ? 1 : int(QString::number(std::floor(top), 'f', 0).size());
        const int whole = digits + (negative[size_t(i)] ? 1 : 0);
        // The 7 stands for the decimal point and six decimals. Up to 9999999 the amount fits (7 +
        // 7 = 14); 10000000 needs 15, and so does -1234567, whose sign takes a place.
        if (whole + 7 <= 14) continue;
        if (whole + 7 <= 20) {
            c.size = whole + 7;
        } else {
            c.size = 20;
            // With 15 places before the point, 20 - 15 - 1 leaves four decimals. From 19 places on
            // there are none.
            c.decimals = std::max(0, 20 - whole - 1);
        }
    }
    return cols;
}

// The hourglass, and the user's input kept, while the export runs.
class HourGlass {
public:
    // The cursor belongs to QApplication, so nothing is set when the program runs without one.
    // Override cursors are stacked, and m_on makes sure the destructor takes off just what was put
    // on here.
    HourGlass() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HourGlass()
    {
        if (m_on) QApplication::restoreOverrideCursor();
    }

private:
    bool m_on;
    ui::Busy m_busy;
};

} // namespace

// No step, ExportStarted or ExportComplete is used here: success is a normal return and failure an
// exception. The run object serves the progress bar and m_running. Whatever fails before
// ReplaceTablePair leaves the old table untouched.
void clsDatabaseExport::ExportToDBF()
{
    HourGlass hourglass;
    ExportRun run(*this, -1, QStringLiteral("Export in DBF: "));
    db::Recordset rs = CloneOf(m_rs);
    // The whole count first; an empty recordset fails here (3021).
    rs.MoveLast();
    rs.MoveFirst();
    const QString target = ExportFile::HostTarget(m_filePath);
    const QStringList names = DbfNames(rs.Fields());
    const std::vector<DbfColumn> cols = DbfColumns(rs);

    // Written beside the target under a name of its own; it replaces the old
    // table (and its memo file) only once complete.
    const QFileInfo info(target);
    const QString tempTable = FreshName(info.absolutePath(), QStringLiteral("~XXXXXX.dbf"));
    if (tempTable.isEmpty())
        Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error: ") + m_filePath);
    const QString tempMemo = tempTable.left(tempTable.size() - 3) + QStringLiteral("fpt");
    auto removeTemp = [&] {
        QFile::remove(tempTable);
        QFile::remove(tempMemo);
    };
    try {
        clsDBF t;
        t.SetSilent(true);
        auto refuse = [&] {
            throw VbError(kEngineRefusal, t.ErrorDescription().trimmed(), QStringLiteral("clsDBF"));
        };
        if (!t.CreateNewFile(tempTable, clsDBF::xDBFType_FoxPro2x, clsDBF::xDBFCharsetDOS866, true)) refuse();
        for (int i = 0; i < names.size(); ++i) {
            const DbfColumn& c = cols[size_t(i)];
            if (t.CreateField(names[i], c.type, Variant(0), c.size, c.decimals, false, false) < 0) refuse();
        }
        // The table is private until it replaces the old one: records reach
        // the disk in large blocks. Each is encoded straight into one buffer,
        // starting from the blank record.
        t.SetAppendBuffering(true);
        run.startProgress(rs.RecordCount());
        const int n = int(names.size());
        std::vector<bool> character(static_cast<size_t>(n));
        std::vector<const db::Field*> fields(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            character[size_t(i)] = t.Fields()[size_t(i)].type == 'C';
            // Taken once per column, the pointers give the value of whichever record rs stands on,
            // so they serve the whole loop. Index i means the same column in names, cols,
            // character and fields, because the table's fields were created in recordset order.
            fields[size_t(i)] = &rs.Fields(i);
        }
        const QByteArray blank = t.BlankRecord();
        QByteArray record = blank;
        // data() gives record a copy of its own, so writing through bytes leaves blank unchanged.
        // The pointer holds as long as record is not resized or assigned.
        char* bytes = record.data();
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Starting from the blank record keeps a value of the previous record from showing
            // through.
            std::memcpy(bytes, blank.constData(), size_t(blank.size()));
            for (int i = 0; i < n; ++i) {
                if (!t.EncodeField(i, bytes, fields[size_t(i)]->Value())) {
                    // A text longer than its field is cut, as the format allows;
                    // any other refusal would lose the value.
                    if (!character[size_t(i)]) refuse();
                    // Without this the check after AppendRecord would take the cut text for a
                    // failure and end the export.
                    t.ErrorClear();
                }
            }
            t.AppendRecord(bytes);
            if (!t.ErrorDescription().isEmpty()) refuse();
            run.advance();
        }
        t.CloseFile();
        // With buffered appends the last block may reach the disk as late as CloseFile, so a full
        // disk can show up here first.
        if (!t.ErrorDescription().isEmpty()) refuse();
    } catch (...) {
        // The table object is already destroyed when this handler runs, being local to the try
        // block, so it no longer holds the files that are removed.
        removeTemp();
        throw;
    }
    // Replace the old table and its memo file.
    const QString targetMemo = info.absolutePath() + u'/' + info.completeBaseName() + QStringLiteral(".fpt");
    // The temporary memo may be absent; an empty name is then passed in its place. On failure both
    // temporary files go before the error is raised, with the reason in brackets.
    QString error;
    if (!dbf::ReplaceTablePair(tempTable, QFileInfo::exists(tempMemo) ? tempMemo : QString(), target, targetMemo,
                               &error)) {
        removeTemp();
        Raise(vberr::PathFileAccessError, QStringLiteral("Path/File access error: ") + m_filePath +
                                              QStringLiteral(" (") + error + u')');
    }
}

} // namespace kalvor
