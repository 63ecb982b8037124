// The clipboard and the file opener: what the desktop takes, and the boxes
// when it cannot.
#include "platform/sys/msgbox.h"
#include "platform/view/desktop.h"
#include "tests/common/testutil.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QUrl>

using namespace kalvor;
using namespace kalvor::view;

TEST(Clipboard, TakesTextAndPictures)
{
    MessageRecorder boxes;
    // The accented letter, tab, quotes, line ending and percent sign must all come back unchanged;
    // a clipboard path that turned CRLF into LF would fail here.
    const QString text = QString::fromUtf8("Strada Mureșului nr. 5\t'ap. 3'\r\n%");
    ASSERT_TRUE(CopyTextToClipboard(text));
    EXPECT_EQ(ClipboardText(), text);

    QImage map(40, 30, QImage::Format_RGB32);
    map.fill(QColor(10, 120, 200));
    ASSERT_TRUE(CopyPictureToClipboard(map));
    const QImage back = ClipboardPicture();
    ASSERT_EQ(back.size(), map.size());
    // The picture has a single colour, so one pixel is enough to show that the red, green and blue
    // values kept their places.
    EXPECT_EQ(back.pixelColor(5, 5), QColor(10, 120, 200));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // A null picture is refused with a box, while the two successful copies above showed none.
    EXPECT_FALSE(CopyPictureToClipboard(QImage()));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Clipboard");
    EXPECT_EQ(boxes.boxes()[0].text, "Nu exista nicio imagine de copiat.");
}

TEST(OpenWithProgram, HandsTheFileToTheDesktopOrSaysWhy)
{
    test::ProgramFolderFixture folder;
    // The fixture's unitati/C folder stands for drive C:, so this file is what
    // C:\Temp\Kalvor\Raport.pdf resolves to.
    folder.write("unitati/C/Temp/Kalvor/Raport.pdf", "%PDF-1.4");
    MessageRecorder boxes;
    QList<QUrl> handed;
    bool accept = true;
    FileOpener old = SetFileOpener([&](const QUrl& url) {
        handed << url;
        return accept;
    });

    // a Windows path reaches the desktop as the file of this machine
    EXPECT_TRUE(OpenWithProgram("C:\\Temp\\Kalvor\\Raport.pdf"));
    ASSERT_EQ(handed.size(), 1);
    // Both sides are cleaned so that only the file named counts, not how its separators or dots
    // are written.
    EXPECT_EQ(QDir::cleanPath(handed[0].toLocalFile()), QDir::cleanPath(folder.file("unitati/C/Temp/Kalvor/Raport.pdf")));
    EXPECT_TRUE(boxes.boxes().isEmpty());

    struct Case {
        QString path;
        bool desktopTakes;
        QString text;
    };
    const Case cases[] = {
        {"C:\\Temp\\Kalvor\\Lipsa.pdf", true, "Fisierul nu exista:\nC:\\Temp\\Kalvor\\Lipsa.pdf"},
        {"", true, "Fisierul nu exista:\n"},
        {"C:\\Temp\\Kalvor\\Raport.pdf", false,
         "Nu exista niciun program care sa deschida fisierul:\nC:\\Temp\\Kalvor\\Raport.pdf"},
    };
    for (const Case& c : cases) {
        boxes.clear();
        handed.clear();
        // The opener captured this variable by reference, so each row changes the desktop's answer
        // without installing another opener.
        accept = c.desktopTakes;
        EXPECT_FALSE(OpenWithProgram(c.path));
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, "Deschidere fisier");
        // The box quotes the path as the caller gave it, in Windows form, not the local file it
        // was resolved to.
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        // A missing file is reported before the opener is called, so nothing is handed over; a
        // refused one has been handed over exactly once.
        EXPECT_EQ(handed.size(), c.desktopTakes ? 0 : 1);
    }
    SetFileOpener(old);
}
