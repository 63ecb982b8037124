// The map page in the web view: written into a program folder's "Resurse",
// loaded from the local file, answering script calls about what it drew
// from the points and lines files, calling the window's object back, and
// captured to a picture, all without a network.
#include "platform/sys/codepage.h"
#include "platform/sys/programfolder.h"
#include "platform/web/mappage.h"
#include "platform/web/webview.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvor;
using namespace kalvor::web;

namespace {

// What a map window offers the page.
class MapWindow : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void ClickMarkerEvent(double lat, double lng) { Q_EMIT clicked(lat, lng); }
Q_SIGNALS:
    void clicked(double lat, double lng);
};

class MapPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KALVOR_HOME", dir.path().toUtf8());
        QString error;
        ASSERT_TRUE(WriteMapPage(sys::ProgramFolder() + "\\Resurse", &error)) << error.toStdString();
    }
    void TearDown() override { qunsetenv("KALVOR_HOME"); }

    // As the map windows write them: 8-bit text of the code page, CR LF.
    void writeData(const QString& name, const QString& text)
    {
        QFile f(dir.filePath("Resurse/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sys::Encode(text));
    }

    // Opens the page as the map windows do and waits until it has drawn.
    void open(WebView& view)
    {
        view.SetLanguage("en-US");
        view.resize(800, 600);
        view.show();
        view.Navigate(sys::ProgramFolder() + "/Resurse/map.html");
        ASSERT_TRUE(view.WaitForLoad());
        for (int i = 0; i < 100 && !view.CallScript("kalvorMap.ready()").toBool(); ++i) QTest::qWait(50);
        ASSERT_TRUE(view.CallScript("kalvorMap.ready()").toBool());
    }

    QTemporaryDir dir;
};

TEST_F(MapPageTest, WritesTheFilesThePageNeeds)
{
    for (const QString& name : MapPageFiles()) {
        QFileInfo file(dir.filePath("Resurse/" + name));
        EXPECT_TRUE(file.isFile() && file.size() > 0) << name.toStdString();
    }
    EXPECT_EQ(QImage(dir.filePath("Resurse/PinPTCT.png")).size(), QSize(25, 41));
    EXPECT_NE(QImage(dir.filePath("Resurse/PinPTCT.png")).pixelColor(12, 20),
              QImage(dir.filePath("Resurse/PinBloc.png")).pixelColor(12, 20));

    // a file where the folder should be
    QFile blocker(dir.filePath("Blocat"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(WriteMapPage(dir.filePath("Blocat"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(MapPageTest, DrawsThePointsAndNetworksAndAnswersScriptCalls)
{
    const QString crlf = "\r\n";
    // a substation with an address, a block without a remark, a block whose
    // coordinate has a space after the comma, an empty line
    writeData("dataPoint.js", "var csvContent = `lat;lng;icon;titlu;info" + crlf +
                                  "45.655120;25.601340; PinPTCT.png; PT 12 Astra; Str. Zizinului nr. 4 " + crlf +
                                  "45.656010;25.603020; PinBloc.png; Bloc A3 " + crlf + crlf +
                                  "45.654400; 25.599870; PinBloc.png; Bloc Ştefan; sc. A; B " + crlf + "`;" + crlf);
    writeData("dataLine.xml", "<lines>" + crlf + "<retea color=\"#FF0000\" info=\"Retea INC PT 12, DN 100\">" + crlf +
                                  "45.655120,25.601340;45.655800,25.602500;45.656010,25.603020\"" + crlf +
                                  "</retea>" + crlf + "<retea  info=\"Retea ACM & DN 150\">" + crlf +
                                  "45.655120,25.601340;45.654400,25.599870\"" + crlf + "</retea>" + crlf +
                                  "</lines>" + crlf);
    WebView view;
    open(view);

    const QVariantList points = view.CallScript("kalvorMap.points()").toList();
    ASSERT_EQ(points.size(), 3);
    const QVariantMap pt = points[0].toMap(), a3 = points[1].toMap(), stefan = points[2].toMap();
    EXPECT_DOUBLE_EQ(pt["lat"].toDouble(), 45.65512);
    EXPECT_DOUBLE_EQ(pt["lng"].toDouble(), 25.60134);
    EXPECT_EQ(pt["icon"].toString(), "PinPTCT.png");
    EXPECT_EQ(pt["titlu"].toString(), "PT 12 Astra");
    EXPECT_EQ(pt["info"].toString(), "Str. Zizinului nr. 4");
    EXPECT_EQ(a3["titlu"].toString(), "Bloc A3");
    EXPECT_EQ(a3["info"].toString(), "");
    EXPECT_DOUBLE_EQ(stefan["lng"].toDouble(), 25.59987);
    EXPECT_EQ(stefan["titlu"].toString(), QString::fromUtf8("Bloc Ştefan"));
    EXPECT_EQ(stefan["info"].toString(), "sc. A;B");

    const QVariantList lines = view.CallScript("kalvorMap.lines()").toList();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toMap()["color"].toString(), "#FF0000");
    EXPECT_EQ(lines[0].toMap()["points"].toInt(), 3);
    EXPECT_EQ(lines[1].toMap()["info"].toString(), "Retea ACM & DN 150");
    EXPECT_EQ(lines[1].toMap()["points"].toInt(), 2);

    // the view is fitted around what was drawn
    const QVariantList centre = view.CallScript("kalvorMap.center()").toList();
    ASSERT_EQ(centre.size(), 2);
    EXPECT_NEAR(centre[0].toDouble(), 45.6552, 0.002);
    EXPECT_NEAR(centre[1].toDouble(), 25.6014, 0.003);

    // the capture shows the pins and the red network on the plain background
    QTest::qWait(300);
    const QImage shot = view.Capture();
    ASSERT_EQ(shot.size(), QSize(800, 600));
    int pinPixels = 0, redLine = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (qAbs(c.red() - 0x1F) < 12 && qAbs(c.green() - 0x6F) < 12 && qAbs(c.blue() - 0xB2) < 12) ++pinPixels;
            if (c.red() > 230 && c.green() < 40 && c.blue() < 40) ++redLine;
        }
    EXPECT_GT(pinPixels, 50);
    EXPECT_GT(redLine, 50);
    QDir().mkpath(KALVOR_GALLERY_DIR);
    EXPECT_TRUE(shot.save(QDir(KALVOR_GALLERY_DIR).filePath("mappage.png")));
}

TEST_F(MapPageTest, ShowsAnEmptyMapWithoutPointsOrFiles)
{
    struct Case {
        const char* name;
        QString points; // empty: no file at all
    };
    const Case cases[] = {
        {"a block alone without coordinates", "var csvContent = `lat;lng;icon;titlu;info\r\n\r\n`;\r\n"},
        {"no points file", {}},
        {"a broken points file", "var csvContent = `lat;lng;icon;titlu;info\r\n4`5;2;x;y\r\n`;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dir.filePath("Resurse/dataPoint.js"));
        if (!c.points.isEmpty()) writeData("dataPoint.js", c.points);
        WebView view;
        open(view);
        EXPECT_TRUE(view.CallScript("kalvorMap.points()").toList().isEmpty());
        EXPECT_TRUE(view.CallScript("kalvorMap.lines()").toList().isEmpty());
    }
}

TEST_F(MapPageTest, AClickOnAMarkerReachesTheWindow)
{
    writeData("dataPoint.js", "var csvContent = `lat;lng;icon;titlu;info\r\n"
                              "45.655120;25.601340; PinPTCT.png; PT 12 Astra \r\n`;\r\n");
    MapWindow window;
    WebView view;
    // Offered before the browser is made, the object still reaches the page.
    view.ExposeObject("harta", &window);
    EXPECT_FALSE(view.HasEngine());
    open(view);
    QSignalSpy clicked(&window, &MapWindow::clicked);
    for (int i = 0; i < 40 && clicked.isEmpty(); ++i) {
        view.RunScript("document.querySelector('.leaflet-marker-icon').click()");
        clicked.wait(100);
    }
    ASSERT_FALSE(clicked.isEmpty());
    EXPECT_DOUBLE_EQ(clicked[0].at(0).toDouble(), 45.65512);
    EXPECT_DOUBLE_EQ(clicked[0].at(1).toDouble(), 25.60134);
}

TEST(WebView, AnswersScriptsAndTellsAFailedLoad)
{
    EXPECT_EQ(LocalUrl("https://example.invalid/x").scheme(), "https");
    EXPECT_TRUE(LocalUrl("C:\\Temp\\a.html").isLocalFile());

    WebView view;
    EXPECT_TRUE(view.Url().isEmpty());
    EXPECT_FALSE(view.HasEngine()); // made at the first page
    view.Navigate("/nu/exista/map.html");
    EXPECT_FALSE(view.WaitForLoad(5000));
    EXPECT_FALSE(view.IsLoaded());

    QTemporaryDir dir;
    QFile page(dir.filePath("p.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><script>function dublu(x) { return 2 * x; }</script></html>");
    page.close();
    view.Navigate(page.fileName());
    ASSERT_TRUE(view.WaitForLoad());
    bool ok = false;
    EXPECT_EQ(view.CallScript("dublu(21)", 5000, &ok).toInt(), 42);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(view.CallScript("nuExista()", 5000, &ok).isValid()); // an error gives no value
}

} // namespace

#include "test_webview.moc"
