// The connection check window on the demo, its echoes going to a network of
// the test's own: the two lists, the check's ticks, crosses and times, the
// broken-links line, the controls held still while a check runs, and a close
// in the middle of one.
#include "technical/frmPing.h"
#include "tests/common/fakeecho.h"
#include "tests/technical/technicalfixture.h"

#include "platform/db/sqlliteral.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>

namespace kalvor::test
{
namespace
{

using technical::frmPing;
using ui::flexcpPicture;

enum { colNr, colCod, colNume, colAdresa, colConexiune, colTimp };
enum Status { None, Tick, Cross };

// The substations' rows replaced by the test's for as long as it lives.
class AutomatedRows
{
public:
    explicit AutomatedRows(const std::vector<std::array<QString, 3>>& rows)
    {
        db::Recordset rs = SqlDb.OpenRecordset(QStringLiteral("SELECT Cod,Nume,IP_Address FROM ipPT"),
                                               db::dbOpenSnapshot, db::dbSQLPassThrough);
        for (; !rs.IsEOF(); rs.MoveNext())
            m_kept.push_back({rs(0).Value(), rs(1).Value(), rs(2).Value()});
        rs.Close();
        SqlDb.Execute(QStringLiteral("DELETE FROM ipPT"));
        for (const auto& r : rows)
            insert(r[0], db::TSqlQuote(r[1]), db::TSqlQuote(r[2]));
    }
    ~AutomatedRows()
    {
        SqlDb.Execute(QStringLiteral("DELETE FROM ipPT"));
        const auto literal = [](const Variant& v) {
            return v.isNull() ? QStringLiteral("NULL") : db::TSqlQuote(CStr(v));
        };
        for (const auto& r : m_kept)
            insert(CStr(r[0]), literal(r[1]), literal(r[2]));
    }

private:
    static void insert(const QString& cod, const QString& nume, const QString& address)
    {
        SqlDb.Execute(QStringLiteral("INSERT INTO ipPT(Cod,Nume,IP_Address) VALUES (%1,%2,%3)").arg(cod, nume, address));
    }
    std::vector<std::array<Variant, 3>> m_kept;
};

class Ping : public TechnicalWindow<frmPing>
{
protected:
    void SetUp() override { net.otherwise.answerAfter = 3; }

    // Clicks "&Verifica" as a user does and waits for the check to end.
    static void check(frmPing* f)
    {
        QTest::mouseClick(f->btnPingAsync, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->btnPingAsync->isEnabled(); }, 30000));
    }
    static void choose(frmPing* f, int option)
    {
        QTest::mouseClick(f->optIP[option], Qt::LeftButton);
        QApplication::processEvents();
    }
    static Status status(frmPing* f, int row)
    {
        const QPixmap p = f->msDataGrid->Cell(flexcpPicture, row, colConexiune).value<QPixmap>();
        if (p.isNull()) return None;
        if (p.cacheKey() == f->imgPing[0].cacheKey()) return Tick;
        return p.cacheKey() == f->imgPing[1].cacheKey() ? Cross : None;
    }
    static int rowOf(frmPing* f, int cod)
    {
        return f->msDataGrid->FindRow(QString::number(cod), -1, colCod, false, true);
    }
    static long serverCount(const char* table)
    {
        db::Recordset rs = SqlDb.OpenRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table),
                                               db::dbOpenSnapshot, db::dbSQLPassThrough);
        const long n = CLng(rs(0).Value());
        rs.Close();
        return n;
    }

    FakeNetwork net;
};

// The substations open, with their headings and rows; a check marks each
// row, sends nothing to the empty address nor to the host name, and counts
// three broken links. The cameras' list comes with the same headings and
// no results, and so does the substations' list again.
TEST_F(Ping, ChecksTheListAndSwitchingListsClearsTheResults)
{
    frmPing* f = open();
    ui::DataGrid* g = f->msDataGrid;
    EXPECT_TRUE(f->optIP[0]->isChecked());
    EXPECT_EQ(f->windowTitle(), "Verifica conexiune PT-uri automatizate si camere supraveghere");
    const QStringList headings{"Nr", "Cod", "Denumire PT", "Adresa IP", "Conexiune", "Timp raspuns(ms)"};
    const int widths[] = {500, 500, 2500, 1200, 1000, 500};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(g->TextMatrix(0, c), headings[c]);
        if (c == 5) {
            // Widened to the heading its 500 twips cannot hold.
            EXPECT_GE(g->ColWidth(c), widths[c]);
            EXPECT_LE(g->fontMetrics().horizontalAdvance(headings[c]) + 2 * ui::DataGrid::CellMargin,
                      g->columnWidth(c));
        } else {
            EXPECT_NEAR(g->ColWidth(c), widths[c], 15) << c;
        }
    }
    EXPECT_EQ(g->rowHeight(0), 32);
    const long substations = serverCount("ipPT");
    ASSERT_EQ(g->Rows(), substations + 1);
    EXPECT_EQ(g->TextMatrix(substations, colNr), QString::number(substations));
    // Null and empty cells show empty.
    const int unnamed = rowOf(f, 9903), noAddress = rowOf(f, 9901), hostName = rowOf(f, 9902);
    ASSERT_GT(unnamed, 0);
    EXPECT_EQ(g->TextMatrix(unnamed, colNume), "");
    EXPECT_TRUE(g->TextMatrix(unnamed, colAdresa).startsWith("127.0."));
    EXPECT_EQ(g->TextMatrix(noAddress, colAdresa), "");
    EXPECT_EQ(g->TextMatrix(hostName, colAdresa), "localhost");

    const int silent = unnamed == 1 ? 2 : 1;
    net.hosts.insert(g->TextMatrix(silent, colAdresa), FakeNet::Host{});
    check(f);
    for (int r = 1; r <= substations; ++r) {
        SCOPED_TRACE(r);
        const bool broken = r == silent || r == noAddress || r == hostName;
        EXPECT_EQ(status(f, r), broken ? Cross : Tick);
        EXPECT_EQ(g->TextMatrix(r, colTimp), broken ? "-" : "3");
    }
    EXPECT_EQ(net.sentTo.size(), substations - 2);
    EXPECT_FALSE(net.sentTo.contains("localhost"));
    EXPECT_FALSE(net.sentTo.contains(""));
    EXPECT_EQ(net.timeouts, QList<int>(substations - 2, 100));
    EXPECT_EQ(f->lblInfo->text(), "Exista un numar de 3 legaruri intrerupte cu PT-urile");
    f->grab().save(GalleryPath("frmPing.png"));

    // A second check starts clean: the line goes when all answer.
    net.hosts.clear();
    net.hosts.insert("localhost", FakeNet::Host{});
    check(f);
    EXPECT_EQ(status(f, silent), Tick);
    EXPECT_EQ(f->lblInfo->text(), "Exista un numar de 2 legaruri intrerupte cu PT-urile");

    choose(f, 1);
    EXPECT_TRUE(f->optIP[1]->isChecked());
    ASSERT_EQ(g->Rows(), serverCount("ipCAM") + 1);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g->TextMatrix(0, c), headings[c]);
    for (int r = 1; r < g->Rows(); ++r) {
        EXPECT_EQ(status(f, r), None);
        EXPECT_EQ(g->TextMatrix(r, colTimp), "");
    }
    check(f);
    for (int r = 1; r < g->Rows(); ++r)
        EXPECT_NE(status(f, r), None) << r;
    f->grab().save(GalleryPath("frmPing_camere.png"));

    choose(f, 0);
    ASSERT_EQ(g->Rows(), substations + 1);
    EXPECT_EQ(status(f, silent), None);
    EXPECT_EQ(g->TextMatrix(silent, colTimp), "");
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// While a check runs the button and both options are held still; they come
// back when it ends.
TEST_F(Ping, ControlsWaitForTheCheck)
{
    frmPing* f = open();
    std::vector<bool> enabled;
    QTimer::singleShot(0, f, [&] {
        enabled = {f->btnPingAsync->isEnabled(), f->optIP[0]->isEnabled(), f->optIP[1]->isEnabled()};
    });
    check(f);
    EXPECT_EQ(enabled, std::vector<bool>(3, false));
    EXPECT_TRUE(f->optIP[0]->isEnabled() && f->optIP[1]->isEnabled());
}

TEST_F(Ping, AnEmptyListChecksNothing)
{
    AutomatedRows none(std::vector<std::array<QString, 3>>{});
    frmPing* f = open();
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    check(f);
    EXPECT_TRUE(net.log.empty());
    EXPECT_EQ(f->lblInfo->text(), "");
}

// One row alone: its echo has its whole 100 ms, so an answer after 60 ms is
// a tick, not a failure of the overall time-out.
TEST_F(Ping, OneRowHasTimeForItsAnswer)
{
    AutomatedRows one({{QStringLiteral("7"), QStringLiteral("PT 7"), QStringLiteral("127.0.0.7")}});
    net.hosts.insert("127.0.0.7", FakeNet::Host{60});
    frmPing* f = open();
    ASSERT_EQ(f->msDataGrid->Rows(), 2);
    check(f);
    EXPECT_EQ(status(f, 1), Tick);
    EXPECT_EQ(f->msDataGrid->TextMatrix(1, colTimp), "60");
    EXPECT_EQ(f->lblInfo->text(), "");
}

// A hundred echoes go out at once, each with 100 ms; the hundred-and-first
// only once all of them have finished.
TEST_F(Ping, AHundredEchoesGoOutAtOnce)
{
    std::vector<std::array<QString, 3>> rows;
    for (int i = 1; i <= 101; ++i)
        rows.push_back({QString::number(i), QStringLiteral("PT %1").arg(i, 3, 10, QChar(u'0')),
                        QStringLiteral("127.0.1.%1").arg(i)});
    AutomatedRows many(rows);
    net.otherwise = FakeNet::Host{}; // every echo runs out its time
    frmPing* f = open();
    ASSERT_EQ(f->msDataGrid->Rows(), 102);
    check(f);
    EXPECT_LT(net.position("send 99"), net.position("done 0"));
    EXPECT_LT(net.position("done 99"), net.position("send 100"));
    EXPECT_LT(net.position("send 100"), net.log.size());
    EXPECT_EQ(net.timeouts, QList<int>(101, 100));
    EXPECT_EQ(status(f, 101), Cross);
    EXPECT_EQ(f->lblInfo->text(), "Exista un numar de 101 legaruri intrerupte cu PT-urile");
}

// Closing in the middle of a check: the check stops where it is, lets go of
// its echoes, and the window goes once the engine has returned.
TEST_F(Ping, ClosingDuringACheckEndsItFirst)
{
    net.otherwise = FakeNet::Host{}; // nobody answers: the check lasts
    frmPing* f = open();
    const int rows = f->msDataGrid->Rows() - 1;
    QPointer<frmPing> alive(f);
    size_t atClose = 0;
    QTimer::singleShot(0, f, [&] {
        atClose = net.log.size();
        QTest::keyClick(f, Qt::Key_Escape);
        EXPECT_TRUE(alive); // not while the engine runs
    });
    QTest::mouseClick(f->btnPingAsync, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 30000));
    ASSERT_GT(atClose, 0u);
    EXPECT_EQ(net.log.back(), "close");
    EXPECT_EQ(std::count(net.log.begin(), net.log.end(), "close"), 1);
    EXPECT_LT(net.sentTo.size(), rows); // stopped early
    for (size_t i = atClose; i + 1 < net.log.size(); ++i)
        EXPECT_NE(net.log[i].rfind("send", 0), 0u) << net.log[i];
}

// Without the main server the lists cannot be read: an empty grid and a line
// that says why.
TEST_F(Ping, WithoutTheMainServerTheListStaysEmpty)
{
    db::Database kept = SqlDb;
    SqlDb = db::Database();
    frmPing* f = open();
    EXPECT_EQ(f->msDataGrid->Rows(), 1);
    EXPECT_EQ(f->msDataGrid->TextMatrix(0, colConexiune), "Conexiune");
    EXPECT_TRUE(f->lblInfo->text().contains("nu este conectat"));
    check(f);
    EXPECT_TRUE(net.log.empty());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    f->close();
    SqlDb = kept;
}

TEST_F(Ping, TheCommandOpensForTheDispatcherWithOrWithoutTheServer)
{
    ExpectCommandOpensFor<frmPing>(30034, "dispecer", "avarii", "vizitator", "vizitator", false);
    SetCommandForm(30034, nullptr);
}

} // namespace
} // namespace kalvor::test
