// The readings window's import through the file dialog and the message
// recorder: a good file, a refused one after it (the first file's rows,
// lists and buttons stay), a second good file replacing every row, a cancel,
// and each demo file as a new user imports it.
#include "tests/meterdevices/ketfixture.h"

#include "app/modIni.h"
#include "meterdevices/frmCitiri.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/filedialogs.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace kalvor::test
{
namespace
{

using meterdevices::frmCitiri;

QByteArray Blocks(int count, int firstNr)
{
    QByteArray out;
    for (int b = 0; b < count; ++b) {
        out += "Inregistrare nr " + QByteArray::number(firstNr + b) + "\r\n";
        for (int k = 1; k <= 44; ++k)
            out += "Valoare " + QByteArray::number(k) + ": " +
                   (k == 1 ? QByteArray::number(10 + b) + ".12.25" : QByteArray::number(100 * b + k)) + "\r\n";
    }
    return out;
}

class Readings : public KetFixture
{
protected:
    void SetUp() override
    {
        KetFixture::SetUp();
        m_previous = ui::SetFilePicker([this](const ui::FileDialogRequest&) { return m_answer; });
    }
    void TearDown() override
    {
        ui::SetFilePicker(m_previous);
        if (m_win) {
            m_win->close();
            delete m_win.data();
        }
        KetFixture::TearDown();
    }
    frmCitiri* open()
    {
        m_win = ui::SharedForm<frmCitiri>();
        m_win->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_win));
        return m_win;
    }
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void import(const QString& path)
    {
        m_answer = path;
        QTest::mouseClick(m_win->cmdCaut, Qt::LeftButton);
        QApplication::processEvents();
    }
    static long stored() { return Count(QStringLiteral("SELECT Count(*) FROM DATE_CITIRI")); }

    QTemporaryDir m_dir;
    QString m_answer;
    ui::FilePicker m_previous;
    QPointer<frmCitiri> m_win;
};

TEST_F(Readings, OnlyAnAcceptedFileReplacesTheReadings)
{
    frmCitiri* w = open();
    EXPECT_FALSE(w->cmdGRAFIC->isEnabled());
    import(file("bun.txt", Blocks(3, 1)));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(w->cmbStart->ListCount(), 3);
    EXPECT_EQ(w->cmbStart->Text(), QStringLiteral("10.12.2025"));
    EXPECT_EQ(w->cmbStop->Text(), QStringLiteral("12.12.2025"));
    EXPECT_TRUE(w->cmdGRAFIC->isEnabled());
    EXPECT_EQ(w->lblCale->text(), QStringLiteral("Citirile contorului Luxterm au fost importate cu succes!"));
    EXPECT_EQ(ReportTitle, QStringLiteral("LUXTERM\r\nbun"));
    EXPECT_EQ(w->msGrid->Rows(), 4);

    // A refused file: its box, and the first file's rows, lists and button.
    QByteArray bad = Blocks(2, 1);
    bad.replace("Inregistrare nr 2", "Inregistrare 2");
    import(file("rau.txt", bad));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Atentie fisierul deschis nu este de tip LUXTERM"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare de date!"));
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(w->cmbStart->ListCount(), 3);
    EXPECT_TRUE(w->cmdGRAFIC->isEnabled());
    EXPECT_FALSE(w->lblCale->text().contains(QStringLiteral("succes")));

    // An empty file of make 1 names make 1's emptiness.
    boxes.clear();
    w->tipContor[1]->click();
    import(file("gol.txt", "Nr\tEnergie\tVolum\r\n"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu s-au importat datele din fisier"));
    EXPECT_EQ(stored(), 3);

    // A second good file replaces every row; make 1 lists the newest first.
    boxes.clear();
    import(file("tab.txt", "Nr\tE\tV\r\n"
                           "40001\t12 GJ\t130 m3\tx\tx\tx\tx\tx\tx\t02.01.26\r\n"
                           "40000\t10 GJ\t120,5 m3\tx\tx\tx\tx\tx\tx\t01.01.26\r\n"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(w->cmbStart->ItemData(0).toInt(), 40001);
    EXPECT_EQ(w->cmbStop->ItemData(1).toInt(), 40000);
    EXPECT_EQ(CDbl(Local(QStringLiteral("SELECT Volum_Zilnic FROM DATE_CITIRI WHERE Autocitire_nr=40000"))), 9.5);

    // A cancel changes nothing and disables the three buttons.
    import(QString());
    EXPECT_EQ(w->lblCale->text(), QStringLiteral("Selectarea fisierului a fost anulata!"));
    EXPECT_FALSE(w->cmdGRAFIC->isEnabled());
    EXPECT_FALSE(w->cmdExport->isEnabled());
    EXPECT_FALSE(w->cmdRaport->isEnabled());
    EXPECT_EQ(stored(), 2);
}

TEST_F(Readings, DemoFilesOfBothMakes)
{
    frmCitiri* w = open();
    const QDir folder(sys::MapPath(ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CitiriAMCcontori"))));
    for (int make : {0, 1}) {
        SCOPED_TRACE(make);
        w->tipContor[make]->click();
        import(folder.filePath(folder.entryList({QStringLiteral("*tip%1.txt").arg(make)}).value(0)));
        EXPECT_TRUE(boxes.boxes().isEmpty());
        EXPECT_GT(w->cmbStart->ListCount(), 100);
        EXPECT_EQ(w->msGrid->ColHidden(31), make == 1);
        EXPECT_FALSE(w->msGrid->ColHidden(46));
        w->grab().save(galleryPath(qPrintable(QStringLiteral("frmCitiri_tip%1.png").arg(make))));
    }
}

} // namespace
} // namespace kalvor::test
