// The personnel windows on the demo environment, their staff tables replaced
// by a small fixture whose every row a test can name.
#pragma once

#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "platform/db/dao.h"
#include "platform/db/recordset.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/kalvorform.h"
#include "tests/common/errorreporter.h"
#include "tests/demo/demofixture.h"
#include "tests/report/reporttestutil.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QToolBar>

namespace kalvor::personnel
{
void Register();
}

namespace kalvor::test
{

// An employee of the fixture: surname, given name, code, team (Null when
// team is 0), left or not.
struct StaffRow {
    const char* nume;
    const char* prenume;
    const char* cnp;
    int team;
    bool left;
};

// In the register's order (NUME, PRENUME). Team 1 is in use, 12 no longer
// is, 99 is no team at all, 0 stands for Null. The codes get their check
// digit when written.
inline const StaffRow kStaff[] = {
    {"POP", "ION", "185031208001", 1, false},      {"POPA", "MARIA", "290010108002", 1, false},
    {"POPESCU", "ANA", "601020308003", 2, true},   {"POPESCU", "DAN", "502030408004", -1, false},
    {"RADU", "VLAD", "703040508005", 0, false},    {"STAN", "ALIN", "", 99, false},
    {"TOMA", "GEO", "204050608006", 12, true},
};

// Twelve digits and their check digit.
inline QString WithCheckDigit(const QString& twelve)
{
    if (twelve.size() != 12) return twelve;
    static const char weights[] = "279146358279";
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve[i].unicode() - '0') * (weights[i] - '0');
    const int r = sum % 11;
    return twelve + QString::number(r == 10 ? 1 : r);
}

class PersonnelFixture : public DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        LocalDb = startUp();
        personnel::Register();
        InstallErrorReporter();
    }
    static void TearDownTestSuite()
    {
        RemoveErrorReporter();
        LinkedTables.reset();
        if (LocalDb) LocalDb.Close();
        LocalDb = db::Database();
    }
    void SetUp() override
    {
        ASSERT_TRUE(Get_User(QStringLiteral("personal"), QStringLiteral("angajat")));
        writeFixture();
    }

    // The fixture's rows, written anew for each test: leave rows for POP ION
    // and POPESCU ANA, an addendum of POPESCU ANA, a PNG photo for POPA MARIA.
    static void writeFixture()
    {
        for (const char* t : {"Concediu", "ACT_ADITIONAL", "Membri"})
            LocalDb.Execute(QStringLiteral("DELETE * FROM ") + QString::fromLatin1(t), db::dbFailOnError);
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM Membri"), db::dbOpenDynaset);
        for (const StaffRow& s : kStaff) {
            rs.AddNew();
            rs(QStringLiteral("MARCA")).SetValue(QStringLiteral("M") + QString::fromLatin1(s.prenume));
            rs(QStringLiteral("NUME")).SetValue(QString::fromLatin1(s.nume));
            rs(QStringLiteral("PRENUME")).SetValue(QString::fromLatin1(s.prenume));
            rs(QStringLiteral("cnp")).SetValue(WithCheckDigit(QString::fromLatin1(s.cnp)));
            rs(QStringLiteral("FUNCTIE")).SetValue(QStringLiteral("SUDOR"));
            rs(QStringLiteral("FORMATIE")).SetValue(s.team == 0 ? Variant::Null() : Variant(s.team));
            rs(QStringLiteral("DATA_ANGAJARE")).SetValue(Variant(DateSerial(2010, 4, 1)));
            if (s.left) rs(QStringLiteral("DATA_INCETARE")).SetValue(Variant(DateSerial(2022, 6, 30)));
            if (QLatin1String(s.prenume) == QLatin1String("MARIA")) rs(QStringLiteral("Poza")).AppendChunk(Variant(photo()));
            rs.Update();
        }
        rs.Close();
        auto leave = [](const char* nume, const char* prenume, int year, int days, const char* kind) {
            LocalDb.Execute(QStringLiteral("INSERT INTO Concediu (ANUL, DATA_INCEPUT, NR_ZILE, TIP_SOLICITARE, IDANGAJAT) "
                                           "SELECT %1, #3/2/%1#, %2, '%3', ID FROM Membri WHERE NUME='%4' AND PRENUME='%5'")
                                .arg(year)
                                .arg(days)
                                .arg(QString::fromLatin1(kind), QString::fromLatin1(nume), QString::fromLatin1(prenume)),
                            db::dbFailOnError);
        };
        leave("POP", "ION", 2025, 21, "CONCEDIU LEGAL");
        leave("POP", "ION", 2025, -5, "ZILE CONCEDIU");
        leave("POPESCU", "ANA", 2022, 21, "CONCEDIU LEGAL");
        leave("POPESCU", "ANA", 2022, -3, "ZILE CONCEDIU");
        LocalDb.Execute(QStringLiteral("INSERT INTO ACT_ADITIONAL (MEMBRI_ID, NR_ACT, CONTINUT) "
                                       "SELECT ID, '1', 'SALARIU' FROM Membri WHERE NUME='POPESCU' AND PRENUME='ANA'"),
                        db::dbFailOnError);
    }

    // A small PNG picture, the one POPA MARIA's row holds.
    static QByteArray photo()
    {
        QImage image(30, 40, QImage::Format_RGB32);
        image.fill(QColor(20, 120, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static Variant Local(const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        const Variant v = rs.IsEOF() ? Variant::Null() : rs.Fields().Item(0).Value();
        rs.Close();
        return v;
    }
    static long Count(const QString& sql) { return long(CDbl(Local(sql))); }

    static QString galleryPath(const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }

    template <class F> static void closeForm()
    {
        if (F* f = ui::ExistingForm<F>()) {
            f->close();
            delete f;
            QApplication::processEvents();
        }
    }

    // The preview's PDF tool pressed with the export folder `folder`.
    static void PressPdfTool(report::ReportPreview& preview, const QString& folder)
    {
        WriteIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"), folder);
        for (QAction* a : preview.toolBar()->actions())
            if (a->data().toInt() == ToolPDF) a->trigger();
    }
    // The PDF tool pressed: the text of "Raport.pdf" read back, its lines
    // trimmed and empty lines dropped; the file is removed. A PDF not
    // written fails the test; without pdftotext the text is empty and the
    // test is marked skipped.
    static QString PdfToolText(report::ReportPreview& preview, const QString& folder)
    {
        PressPdfTool(preview, folder);
        const QString pdf = folder + QStringLiteral("/Raport.pdf");
        const QString text = PdfText(pdf);
        QFile::remove(pdf);
        return text;
    }
    // The PDF's text, lines trimmed and empty lines dropped.
    static QString PdfText(const QString& pdf)
    {
        QStringList lines;
        for (const QString& line : PdfPages(pdf).join(u'\f').split(u'\n'))
            if (!line.trimmed().isEmpty()) lines << line.trimmed();
        return lines.join(u'\n');
    }

    // The text matches tests/personnel/<name>; a differing one is written to
    // the gallery folder to look at.
    static void ExpectReference(const QString& got, const char* name)
    {
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        EXPECT_TRUE(MatchesReference(got, QStringLiteral(KALVOR_PERSONNEL_TESTS "/") + QString::fromLatin1(name),
                                     galleryPath(name)))
            << name;
    }
};

} // namespace kalvor::test
