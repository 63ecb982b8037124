// The camera window on the demo and on cameras the tests serve themselves on
// 127.0.0.1: the stream addresses, the multipart reader, the streams in the
// two views, the closing of old connections, the failures drawn in a view
// (without the password), the find box and the command.
#include "technical/frmIpCam.h"
#include "technical/multipartreader.h"
#include "technical/streamview.h"
#include "tests/technical/technicalfixture.h"

#include "app/modErrors.h"
#include "app/themes.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace kalvor::test
{
namespace
{

using technical::frmIpCam;
using technical::MultipartPart;
using technical::MultipartReader;
using technical::StreamView;

const QByteArray kUser = "operator";
const QByteArray kPassword = "s3cret-Parola";

QByteArray Jpeg(QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return bytes;
}

// A camera on 127.0.0.1: it answers a request with the right Basic
// authorisation by MJPEG frames of its colour every 100 ms, by one still
// picture, by a page that is no picture, or never; any other request gets a
// 401.
class Camera
{
public:
    enum Kind { Stream, Still, Page, Silent };

    explicit Camera(QColor colour, Kind kind = Stream) : m_jpeg(Jpeg(colour)), m_kind(kind)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        m_timer.setInterval(100);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QTcpSocket* s : std::as_const(m_streams))
                frame(s);
        });
        m_timer.start();
    }

    int port() const { return m_server.serverPort(); }
    // Connections accepted so far, and those still open.
    int accepted() const { return m_accepted; }
    int open() const { return m_open; }

private:
    void accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            ++m_accepted;
            ++m_open;
            QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                --m_open;
                m_streams.removeAll(s);
                m_heads.remove(s);
                s->deleteLater();
            });
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { requested(s); });
        }
    }
    void requested(QTcpSocket* s)
    {
        QByteArray& head = m_heads[s];
        const bool whole = head.contains("\r\n\r\n");
        head += s->readAll();
        if (whole || !head.contains("\r\n\r\n") || m_kind == Silent) return;
        if (!head.contains("\r\nAuthorization: Basic " + (kUser + ':' + kPassword).toBase64() + "\r\n")) {
            s->write("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
                     "Content-Length: 0\r\n\r\n");
            s->disconnectFromHost();
        } else if (m_kind == Page) {
            s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html>camera</html>");
            s->disconnectFromHost();
        } else if (m_kind == Still) {
            s->write("HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                     QByteArray::number(m_jpeg.size()) + "\r\n\r\n" + m_jpeg);
            s->disconnectFromHost();
        } else {
            s->write("HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=kalvorcam\r\n\r\n");
            m_streams << s;
            frame(s);
        }
    }
    void frame(QTcpSocket* s)
    {
        s->write("--kalvorcam\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(m_jpeg.size()) +
                 "\r\n\r\n" + m_jpeg + "\r\n");
    }

    QTcpServer m_server;
    QTimer m_timer;
    QByteArray m_jpeg;
    Kind m_kind;
    QList<QTcpSocket*> m_streams;
    QHash<QTcpSocket*, QByteArray> m_heads;
    int m_accepted = 0;
    int m_open = 0;
};

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QColor Centre(StreamView* v)
{
    const QImage shot = v->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

// The view draws frames of the colour.
bool Shows(StreamView* v, QColor colour)
{
    return QTest::qWaitFor([&] { return v->FramesShown() > 0 && Near(Centre(v), colour); }, 30000);
}

bool Empty(StreamView* v)
{
    return v->Picture().isNull() && v->Message().isEmpty() && !v->IsReading() && v->Name().isEmpty();
}

TEST(IpCamAddress, TheStreamAddressJoinsTheColumnsANullAddingNothing)
{
    const Variant null = Variant::Null();
    const QString user = QStringLiteral("op"), pass = QStringLiteral("pw"), host = QStringLiteral("10.1.2.3"),
                  path = QStringLiteral("/video?res=2");
    const struct {
        Variant user, pass, host, port, rest;
        const char* address;
    } cases[] = {
        {user, pass, host, 8081, path, "http://op:pw@10.1.2.3:8081/video?res=2"},
        {user, pass, host, 8081.0, path, "http://op:pw@10.1.2.3:8081/video?res=2"},
        {user, pass, host, null, path, "http://op:pw@10.1.2.3:/video?res=2"},
        {null, null, host, 80, path, "http://:@10.1.2.3:80/video?res=2"},
        {user, pass, host, 80, null, "http://op:pw@10.1.2.3:80"},
        {null, null, null, null, null, "http://:@:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmIpCam::StreamAddress(c.user, c.pass, c.host, c.port, c.rest), QString::fromLatin1(c.address));
}

QByteArray Part(const QByteArray& body, bool length, const char* eol = "\r\n")
{
    const QByteArray n(eol);
    return "--b" + n + "Content-Type: image/jpeg" + n +
           (length ? "Content-Length: " + QByteArray::number(body.size()) + n : QByteArray()) + n + body + n;
}

QList<QByteArray> Bodies(const QList<MultipartPart>& parts)
{
    QList<QByteArray> out;
    for (const MultipartPart& p : parts)
        out << p.body;
    return out;
}

TEST(MultipartReader, PartsWithAndWithoutLengthInAnyChunksAndTheLimits)
{
    // A body may hold the delimiter's text when its length is given.
    const QByteArray tricky = "ab\r\n--b-not-an-end";
    const struct {
        const char* what;
        QByteArray stream;
        QList<QByteArray> bodies;
        bool failed, closed;
    } cases[] = {
        {"lengths", Part("one", true) + Part(tricky, true), {"one", tricky}, false, false},
        {"no lengths", "preamble\r\n" + Part("one", false) + Part("two\r\n", false) + "--b--\r\nlater", {"one", "two\r\n"},
         false, true},
        {"bare line feeds", Part("one", false, "\n") + Part("two", true, "\n") + "--b\n", {"one", "two"}, false, false},
        {"a bad length is none", "--b\r\nContent-Length: x\r\n\r\nbody\r\n--b", {"body"}, false, false},
        {"part past the limit", Part("ok", true) + Part(QByteArray(65, 'x'), true) + Part("lost", true), {"ok"}, true,
         false},
        {"unended part past the limit", Part("ok", false) + "--b\r\n\r\n" + QByteArray(80, 'x'), {"ok"}, true, false},
        {"headers past the limit", "--b\r\nX: " + QByteArray(70, 'h') + "\r\n\r\nbody\r\n--b", {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (qsizetype chunk : {qsizetype(1), qsizetype(7), c.stream.size()}) {
            MultipartReader r("b", 64, 64);
            QList<MultipartPart> parts;
            for (qsizetype at = 0; at < c.stream.size(); at += chunk)
                parts += r.Feed(c.stream.mid(at, chunk));
            EXPECT_EQ(Bodies(parts), c.bodies) << chunk;
            EXPECT_EQ(r.Failed(), c.failed) << chunk;
            EXPECT_EQ(r.Closed(), c.closed) << chunk;
        }
    }
    MultipartReader r("b");
    EXPECT_EQ(r.Feed(Part("x", true)).first().contentType, QByteArray("image/jpeg"));
    // Bytes before any delimiter are not kept.
    r.Feed(QByteArray(100000, 'z'));
    EXPECT_LT(r.Buffered(), 4);

    const struct {
        const char* type;
        const char* boundary;
    } types[] = {
        {"multipart/x-mixed-replace; boundary=kalvorcam", "kalvorcam"},
        {"Multipart/X-Mixed-Replace;Boundary=\"a b\"", "a b"},
        {"multipart/x-mixed-replace; charset=x; boundary=--frame", "--frame"},
        {"multipart/x-mixed-replace", ""},
        {"image/jpeg; boundary=x", ""},
    };
    for (const auto& t : types)
        EXPECT_EQ(MultipartReader::BoundaryOf(t.type), QByteArray(t.boundary)) << t.type;
}

// Three sites that sort before the demo's: two cameras, three, one.
constexpr int kTwo = 9001, kThree = 9002, kOne = 9003;
const QString kTwoName = QStringLiteral("A1 DOUA CAMERE");
const QString kThreeName = QStringLiteral("A2 TREI CAMERE");
const QString kOneName = QStringLiteral("A3 O CAMERA");

class IpCam : public TechnicalWindow<frmIpCam>
{
protected:
    struct Row
    {
        QString camera;
        int port;
        QString path = QStringLiteral("/video");
        QByteArray password = kPassword;
    };
    // The site's camera rows on the server, in this order, on 127.0.0.1.
    static void layDown(int cod, const QString& site, const QList<Row>& rows)
    {
        SqlDb.Execute(QStringLiteral("DELETE FROM ipCAM WHERE Cod=%1").arg(cod));
        int mode = 0;
        for (const Row& r : rows)
            SqlDb.Execute(QStringLiteral("INSERT INTO ipCAM(Cod, Denumire, AdresaIP, NumeCamera, Utilizator, parola, "
                                         "port, sirconectare, Mod) VALUES (%1, '%2', '127.0.0.1', '%3', '%4', '%5', "
                                         "%6, '%7', %8)")
                              .arg(cod)
                              .arg(site, r.camera, QString::fromLatin1(kUser), QString::fromLatin1(r.password))
                              .arg(r.port)
                              .arg(r.path)
                              .arg(++mode));
    }
    QString current(frmIpCam* f) const
    {
        return Text(f->DataControl->Recordset()(QStringLiteral("denumire")).Value());
    }
    // Types the site's name as a user finds it, and opens it with Enter.
    void openSite(frmIpCam* f, const QString& name)
    {
        f->txtFind->setFocus();
        f->txtFind->selectAll();
        QTest::keyClick(f->txtFind, Qt::Key_Delete);
        QTest::keyClicks(f->txtFind, name.toLower());
        ASSERT_EQ(current(f), name);
        QTest::keyClick(f->txtFind, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_F(IpCam, TheDemosCamerasAreListedAndOnTheDemoTheViewsSayTheCameraIsUnreachable)
{
    // The demo's rows: a path for each camera, an address of its own, and
    // the sites and columns the window's cases need.
    auto count = [](const QString& sql) {
        db::Recordset rs = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        const int n = CLng(rs(0).Value());
        rs.Close();
        return n;
    };
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ipCAM WHERE sirconectare <> '/video'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT AdresaIP) FROM ipCAM")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ipCAM WHERE AdresaIP NOT LIKE '127.0.%'")), 0);
    for (int cameras : {1, 3})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT Cod FROM ipCAM GROUP BY Cod HAVING COUNT(*) = %1)")
                            .arg(cameras)),
                  1)
            << cameras;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ipCAM WHERE port IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ipCAM WHERE NumeCamera IS NULL AND Mod IS NULL")), 1);

    frmIpCam* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Camere de supraveghere"));
    ASSERT_GT(f->grid->Rows(), 5);
    EXPECT_TRUE(f->grid->ColHidden(0));
    EXPECT_NEAR(f->grid->ColWidth(1), 2300, ui::TwipsPerPixel); // whole pixels
    // The first site: its name follows the row, and Enter in the list opens it.
    const QString site = current(f);
    EXPECT_EQ(f->lblMesaj[0]->text(), site);
    f->grid->setFocus();
    QTest::keyClick(f->grid, Qt::Key_Return);
    for (StreamView* v : {f->axRtspClient1, f->axRtspClient2})
        EXPECT_TRUE(QTest::qWaitFor([&] { return v->Message().startsWith(QStringLiteral("Camera refuza conexiunea: ")); },
                                    30000))
            << v->Message().toStdString();
    EXPECT_TRUE(f->lblMesaj[0]->text().startsWith(site + QStringLiteral(" - ")));
    // The demo's passwords are "camera" and the site's code.
    EXPECT_FALSE(f->axRtspClient1->Message().contains(QStringLiteral("camera"), Qt::CaseSensitive));
    f->grab().save(GalleryPath("frmIpCam_demo.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(IpCam, StreamsFillTheTwoViewsAndAnotherSiteClosesTheirConnections)
{
    Camera red(QColor(220, 30, 30)), blue(QColor(30, 30, 220)), green(QColor(30, 200, 30)),
        yellow(QColor(230, 220, 20)), grey(QColor(128, 128, 128)), cyan(QColor(20, 200, 210));
    layDown(kTwo, kTwoName, {{QStringLiteral("INTRARE"), red.port()}, {QStringLiteral("CURTE"), blue.port()}});
    layDown(kThree, kThreeName,
            {{QStringLiteral("NORD"), green.port()}, {QStringLiteral("SUD"), yellow.port()},
             {QStringLiteral("EST"), grey.port()}});
    layDown(kOne, kOneName, {{QStringLiteral("POARTA"), cyan.port()}});
    frmIpCam* f = open();
    StreamView* v1 = f->axRtspClient1;
    StreamView* v2 = f->axRtspClient2;

    openSite(f, kTwoName);
    EXPECT_TRUE(Shows(v1, QColor(220, 30, 30)));
    EXPECT_TRUE(Shows(v2, QColor(30, 30, 220)));
    EXPECT_EQ(f->lblMesaj[0]->text(), kTwoName + QStringLiteral(" - INTRARE"));
    EXPECT_EQ(f->lblMesaj[1]->text(), kTwoName + QStringLiteral(" - CURTE"));
    EXPECT_EQ(v1->Name(), QStringLiteral("INTRARE"));
    EXPECT_EQ(v2->Mode(), QStringLiteral("2"));
    EXPECT_EQ(v2->Address(), QStringLiteral("http://operator:s3cret-Parola@127.0.0.1:%1/video").arg(blue.port()));
    f->grab().save(GalleryPath("frmIpCam.png"));

    // Three cameras: the first two, and the old site's connections closed.
    openSite(f, kThreeName);
    EXPECT_TRUE(Shows(v1, QColor(30, 200, 30)));
    EXPECT_TRUE(Shows(v2, QColor(230, 220, 20)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return red.open() == 0 && blue.open() == 0; }, 30000));
    EXPECT_EQ(grey.accepted(), 0);
    EXPECT_EQ(f->lblMesaj[1]->text(), kThreeName + QStringLiteral(" - SUD"));

    // One camera: view 2 and its caption are emptied.
    openSite(f, kOneName);
    EXPECT_TRUE(Shows(v1, QColor(20, 200, 210)));
    EXPECT_TRUE(Empty(v2));
    EXPECT_TRUE(f->lblMesaj[1]->text().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return green.open() == 0 && yellow.open() == 0; }, 30000));

    // The site's rows gone meanwhile: both views empty, and the caption says so.
    SqlDb.Execute(QStringLiteral("DELETE FROM ipCAM WHERE Cod=%1").arg(kOne));
    openSite(f, kOneName);
    EXPECT_TRUE(Empty(v1));
    EXPECT_TRUE(Empty(v2));
    EXPECT_EQ(f->lblMesaj[0]->text(), kOneName + QStringLiteral(" - nu are camere de supraveghere"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cyan.open() == 0; }, 30000));

    // Closing the window stops the streams.
    openSite(f, kTwoName);
    EXPECT_TRUE(Shows(v2, QColor(30, 30, 220)));
    f->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return red.open() == 0 && blue.open() == 0; }, 30000));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(IpCam, ASnapshotAddressShowsAStillAndAPageIsToldItCannotBeShown)
{
    Camera still(QColor(200, 120, 40), Camera::Still), page(Qt::red, Camera::Page);
    layDown(kTwo, kTwoName,
            {{QStringLiteral("FOTO"), still.port(), QStringLiteral("/snapshot.jpg")},
             {QStringLiteral("PAGINA"), page.port(), QStringLiteral("/index.html")}});
    frmIpCam* f = open();
    openSite(f, kTwoName);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->axRtspClient1->IsReading(); }, 30000));
    EXPECT_TRUE(Near(Centre(f->axRtspClient1), QColor(200, 120, 40)));
    EXPECT_TRUE(f->axRtspClient1->Message().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->axRtspClient2->IsReading(); }, 30000));
    EXPECT_EQ(f->axRtspClient2->Message(),
              QStringLiteral("Camera trimite un continut care nu poate fi afisat: http://127.0.0.1:%1/index.html")
                  .arg(page.port()));
    EXPECT_TRUE(f->axRtspClient2->Picture().isNull());
}

QStringList s_log;
void Record(QtMsgType, const QMessageLogContext&, const QString& text)
{
    s_log << text;
}

TEST_F(IpCam, ARefusedPortAndRefusedCredentialsAreToldWithoutThePassword)
{
    Camera camera(Qt::red);
    const int closed = ClosedPort();
    layDown(kTwo, kTwoName,
            {{QStringLiteral("INCHISA"), closed}, {QStringLiteral("PAROLA"), camera.port(), QStringLiteral("/video"),
                                                   "gresita-Parola9"}});
    s_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&Record);
    frmIpCam* f = open();
    openSite(f, kTwoName);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->axRtspClient1->Message().isEmpty(); }, 30000));
    EXPECT_EQ(f->axRtspClient1->Message(), QStringLiteral("Camera refuza conexiunea: http://127.0.0.1:%1/video").arg(closed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->axRtspClient2->Message().isEmpty(); }, 30000));
    EXPECT_EQ(f->axRtspClient2->Message(),
              QStringLiteral("Camera nu accepta utilizatorul si parola: http://127.0.0.1:%1/video").arg(camera.port()));
    EXPECT_EQ(camera.accepted(), 1);
    qInstallMessageHandler(previous);
    QStringList shown = s_log;
    shown << f->windowTitle() << f->lblMesaj[0]->text() << f->lblMesaj[1]->text() << f->axRtspClient1->Message()
          << f->axRtspClient2->Message();
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains(QStringLiteral("gresita-Parola9"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret-Parola"))) << text.toStdString();
    }
}

TEST_F(IpCam, ACameraThatNeverAnswersIsToldAfterTheTimeOutAndTheWindowAnswersMeanwhile)
{
    Camera silent(Qt::red, Camera::Silent);
    layDown(kOne, kOneName, {{QStringLiteral("MUTA"), silent.port()}});
    frmIpCam* f = open();
    // The view's timer counts on Qt's clock and rounds as Qt does; this one
    // counts on another, started earlier. The margin keeps the comparison
    // off the rounding of either.
    const qint64 kTimeOutSeen = StreamView::kTimeoutMs - 50;
    QElapsedTimer clock;
    clock.start();
    openSite(f, kOneName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.accepted() == 1; }, 30000));
    // The window follows the find box while the camera keeps silent.
    QTest::keyClick(f->txtFind, Qt::Key_End);
    EXPECT_EQ(f->grid->Row(), f->grid->Rows() - 1);
    QTest::keyClick(f->txtFind, Qt::Key_Home);
    EXPECT_EQ(f->grid->Row(), 1);
    if (clock.elapsed() < kTimeOutSeen) {
        EXPECT_TRUE(f->axRtspClient1->Message().isEmpty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->axRtspClient1->Message().isEmpty(); }, 30000));
    EXPECT_GE(clock.elapsed(), kTimeOutSeen);
    EXPECT_EQ(f->axRtspClient1->Message(),
              QStringLiteral("Camera nu raspunde (5 s): http://127.0.0.1:%1/video").arg(silent.port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return silent.open() == 0; }, 30000));
}

TEST_F(IpCam, TheFindBoxKeysStopAtTheEndsOfTheList)
{
    // Enough sites for a page of 15 and more.
    for (int i = 1; i <= 20; ++i)
        layDown(9100 + i, QStringLiteral("B%1 SITE").arg(i, 2, 10, QLatin1Char('0')), {{QStringLiteral("C"), 80}});
    frmIpCam* f = open();
    const int last = f->grid->Rows() - 1;
    ASSERT_GT(last, 20);
    f->txtFind->setFocus();
    const struct {
        Qt::Key key;
        int row; // a negative row counts from the last
    } keys[] = {
        {Qt::Key_End, 0},      {Qt::Key_Up, -1},     {Qt::Key_Up, -2},   {Qt::Key_PageDown, 0},
        {Qt::Key_PageDown, 0}, {Qt::Key_Down, 0},    {Qt::Key_Home, 1},  {Qt::Key_Down, 2},
        {Qt::Key_PageUp, 1},   {Qt::Key_PageDown, 16}, {Qt::Key_PageUp, 1}, {Qt::Key_Up, 1},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(int(k.key));
        QTest::keyClick(f->txtFind, k.key);
        EXPECT_EQ(f->grid->Row(), k.row > 0 ? k.row : last + k.row);
        EXPECT_EQ(f->lblMesaj[0]->text(), current(f));
    }
    // A name typed in lower case is found; an emptied box goes back to row 1.
    const QString name = f->grid->TextMatrix(last - 3, 1);
    QTest::keyClicks(f->txtFind, name.toLower());
    EXPECT_EQ(f->grid->Row(), f->grid->FindRow(name, -1, 1));
    EXPECT_EQ(current(f), name);
    f->txtFind->selectAll();
    QTest::keyClick(f->txtFind, Qt::Key_Delete);
    EXPECT_EQ(f->grid->Row(), 1);
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form.isNull() || !m_form->isVisible(); }, 30000));
}

TEST_F(IpCam, AProcedureErrorIsReportedAndTheWindowGoesOn)
{
    const ExpectErrorBoxes reported; // the procedure's error box
    frmIpCam* f = open();
    const QString site = current(f);
    SqlDb.Execute(QStringLiteral("ALTER TABLE ipCAM RENAME COLUMN sirconectare TO sir"));
    f->grid->setFocus();
    QTest::mouseDClick(f->grid->viewport(), Qt::LeftButton, {},
                       f->grid->visualRect(f->grid->model()->index(0, 1)).center());
    SqlDb.Execute(QStringLiteral("ALTER TABLE ipCAM RENAME COLUMN sir TO sirconectare"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].title.startsWith(QStringLiteral("Eroare! Versiune program: ")));
    // The next opening works.
    QTest::keyClick(f->grid, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->axRtspClient1->Message().isEmpty(); }, 30000));
    EXPECT_EQ(current(f), site);
}

TEST_F(IpCam, TheBarsCaptionsAreLightOnTheirBlueInEveryThemeOfTheMainWindow)
{
    // The lightest pixel of a label as the screen shows it.
    const auto lightest = [](QLabel* label) {
        const QImage shot = label->grab().toImage();
        int best = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                best = std::max(best, qGray(shot.pixel(x, y)));
        return best;
    };
    for (const Theme& theme : Themes()) {
        SCOPED_TRACE(theme.caption);
        ASSERT_FALSE(ThemeStyleSheet(theme).isEmpty());
        ui::MdiHost host;
        ApplyTheme(&host, theme);
        host.resize(1300, 700);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        frmIpCam* f = open();
        ASSERT_NE(host.subWindowOf(f), nullptr);
        ASSERT_FALSE(f->lblMesaj[0]->text().isEmpty());
        for (QLabel* caption : {f->lblTitlu, f->lblMesaj[0]}) {
            EXPECT_GT(lightest(caption), 200) << caption->objectName().toStdString();
            EXPECT_LT(qGray(caption->grab().toImage().pixel(1, 1)), 60) << caption->objectName().toStdString();
        }
        if (theme.commandId == Themes().front().commandId) host.grab().save(GalleryPath("frmIpCam_mdi.png"));
        f->close();
        QApplication::processEvents();
    }
}

TEST_F(IpCam, TheCommandOpensForTheDispatcherWithTheServer)
{
    ExpectCommandOpensFor<frmIpCam>(90011, "dispecer", "avarii", "vizitator", "vizitator", true);
}

} // namespace
} // namespace kalvor::test
