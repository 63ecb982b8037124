// The device-history search: its statements, the two empty-value boxes,
// the sheet buttons over a sequence of searches, a prefix typed with a
// quote or a wildcard, and the detail pane.
#include "tests/meterdevices/ketfixture.h"

#include "app/themes.h"
#include "meterdevices/frmCautaDateKet.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"

#include <QLabel>
#include <QToolButton>

namespace kalvor::test
{
namespace
{

using meterdevices::DeviceSearchSql;
using meterdevices::frmCautaDateKet;
using meterdevices::frmKet;

TEST(DeviceSearch, StatementsByColumnKind)
{
    EXPECT_EQ(DeviceSearchSql(0, QStringLiteral("12"), 0),
              QStringLiteral("SELECT OperatiiKet.cod,OperatiiKet.id,OperatiiKet.Data_operare,NomBrans.Bloc,"
                             "OperatiiKet.SERIE_KET FROM OperatiiKet,NomBrans WHERE OperatiiKet.SERIE_KET LIKE '12*' "
                             "AND OperatiiKet.cod=NomBrans.cod ORDER BY Bloc,Data_operare;"));
    EXPECT_EQ(DeviceSearchSql(9, QString(), ui::DayNumberOf(2020, 3, 1)),
              QStringLiteral("SELECT OperatiiKet.cod,OperatiiKet.id,OperatiiKet.Data_operare,NomBrans.Bloc,"
                             "OperatiiKet.DATA_MONTARE FROM OperatiiKet,NomBrans WHERE OperatiiKet.DATA_MONTARE="
                             "#3/1/2020# AND OperatiiKet.cod=NomBrans.cod ORDER BY Bloc;"));
    // Typed text is literal: a quote doubled, the wildcards bracketed.
    EXPECT_TRUE(DeviceSearchSql(7, QStringLiteral("a'b*?#"), 0).contains(QStringLiteral("LIKE 'a''b[*][?][#]*' ")));
}

class KetSearch : public KetFixture
{
protected:
    frmCautaDateKet* open()
    {
        m_search = ui::SharedForm<frmCautaDateKet>();
        m_search->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_search));
        QApplication::processEvents();
        return m_search;
    }
    void TearDown() override
    {
        if (m_search) {
            m_search->close();
            delete m_search.data();
        }
        KetFixture::TearDown();
    }
    void search(int column, const QString& text)
    {
        m_search->cmbDate[0]->SetListIndex(column);
        m_search->txtCautare->setText(text);
        QTest::keyClick(m_search->txtCautare, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString states() const
    {
        QString s;
        for (int b = 1; b <= 4; ++b) s += m_search->ctToolBar1->ButtonEnabled(b) ? u'1' : u'0';
        return s;
    }
    QPointer<frmCautaDateKet> m_search;
};

TEST_F(KetSearch, EmptyValuesAreRefused)
{
    frmCautaDateKet* w = open();
    search(0, QString());
    search(10, QString());
    EXPECT_TRUE(w->cmbCautaData->isVisible());
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu ati introdus nimic de cautat"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Nu ati introdus data dupa care cautati"));
    for (const MessageBoxRequest& b : boxes.boxes()) {
        EXPECT_EQ(b.title, QStringLiteral("Eroare"));
        EXPECT_EQ(b.style, vbCritical);
    }
    EXPECT_FALSE(w->Searched());
    w->cmbDate[0]->SetListIndex(6);
    EXPECT_FALSE(w->cmbCautaData->isVisible());
}

TEST_F(KetSearch, SerialPrefixListsByBlockAndDateAndSetsTheButtons)
{
    frmCautaDateKet* w = open();
    EXPECT_EQ(states(), QStringLiteral("0000"));
    // No pane before a search.
    QTest::mouseDClick(w->msGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 30));
    EXPECT_TRUE(w->lblInfoKET->text().isEmpty());

    search(0, QStringLiteral("12"));
    const long expected = Count(QStringLiteral("SELECT Count(*) FROM OperatiiKET WHERE SERIE_KET LIKE '12*'"));
    ASSERT_GT(expected, 1);
    EXPECT_EQ(w->msGrid->Rows() - 1, expected);
    QStringList keys, sorted;
    for (int r = 1; r < w->msGrid->Rows(); ++r) {
        EXPECT_TRUE(w->msGrid->TextMatrix(r, 4).startsWith(QStringLiteral("12")));
        const QStringList d = w->msGrid->TextMatrix(r, 2).split(u'.');
        ASSERT_EQ(d.size(), 3) << "dd.mm.yyyy";
        keys << w->msGrid->TextMatrix(r, 3) + QChar(1) + d[2] + d[1] + d[0]; // a missing block first
    }
    sorted = keys;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(keys, sorted);
    EXPECT_TRUE(w->msGrid->ColHidden(0));
    EXPECT_TRUE(w->msGrid->ColHidden(1));
    EXPECT_EQ(states(), QStringLiteral("1000"));

    // The buttons over a sequence of searches.
    const struct {
        int column;
        const char* text;
        const char* states;
    } steps[] = {
        {3, "BV-COMUN", "0010"}, {7, "Re", "0010"}, {1, "DEM", "0100"}, {2, "TTR", "0100"}, {4, "BV", "0001"},
    };
    for (const auto& s : steps) {
        search(s.column, QString::fromLatin1(s.text));
        EXPECT_EQ(states(), QString::fromLatin1(s.states)) << s.column;
    }
    // A quote and a wildcard are matched as typed.
    boxes.clear();
    search(0, QStringLiteral("1'2"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_EQ(w->msGrid->Rows(), 1);
    search(0, QStringLiteral("*"));
    EXPECT_EQ(w->msGrid->Rows(), 1);
}

TEST_F(KetSearch, DetailPaneShowsTheChosenOperation)
{
    // A connection whose history has Null dates and values.
    const int cod = int(CDbl(Local(QStringLiteral("SELECT TOP 1 cod FROM OperatiiKET WHERE BVDATA_DEM IS NULL ORDER BY cod"))));
    ASSERT_GT(cod, 0);
    const QString serial = Text(Local(QStringLiteral("SELECT TOP 1 SERIE_KET FROM OperatiiKET WHERE cod=%1 ORDER BY id").arg(cod)));
    frmCautaDateKet* w = open();
    search(0, serial);
    ASSERT_GE(w->msGrid->Rows(), 2);
    w->msGrid->setFocus();
    QTest::keyClick(w->msGrid, Qt::Key_Return);
    QApplication::processEvents();
    const QString bloc = Text(Local(QStringLiteral("SELECT Bloc FROM NomBRANS WHERE Cod=%1").arg(cod)));
    EXPECT_EQ(w->lblInfoKET->text(), bloc);
    EXPECT_EQ(w->lblDate[6]->text(), serial);
    EXPECT_TRUE(w->lblDate[15]->text().isEmpty()) << "Null date";
    const Variant bv = Local(QStringLiteral("SELECT TOP 1 BVDATA_KET FROM OperatiiKET WHERE cod=%1 ORDER BY id").arg(cod));
    const QString shown = w->lblDate[13]->text();
    EXPECT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.mid(2, 1), QStringLiteral("."));
    EXPECT_FALSE(bv.isNull());
    const QString pt = Text(Local(QStringLiteral("SELECT cod_pt FROM NomBRANS WHERE Cod=%1").arg(cod)));
    EXPECT_EQ(w->lblDate[0]->text(), pt);
    EXPECT_EQ(w->lblDate[1]->text(), Text(Local(QStringLiteral("SELECT Denumire FROM NomPTCT WHERE cod=%1").arg(pt))));
    w->grab().save(galleryPath("frmCautaDateKet.png"));
}

TEST_F(KetSearch, ADateSearchStartsWithoutADateAndHeadsItsColumnsByName)
{
    frmCautaDateKet* w = open();
    const Variant day = Local(QStringLiteral("SELECT TOP 1 Data_operare FROM OperatiiKET ORDER BY cod"));
    ASSERT_FALSE(day.isNull());
    w->cmbDate[0]->setFocus();
    w->cmbDate[0]->SetListIndex(8); // DATA_OPERARE
    QApplication::processEvents();
    ASSERT_TRUE(w->cmbCautaData->isVisible());
    EXPECT_EQ(w->cmbCautaData->Text(), w->cmbCautaData->EmptyMask());
    QTest::keyClick(w->cmbCautaData, Qt::Key_Home);
    QTest::keyClicks(w->cmbCautaData, FormatText(day, QStringLiteral("ddmmyyyy")));
    QTest::keyClick(w->cmbCautaData, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ASSERT_GT(w->msGrid->Rows(), 1);
    QStringList headings;
    for (int c = 2; c < w->msGrid->Cols(); ++c) headings << w->msGrid->TextMatrix(0, c);
    EXPECT_EQ(headings.join(u'|').toLower(), QStringLiteral("data_operare|bloc|data_operare"));
    EXPECT_EQ(w->msGrid->TextMatrix(1, 4), FormatText(day, QStringLiteral("dd.mm.yyyy")));
}

TEST_F(KetSearch, DisabledSheetButtonsLookDisabledInEveryTheme)
{
    ui::MdiHost host;
    host.resize(1400, 900);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    frmCautaDateKet* w = open();
    search(0, QStringLiteral("12"));
    ASSERT_EQ(states(), QStringLiteral("1000"));
    // The lightest of the darkest pixels of a button's caption, right of its icon.
    const auto ink = [w](int position) {
        QWidget* b = w->ctToolBar1->widgetForAction(w->ctToolBar1->Button(position));
        const QImage img = b->grab().toImage();
        const int from = static_cast<QToolButton*>(b)->iconSize().width() + 4;
        int darkest = 255;
        for (int y = 0; y < img.height(); ++y)
            for (int x = from; x < img.width(); ++x) darkest = std::min(darkest, qGray(img.pixel(x, y)));
        return darkest;
    };
    for (const Theme& t : Themes()) {
        SCOPED_TRACE(t.caption);
        ApplyTheme(&host, t);
        QApplication::processEvents();
        EXPECT_GT(ink(frmCautaDateKet::btnDEM) - ink(frmCautaDateKet::btnKET), 60);
    }
}

TEST_F(KetSearch, RegisterOpensTheSearch)
{
    openRegister();
    ASSERT_TRUE(m_reg->ctToolBar1->ButtonEnabled(frmKet::btnImprima));
    ASSERT_TRUE(ClickToolButton(m_reg->ctToolBar1, frmKet::btnImprima));
    QApplication::processEvents();
    m_search = ui::ExistingForm<frmCautaDateKet>();
    ASSERT_NE(m_search, nullptr);
    EXPECT_TRUE(m_search->isVisible());
}

} // namespace
} // namespace kalvor::test
