// The notice register, its entry dialog and its two prints on the demo
// data: the date list and the notices grid, the sort options' clauses, the
// billing period of a date, the balance against the debt rows of a small
// fixture, the boxes of the empty cases, and the dialog's modes and saves.
#include "documents/customerchoice.h"
#include "documents/frmDateNotificari.h"
#include "documents/frmNotificari.h"
#include "documents/noticequeries.h"
#include "documents/rapNotificare.h"
#include "export/frmDatabaseExport.h"
#include "masterdata/frmCautaAbonat.h"
#include "tests/documents/documentsfixture.h"
#include "tests/documents/monthtextbalance.h"
#include "tests/report/reporttestutil.h"

#include "app/modDateNumber.h"
#include "app/modFiles.h"
#include "app/modUtil.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/report/render.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

namespace kalvor::test
{
namespace
{

using documents::frmDateNotificari;
using documents::frmNotificari;

// The fixture's notice date, before any demo notice.
const char* const kFixtureDate = "#12/25/2001#";

// Fixture shared by the notice tests. A test usually inserts its own rows, opens the register with
// open(), picks a customer or a date as a user would, and reads the outcome from the grid, the
// report's recordset or the table itself. The demo data stays in place between tests, so a row
// added here must carry a number starting with TEST-, the mark by which TearDown finds it.
class Notices : public DocumentsEnvironment
{
protected:
    void SetUp() override { login("admin", "kalvor"); }
    // Closes the entry dialog before the register it was opened from, lets both be destroyed, and
    // then removes the test's rows, so that no window is left standing on a row that disappears
    // beneath it.
    void TearDown() override
    {
        if (frmDateNotificari* d = ui::ExistingForm<frmDateNotificari>()) d->close();
        if (f) f->close();
        // Qt holds deferred deletions back until control returns to the outer event loop, and
        // processEvents alone does not deliver them. Sending them here destroys the closed windows
        // now, so that the next test does not meet an old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        // The asterisk is the wildcard of this SQL dialect. A notice numbered without the TEST-
        // prefix would outlive its test and change the counts and dates the next ones read.
        LocalDb.Execute(QStringLiteral("DELETE FROM Notificari WHERE nr_doc LIKE 'TEST-*'"));
    }

    // Shows the register and waits until it is on screen, because the clicks, typed keys and focus
    // checks that follow need an exposed window. Rows a test wants in the date list are inserted
    // before this call.
    frmNotificari* open()
    {
        f = ui::SharedForm<frmNotificari>();
        f->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        return f;
    }
    // Chooses the type, then types the customer's name into the find box.
    void pick(int type, int cod)
    {
        // SelectedType is shared by the whole program, so the option is clicked only when another
        // type is chosen; a click on the current one would add nothing to the test.
        if (SelectedType != type) QTest::mouseClick(f->Abonati->optTip[std::size_t(type)], Qt::LeftButton);
        const QString table = documents::CustomerTable(type);
        // The name is read from the type's own customer table, so the keys typed below spell it
        // exactly as the list stores it.
        const QString name = Text(Local(QStringLiteral("SELECT denumire FROM %1 WHERE cod=%2").arg(table).arg(cod)));
        QLineEdit* find = f->Abonati->txtFind;
        find->setFocus();
        // The old text is removed and the new one entered through key events, so the find box
        // reacts as it does to a user and moves the list on to the customer.
        find->selectAll();
        QTest::keyClick(find, Qt::Key_Delete);
        QTest::keyClicks(find, name);
        QApplication::processEvents();
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // runs on with whatever customer is current.
        ASSERT_EQ(qint64(CurrentCode), cod) << name.toStdString();
    }
    // Picks a date by its text in the list, written dd.mm.yyyy. A date without notices is not in
    // the list, and the helper then stops with a failure before it changes the selection.
    void chooseDate(const QString& text)
    {
        const int i = f->cmbDataNotificare->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        f->cmbDataNotificare->setFocus();
        f->cmbDataNotificare->SetListIndex(i);
    }
    // The preview a button opened, laid out; null when none opened.
    report::Report* print(QPushButton* button)
    {
        // Previews of earlier prints are forgotten first, so the count below speaks of this click
        // alone.
        s_previews.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        // Null stands for no preview and also for more than one, so a button that opened two
        // windows would fail its test as well.
        if (s_previews.size() != 1) return nullptr;
        report::Report* r = s_previews.first()->report();
        // Finishing the report lays out its remaining pages; the callers read the page count and
        // the last page right after.
        if (r) r->finish();
        return r;
    }
    // Answers the open entry dialog, or null. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value, so the callers assert on the pointer themselves.
    frmDateNotificari* dialog()
    {
        frmDateNotificari* d = ui::ExistingForm<frmDateNotificari>();
        EXPECT_NE(d, nullptr);
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }
    // Stores a notice straight in the table, past the dialog and its checks. The date, year, month
    // and refusal go into the statement as they stand, so they must be SQL literals:
    // "#12/25/2001#" with the month first, "Null" for no value, "True" or "False".
    static void insertNotice(int cod, const QString& nr, const char* date, double sold, const char* an,
                             const char* luna, const char* refuz = "False")
    {
        LocalDb.Execute(QStringLiteral("INSERT INTO Notificari (cod, Denumire, nr_doc, DATA_DOC, Sold, Maistru, DEN_M, "
                                       "REFUZ_PRIMIRE, AN_NOTIFICARE, LUNA_NOTIFICARE) VALUES (%1, 'FIXTURA', '%2', "
                                       "%3, %4, Null, Null, %5, %6, %7)")
                            .arg(cod)
                            .arg(nr, QString::fromLatin1(date))
                            .arg(sold)
                            .arg(QString::fromLatin1(refuz), QString::fromLatin1(an), QString::fromLatin1(luna)));
    }
    // The customer's debt on invoices of months up to the period, read row
    // by row from the debt table.
    static std::map<int, double> DebtUpTo(const QString& table, int period)
    {
        // A customer with at least one dated invoice up to the period gets an entry, even if its
        // sum is 0; one without such an invoice is missing from the map. The tests rely on that
        // difference, for the balance query gives Null to the missing one.
        std::map<int, double> out;
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT COD_ABO_RN, DATA_FACT, RST FROM ") + table,
                                                 db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const Variant fact = rs(QStringLiteral("DATA_FACT")).Value();
            if (fact.isNull()) continue;
            // Date serials count days from 30 December 1899; the cast drops the time of day.
            const QDate d = QDate(1899, 12, 30).addDays(qint64(CDate(fact).serial));
            // Year and month are packed into one number that sorts by time: 10 May 2023 gives
            // 202305. With the period 202305 the whole of May counts and 1 June, 202306, is left
            // out.
            if (d.year() * 100 + d.month() > period) continue;
            out[int(CDbl(rs(QStringLiteral("COD_ABO_RN")).Value()))] += CDbl(rs(QStringLiteral("RST")).Value());
        }
        rs.Close();
        return out;
    }
    // A customer of the debt table with unpaid invoices of at least two
    // months: its code and the first such month.
    static std::pair<int, int> DebtorOverTwoMonths(const QString& table, int from, int to)
    {
        // Both containers are sorted, so the answer does not depend on the order of the rows: the
        // lowest code that qualifies, with its earliest month. Several unpaid invoices of one
        // month count once.
        std::map<int, std::set<int>> months;
        db::Recordset rs = LocalDb.OpenRecordset(
            QStringLiteral("SELECT COD_ABO_RN, DATA_FACT FROM %1 WHERE RST > 0 AND COD_ABO_RN BETWEEN %2 AND %3")
                .arg(table)
                .arg(from)
                .arg(to),
            db::dbOpenSnapshot);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const QDate d = QDate(1899, 12, 30).addDays(qint64(CDate(rs(QStringLiteral("DATA_FACT")).Value()).serial));
            months[int(CDbl(rs(QStringLiteral("COD_ABO_RN")).Value()))].insert(d.year() * 100 + d.month());
        }
        rs.Close();
        for (const auto& [cod, m] : months)
            if (m.size() >= 2) return {cod, *m.begin()};
        // A code of 0 says that no customer qualified; the callers assert against it before using
        // the month.
        return {0, 0};
    }

    // The pointer empties itself when the window is destroyed, which lets TearDown ask whether
    // there is still something to close.
    QPointer<frmNotificari> f;
};

TEST_F(Notices, OpensOnTheNewestDateAndLaysOutTheCustomersNotices)
{
    open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Notificari abonati"));
    EXPECT_TRUE(f->optOrdonare[0]->isChecked());
    ui::ComboBox* dates = f->cmbDataNotificare;
    // Notices without a date are left out of the count, as they must have no line in the date
    // list.
    const long distinct = long(CDbl(Local(QStringLiteral(
        "SELECT Count(*) FROM (SELECT DISTINCT DATA_DOC FROM Notificari WHERE DATA_DOC Is Not Null)"))));
    ASSERT_EQ(dates->ListCount(), distinct);
    EXPECT_EQ(dates->ListIndex(), 0);
    const Variant newest = Local(QStringLiteral("SELECT Max(DATA_DOC) FROM Notificari"));
    EXPECT_EQ(dates->Text(), CStr(Format(newest, QStringLiteral("dd.mm.yyyy"))));
    // A list line carries its date twice: as text for the user and as Unix time in the item's
    // data, which the loop below compares.
    EXPECT_EQ(dates->ItemData(0).toLongLong(), DateToUnix(CDate(newest)));
    EXPECT_EQ(CDate(f->DataNotificare).serial, CDate(newest).serial);
    // Strictly falling times prove the order and also that no date is listed twice.
    for (int i = 1; i < dates->ListCount(); ++i)
        ASSERT_GT(dates->ItemData(i - 1).toLongLong(), dates->ItemData(i).toLongLong()) << i;

    // A customer with several notices: newest first, the sum and the dates formatted.
    const int cod = int(CDbl(Local(QStringLiteral(
        "SELECT TOP 1 cod FROM Notificari WHERE cod < 6000000 GROUP BY cod ORDER BY Count(*) DESC, cod"))));
    // The customer with the most notices is taken, the lowest code winning a tie, so that the grid
    // has several rows to compare and the choice is the same on each run.
    pick(0, cod);
    ui::DataGrid* g = f->msDataGrid;
    // Row 0 is the heading, so three rows mean two notices, the least that can show an order.
    ASSERT_GE(g->Rows(), 3);
    QStringList shown;
    // Hidden columns are skipped and the headings compared in capitals, so the check covers what
    // the user sees and in which order, not the spelling of the field names.
    for (int c = 1; c < g->Cols(); ++c)
        if (!g->isColumnHidden(c)) shown << g->TextMatrix(0, c).toUpper();
    EXPECT_EQ(shown, (QStringList{"SOLD", "NR_DOC", "DATA_DOC", "DEN_M", "DATA_PRIMIRE", "DATA_DEBRANSARE",
                                  "DATA_REBRANSARE", "REFUZ_PRIMIRE"}));
    EXPECT_EQ(g->ColFormat(4), QStringLiteral("### ##0.#0"));
    QDate previous;
    for (int r = 1; r < g->Rows(); ++r) {
        // Column 6 holds DATA_DOC as formatted text. Reading it back with the exact pattern also
        // proves the format, for any other spelling gives an invalid date.
        const QDate d = QDate::fromString(g->TextMatrix(r, 6), QStringLiteral("dd.MM.yyyy"));
        ASSERT_TRUE(d.isValid()) << g->TextMatrix(r, 6).toStdString();
        if (previous.isValid()) {
            // Equal neighbours are allowed, since a customer can have two notices of one day.
            EXPECT_GE(previous, d);
        }
        previous = d;
    }
    EXPECT_EQ(f->lblTitlu->text(), Text(Local(QStringLiteral("SELECT denumire FROM nomasoc WHERE cod=%1").arg(cod))));
    f->grab().save(galleryPath("frmNotificari.png"));
}

TEST_F(Notices, SortOptionsGiveTheirClausesAndSuffixes)
{
    // The place in the array is the number of the sort option. The list has no SOLD_ZI or
    // INCASARI, which the balance query works out, so option 2 orders the list by SOLD and options
    // 4 to 6 order it by COD.
    struct Case {
        const char* list;
        const char* balance;
        const char* suffix;
    };
    const Case cases[] = {
        {"ORDER BY COD", "ORDER BY COD", " (dupa cod client)"},
        {"ORDER BY DENUMIRE", "ORDER BY DENUMIRE", " (dupa denumire)"},
        {"ORDER BY SOLD DESC", "ORDER BY SOLD_ZI DESC", " (dupa sold ramas)"},
        {"ORDER BY SOLD DESC", "ORDER BY SOLD DESC", " (dupa sold notificat)"},
        {"ORDER BY COD", "ORDER BY INCASARI DESC", " (dupa valoare incasari)"},
        {"ORDER BY COD", "ORDER BY (INCASARI*100)/SOLD DESC", " (dupa procent incasari)"},
        {"ORDER BY COD", "ORDER BY (INCASARI*100)/SOLD ASC", " (dupa procent incasari)"},
    };
    // The day and month differ, so a swap would show: 10 May must appear in the statement as
    // #5/10/2023#, month first.
    const VbDate date = CDate(Variant(QStringLiteral("2023-05-10")));
    for (int i = 0; i < documents::kNoticeSortCount; ++i) {
        const Case& c = cases[i];
        // The statement is compared whole, down to the sort clause that follows the date literal
        // without a blank.
        EXPECT_EQ(documents::NoticeListSql(date, i),
                  QStringLiteral("SELECT * FROM NOTIFICARI WHERE DATA_DOC=#5/10/2023#") + QString::fromLatin1(c.list))
            << i;
        const QString balance = documents::NoticeBalanceSql(QStringLiteral("DebitAsoc"), 202305, date, i);
        // Only the end of the balance statement is compared here, the date condition and the sort
        // clause; its rows are checked by the balance tests further down.
        EXPECT_TRUE(balance.endsWith(QStringLiteral("Where a.DATA_DOC = #5/10/2023#) T ") +
                                     QString::fromLatin1(c.balance)))
            << i;
        EXPECT_EQ(QString::fromLatin1(documents::NoticeSortOption(i).suffix), QString::fromLatin1(c.suffix)) << i;
    }
    EXPECT_TRUE(documents::NoticeBalanceSql(QStringLiteral("DebitLoca"), 202305, date, 0)
                    .contains(QStringLiteral("       From            DebitLoca As b ")));
    EXPECT_EQ(documents::NoticeExportSql(date),
              QStringLiteral("SELECT * FROM NOTIFICARI WHERE DATA_DOC=#5/10/2023# ORDER BY DATA_DOC desc,COD ASC"));

    // "Sold ramas" orders the list by the notified sum and the balance by
    // the debt left, titled with its suffix; the option stays chosen.
    open();
    QTest::mouseClick(f->optOrdonare[2], Qt::LeftButton);
    report::Report* list = print(f->cmdListare);
    ASSERT_NE(list, nullptr);
    // Both prints load their query into the same data control, so its source must be read after
    // one print and before the next.
    EXPECT_TRUE(f->DataRaport->RecordSource().endsWith(QStringLiteral("ORDER BY SOLD DESC")));
    EXPECT_EQ(f->Ordonare, 2);
    report::Report* balance = print(f->cmdSold);
    ASSERT_NE(balance, nullptr);
    EXPECT_TRUE(f->DataRaport->RecordSource().endsWith(QStringLiteral(") T ORDER BY SOLD_ZI DESC")));
    EXPECT_TRUE(ReportTitle.endsWith(QStringLiteral(" (dupa sold ramas)")));
    // Every sort option runs on the dialect, the percentages too.
    for (int i = 0; i < documents::kNoticeSortCount; ++i) {
        // The expected clauses above are only text; printing with each option shows that the
        // database can also run them.
        QTest::mouseClick(f->optOrdonare[std::size_t(i)], Qt::LeftButton);
        EXPECT_NE(print(f->cmdSold), nullptr) << i;
        EXPECT_NE(print(f->cmdListare), nullptr) << i;
    }
    // The export hands the date's notices to the export dialog.
    QTest::mouseClick(f->cmdExport, Qt::LeftButton);
    QApplication::processEvents();
    // The start value of -1 tells a dialog that never opened from one that opened on an empty set.
    long exported = -1;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* d = dynamic_cast<frmDatabaseExport*>(w)) {
            exported = d->oRsExport.RecordCount();
            d->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The dialog must hold as many rows as the table has for the date chosen in the window.
    EXPECT_EQ(exported, long(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Notificari WHERE DATA_DOC=") +
                                        JetDateLiteralVar(f->DataNotificare)))));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Notices, PeriodIsReadWhenStoredAndDerivedWhenNull)
{
    // The first notice of the date carries none: another of the date answers.
    insertNotice(5000001, QStringLiteral("TEST-P1"), kFixtureDate, 100, "Null", "Null");
    // The stored year and month win over the notice's own date: 2023 and 5 give 202305, though the
    // notice is dated December 2001.
    insertNotice(5000002, QStringLiteral("TEST-P2"), kFixtureDate, 100, "2023", "5");
    const VbDate fixture = CDate(Variant(QStringLiteral("2001-12-25")));
    EXPECT_EQ(documents::NoticePeriod(fixture), 202305);
    // None of the date has one: the notice date's own month.
    insertNotice(5000001, QStringLiteral("TEST-P3"), "#3/7/2001#", 100, "Null", "Null");
    // With Null in both fields the period comes from the date itself, so 7 March 2001 gives
    // 200103.
    EXPECT_EQ(documents::NoticePeriod(CDate(Variant(QStringLiteral("2001-03-07")))), 200103);
    // The demo's own: the entered date has none; the billing batches have theirs.
    const Variant entered = Local(QStringLiteral(
        "SELECT TOP 1 DATA_DOC FROM Notificari WHERE CALCULATOR='REGISTRU-PC' AND DATA_DOC NOT IN "
        "(SELECT DATA_DOC FROM Notificari WHERE AN_NOTIFICARE Is Not Null)"));
    // The demo data must contain a date entered by hand whose notices all lack a period; without
    // one the check below would prove nothing.
    ASSERT_FALSE(entered.isNull());
    const QDate e = QDate(1899, 12, 30).addDays(qint64(CDate(entered).serial));
    EXPECT_EQ(documents::NoticePeriod(CDate(entered)), e.year() * 100 + e.month());
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// Every row of a query, its values as text, sorted.
QStringList RowTexts(const QString& sql)
{
    // Sorting the finished lines lets two queries be compared without regard to the order of their
    // rows, while a missing or doubled row still shows.
    QStringList rows;
    db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QStringList values;
        for (int k = 0; k < rs.Fields().Count(); ++k) {
            const Variant v = rs(k).Value();
            // Null is written as a word, so it cannot be taken for an empty text.
            values << (v.isNull() ? QStringLiteral("Null") : CStr(v));
        }
        rows << values.join(u'|');
    }
    rs.Close();
    rows.sort();
    return rows;
}

TEST_F(Notices, BalanceRowsAreThoseOfTheMonthBuiltAsText)
{
    // For each customer type the date with most of its notices, over every
    // month of a year, the turn of the next, and stored months 0 and 13.
    const struct {
        int type, from, to;
    } types[] = {{0, 5000000, 5999999}, {1, 1000000, 4999999}, {2, 8000000, 8999999}};
    // The code ranges tell the customer types apart: the 5 millions are associations, 1 to under 5
    // millions private customers, the 8 millions tenants.
    for (const auto& t : types) {
        const QString table = documents::DebtTable(t.type);
        SCOPED_TRACE(table.toStdString());
        // The busiest date of the type gives the most rows to compare; of two equally busy dates
        // the later is taken.
        const Variant date = Local(QStringLiteral("SELECT TOP 1 DATA_DOC FROM Notificari WHERE COD BETWEEN %1 AND %2 "
                                                  "GROUP BY DATA_DOC ORDER BY Count(*) DESC, DATA_DOC DESC")
                                       .arg(t.from)
                                       .arg(t.to));
        ASSERT_FALSE(date.isNull());
        const int last = int(CDbl(Local(QStringLiteral("SELECT Max(Year(DATA_FACT)) FROM ") + table)));
        std::set<QString> distinct;
        int owing = 0;
        // With 2026 as the last invoice year the loop runs from 202500 to 202601. The line below
        // drops 202514 to 202599, which leaves months 0 to 13 of 2025, then 202600 and 202601.
        for (int period = (last - 1) * 100; period <= last * 100 + 1; ++period) {
            if (period % 100 > 13) continue;
            // The expected rows come from the test's own form of the query, which builds the month
            // as text; the program's query must give the same rows for the odd months 0 and 13
            // too.
            const QStringList expected = RowTexts(MonthTextBalanceSql(table, period, CDate(date), 0));
            EXPECT_EQ(RowTexts(documents::NoticeBalanceSql(table, period, CDate(date), 0)), expected) << period;
            // Collects the different results, since two queries that both ignored the period would
            // agree with each other and pass unnoticed.
            distinct.insert(expected.join(u'\n'));
            // The debt is the last column but one of a row; rows with a debt are counted to be
            // sure that the comparison was not made on Nulls alone.
            for (const QString& row : expected)
                if (row.section(u'|', -2, -2) != QStringLiteral("Null")) ++owing; // SOLD_ZI
        }
        // The period moves the debts, and the notices' customers owe.
        EXPECT_GT(distinct.size(), 1u);
        EXPECT_GT(owing, 0);
    }
}

TEST_F(Notices, BalanceSetsTheDebtUpToThePeriodAgainstTheNotifiedSum)
{
    // The debtor's first unpaid month becomes the period of the notice, so its later invoices must
    // stay out of the balance.
    const auto [debtor, first] = DebtorOverTwoMonths(QStringLiteral("DebitAsoc"), 5000000, 5999999);
    ASSERT_NE(debtor, 0);
    const std::map<int, double> upTo = DebtUpTo(QStringLiteral("DebitAsoc"), first);
    // 999999 lies beyond any real month, so this map holds the whole debt.
    const std::map<int, double> all = DebtUpTo(QStringLiteral("DebitAsoc"), 999999);
    // If the later invoices added nothing, a query without the period limit would give the same
    // sum and the test could not tell. The margin is half a hundredth.
    ASSERT_GT(all.at(debtor), upTo.at(debtor) + 0.005) << "a later unpaid invoice";
    // An association that owes nothing at all.
    int settled = 0;
    // Either no invoice at all or a sum of practically 0 will do.
    for (const auto& a : town().associations)
        if (!all.count(a.cod) || std::abs(all.at(a.cod)) < 0.005) {
            settled = a.cod;
            break;
        }
    ASSERT_NE(settled, 0);
    const QString an = QString::number(first / 100), luna = QString::number(first % 100);
    // Three notices on one date cover the cases: a debtor notified of 5000, a customer who owes
    // nothing notified of 800, and a notified sum of 0. The third has no period of its own and is
    // measured by the one its neighbours carry.
    insertNotice(debtor, QStringLiteral("TEST-B1"), kFixtureDate, 5000, an.toLatin1(), luna.toLatin1());
    insertNotice(settled, QStringLiteral("TEST-B2"), kFixtureDate, 800, an.toLatin1(), luna.toLatin1(), "True");
    insertNotice(5000001 == settled ? 5000002 : 5000001, QStringLiteral("TEST-B3"), kFixtureDate, 0, "Null", "Null");

    open();
    chooseDate(QStringLiteral("25.12.2001"));
    report::Report* r = print(f->cmdSold);
    ASSERT_NE(r, nullptr);
    db::Recordset rs = f->DataRaport->Recordset();
    int rows = 0;
    // The report has already read through this recordset, so the loop goes back to its first row.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++rows) {
        const int cod = int(CDbl(rs(QStringLiteral("COD")).Value()));
        const double sold = CDbl(rs(QStringLiteral("SOLD")).Value());
        const Variant left = rs(QStringLiteral("SOLD_ZI")).Value();
        const double expected = upTo.count(cod) ? upTo.at(cod) : 0.0;
        // No invoice up to the period leaves SOLD_ZI Null, yet INCASARI must still be a number:
        // for the notice of 800 it is 800 - 0 = 800.
        if (!upTo.count(cod)) {
            EXPECT_TRUE(left.isNull()) << cod;
        } else {
            EXPECT_NEAR(CDbl(left), expected, 0.005) << cod;
        }
        EXPECT_NEAR(CDbl(rs(QStringLiteral("INCASARI")).Value()), sold - expected, 0.005) << cod;
    }
    // One row for each inserted notice: those without debt are kept, and several invoices of one
    // customer do not multiply its row.
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(ReportTitle, QStringLiteral("NOTIFICARI ABONATI DIN DATA DE 25.12.2001 (dupa cod client)"));
    // Nothing owed reads 100%, a sum of 0 reads "-".
    const QString text = PageTexts(r->document(), 0).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("100%"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n-\n"))) << text.toStdString();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Notices, ABatchMixingTheTypesReadsEachNoticesDebtFromItsOwnFile)
{
    open();
    // The newest date's batch: associations, agents and tenants together.
    const VbDate date = CDate(f->DataNotificare);
    // The expected debts use the period the program itself finds for the date, so this test is
    // about which debt table is read, not about the period.
    const int period = documents::NoticePeriod(date);
    const struct {
        int from, to;
        QString table;
    } types[] = {{5000000, 5999999, QStringLiteral("DebitAsoc")},
                 {1000000, 4999999, QStringLiteral("DebitPriv")},
                 {8000000, 8999999, QStringLiteral("DebitLoca")}};
    std::map<QString, std::map<int, double>> debts;
    for (const auto& t : types)
        debts[t.table] = DebtUpTo(t.table, period);
    // A code outside the three ranges gives an empty name, which the loop reports as a failure.
    const auto tableOf = [&](int cod) {
        for (const auto& t : types)
            if (cod >= t.from && cod <= t.to) return t.table;
        return QString();
    };
    QStringList firstRun;
    for (int type : {0, 2}) { // whichever type the list shows
        SCOPED_TRACE(type);
        QTest::mouseClick(f->Abonati->optTip[std::size_t(type)], Qt::LeftButton);
        ASSERT_NE(print(f->cmdSold), nullptr);
        std::set<QString> seen;
        // Counts debts of customers whose type is not the one shown. Without such rows, a query
        // that read just the shown type's table could go unnoticed.
        int owingOutsideType = 0;
        QStringList rows;
        db::Recordset rs = f->DataRaport->Recordset();
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const int cod = int(CDbl(rs(QStringLiteral("COD")).Value()));
            const QString table = tableOf(cod);
            ASSERT_FALSE(table.isEmpty()) << cod;
            seen.insert(table);
            const auto& owed = debts[table];
            const Variant left = rs(QStringLiteral("SOLD_ZI")).Value();
            const double sold = CDbl(rs(QStringLiteral("SOLD")).Value());
            if (!owed.count(cod)) {
                EXPECT_TRUE(left.isNull()) << cod;
                EXPECT_NEAR(CDbl(rs(QStringLiteral("INCASARI")).Value()), sold, 0.005) << cod;
            } else {
                EXPECT_NEAR(CDbl(left), owed.at(cod), 0.005) << cod;
                EXPECT_NEAR(CDbl(rs(QStringLiteral("INCASARI")).Value()), sold - owed.at(cod), 0.005) << cod;
                if (table != types[type == 0 ? 0 : 2].table && std::abs(owed.at(cod)) > 0.005) ++owingOutsideType;
            }
            rows << QString::number(cod) + u'|' + (left.isNull() ? QStringLiteral("Null") : CStr(left));
        }
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_GT(owingOutsideType, 0);
        // The second run must repeat the first, row for row and in the same order: the type chosen
        // in the window has no say in the balance.
        if (firstRun.isEmpty())
            firstRun = rows;
        else
            EXPECT_EQ(rows, firstRun);
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Notices, CollectedShareRoundsAndRefusesAZeroSum)
{
    struct Case {
        Variant collected, notified;
        const char* text;
    };
    // A third, 33.33, is rounded to 33%. Nothing collected of 250 is a true 0%, while a notified
    // sum of 0 or Null has no share to work out and reads "-".
    const Case cases[] = {
        {Variant(500.0), Variant(500.0), "100%"},
        {Variant(1.0), Variant(3.0), "33%"},
        {Variant(0.0), Variant(250.0), "0%"},
        {Variant(0.0), Variant(0.0), "-"},
        {Variant(10.0), Variant::Null(), "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(documents::CollectedShare(c.collected, c.notified), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(Notices, TenantsReadTheirDebtFileAndItsTime)
{
    const QString file = sys::MapPath(documents::DebtFilePath(2));
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    const QString assocFile = sys::MapPath(documents::DebtFilePath(0));
    // Were both types to share one file, its time would not show which of them the subtitle was
    // taken from.
    ASSERT_NE(file, assocFile);
    // The tenants' file dated apart from the associations'.
    {
        // Inside this block f is the file, not the register window. Qt sets a file's time only
        // while the file is open, and the end of the block closes it again.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6)), QFileDevice::FileModificationTime));
    }
    const auto [tenant, first] = DebtorOverTwoMonths(QStringLiteral("DebitLoca"), 8000000, 8999999);
    ASSERT_NE(tenant, 0);
    // This is the sole notice of the date and belongs to a tenant, so the subtitle can come from
    // the tenants' file alone.
    insertNotice(tenant, QStringLiteral("TEST-L1"), kFixtureDate, 3000, QByteArray::number(first / 100),
                 QByteArray::number(first % 100));
    const std::map<int, double> upTo = DebtUpTo(QStringLiteral("DebitLoca"), first);

    open();
    QTest::mouseClick(f->Abonati->optTip[2], Qt::LeftButton);
    chooseDate(QStringLiteral("25.12.2001"));
    ASSERT_NE(print(f->cmdSold), nullptr);
    EXPECT_EQ(ReportSubtitle, QStringLiteral("data sold 04.03.2026 ora 05:06"));
    db::Recordset rs = f->DataRaport->Recordset();
    rs.MoveFirst();
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_NEAR(CDbl(rs(QStringLiteral("SOLD_ZI")).Value()), upTo.at(tenant), 0.005);
}

// The rows of a date's balance come from each customer type's own debt
// file: the subtitle gives the oldest time among the files of the types
// the date's notices are of, whichever type the window shows.
TEST_F(Notices, TheBalanceIsDatedByTheOldestDebtFileOfItsRows)
{
    // The private customers' file is the oldest, the tenants' next and the associations' the
    // newest, so a wrong choice of file gives a visibly different subtitle.
    const QDateTime times[] = {QDateTime(QDate(2026, 12, 10), QTime(8, 0)),   // associations
                               QDateTime(QDate(2026, 12, 1), QTime(9, 30)),   // private customers
                               QDateTime(QDate(2026, 12, 5), QTime(7, 15))};  // tenants
    for (int type = 0; type < 3; ++type) {
        QFile file(sys::MapPath(documents::DebtFilePath(type)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << type;
        ASSERT_TRUE(file.setFileTime(times[type], QFileDevice::FileModificationTime));
    }
    int codes[3] = {};
    for (int type = 0; type < 3; ++type) {
        // The lowest code of each customer table stands for its type.
        codes[type] = int(CDbl(Local(QStringLiteral("SELECT Min(cod) FROM ") + documents::CustomerTable(type))));
        ASSERT_GT(codes[type], 0) << type;
    }
    // The 25th: one notice of each type; the 26th: no private customer.
    insertNotice(codes[0], QStringLiteral("TEST-D1"), kFixtureDate, 100, "2001", "11");
    insertNotice(codes[1], QStringLiteral("TEST-D2"), kFixtureDate, 200, "2001", "11");
    insertNotice(codes[2], QStringLiteral("TEST-D3"), kFixtureDate, 300, "2001", "11");
    insertNotice(codes[0], QStringLiteral("TEST-D4"), "#12/26/2001#", 100, "2001", "11");
    insertNotice(codes[2], QStringLiteral("TEST-D5"), "#12/26/2001#", 300, "2001", "11");

    open();
    struct Case {
        int type;
        const char* date;
        const char* subtitle;
    };
    // On the 25th the three types are present and the private customers' 1 December is the oldest.
    // On the 26th their file must not count, even with their type shown: of 10 and 5 December the
    // tenants' 5 December remains.
    const Case cases[] = {
        {0, "25.12.2001", "data sold 01.12.2026 ora 09:30"}, {2, "25.12.2001", "data sold 01.12.2026 ora 09:30"},
        {1, "26.12.2001", "data sold 05.12.2026 ora 07:15"}, {0, "26.12.2001", "data sold 05.12.2026 ora 07:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " type " + std::to_string(c.type));
        ClickOption(f->Abonati->optTip[std::size_t(c.type)]);
        ASSERT_EQ(SelectedType, c.type);
        chooseDate(QString::fromLatin1(c.date));
        report::Report* r = print(f->cmdSold);
        ASSERT_NE(r, nullptr);
        const QStringList page = PageTexts(r->document(), 0);
        // The subtitle must be a text of its own on the page, not just part of a longer one.
        EXPECT_TRUE(page.contains(QString::fromLatin1(c.subtitle))) << page.join(u'|').toStdString();
        EXPECT_TRUE(page.join(u'|').contains(QStringLiteral("DIN DATA DE ") + QString::fromLatin1(c.date)));
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Notices, BoxesForAnEmptyTableAFilterWithoutMatchAndNoNotice)
{
    // No notice at all: the dates' box, an empty list, the customers still
    // listed; nothing to modify or delete; the prints do nothing.
    LocalDb.Execute(QStringLiteral("SELECT * INTO NotificariPastrate FROM Notificari"));
    // The rows were copied to a second table just before, because the other tests need the demo
    // notices back.
    LocalDb.Execute(QStringLiteral("DELETE FROM Notificari"));
    // A destructor puts the rows back even when an ASSERT ends the test early. It runs before
    // TearDown, at the end of the test body.
    struct Restore {
        ~Restore()
        {
            LocalDb.Execute(QStringLiteral("INSERT INTO Notificari SELECT * FROM NotificariPastrate"));
            LocalDb.connection().exec("DROP TABLE NotificariPastrate");
        }
    } restore;
    open();
    // Exactly one box: the missing notices are told once, and the empty grid for the current
    // customer adds none.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Incarca Notificari"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista tabela Notificari"));
    EXPECT_EQ(f->cmbDataNotificare->ListCount(), 0);
    EXPECT_GT(f->Abonati->msGrid->Rows(), 1);
    EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(frmNotificari::btnModifica));
    EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(frmNotificari::btnSterge));
    EXPECT_TRUE(f->ctToolBar2->ButtonEnabled(frmNotificari::btnAdauga));
    for (QPushButton* b : {f->cmdListare, f->cmdSold})
        EXPECT_EQ(print(b), nullptr);
    // The buttons are off; their commands refuse all the same.
    boxes.clear();
    // A disabled button takes no click, so the commands are called directly to reach their own
    // checks for a missing row.
    f->ToolbarClick(frmNotificari::btnModifica);
    f->ToolbarClick(frmNotificari::btnSterge);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Modificare"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista nici o inregistrare de modificat."));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Stergere"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu exista nici o inregistrare de sters."));
    EXPECT_FALSE(ui::ExistingForm<frmDateNotificari>());

    // A filter that matches nobody, its quote taken as text.
    boxes.clear();
    QLineEdit* filter = f->Abonati->txtInput;
    filter->setFocus();
    QTest::keyClicks(filter, QStringLiteral("NIMENI' OR 'A'='A"));
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Incarca Abonati"));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista date in tabela Abonati"));
}

TEST_F(Notices, AddingKeepsTheCustomerRefusesABadSumAndStoresEmptyDatesAsNull)
{
    // The clock is held at 20 November 2026, 10:15, so the entry date stored by the save can be
    // compared with a known day.
    FixedClock clock(QDateTime(QDate(2026, 11, 20), QTime(10, 15)));
    const int cod = town().associations[3].cod;
    open();
    pick(0, cod);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnAdauga));
    frmDateNotificari* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
    const QString name = Text(Local(QStringLiteral("SELECT denumire FROM nomasoc WHERE cod=%1").arg(cod)));
    EXPECT_EQ(d->txtDate[0]->text(), QString::number(cod));
    EXPECT_EQ(d->txtDate[1]->text(), name);
    EXPECT_TRUE(d->txtData->IsEmpty());
    // Boxes 0 and 1 hold the customer's code and name; the blank ones start at 2.
    for (std::size_t i = 2; i < d->txtDate.size(); ++i)
        EXPECT_TRUE(d->txtDate[i]->text().isEmpty()) << i;
    for (ui::DropDate* p : d->cmbData)
        EXPECT_TRUE(p->IsEmpty());
    d->grab().save(galleryPath("frmDateNotificari.png"));

    // A reset keeps the customer and empties the rest.
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("scris"));
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnReincarc));
    EXPECT_EQ(d->txtDate[0]->text(), QString::number(cod));
    EXPECT_EQ(d->txtDate[1]->text(), name);
    EXPECT_TRUE(d->txtDate[2]->text().isEmpty());

    // Enter moves on; a sum that is no number and a foreman code past the
    // column are sent back, the dialog stays.
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("TEST-A1"));
    QTest::keyClick(d->txtDate[2], Qt::Key_Return);
    EXPECT_FALSE(d->txtDate[2]->hasFocus());
    d->txtData->SetValue(ui::DayNumberOf(2026, 11, 18));
    struct Bad {
        const char* sum;
        const char* foreman;
    };
    // One wrong value at a time: a sum with a letter, an empty sum, a foreman code too large, and
    // a code with a letter. Each must bring a single box and leave the dialog open.
    for (const Bad& b : {Bad{"12a", ""}, Bad{"", ""}, Bad{"150", "70000"}, Bad{"150", "3x"}}) {
        d->txtDate[3]->setText(QString::fromLatin1(b.sum));
        d->txtMaistru->setText(QString::fromLatin1(b.foreman));
        boxes.clear();
        ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
        QApplication::processEvents();
        EXPECT_EQ(boxes.boxes().size(), 1) << b.sum << "/" << b.foreman;
        EXPECT_TRUE(ui::ExistingForm<frmDateNotificari>());
    }
    // The same number is saved further down, so the refused attempts must have left no row behind.
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Notificari WHERE nr_doc='TEST-A1'"))), 0);
    d->txtDate[3]->setFocus();
    d->txtDate[3]->selectAll();
    // The sum is typed with a decimal comma and must be stored as 1234.5.
    QTest::keyClicks(d->txtDate[3], QStringLiteral("1234,5"));
    // The last refused code is still in the box and would stop the save again; left empty, it is
    // stored as Null.
    d->txtMaistru->clear();
    // One of the three pickers is filled and the others stay empty, to show that a given date and
    // a missing one are stored independently.
    d->cmbData[1]->SetValue(ui::DayNumberOf(2026, 12, 1));
    const int before = f->msDataGrid->Rows();
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
    QApplication::processEvents();
    EXPECT_FALSE(ui::ExistingForm<frmDateNotificari>());
    EXPECT_EQ(f->msDataGrid->Rows(), before + 1);
    // The focus comes back to the find box through later events, so the check waits for it instead
    // of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([this] { return f->Abonati->txtFind->hasFocus(); }, 30000));
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM Notificari WHERE nr_doc='TEST-A1'"),
                                             db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    auto v = [&rs](const char* c) { return rs(QString::fromLatin1(c)).Value(); };
    EXPECT_EQ(int(CDbl(v("cod"))), cod);
    EXPECT_EQ(Text(v("Denumire")), name);
    EXPECT_DOUBLE_EQ(CDbl(v("Sold")), 1234.5);
    EXPECT_EQ(CDate(v("DATA_DOC")).serial, double(ui::DayNumberOf(2026, 11, 18)));
    EXPECT_TRUE(v("DATA_PRIMIRE").isNull());
    EXPECT_EQ(CDate(v("DATA_DEBRANSARE")).serial, double(ui::DayNumberOf(2026, 12, 1)));
    EXPECT_TRUE(v("DATA_REBRANSARE").isNull());
    EXPECT_TRUE(v("Maistru").isNull());
    // The unticked box is stored as False, which is told apart here from Null.
    EXPECT_FALSE(v("REFUZ_PRIMIRE").isNull());
    EXPECT_FALSE(CBool(v("REFUZ_PRIMIRE")));
    // The stored value is the bare day; the 10:15 of the clock is not in it.
    EXPECT_EQ(CDate(v("DATAOPERARE")).serial, double(ui::DayNumberOf(2026, 11, 20)));
    EXPECT_EQ(Text(v("CALCULATOR")), ComputerName());
    // A notice entered by hand carries no billing period, which is why NoticePeriod has to look at
    // the date's other notices or at the date itself.
    EXPECT_TRUE(v("AN_NOTIFICARE").isNull());
    rs.Close();
}

TEST_F(Notices, ADateThatDoesNotExistIsNamedAndNothingIsSaved)
{
    const int cod = town().associations[3].cod;
    open();
    pick(0, cod);
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnAdauga));
    frmDateNotificari* d = dialog();
    ASSERT_NE(d, nullptr);
    d->txtDate[2]->setFocus();
    QTest::keyClicks(d->txtDate[2], QStringLiteral("TEST-D31"));
    d->txtDate[3]->setFocus();
    QTest::keyClicks(d->txtDate[3], QStringLiteral("150"));
    d->txtData->setFocus();
    QTest::keyClick(d->txtData, Qt::Key_Home);
    // The digits fill the mask as 31.02.2026, complete but no day of the calendar.
    QTest::keyClicks(d->txtData, QStringLiteral("31022026"));
    d->cmbData[0]->setFocus(); // left, the text stays as typed
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Data din caseta \"din data de\" nu este o data valida."));
    EXPECT_TRUE(ui::ExistingForm<frmDateNotificari>());
    // The focus goes to the refused box, so the next keys below correct it without a click.
    EXPECT_EQ(QApplication::focusWidget(), d->txtData);
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Notificari WHERE nr_doc='TEST-D31'"))), 0);
    // A date picker half typed is refused the same way.
    QTest::keyClick(d->txtData, Qt::Key_Home);
    // Typing 28 over the first two places turns 31.02.2026 into 28.02.2026, a valid day.
    QTest::keyClicks(d->txtData, QStringLiteral("28"));
    d->cmbData[1]->setFocus();
    QTest::keyClick(d->cmbData[1], Qt::Key_Home);
    // Day and month are typed and the year is left out. The first date is valid by now, so the box
    // must name this one.
    QTest::keyClicks(d->cmbData[1], QStringLiteral("0112"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
    QApplication::processEvents();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Data din caseta \"Data debransare\" nu este o data valida."));
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Notificari WHERE nr_doc='TEST-D31'"))), 0);
    // The refused box stands selected: typed again whole, both dates are saved.
    QTest::keyClicks(d->cmbData[1], QStringLiteral("01122026"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_FALSE(ui::ExistingForm<frmDateNotificari>());
    db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM Notificari WHERE nr_doc='TEST-D31'"),
                                             db::dbOpenSnapshot);
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(CDate(rs(QStringLiteral("DATA_DOC")).Value()).serial, double(ui::DayNumberOf(2026, 2, 28)));
    EXPECT_EQ(CDate(rs(QStringLiteral("DATA_DEBRANSARE")).Value()).serial, double(ui::DayNumberOf(2026, 12, 1)));
    rs.Close();
}

TEST_F(Notices, TheForemanSearchFillsTheCodeAndTheName)
{
    // The search lists the foremen from the built-in server, as the start-up connects it.
    SqlDb = db::DBEngine::OpenDatabase({}, db::dbDriverNoPrompt, false,
                                       QStringLiteral("ODBC;driver={Kalvor};server=localhost\\KALVOR;uid=vorm;"
                                                      "pwd=583926;database=Kalvor;APP=Kalvor;CATALOGOPTIONS=8;"));
    // Closes the server connection however the test ends and leaves SqlDb empty, as the tests that
    // run without a server expect it.
    struct Disconnect {
        ~Disconnect()
        {
            if (SqlDb) SqlDb.Close();
            SqlDb = db::Database();
        }
    } disconnect;
    open();
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnAdauga));
    frmDateNotificari* d = dialog();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->cmdCaut, Qt::LeftButton);
    QApplication::processEvents();
    masterdata::frmCautaAbonat* search = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* s = qobject_cast<masterdata::frmCautaAbonat*>(w); s && s->isVisible()) search = s;
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->TipAbonat, masterdata::abMaistri);
    EXPECT_EQ(search->TipText, masterdata::ttMaistru);
    ASSERT_GT(search->msGrid->Rows(), 2);
    search->msGrid->setFocus();
    // Moving to another row is enough to fill the dialog; nothing is confirmed in the search
    // window.
    QTest::keyClick(search->msGrid, Qt::Key_Down);
    QApplication::processEvents();
    // The search window's recordset follows its grid, so its current row is the foreman just
    // chosen.
    const db::Recordset rs = search->DataControl->Recordset();
    EXPECT_FALSE(d->txtMaistru->text().isEmpty());
    EXPECT_EQ(d->txtMaistru->text(), Text(rs(QStringLiteral("Cod")).Value()));
    EXPECT_EQ(d->txtDate[4]->text(), Text(rs(QStringLiteral("Denumire")).Value()));
    search->close();
}

// A foreman code typed by hand brings the foreman's name, which the save
// stores in DEN_M and the list shows; text that is no code and a code no
// foreman has name none, and a name typed after them is saved as typed; the
// next "Modifica" opens the row the list stands on.
TEST_F(Notices, ATypedForemanCodeBringsItsName)
{
    const int cod = town().associations[3].cod;
    db::Recordset nom = LocalDb.OpenRecordset(
        QStringLiteral("SELECT Cod, Denumire FROM NomMaist WHERE Denumire<>'' ORDER BY Cod"), db::dbOpenSnapshot);
    const QString code1 = Text(nom(0).Value()), name1 = Text(nom(1).Value());
    nom.MoveNext();
    const QString code2 = Text(nom(0).Value()), name2 = Text(nom(1).Value());
    nom.Close();
    // Two foremen with different, non-empty names are needed, or a name left over from the first
    // could pass for the second.
    ASSERT_FALSE(name1.isEmpty() || name2.isEmpty() || name1 == name2);
    open();
    pick(0, cod);
    ui::DataGrid* g = f->msDataGrid;
    // Replaces a box's text by keys, since the lookup of the name has to follow real typing.
    const auto type = [](QWidget* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    };
    // A save counts as done when it brought no box and the dialog closed.
    const auto save = [&](frmDateNotificari* d) {
        boxes.clear();
        ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
        QApplication::processEvents();
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_FALSE(ui::ExistingForm<frmDateNotificari>()) << "saved and closed";
    };
    const auto stored = [](const char* column) {
        return Text(Local(QStringLiteral("SELECT %1 FROM Notificari WHERE nr_doc='TEST-F1'")
                              .arg(QString::fromLatin1(column))));
    };
    // The list's cell of a column on the row it stands on.
    const auto shown = [&](const char* column) {
        for (int c = 0; c < g->Cols(); ++c)
            if (g->TextMatrix(0, c).compare(QString::fromLatin1(column), Qt::CaseInsensitive) == 0)
                return g->TextMatrix(g->Row(), c);
        ADD_FAILURE() << "no column " << column;
        return QString();
    };

    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnAdauga));
    frmDateNotificari* d = dialog();
    ASSERT_NE(d, nullptr);
    type(d->txtDate[2], QStringLiteral("TEST-F1"));
    type(d->txtDate[3], QStringLiteral("150"));
    d->txtData->setFocus();
    QTest::keyClick(d->txtData, Qt::Key_Home);
    QTest::keyClicks(d->txtData, QStringLiteral("05012030")); // newest: the list's first row
    // The list ends with the empty text, so the code typed next starts from an empty box and an
    // empty name.
    for (const QString& none : {QStringLiteral("1x"), QStringLiteral("99"), QString()}) {
        type(d->txtMaistru, none);
        EXPECT_EQ(d->txtDate[4]->text(), QString()) << none.toStdString();
    }
    type(d->txtMaistru, code1);
    EXPECT_EQ(d->txtDate[4]->text(), name1);
    // Leaving the box must not look the name up again in a way that changes it.
    QTest::keyClick(d->txtMaistru, Qt::Key_Tab);
    EXPECT_FALSE(d->txtMaistru->hasFocus());
    EXPECT_EQ(d->txtDate[4]->text(), name1);
    save(d);
    EXPECT_EQ(stored("Maistru"), code1);
    EXPECT_EQ(stored("DEN_M"), name1);
    EXPECT_EQ(shown("nr_doc"), QStringLiteral("TEST-F1"));
    EXPECT_EQ(shown("DEN_M"), name1);

    // "Modifica" on the row shown: its code typed anew names the other foreman.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnModifica));
    d = dialog();
    ASSERT_NE(d, nullptr);
    // Proves that the command opened the row just saved and that the grid did not fall back to
    // some other notice.
    ASSERT_EQ(d->txtDate[2]->text(), QStringLiteral("TEST-F1"));
    EXPECT_EQ(d->txtMaistru->text(), code1);
    EXPECT_EQ(d->txtDate[4]->text(), name1);
    type(d->txtMaistru, code2);
    EXPECT_EQ(d->txtDate[4]->text(), name2);
    QTest::keyClick(d->txtMaistru, Qt::Key_Tab);
    save(d);
    EXPECT_EQ(stored("Maistru"), code2);
    EXPECT_EQ(stored("DEN_M"), name2);
    EXPECT_EQ(shown("DEN_M"), name2);

    // Again: a code of no foreman, with the name typed by hand after it.
    ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnModifica));
    d = dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->txtDate[4]->text(), name2);
    type(d->txtMaistru, QStringLiteral("99"));
    EXPECT_EQ(d->txtDate[4]->text(), QString());
    // The code box is left before the name is typed, as a user would do it; the typed name must
    // then survive the save although the code 99 has no foreman.
    QTest::keyClick(d->txtMaistru, Qt::Key_Tab);
    type(d->txtDate[4], QStringLiteral("MAISTRU NOU"));
    save(d);
    EXPECT_EQ(stored("Maistru"), QStringLiteral("99"));
    EXPECT_EQ(stored("DEN_M"), QStringLiteral("MAISTRU NOU"));
    EXPECT_EQ(shown("DEN_M"), QStringLiteral("MAISTRU NOU"));
}

TEST_F(Notices, ModifyShowsTheCustomersNameNowAndSavesANullRefusalAsFalse)
{
    const int cod = town().associations[4].cod;
    const Variant foreman = Local(QStringLiteral("SELECT TOP 1 Cod FROM NomMaist ORDER BY Cod"));
    const QString foremanName = Text(Local(QStringLiteral("SELECT Denumire FROM NomMaist WHERE Cod=") + Text(foreman)));
    // The row is made to differ from what a save would write: an outdated customer name, no
    // foreman's name and a Null refusal. Its date in 2030 puts it first in the grid.
    LocalDb.Execute(QStringLiteral("INSERT INTO Notificari (cod, Denumire, nr_doc, DATA_DOC, Sold, Maistru, "
                                   "REFUZ_PRIMIRE, DATA_PRIMIRE) VALUES (%1, 'NUME VECHI', 'TEST-M1', #1/5/2030#, "
                                   "640.25, %2, Null, #1/9/2030#)")
                        .arg(cod)
                        .arg(Text(foreman)));
    const QString name = Text(Local(QStringLiteral("SELECT denumire FROM nomasoc WHERE cod=%1").arg(cod)));
    open();
    pick(0, cod);
    ui::DataGrid* g = f->msDataGrid;
    ASSERT_GE(g->Rows(), 2);
    ASSERT_EQ(g->TextMatrix(1, 5), QStringLiteral("TEST-M1")); // newest first
    // The grid shows the sum with the decimal sign of the locale, so the expected text is adapted
    // to it.
    EXPECT_EQ(g->TextMatrix(1, 4), QStringLiteral("640.25").replace(u'.', QLocale().decimalPoint()));
    // A double click on the first notice opens it for change, as the toolbar button does.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 5)).center());
    QApplication::processEvents();
    frmDateNotificari* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    // The name comes from the customer table as it is now, not the NUME VECHI stored in the
    // notice.
    EXPECT_EQ(d->txtDate[1]->text(), name);
    EXPECT_EQ(d->txtMaistru->text(), Text(foreman));
    // DEN_M was left out of the inserted row, so the name shown can only come from the foreman's
    // code.
    EXPECT_EQ(d->txtDate[4]->text(), foremanName);
    EXPECT_FALSE(d->chkData->isChecked());
    EXPECT_EQ(d->cmbData[0]->Value(), ui::DayNumberOf(2030, 1, 9));
    EXPECT_TRUE(d->cmbData[1]->IsEmpty());
    ASSERT_TRUE(ClickToolButton(d->ctToolBar1, frmDateNotificari::btnSalvare));
    QApplication::processEvents();
    EXPECT_FALSE(ui::ExistingForm<frmDateNotificari>());
    // Saving without a single change still brings the stored name up to date.
    EXPECT_EQ(Text(Local(QStringLiteral("SELECT Denumire FROM Notificari WHERE nr_doc='TEST-M1'"))), name);
    const Variant refusal = Local(QStringLiteral("SELECT REFUZ_PRIMIRE FROM Notificari WHERE nr_doc='TEST-M1'"));
    ASSERT_FALSE(refusal.isNull());
    EXPECT_FALSE(CBool(refusal));
    EXPECT_DOUBLE_EQ(CDbl(Local(QStringLiteral("SELECT Sold FROM Notificari WHERE nr_doc='TEST-M1'"))), 640.25);
    EXPECT_TRUE(QTest::qWaitFor([this] { return f->Abonati->txtFind->hasFocus(); }, 30000));
    // The whole text is selected, so the next customer's name can be typed straight over it.
    EXPECT_EQ(f->Abonati->txtFind->selectedText(), f->Abonati->txtFind->text());

    // Deleting asks first: No keeps the notice, Yes takes it away.
    ASSERT_EQ(g->TextMatrix(1, 5), QStringLiteral("TEST-M1"));
    const int rows = g->Rows();
    // The answers are given out in the order queued: the first pass of the loop gets No, the
    // second Yes.
    boxes.answer(vbNo);
    boxes.answer(vbYes);
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_TRUE(ClickToolButton(f->ctToolBar2, frmNotificari::btnSterge));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Stergere Inregistare"));
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Count(*) FROM Notificari WHERE nr_doc='TEST-M1'"))), 0);
    // One row less after two passes shows that the No removed nothing.
    EXPECT_EQ(g->Rows(), rows - 1);
}

TEST_F(Notices, WithoutTheRightTheDialogOnlyShowsTheNotice)
{
    const int cod = town().associations[4].cod;
    LocalDb.Execute(QStringLiteral("INSERT INTO Notificari (cod, Denumire, nr_doc, DATA_DOC, Sold) "
                                   "VALUES (%1, 'X', 'TEST-V1', #1/5/2030#, 10)")
                        .arg(cod));
    // Replaces the login made by SetUp with a user who may look at the notices but not change
    // them; it must come before open() so that the window is built for this user.
    login("facturare", "factura");
    open();
    pick(0, cod);
    for (int b : {1, 2, 3, 5})
        EXPECT_FALSE(f->ctToolBar2->ButtonEnabled(b)) << b;
    ui::DataGrid* g = f->msDataGrid;
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 5)).center());
    QApplication::processEvents();
    frmDateNotificari* d = dialog();
    ASSERT_NE(d, nullptr);
    // The dialog becomes read-only shortly after it appears, so the test waits for that state
    // before it looks at the title and the boxes.
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->ViewOnly(); }, 30000));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Vizualizare inregistrari"));
    EXPECT_EQ(d->txtDate[2]->text(), QStringLiteral("TEST-V1"));
    for (QLineEdit* box : d->txtDate)
        EXPECT_TRUE(box->isReadOnly());
    EXPECT_FALSE(d->ctToolBar1->ButtonEnabled(frmDateNotificari::btnSalvare));
    EXPECT_FALSE(d->ctToolBar1->ButtonEnabled(frmDateNotificari::btnReincarc));
}

TEST_F(Notices, TheListOfTheOldestDateAndTheBalanceOfTheNewest)
{
    // The debt files' times give the subtitle: fixed, the associations' the
    // oldest, so the page reads the same.
    for (int type = 0; type < 3; ++type) {
        QFile file(sys::MapPath(documents::DebtFilePath(type)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The type number is added as days: associations 30 November, private customers 1
        // December, tenants 2 December. The subtitle must therefore read 30.11.2026.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 11, 30), QTime(18, 40)).addDays(type),
                                     QFileDevice::FileModificationTime));
    }
    open();
    ui::ComboBox* dates = f->cmbDataNotificare;
    struct Case {
        QPushButton* button;
        const char* name;
        const char* heading;
        int date; // the oldest; the newest, whose notices are paid in part
    };
    for (const Case& c : {Case{f->cmdListare, "rapNotificare", "NOTIFICARI ABONATI", dates->ListCount() - 1},
                          Case{f->cmdSold, "rapNotificareSold", "data sold 30.11.2026 ora 18:40", 0}}) {
        dates->SetListIndex(c.date);
        report::Report* r = print(c.button);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(r->pageSetup().orientation, report::Orientation::Landscape);
        const QString first = PageTexts(r->document(), 0).join(u'\n');
        EXPECT_TRUE(first.contains(QString::fromLatin1(c.heading))) << c.name;
        // The total stands at the end of the report, hence on its last page, which can be the
        // first one too.
        const QString last = PageTexts(r->document(), r->document().pageCount() - 1).join(u'\n');
        EXPECT_TRUE(last.contains(QStringLiteral("TOTAL"))) << c.name;
        EXPECT_FALSE(first.contains(u'&')) << c.name;
        if (c.button == f->cmdSold) {
            // Shares paid in part, and no collection below nothing.
            const QStringList cells = PageTexts(r->document(), 0);
            EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [](const QString& t) {
                return t.endsWith(u'%') && t != QStringLiteral("100%");
            }));
            // A negative amount is a minus followed by a digit; the lone dash printed for a share
            // that cannot be worked out is let through.
            EXPECT_FALSE(std::any_of(cells.begin(), cells.end(), [](const QString& t) {
                return t.size() > 1 && t.startsWith(u'-') && t[1].isDigit();
            }));
        }
        const QString ref = QString::fromLatin1(c.name) + QStringLiteral("_page1.txt");
        // The first page's text must match the stored reference named after the report, such as
        // rapNotificare_page1.txt, so a wanted change of layout or demo data needs a new reference
        // as well. The picture saved below is not compared with anything.
        EXPECT_TRUE(MatchesReference(first, QStringLiteral(KALVOR_DOCUMENTS_TESTS "/") + ref,
                                     galleryPath(ref.toLatin1().constData())));
        report::RenderPageImage(r->document(), 0, 110)
            .save(galleryPath((QString::fromLatin1(c.name) + QStringLiteral("_page1.png")).toLatin1().constData()));
    }
}

} // namespace
} // namespace kalvor::test
