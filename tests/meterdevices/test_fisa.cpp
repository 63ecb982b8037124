// The four device sheets on rows of the tests' own: each first page against
// its reference text, a bulletin shared by three connections by date, the
// name column per sheet, and the sheet buttons of the search window (the
// bulletin read from the operation, "Lipsa date" for a sheet without rows).
#include "tests/meterdevices/ketfixture.h"

#include "app/modIni.h"
#include "meterdevices/frmCautaDateKet.h"
#include "meterdevices/rapFisa.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"

namespace kalvor::test
{
namespace
{

using meterdevices::frmCautaDateKet;
using meterdevices::RapFisa;
using meterdevices::Sheet;
using meterdevices::SheetSql;

class KetSheets : public KetFixture
{
protected:
    static void SetUpTestSuite()
    {
        KetFixture::SetUpTestSuite();
        report::SetPreviewHost([](report::ReportPreview* p) { s_previews << p; });
    }
    void SetUp() override
    {
        KetFixture::SetUp();
        const int pt = firstPlant();
        const char* names[] = {"~TA SCARA 1", "~TB SCARA 2", "~TC SCARA 3"};
        const char* blocks[] = {"T1", "T2", "T3"};
        for (int i = 0; i < 3; ++i) {
            m_cod[i] = addConnection(QString::fromLatin1(names[i]), pt, 0, 3);
            LocalDb.Execute(QStringLiteral("UPDATE NomBRANS SET Bloc='%1' WHERE Cod=%2").arg(QString::fromLatin1(blocks[i])).arg(m_cod[i]));
        }
        // Connection A twice, B and C once; the calculators of A's first
        // visit, B and C were verified with one bulletin.
        history(m_cod[0], 1, "3/1/2016", "T-KET-1", "BV-T-COMUN", "T-DEM-1", "BV-T-D1", "Montaj initial");
        history(m_cod[0], 2, "3/1/2020", "T-KET-2", "BV-T-2", "T-DEM-2", "BV-T-D2", "Reverificare");
        history(m_cod[1], 1, "5/10/2015", "T-KET-3", "BV-T-COMUN", "T-DEM-3", "BV-T-D1", "Montaj initial");
        history(m_cod[2], 1, "7/20/2017", "T-KET-4", "BV-T-COMUN", "T-DEM-4", "BV-T-D3", "Montaj initial");
    }
    void TearDown() override
    {
        if (m_search) {
            m_search->close();
            delete m_search.data();
        }
        for (auto& p : s_previews) delete p.data();
        s_previews.clear();
        KetFixture::TearDown();
    }
    static void history(int cod, int id, const char* date, const char* ket, const char* bvKet, const char* dem,
                        const char* bvDem, const char* remark)
    {
        LocalDb.Execute(QStringLiteral("INSERT INTO OperatiiKET (cod,id,Data_operare,TIP_AG,SERIE_KET,TIP_KET,UM_KET,"
                                       "SERIE_DEM,DN,SERIE_TTR,BVSERIE_KET,BVDATA_KET,BVSERIE_DEM,BVDATA_DEM,AVIZ_PIF,"
                                       "DATA_PIF,MONTATOR,DATA_MONTARE,OBSERVATII) VALUES (%1,%2,#%3#,'A','%4',"
                                       "'KALORIS 531','GJ','%5',50,'TTR1','%6',#%3#,'%7',Null,'PIF-%2',Null,"
                                       "'POPESCU ION',#%3#,'%8')")
                            .arg(cod)
                            .arg(id)
                            .arg(QString::fromLatin1(date), QString::fromLatin1(ket), QString::fromLatin1(dem),
                                 QString::fromLatin1(bvKet), QString::fromLatin1(bvDem), QString::fromLatin1(remark)),
                        db::dbFailOnError);
    }
    static QString firstPage(Sheet sheet, const QString& sql)
    {
        db::Recordset rs = LocalDb.OpenRecordset(sql, db::dbOpenSnapshot);
        meterdevices::rapFisa& r = RapFisa(sheet);
        r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
        r.run();
        return PageTexts(r.document(), 0).join(u'\n');
    }

    int m_cod[3] = {};
    QPointer<frmCautaDateKet> m_search;
    static inline QList<QPointer<report::ReportPreview>> s_previews;
};

TEST_F(KetSheets, EachSheetMatchesItsReference)
{
    const QString a = QString::number(m_cod[0]);
    const struct {
        Sheet sheet;
        const char* name;
        QString sql;
    } cases[] = {
        {Sheet::Calculator, "rapFisaCalculator", SheetSql(Sheet::Calculator, a, {})},
        {Sheet::Debitmetru, "rapFisaDebitmetru", SheetSql(Sheet::Debitmetru, a, {})},
        {Sheet::BVKET, "rapFisaBVKET", SheetSql(Sheet::BVKET, {}, QStringLiteral("BV-T-COMUN"))},
        {Sheet::BVDEM, "rapFisaBVDEM", SheetSql(Sheet::BVDEM, {}, QStringLiteral("BV-T-D1"))},
    };
    const QString ptName = Text(Local(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE cod=%1").arg(firstPlant())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = firstPage(c.sheet, c.sql);
        const QString file = QString::fromLatin1(c.name) + QStringLiteral("_page1.txt");
        EXPECT_TRUE(MatchesReference(page, QStringLiteral(KALVOR_METERDEVICES_TESTS "/") + file,
                                     galleryPath(qPrintable(file))));
        report::RenderPageImage(RapFisa(c.sheet).document(), 0, 110)
            .save(galleryPath(qPrintable(QString::fromLatin1(c.name) + QStringLiteral("_page1.png"))));
        // The name column: the PT/CT's on the calculator sheet, the connection's elsewhere.
        EXPECT_EQ(page.contains(ptName), c.sheet == Sheet::Calculator);
        EXPECT_EQ(page.contains(QStringLiteral("~TA SCARA 1")), c.sheet != Sheet::Calculator);
        EXPECT_EQ(page.contains(QStringLiteral("Orvandel")), c.sheet != Sheet::Calculator);
    }
    // The shared bulletin: three connections, by operation date.
    const QString bv = firstPage(Sheet::BVKET, cases[2].sql);
    const qsizetype b = bv.indexOf(QStringLiteral("~TB")), a1 = bv.indexOf(QStringLiteral("~TA")),
                    c3 = bv.indexOf(QStringLiteral("~TC"));
    ASSERT_TRUE(b >= 0 && a1 >= 0 && c3 >= 0);
    EXPECT_LT(b, a1);
    EXPECT_LT(a1, c3);
    EXPECT_FALSE(bv.contains(QStringLiteral("T-KET-2")));
}

TEST_F(KetSheets, ButtonsPrintFromTheChosenOperation)
{
    m_search = ui::SharedForm<frmCautaDateKet>();
    m_search->Run();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_search));
    QApplication::processEvents();
    auto search = [this](int column, const QString& text) {
        m_search->cmbDate[0]->SetListIndex(column);
        m_search->txtCautare->setText(text);
        QTest::keyClick(m_search->txtCautare, Qt::Key_Return);
        QApplication::processEvents();
    };
    // An empty result: no button prints.
    search(3, QStringLiteral("NO-SUCH-BV"));
    ASSERT_EQ(m_search->msGrid->Rows(), 1);
    ASSERT_FALSE(ClickToolButton(m_search->ctToolBar1, frmCautaDateKet::btnBVKET) && !s_previews.isEmpty());
    EXPECT_TRUE(s_previews.isEmpty());
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // BV-KET stays enabled after a search by the remarks; the bulletin is
    // the chosen operation's.
    search(3, QStringLiteral("BV-T-COMUN"));
    search(7, QStringLiteral("Montaj initial"));
    EXPECT_TRUE(m_search->ctToolBar1->ButtonEnabled(frmCautaDateKet::btnBVKET));
    for (int r = 1; r < m_search->msGrid->Rows(); ++r)
        if (m_search->msGrid->TextMatrix(r, 0) == QString::number(m_cod[1])) {
            m_search->msGrid->SetRow(r);
            break;
        }
    ASSERT_TRUE(ClickToolButton(m_search->ctToolBar1, frmCautaDateKet::btnBVKET));
    ASSERT_EQ(s_previews.size(), 1);
    report::Report* r = s_previews.first()->report();
    ASSERT_EQ(r, &RapFisa(Sheet::BVKET));
    r->finish();
    const QString page = PageTexts(r->document(), 0).join(u'\n');
    for (const char* n : {"~TA", "~TB", "~TC"}) EXPECT_TRUE(page.contains(QString::fromLatin1(n))) << n;
    // The supplier the letterhead names, read from the options file at each print.
    EXPECT_TRUE(page.contains(QStringLiteral("NORDALIS DRAVENA SRL")));
    EXPECT_TRUE(page.contains(QStringLiteral("STR. MORII NR. 12, DRAVENA")));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("Firma"), QStringLiteral("Denumire"), QStringLiteral("SC ALT FURNIZOR SA")));
    ASSERT_TRUE(ClickToolButton(m_search->ctToolBar1, frmCautaDateKet::btnBVKET));
    WriteIniValue(QStringLiteral("Firma"), QStringLiteral("Denumire"), QStringLiteral("NORDALIS DRAVENA SRL"));
    ASSERT_EQ(s_previews.size(), 2);
    s_previews.back()->report()->finish();
    EXPECT_TRUE(PageTexts(s_previews.back()->report()->document(), 0).contains(QStringLiteral("SC ALT FURNIZOR SA")));

    // A connection whose history is gone: "Lipsa date".
    search(0, QStringLiteral("T-KET-3"));
    LocalDb.Execute(QStringLiteral("DELETE * FROM OperatiiKET WHERE cod=%1").arg(m_cod[1]));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(m_search->ctToolBar1, frmCautaDateKet::btnKET));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista inregistrari\npentru aceasta fisa."));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Lipsa date"));
    EXPECT_EQ(boxes.boxes()[0].style, vbInformation);
    EXPECT_EQ(s_previews.size(), 2);
}

} // namespace
} // namespace kalvor::test
