// The network map window on the demo: its list and find box, the map files
// it writes byte for byte for a plant whose server rows the test lays down,
// the page that draws them, the capture and its print, the clipboard print,
// and the picture steps the print relies on.
#include "technical/frmLocalizare.h"
#include "technical/mapimage.h"
#include "technical/maplines.h"
#include "technical/rapHarta.h"
#include "tests/technical/technicalfixture.h"

#include "app/modIni.h"
#include "app/modReport.h"
#include "demo/town.h"
#include "platform/report/render.h"
#include "platform/sys/codepage.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "platform/view/desktop.h"
#include "platform/web/webview.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace kalvor::test
{
namespace
{

using technical::frmLocalizare;

// A picture of one colour, encoded in memory, so no test file is needed. PNG, the default, loses
// nothing, so the pixels handed to the code under test are exactly the colour asked for.
QByteArray Picture(int width, int height, const char* format = "PNG", QColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Reads the size from the header without decoding the picture. The format is forced to JPEG, so
// bytes in another format give an invalid size and the comparison fails. QImageReader opens the
// buffer itself.
QSize JpegSize(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpg");
    return reader.size();
}

TEST(MapImage, ResizeFitsTheSquareEnlargingSmallPicturesAndRefusesNonPictures)
{
    // The longer side becomes 900 and the other follows in proportion: 300 x 1200 scales by 0.75
    // to 225 x 900, and 600 x 300 grows by 1.5. The two cases with a half pin the rounding: 450.5
    // goes down to 450, 451.5 up to 452.
    const struct {
        int w, h;
        QSize fitted;
    } cases[] = {
        {1800, 900, {900, 450}}, {600, 300, {900, 450}}, {500, 500, {900, 900}},
        {1800, 901, {900, 450}}, // 450.5: halves to the even number
        {1800, 903, {900, 452}}, // 451.5
        {300, 1200, {225, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        QByteArray jpeg;
        ASSERT_TRUE(technical::ResizeImageToJpeg(Picture(c.w, c.h), jpeg, 900, 100));
        // FF D8 is the marker that starts a JPEG stream. The source is a PNG, so this shows that
        // the bytes were encoded anew and not passed through.
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_EQ(JpegSize(jpeg), c.fitted);
    }
    // Nothing, or bytes that are no picture: false, the target untouched.
    for (const QByteArray& bad : {QByteArray(), QByteArray("not a picture at all"), Picture(40, 20).left(30)}) {
        // The target starts with known content, so a function that clears it before it finds the
        // picture unreadable would fail here. The third input is a real PNG cut to 30 bytes, which
        // ends inside its first chunk.
        QByteArray target("kept");
        EXPECT_FALSE(technical::ResizeImageToJpeg(bad, target, 900, 100));
        EXPECT_EQ(target, QByteArray("kept"));
    }
}

TEST(MapImage, ContrastDoublesTheDistanceFromMidGreyAndTheColourFunctionsSplitBGR)
{
    // Each value moves to 127 + 2 * (value - 127), held within 0 to 255: 64 gives 127 - 126 = 1,
    // 63 gives -1 and so 0, 191 gives 255, and 255 would give 383 and stops at 255.
    const int in[] = {0, 63, 64, 127, 191, 255};
    const int out[] = {0, 0, 1, 127, 255, 255};
    // Red runs through the table forwards, green backwards and blue stays at 127, so a step that
    // mixed up the channels or worked on one grey value would give wrong numbers.
    QImage strip(6, 1, QImage::Format_RGB32);
    for (int x = 0; x < 6; ++x)
        strip.setPixel(x, 0, qRgb(in[x], in[5 - x], 127));
    const QImage adjusted = technical::AdjustContrast(strip, 100);
    for (int x = 0; x < 6; ++x) {
        SCOPED_TRACE(in[x]);
        EXPECT_EQ(qRed(adjusted.pixel(x, 0)), out[x]);
        EXPECT_EQ(qGreen(adjusted.pixel(x, 0)), out[5 - x]);
        EXPECT_EQ(qBlue(adjusted.pixel(x, 0)), 127);
    }
    // 0x00BBGGRR; a negative value keeps its sign in the red remainder.
    EXPECT_EQ(technical::RedOf(0x00123456), 0x56);
    EXPECT_EQ(technical::GreenOf(0x00123456), 0x34);
    EXPECT_EQ(technical::BlueOf(0x00123456), 0x12);
    EXPECT_EQ(technical::RedOf(-1), -1);
    // ClampByte changes its argument in place, so the loop takes its pairs by value. The type is a
    // signed 16-bit one because the values under test lie outside a byte on both sides.
    for (auto [v, limited] : {std::pair<std::int16_t, std::int16_t>{-5, 0}, {0, 0}, {255, 255}, {256, 255}, {900, 255}}) {
        technical::ClampByte(v);
        EXPECT_EQ(v, limited);
    }
}

TEST(MapLines, TheFourTagFormsAnEmptyGeometryAndEntities)
{
    const Variant null = Variant::Null();
    // Each entry is colour, info and geometry, and each may be Null. A Null colour or info drops
    // its whole attribute but not the space before it, hence two spaces in "<retea  info" and one
    // in "<retea >". A Null geometry still writes its line, with only the closing quote on it.
    const QString text = technical::NetworkLinesText({
        {QStringLiteral("#FF0000"), QStringLiteral("INC"), QStringLiteral("45.64,25.60;45.65,25.61")},
        {QStringLiteral("#00F"), null, QStringLiteral("45.64,25.60")},
        {null, QStringLiteral("ACM"), QStringLiteral("45.65,25.61")},
        {null, null, null},
        {QStringLiteral("\"red\""), QStringLiteral("A & B <DN 100>"), QStringLiteral("45.1,25.1\">")},
    });
    EXPECT_EQ(text, QStringLiteral("<lines>\r\n"
                                   "<retea color=\"#FF0000\" info=\"INC\">\r\n45.64,25.60;45.65,25.61\"\r\n</retea>\r\n"
                                   "<retea color=\"#00F\">\r\n45.64,25.60\"\r\n</retea>\r\n"
                                   "<retea  info=\"ACM\">\r\n45.65,25.61\"\r\n</retea>\r\n"
                                   "<retea >\r\n\"\r\n</retea>\r\n"
                                   "<retea color=\"&quot;red&quot;\" info=\"A &amp; B &lt;DN 100&gt;\">\r\n"
                                   "45.1,25.1&quot;&gt;\"\r\n</retea>\r\n"
                                   "</lines>\r\n"));
    EXPECT_EQ(technical::NetworkLinesText({}), QStringLiteral("<lines>\r\n</lines>\r\n"));
}

// The plant the file tests lay their own server rows down for.
constexpr int kPlant = 3;

// Fixture for the map window. Tests lay down the server rows of one plant, open the window, pick
// the plant by typing and press toolbar buttons, then compare the files, the page or the report.
// The town in s_town supplies expected names and addresses, so it must match the data the window
// lists.
class Localizare : public TechnicalWindow<frmLocalizare>
{
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base class's one of the same name, so the base's set-up runs
        // only because it is called here.
        TechnicalWindow<frmLocalizare>::SetUpTestSuite();
        s_town = std::make_unique<demo::Town>(demo::Town::Build(1, demo::DemoOptions().month));
    }

    // Codes count from 1 and the plants must stand in code order without gaps: code 3 is element
    // 2. A code of 0 would wrap to a huge index.
    static const demo::Plant& plant(int cod) { return s_town->plants[std::size_t(cod - 1)]; }

    // The server's rows of the plant: its point, four blocks (one without
    // coordinates, a Null and an empty remark, a name with diacritics), its
    // own procedure row and four networks.
    static void layDownPlant(bool address = true, bool blocks = true, bool ownPoint = true)
    {
        const QString c = QString::number(kPlant);
        // The row is updated, not inserted, so the plant must already exist on the server. Its
        // name here, 'PT 7', differs from the one in nomRetele and from the town's, which lets a
        // test tell which source a written line came from.
        SqlDb.Execute(QStringLiteral("UPDATE nomptct SET latlng='45.64,25.60', Denumire='PT 7', adresa=%1 WHERE cod=")
                          .arg(address ? QStringLiteral("'STR. LUNGA 3'") : QStringLiteral("NULL")) +
                      c);
        // Old rows go before new ones are inserted, here and in the two tables below, so the
        // function can be called again within a test with other flags and leaves no duplicates.
        SqlDb.Execute(QStringLiteral("DELETE FROM nombloc WHERE COD_PT=") + c);
        if (blocks)
            SqlDb.Execute(QStringLiteral("INSERT INTO nombloc(Cod, COD_PT, BLOC, Latlng, Comment) VALUES "
                                         "(90001, %1, 'A12', '45.65,25.61', 'BL. A12'), "
                                         "(90002, %1, 'B3', '45.66,25.62', NULL), "
                                         "(90003, %1, 'C9', NULL, 'FARA COORDONATE'), "
                                         "(90004, %1, '\u015E1', '45.67,25.63', '')")
                              .arg(c));
        SqlDb.Execute(QStringLiteral("DELETE FROM nomRetele WHERE cod=") + c);
        SqlDb.Execute(QStringLiteral("INSERT INTO nomRetele(cod, latlng, Denumire, Comment) VALUES (%1, %2, "
                                     "'PT 7 \u0162\u0103RAN', 'PUNCT & CO')")
                          .arg(c, ownPoint ? QStringLiteral("'45.64,25.60'") : QStringLiteral("NULL")));
        SqlDb.Execute(QStringLiteral("DELETE FROM etape WHERE cod=") + c);
        // The four rows cover colour and info both present, each one alone, and neither. The last
        // has no geometry either. The third carries an ampersand and diacritics, for the escaping
        // and the code page.
        SqlDb.Execute(QStringLiteral("INSERT INTO etape(cod, Retea, ReteaColor, ReteaInfo) VALUES "
                                     "(%1, '45.64,25.60;45.65,25.61', '#FF0000', 'INC'), "
                                     "(%1, '45.64,25.60;45.66,25.62', '#00F', NULL), "
                                     "(%1, '45.65,25.61;45.67,25.63', NULL, 'ACM \u015E & \u0163'), "
                                     "(%1, NULL, NULL, NULL)")
                          .arg(c));
    }

    static QString resurse(const char* name)
    {
        return folder().file(QStringLiteral("Resurse/") + QString::fromLatin1(name));
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // The map files hold Windows-1250 bytes, so expected text is encoded before it is compared.
    // The cedilla letters used here, such as U+015E and U+0162, exist in that code page as single
    // bytes.
    static QByteArray cp1250(const QString& text) { return sys::Encode(text, sys::CodePage::Cp1250); }

    // Types the plant's name into the find box, as a user picks it.
    void pick(frmLocalizare* f, int cod)
    {
        f->txtFind->setFocus();
        // The old text is removed first, because typed letters would otherwise add to it and
        // search for the joined text.
        f->txtFind->selectAll();
        QTest::keyClick(f->txtFind, Qt::Key_Delete);
        QTest::keyClicks(f->txtFind, plant(cod).denumire);
        QApplication::processEvents();
        // Guards against another plant whose name begins the same way and is found first. A fatal
        // assertion in a helper leaves only the helper: the calling test goes on, with the failure
        // recorded.
        ASSERT_EQ(CLng(f->DataControl->Recordset()(QStringLiteral("cod")).Value()), cod);
    }
    static void press(ui::ToolBar* bar, int position)
    {
        // Clicks the widget behind the action, as a user would. btnBlocuri is a toggle, so a
        // second press lets it up again.
        QTest::mouseClick(bar->widgetForAction(bar->Button(position)), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The page loaded and drawn: its networks read too.
    static bool pageReady(frmLocalizare* f)
    {
        // The script is called only once the page is loaded, as the left side of the && is tested
        // first. The wait gives up after 30 seconds and returns false, so callers assert on it.
        return QTest::qWaitFor(
            [&] { return f->SBrowser1->IsLoaded() && f->SBrowser1->CallScript(QStringLiteral("kalvorMap.ready()")).toBool(); },
            30000);
    }
    report::Report* lastReport() const { return s_previews.isEmpty() ? nullptr : s_previews.last()->report(); }

    static inline std::unique_ptr<demo::Town> s_town;
};

// The point file is a script with one template literal: kHeader opens the backtick string with the
// column names and kClose ends it. The backticks let the rows between them span lines.
const QString kHeader = QStringLiteral("var csvContent = `lat;lng;icon;titlu;info\r\n");
const QString kClose = QStringLiteral("`;\r\n");

TEST_F(Localizare, TheListShowsOnlyTheNameAndTheFindBoxKeysMoveThroughIt)
{
    frmLocalizare* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Localizare"));
    EXPECT_FALSE(f->SBrowser1->HasEngine()); // no browser before a map is asked for
    // Row 0 is the heading, so the grid has one row more than there are plants and the first plant
    // is row 1.
    ASSERT_EQ(f->msGrid->Rows() - 1, int(s_town->plants.size()));
    for (int c = 1; c < f->msGrid->Cols(); ++c)
        EXPECT_EQ(f->msGrid->ColHidden(c), c != 2) << c;
    auto row = [&] { return f->msGrid->Row(); };
    auto name = [&] { return Text(f->DataControl->Recordset()(QStringLiteral("Denumire")).Value()).trimmed(); };

    // Typing finds the first name that begins with the text, case aside.
    f->txtFind->setFocus();
    QTest::keyClicks(f->txtFind, QStringLiteral("ct 2"));
    EXPECT_TRUE(name().startsWith(QStringLiteral("CT 2"))) << name().toStdString();
    const int found = row();
    // Rows marked false start again from the match and keep the typed text. Rows marked true run
    // on from the key before: Home goes to 1, Up stays there, PageDown moves 15 rows to 16, PageUp
    // returns to 1, and after End both Down and PageDown stay on the last row.
    const struct {
        Qt::Key key;
        int row; // -1: the last
        bool emptied;
    } keys[] = {
        {Qt::Key_Down, found + 1, false}, {Qt::Key_Up, found - 1, false}, {Qt::Key_Home, 1, true},
        {Qt::Key_Up, 1, true},            {Qt::Key_PageDown, 16, true}, {Qt::Key_PageUp, 1, true},
        {Qt::Key_End, -1, true},          {Qt::Key_Down, -1, true},     {Qt::Key_PageDown, -1, true},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(int(k.key));
        if (!k.emptied) {
            f->txtFind->clear();
            QTest::keyClicks(f->txtFind, QStringLiteral("ct 2"));
            ASSERT_EQ(row(), found);
        }
        QTest::keyClick(f->txtFind, k.key);
        EXPECT_EQ(row(), k.row < 0 ? f->msGrid->Rows() - 1 : k.row);
        EXPECT_EQ(f->txtFind->text().isEmpty(), k.emptied);
    }
    // Enter hands the focus to the list; Esc closes the window.
    f->txtFind->setFocus();
    QTest::keyClick(f->txtFind, Qt::Key_Return);
    EXPECT_TRUE(f->msGrid->hasFocus());
    f->txtFind->setFocus();
    QTest::keyClick(f->txtFind, Qt::Key_Escape);
    // Closing may destroy the window, so the guarded pointer is asked and f is not used from here
    // on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form.isNull() || !m_form->isVisible(); }, 30000));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Localizare, TheMapFilesOfAPlantByteForByte)
{
    layDownPlant();
    frmLocalizare* f = open();
    pick(f, kPlant);
    const QString points = resurse("dataPoint.js"), lines = resurse("dataLine.xml");
    // With the file gone, whatever is read after the press was written by that press.
    QFile::remove(points);

    // Button 1 down: the plant and its placed blocks, the plant first.
    press(f->ctToolBar1, frmLocalizare::btnBlocuri);
    ASSERT_TRUE(f->ctToolBar1->Button(frmLocalizare::btnBlocuri)->isChecked());
    // Each line ends in a space, and the remark follows "; " after the name. Block B3 has a Null
    // remark and gets no separator, while the block with an empty remark keeps it and shows two
    // spaces. The block without coordinates is left out.
    const QString plantFirst = kHeader + "45.64;25.60; PinPTCT.png; PT 7; STR. LUNGA 3 " +
                               "\r\n45.65;25.61; PinBloc.png; A12; BL. A12 " + "\r\n45.66;25.62; PinBloc.png; B3 " +
                               "\r\n45.67;25.63; PinBloc.png; \u015E1;  " + "\r\n" + kClose;
    EXPECT_EQ(bytes(points), cp1250(plantFirst));

    // The networks, in the server's order, in their four tag forms.
    ReportTitle = QStringLiteral("ALT TITLU");
    // The title was set to something else just before, so the next check shows that Retele itself
    // puts the plant's name there.
    ASSERT_TRUE(f->Retele());
    EXPECT_EQ(ReportTitle, plant(kPlant).denumire);
    EXPECT_EQ(bytes(lines), cp1250(QStringLiteral("<lines>\r\n"
                                                  "<retea color=\"#FF0000\" info=\"INC\">\r\n45.64,25.60;45.65,25.61\"\r\n</retea>\r\n"
                                                  "<retea color=\"#00F\">\r\n45.64,25.60;45.66,25.62\"\r\n</retea>\r\n"
                                                  "<retea  info=\"ACM \u015E &amp; \u0163\">\r\n45.65,25.61;45.67,25.63\"\r\n</retea>\r\n"
                                                  "<retea >\r\n\"\r\n</retea>\r\n"
                                                  "</lines>\r\n")));

    // The blocks first, an empty remark as none, the plant last with the
    // list's address.
    ReportTitle = QStringLiteral("ALT TITLU");
    ASSERT_TRUE(f->Blocuri());
    EXPECT_EQ(ReportTitle, plant(kPlant).denumire);
    // This layout differs from the button's: the separator is " ;" with no space after it, and an
    // empty remark is dropped like a Null one. The plant's name comes from its nomRetele row, but
    // its address is the town's, not the 'STR. LUNGA 3' laid into nomptct.
    const QString blocksFirst = kHeader + "45.65;25.61; PinBloc.png; A12 ;BL. A12 \r\n" +
                                "45.66;25.62; PinBloc.png; B3 \r\n" + "45.67;25.63; PinBloc.png; \u015E1 \r\n" +
                                "45.64;25.60; PinPTCT.png; PT 7 \u0162\u0103RAN; " + plant(kPlant).adresa + " \r\n" +
                                kClose;
    EXPECT_EQ(bytes(points), cp1250(blocksFirst));

    // A procedure row without coordinates: an empty line, the title kept.
    layDownPlant(true, true, false);
    ReportTitle = QStringLiteral("ALT TITLU");
    // Blocuri still answers true here, since there are blocks to write. Only the plant's own line
    // comes out empty and the report title is not replaced.
    ASSERT_TRUE(f->Blocuri());
    EXPECT_EQ(ReportTitle, QStringLiteral("ALT TITLU"));
    EXPECT_EQ(bytes(points), cp1250(kHeader + "45.65;25.61; PinBloc.png; A12 ;BL. A12 \r\n" +
                                    "45.66;25.62; PinBloc.png; B3 \r\n" + "45.67;25.63; PinBloc.png; \u015E1 \r\n" +
                                    "\r\n" + kClose));

    // No address and no blocks: the plant's line ends after its name; the
    // procedure answers no block, so its file stays as it was.
    layDownPlant(false, false);
    // Moves off the plant, so that picking it again is a change of row and rewrites the point file
    // while the button is down.
    f->msGrid->SetRow(1);
    pick(f, kPlant); // a new row acts as button 1, still down
    // A Null address takes its separator with it, as a Null remark does for a block.
    EXPECT_EQ(bytes(points), cp1250(kHeader + "45.64;25.60; PinPTCT.png; PT 7 \r\n" + kClose));
    EXPECT_FALSE(f->Blocuri());
    EXPECT_EQ(bytes(points), cp1250(kHeader + "45.64;25.60; PinPTCT.png; PT 7 \r\n" + kClose));

    // A plant without networks: Retele false, the file kept.
    SqlDb.Execute(QStringLiteral("DELETE FROM etape WHERE cod=%1").arg(kPlant));
    const QByteArray before = bytes(lines);
    EXPECT_FALSE(f->Retele());
    EXPECT_EQ(bytes(lines), before);

    // A plant never placed: nothing written, the page not loaded again.
    const demo::Plant* unplaced = nullptr;
    for (const demo::Plant& p : s_town->plants)
        if (!p.located) unplaced = &p;
    // The demo town must hold at least one plant without a position, or the rest of the test has
    // nothing to check.
    ASSERT_TRUE(unplaced);
    press(f->ctToolBar1, frmLocalizare::btnBlocuri); // up: moving writes nothing
    ASSERT_FALSE(f->ctToolBar1->Button(frmLocalizare::btnBlocuri)->isChecked());
    pick(f, unplaced->cod);
    // The file is removed after the move and before the press, so its absence below speaks for the
    // press alone.
    QFile::remove(points);
    const QUrl page = f->SBrowser1->Url();
    press(f->ctToolBar1, frmLocalizare::btnBlocuri);
    EXPECT_FALSE(QFile::exists(points));
    EXPECT_EQ(f->SBrowser1->Url(), page);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Puts back the address, blocks and networks this test took from the plant.
    layDownPlant();
}

TEST_F(Localizare, TheProcedureServesOnlyTheMapsThreeTables)
{
    // Despite its name, @numeDataBase takes a table and @numeCamp the column that is matched
    // against the plant's code.
    auto call = [](const char* table, const char* field) {
        return SqlDb.OpenRecordset(QStringLiteral("EXEC procLocalizare @numeDataBase=%1,@numeCamp=%2,@CodPT=1")
                                       .arg(QLatin1String(table), QLatin1String(field)),
                                   db::dbOpenSnapshot, db::dbSQLPassThrough);
    };
    for (auto [table, field] : {std::pair{"etape", "cod"}, {"nomRetele", "cod"}, {"nombloc", "cod_pt"}})
        EXPECT_NO_THROW(call(table, field).Close()) << table;
    // Table and column are checked as a pair: "cod" is accepted for etape and nomRetele but
    // refused for nombloc, and etape is refused with any column tried here but its own "cod".
    for (auto [table, field] : {std::pair{"ipCAM", "Cod"}, {"etape", "ReteaColor"}, {"nombloc", "cod"},
                                {"Utilizatori", "denumire"}})
        EXPECT_THROW(call(table, field), VbError) << table << "." << field;
}

TEST_F(Localizare, ThePageDrawsThePlantItsNetworksAndOnItsControlTheBlocks)
{
    layDownPlant();
    frmLocalizare* f = open();
    pick(f, kPlant);
    // Removed before the press, so the file's presence later proves that the page's request led to
    // its writing.
    QFile::remove(resurse("dataLine.xml"));
    press(f->ctToolBar1, frmLocalizare::btnBlocuri);
    ASSERT_TRUE(pageReady(f));
    // The page asked the window for the networks before drawing them.
    EXPECT_TRUE(QFile::exists(resurse("dataLine.xml")));
    // The plant and its three blocks with coordinates; the fourth block has none yet.
    EXPECT_EQ(f->SBrowser1->CallScript(QStringLiteral("kalvorMap.markers()")).toInt(), 4);
    const QVariantList networks = f->SBrowser1->CallScript(QStringLiteral("kalvorMap.lines()")).toList();
    ASSERT_EQ(networks.size(), 4);
    EXPECT_EQ(networks[0].toMap()[QStringLiteral("color")].toString(), QStringLiteral("#FF0000"));
    // The file holds the ampersand as an entity and the letters in Windows-1250, so this checks
    // that the page undoes both. The network without geometry still counts, with 0 points.
    EXPECT_EQ(networks[2].toMap()[QStringLiteral("info")].toString(), QStringLiteral("ACM \u015E & \u0163"));
    EXPECT_EQ(networks[3].toMap()[QStringLiteral("points")].toInt(), 0);

    // The page's own "Blocuri" control: the blocks and the plant, read again.
    SqlDb.Execute(QStringLiteral("UPDATE nombloc SET Latlng='45.68,25.64' WHERE Cod=90003"));
    // The block that had no coordinates has just been given some, so the count can go from 4 to 5
    // only if the rows are read from the server again.
    f->SBrowser1->RunScript(QStringLiteral("document.querySelector('.kalvor-blocuri a').click()"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f->SBrowser1->CallScript(QStringLiteral("kalvorMap.markers()")).toInt() == 5; }, 30000));
    ASSERT_TRUE(pageReady(f));
    const QVariantList placed = f->SBrowser1->CallScript(QStringLiteral("kalvorMap.points()")).toList();
    ASSERT_EQ(placed.size(), 5);
    // The plant comes last and under its nomRetele name, which marks the points as written by
    // Blocuri and not by the toolbar button.
    EXPECT_EQ(placed.last().toMap()[QStringLiteral("titlu")].toString(), QStringLiteral("PT 7 \u0162\u0103RAN"));
    QTest::qWait(300);
    f->grab().save(GalleryPath("frmLocalizare.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    // Takes the coordinates away again from the block that was given them above.
    layDownPlant();
}

TEST_F(Localizare, TheMapOpensInsideTheMainWindowWithoutMakingItAnew)
{
    layDownPlant();
    ui::MdiHost host;
    host.resize(1100, 800);
    host.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // Qt can recreate a visible top-level window when a child that needs another kind of drawing
    // surface, such as a web view, is put in it. The user would see a flicker and perhaps a lost
    // maximised state, so handle and id are noted before the map opens.
    const QWindow* window = host.windowHandle();
    const WId id = host.winId();
    // The host exists before the form is opened, so the form becomes one of its subwindows.
    frmLocalizare* f = open();
    ASSERT_NE(host.subWindowOf(f), nullptr);
    pick(f, kPlant);
    press(f->ctToolBar1, frmLocalizare::btnBlocuri);
    ASSERT_TRUE(pageReady(f));
    QTest::qWait(200);
    EXPECT_EQ(host.windowHandle(), window);
    EXPECT_EQ(host.winId(), id);
    EXPECT_TRUE(host.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f->SBrowser1->CallScript(QStringLiteral("kalvorMap.markers()")).toInt(), 4);
    // What the screen shows of the main window: the window and its map drawn.
    QTest::qWait(300);
    // Taken from the screen and not by rendering the widgets, so it shows what is really on
    // display.
    host.screen()->grabWindow(host.winId()).save(GalleryPath("frmLocalizare_mdi.png"));
    f->close();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Localizare, APlantWithoutAPositionSaysSoInPlaceOfTheMapBefore)
{
    layDownPlant();
    int unplaced = 0;
    for (const demo::Plant& p : s_town->plants)
        if (!p.located) {
            unplaced = p.cod;
            break;
        }
    // Plant codes start at 1, so 0 means that the search found none.
    ASSERT_NE(unplaced, 0);
    frmLocalizare* f = open();
    pick(f, kPlant);
    press(f->ctToolBar1, frmLocalizare::btnBlocuri);
    ASSERT_TRUE(pageReady(f));
    EXPECT_TRUE(f->SBrowser1->isVisible());
    EXPECT_FALSE(f->lblFaraPozitie->isVisible());

    // Chosen with the button down: its own note, no map of the plant before.
    pick(f, unplaced);
    // Hiding the browser matters because it still holds the page of the plant picked before.
    EXPECT_FALSE(f->SBrowser1->isVisible());
    EXPECT_TRUE(f->lblFaraPozitie->isVisible());
    EXPECT_EQ(f->lblFaraPozitie->text(), plant(unplaced).denumire + QStringLiteral(" nu are pozitie pe harta."));
    EXPECT_FALSE(bytes(resurse("dataPoint.js")).contains(cp1250(plant(unplaced).denumire))); // none written for it
    f->grab().save(GalleryPath("frmLocalizare_farapozitie.png"));

    // The next plant with a position shows its map again.
    pick(f, kPlant);
    EXPECT_TRUE(f->SBrowser1->isVisible());
    EXPECT_FALSE(f->lblFaraPozitie->isVisible());
    ASSERT_TRUE(pageReady(f));
    EXPECT_EQ(f->SBrowser1->CallScript(QStringLiteral("kalvorMap.markers()")).toInt(), 4);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(Localizare, TheCaptureOfAPageOfKnownColoursPrintsUnderTheCurrentName)
{
    const test::ExpectErrorBoxes reported; // the unwritable picture's box
    frmLocalizare* f = open();
    pick(f, kPlant);
    // A page of two colours in place of the map.
    folder().write(QStringLiteral("Resurse/colours.html"),
                   "<html><body style='margin:0'><div style='position:fixed;left:0;top:0;width:50%;height:100%;"
                   "background:rgb(200,100,50)'></div><div style='position:fixed;right:0;top:0;width:50%;"
                   "height:100%;background:rgb(20,140,240)'></div></body></html>");
    f->SBrowser1->Navigate(folder().file(QStringLiteral("Resurse/colours.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->SBrowser1->IsLoaded(); }, 30000));
    // A loaded page may not be painted yet, so the capture is repeated until a pixel near the top
    // left corner has the left half's colour. Printing earlier could catch a blank page.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage shot = f->SBrowser1->Capture();
            return !shot.isNull() && shot.pixelColor(5, 5) == QColor(200, 100, 50);
        },
        30000));

    // A title left by another window must not reach the print; the plant's name is looked for in
    // the report's text below.
    ReportTitle = QStringLiteral("TITLUL ALTEI FERESTRE");
    const int shown = s_previews.size();
    press(f->ctToolBar1, frmLocalizare::btnImprima);
    ASSERT_EQ(s_previews.size(), shown + 1);
    auto* r = dynamic_cast<technical::rapHartaRetea*>(lastReport());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->zoom(), report::ZoomWholePage);
    // No bitmap of the same name may remain beside the JPEG once the print is shown.
    EXPECT_FALSE(QFile::exists(folder().file(QStringLiteral("hartaAvarie.bmp"))));
    const QImage jpeg(folder().file(QStringLiteral("hartaAvarie.jpg")));
    ASSERT_FALSE(jpeg.isNull());
    EXPECT_EQ(std::max(jpeg.width(), jpeg.height()), 900);

    QString text = FirstPageText(*r);
    EXPECT_TRUE(text.contains(plant(kPlant).denumire)) << text.toStdString();
    CompareWithReference(text, "rapHartaRetea.txt");
    // The map after the contrast step: 200,100,50 -> 255,73,0; 20,140,240 -> 0,153,255.
    const QImage map = r->control(QStringLiteral("imgMap")).picture;
    ASSERT_FALSE(map.isNull());
    // JPEG is lossy, so each channel may be off by 6. The expected values follow the contrast
    // rule: 200 gives 127 + 146 = 273, held at 255; 100 gives 127 - 54 = 73; 50 gives -27, held at
    // 0.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
               std::abs(a.blue() - b.blue()) <= 6;
    };
    // Sampled in the middle of each half, away from the seam where compression blends the two
    // colours.
    EXPECT_TRUE(near(map.pixelColor(map.width() / 4, map.height() / 2), QColor(255, 73, 0)));
    EXPECT_TRUE(near(map.pixelColor(3 * map.width() / 4, map.height() / 2), QColor(0, 153, 255)));
    report::RenderPageImage(r->document(), 0, 80).save(GalleryPath("rapHartaRetea_page1.png"));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A map that cannot be written: a box, and no print of an older map.
    QFile::remove(folder().file(QStringLiteral("hartaAvarie.jpg")));
    // A directory with the picture's name makes writing the file fail on purpose. It is removed at
    // the end so that later prints can write there.
    QDir().mkpath(folder().file(QStringLiteral("hartaAvarie.jpg")));
    press(f->ctToolBar1, frmLocalizare::btnImprima);
    EXPECT_EQ(s_previews.size(), shown + 1);
    EXPECT_EQ(boxes.boxes().size(), 1);
    QDir(folder().file(QStringLiteral("hartaAvarie.jpg"))).removeRecursively();
}

TEST_F(Localizare, TheClipboardPrintShowsTheClipboardsPicture)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(30, 160, 90));
    // The report takes its picture from the clipboard, so the picture must be there before the
    // report runs.
    ASSERT_TRUE(view::CopyPictureToClipboard(picture));
    technical::rapHarta& r = technical::RapHarta();
    SetupReportToolbar(r, 100);
    r.show();
    EXPECT_EQ(r.caption(), QStringLiteral("Imprimare harta"));
    const QString text = FirstPageText(r);
    CompareWithReference(text, "rapHarta.txt");
    // The picture keeps its own 400 x 300; it is not fitted to 900 as the captured map is.
    EXPECT_EQ(r.control(QStringLiteral("Image2")).picture.size(), picture.size());
    report::RenderPageImage(r.document(), 0, 80).save(GalleryPath("rapHarta_page1.png"));
}

TEST_F(Localizare, WithoutTheServerTheListIsEmptyAfterOneBox)
{
    // The connection is global, so it is swapped for an empty one only while the window opens and
    // put back before the first check. A failed assertion then cannot leave it empty.
    db::Database server = SqlDb;
    SqlDb = db::Database();
    frmLocalizare* f = open();
    SqlDb = server;
    // Only the heading row is left, and the find box is disabled as there is nothing to search.
    EXPECT_EQ(f->msGrid->Rows(), 1);
    EXPECT_FALSE(f->txtFind->isEnabled());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes().first().text.startsWith(QStringLiteral("Lista PT/CT nu poate fi citita")));
}

TEST_F(Localizare, TheCommandOpensForEveryUserWithOrWithoutTheServers)
{
    // The commands must be registered before FindCommand can find one of them.
    technical::Register();
    const CommandEntry* c = FindCommand(30021);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    const RightsLookup rights = [](int n) { return UserRight(n); };
    ASSERT_TRUE(Get_User(QStringLiteral("vizitator"), QStringLiteral("vizitator")));
    // No right and no server asked: the command keeps its enabled start.
    EXPECT_FALSE(c->createdDisabled);
    // No value means that neither rights nor server state decides anything for this command, with
    // both flags off or both on.
    for (OnlineFlags online : {OnlineFlags{false, false}, OnlineFlags{true, true}})
        EXPECT_EQ(CommandEnabled(*c, rights, online), std::nullopt);
    // The factory is called directly and not through the fixture's open(), so the form belongs to
    // this test, which deletes it.
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmLocalizare*>(form), nullptr);
    delete form;
}

} // namespace
} // namespace kalvor::test
