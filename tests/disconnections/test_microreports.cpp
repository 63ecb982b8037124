// The dossier window's summaries and listings on the demo: their statements,
// first pages against reference texts, the monthly listing's checks and the
// tools of the report frame.
#include "disconnections/dcreports.h"
#include "disconnections/frmDateMicro.h"
#include "disconnections/listingreports.h"
#include "disconnections/summaryreports.h"
#include "disconnections/yearlyreports.h"
#include "disconnections/evolutionreports.h"
#include "tests/disconnections/dcfixture.h"

#include "app/modDB.h"
#include "app/modIni.h"
#include "app/modDateNumber.h"
#include "app/modReport.h"
#include "export/frmDatabaseExport.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/report/rowsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/winpath.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"

#include <QCheckBox>
#include <QMap>
#include <QFile>
#include <QPushButton>
#include <QLineEdit>

namespace kalvor::test
{
namespace
{

using namespace kalvor::disconnections;

TEST(DossierReportStatements, AreJoinedFromTheirPieces)
{
    // The left join keeps dossiers whose COD_PT has no row in NomPTCT. Grouping is by the first
    // letter of the plant's name and by district, so one letter can give several rows.
    EXPECT_EQ(InfoMicroSql(),
              QStringLiteral("SELECT Left(NomPTCT.DENUMIRE, 1) As PTCT, Count(Microcentrale.COD) As Debransari, "
                             "Sum(Microcentrale.MP) As mpe, Sum(Microcentrale.PERS) As persoane, NomPTCT.CARTIER FROM "
                             "Microcentrale Left Join NomPTCT On NomPTCT.COD = Microcentrale.[COD_PT] GROUP BY "
                             "Left(NomPTCT.DENUMIRE, 1), NomPTCT.CARTIER;"));
    // Here too the left join matters: a code missing from NomAsoc is still counted, with an empty
    // name. The demo test relies on this for code 5999999.
    EXPECT_EQ(SectorMicroSql(),
              QStringLiteral("SELECT Count(Microcentrale.COD) As Debransari, Sum(Microcentrale.MP) As mpe, "
                             "Sum(Microcentrale.PERS) As persoane, Microcentrale.COD, NomAsoc.DENUMIRE FROM "
                             "Microcentrale Left Join NomAsoc On NomAsoc.COD = Microcentrale.COD Group By "
                             "Microcentrale.COD, NomAsoc.DENUMIRE ORDER BY Microcentrale.COD"));
    // val() reads the leading digits of the flat, so 9 comes before 10. The plain Apart that
    // follows settles ties such as 10 and 10A, which both give 10.
    EXPECT_EQ(MicrocentraleSql(5000002),
              QStringLiteral("SELECT Microcentrale.*,Nomasoc.Tip, Nomasoc.Denumire FROM Microcentrale,Nomasoc WHERE "
                             "Microcentrale.Cod=Nomasoc.Cod AND Microcentrale.Cod=5000002 ORDER BY Microcentrale.Bloc,"
                             "Microcentrale.Scara,val(Microcentrale.Apart),Microcentrale.Apart;"));
    // Month and year are written into the conditions as numbers. The tables are joined by
    // equality, so a dossier whose association or plant is unknown does not appear in the monthly
    // listing.
    EXPECT_EQ(MicroLunarSql(3, 2010),
              QStringLiteral("SELECT Microcentrale.*,Nomasoc.Denumire,nomptct.cod AS CODPT, nomptct.denumire AS DENPT, "
                             "Nomasoc.Sector, Nomasoc.Tip FROM Microcentrale,Nomasoc,nomptct WHERE Microcentrale.Cod = "
                             "Nomasoc.Cod AND Nomasoc.pt1 = nomptct.Cod AND MONTH(Microcentrale.datascazut) = 3 AND "
                             "YEAR(Microcentrale.datascazut) = 2010 ORDER BY Nomasoc.Sector, nomptct.cod, Nomasoc.Cod, "
                             "Microcentrale.Bloc, Microcentrale.Scara, val(Microcentrale.Apart), Microcentrale.Apart;"));
}

TEST(DossierReportStatements, SharesStandOnTheirOwnInitialSums)
{
    struct Case {
        double flats, flatsOff, set, setOff;
        const char* text;
    };
    // Each share has its own divisor: 10 of 40 flats is 25 %, and 450 of 2000 is 22.5 %. A zero
    // initial sum gives 0 % for its own share only, as in the third row, where 100 of 500 still
    // gives 20 %. One of three is rounded to 33.33.
    const Case cases[] = {
        {40, 10, 2000, 450, "Debransari [Apart: 25 %  -  SET: 22.5 %]"},
        {12, 12, 600, 600, "Debransari [Apart: 100 %  -  SET: 100 %]"},
        {0, 3, 500, 100, "Debransari [Apart: 0 %  -  SET: 20 %]"},
        {0, 0, 0, 0, "Debransari [Apart: 0 %   -  SET: 0 %"},
        {3, 1, 0, 0, "Debransari [Apart: 33.33 %  -  SET: 0 %]"},
    };
    for (const Case& c : cases) {
        QString expected = QString::fromLatin1(c.text);
        // The workstation's decimal separator.
        expected.replace(u'.', RoundedText(0.5, 1).at(1));
        EXPECT_EQ(DisconnectedShares(c.flats, c.flatsOff, c.set, c.setOff), expected);
    }
}

TEST(DossierReportStatements, TheOlderPtctSummaryOnAFixture)
{
    // Values in addRow go by position, so the rows below must keep the order of these ten names.
    const QStringList names = {"sector", "codpt", "denpt", "Cod", "Denumire", "Debransari", "apart", "Ramase", "mpe",
                               "persoane"};
    auto rows = std::make_shared<report::MemoryRowSource>(names);
    // The rows cover two plants in two sectors, a Null in the remaining flats, more disconnections
    // than flats, and a block with nothing but zeros.
    rows->addRow({1, 10, "PT 10 CENTRU", 5000001, "BL. A1", 5, 20, 15, 250.5, 9});
    rows->addRow({1, 10, "PT 10 CENTRU", 5000002, "BL. A2", 1, 11, 10, 40.0, 2});
    rows->addRow({2, 20, "CT 20 GARII", 5000003, "BL. B1", 6, 4, Variant::Null(), 1200.0, 1500});
    rows->addRow({2, 21, "CT 21 GARII", 5000004, "BL. B2", 0, 0, 0, 0.0, 0});
    // The accessor hands out a report object that exists apart from this test, so its source has
    // to be set before the run.
    rapSectorPTCT& r = RapSectorPTCT();
    r.setRowSource(rows);
    r.run();
    QStringList pages;
    // The pages are joined with a marker line, which makes the page breaks part of the compared
    // text.
    for (int p = 0; p < r.document().pageCount(); ++p) pages << PageTexts(r.document(), p).join(u'\n');
    const QString text = pages.join(QStringLiteral("\n----\n"));
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(KALVOR_DC_TESTS "/rapSectorPTCT.txt"),
                                 GalleryPath("rapSectorPTCT.txt")));
    // Shares over the initial flats; none without initial flats; what
    // remains in the second sector (4 flats, 6 disconnected) prints as 0.
    QString share = QStringLiteral("Debransari : 19.35 %");
    share.replace(u'.', RoundedText(0.5, 1).at(1));
    EXPECT_TRUE(text.contains(share)) << text.toStdString();
    // In sector 2 the flats add up to 4 and the disconnections to 6. The remainder is held at 0
    // instead of showing -2, and the thousands are set apart by a space.
    EXPECT_TRUE(text.contains(QStringLiteral("6\n4\n6\n0\n1 200\n1 500\nTOTAL SECTOR"))) << text.toStdString();
    report::RenderPageImage(r.document(), 0, 110).save(GalleryPath("rapSectorPTCT_page1.png"));
}

// Signs in a user, catches the previews that reports open, and removes what a test leaves behind.
// The tests click tools on the dossier window and then read the statement from its DataRaport and
// the pages from the shared report objects.
class DossierReports : public DisconnectionsDemo
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Get_User(QStringLiteral("admin"), QStringLiteral("kalvor")));
        // The lambda holds this fixture's address, so the host that was there before must return
        // before the fixture is destroyed.
        m_previous = report::SetPreviewHost([this](report::ReportPreview* p) { m_previews << p; });
    }
    void TearDown() override
    {
        report::SetPreviewHost(m_previous);
        for (auto& p : m_previews) delete p.data();
        // Export dialogs are windows of their own that no member points to, so they are looked up
        // among the top-level widgets. Deleting them keeps one test's dialog from being found by
        // the next.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w)) delete d;
        closeForm(m_form);
    }
    // The report's first page, compared with its reference; its picture in the gallery.
    static void ExpectFirstPage(report::Report& r, const char* name)
    {
        // The report must be finished before its pages are read. Only page 0 is compared, and the
        // reference, the text output and the picture all share the name with "_page1" added.
        r.finish();
        const QString text = PageTexts(r.document(), 0).join(u'\n');
        const QString file = QString::fromLatin1(name) + QStringLiteral("_page1");
        EXPECT_TRUE(MatchesReference(text, QStringLiteral(KALVOR_DC_TESTS "/") + file + QStringLiteral(".txt"),
                                     GalleryPath((file + QStringLiteral(".txt")).toLatin1().constData())));
        report::RenderPageImage(r.document(), 0, 110).save(GalleryPath((file + QStringLiteral(".png")).toLatin1().constData()));
    }
    // A preview may be gone before TearDown. The pointer is then null, and deleting null does
    // nothing.
    QList<QPointer<report::ReportPreview>> m_previews;
    report::PreviewHost m_previous;
    QPointer<frmDateMicro> m_form;
};

TEST_F(DossierReports, TheSummariesOnTheDemo)
{
    frmDateMicro* f = open(m_form);
    ClickToolButton(f->ctToolBar1, 2);
    EXPECT_EQ(f->DataRaport->RecordSource(), InfoMicroSql());
    ExpectFirstPage(RapInfoMicro(), "rapInfoMicro");
    ClickToolButton(f->ctToolBar1, 3);
    // Both summaries run through the same DataRaport, so this click replaces the statement of the
    // first one.
    EXPECT_EQ(f->DataRaport->RecordSource(), SectorMicroSql());
    rapSectorMicro& s = RapSectorMicro();
    ExpectFirstPage(s, "rapSectorMicro");
    // The association missing from NomAsoc is counted with an empty name.
    const QString text = PageTexts(s.document(), 0).join(u'\n');
    // The rows are sorted by code and this one is high, so it belongs on a later page. The text of
    // page 0 is kept for the comparison at the end of the test.
    EXPECT_FALSE(text.contains(QStringLiteral("5999999")));
    s.finish();
    const QString last = PageTexts(s.document(), s.document().pageCount() - 1).join(u'\n');
    // The code is followed directly by the count 1, because the empty name prints no line between
    // them.
    EXPECT_TRUE(last.contains(QStringLiteral("5999999\n1\n"))) << last.toStdString();
    // Initial and remaining flats are not selected: empty, in the rows and in
    // the totals, never a 0 beside the disconnections.
    const int total = int(last.indexOf(QStringLiteral("TOTAL SECTOR")));
    ASSERT_GE(total, 0);
    // Skips the heading line and takes the four lines after it. With the unselected columns empty,
    // the first two are the same disconnection count; a printed 0 would come between them or show
    // up in the list.
    const QStringList sums = last.mid(total).split(u'\n').mid(1, 4);
    ASSERT_EQ(sums.size(), 4) << last.toStdString();
    EXPECT_EQ(sums[0], sums[1]);
    EXPECT_FALSE(sums.contains(QStringLiteral("0"))) << sums.join(u'|').toStdString();
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // An association reads alike in both summaries: BL. C38's disconnections.
    const QString c38 = Text(Local(QStringLiteral("SELECT Cod FROM NomAsoc WHERE Denumire LIKE '*BL. C38'")));
    ASSERT_FALSE(c38.isEmpty());
    // Pass-through sends the statement to the server as it is, since Jet itself cannot run an
    // EXEC.
    db::Recordset server = SqlDb.OpenRecordset(QStringLiteral("EXEC procDebransariApartamentePTCT"), db::dbOpenSnapshot,
                                               db::dbSQLPassThrough);
    server.FindFirst(QStringLiteral("COD_ASOC=") + c38);
    ASSERT_FALSE(server.NoMatch());
    const QString debr = Text(server(QStringLiteral("APART_DEBR")).Value());
    // A zero on both sides would make the agreement below meaningless.
    EXPECT_NE(debr, QStringLiteral("0"));
    EXPECT_TRUE(text.contains(c38 + QStringLiteral("\nBL. C38\n") + debr + u'\n' + debr + u'\n')) << text.toStdString();
}

TEST_F(DossierReports, TheServerSummaryAgreesWithTheBlockRegisterAndTheDossiers)
{
    db::Recordset rs = SqlDb.OpenRecordset(QStringLiteral("EXEC procDebransariApartamentePTCT"), db::dbOpenSnapshot,
                                           db::dbSQLPassThrough);
    int rows = 0;
    // Both start below the codes in use, so the first row passes the order check.
    double lastSector = -1, lastPt = -1;
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
        const QString cod = Text(rs(QStringLiteral("COD_ASOC")).Value());
        SCOPED_TRACE(cod.toStdString());
        // Each figure of the procedure is worked out again from the local tables: initial flats
        // and SET from the block register, disconnections from the dossiers.
        const double flats = CDbl(Local(QStringLiteral("SELECT Sum(NR_AP) FROM NomBloc WHERE COD_ASOC=") + cod));
        // SET is a reserved word in SQL, so the column name needs its brackets.
        const double set = CDbl(Local(QStringLiteral("SELECT Sum([SET]) FROM NomBloc WHERE COD_ASOC=") + cod));
        const double off = CDbl(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE cod=") + cod));
        // A sum over no dossiers is Null, not 0. The value is kept as a Variant so that the
        // comparison can turn Null into the 0 that the server returns.
        const Variant mp = Local(QStringLiteral("SELECT Sum(mp) FROM Microcentrale WHERE cod=") + cod);
        const Variant pers = Local(QStringLiteral("SELECT Sum(pers) FROM Microcentrale WHERE cod=") + cod);
        EXPECT_EQ(CDbl(rs(QStringLiteral("APART_INIT")).Value()), flats);
        EXPECT_EQ(CDbl(rs(QStringLiteral("APART_DEBR")).Value()), off);
        // More dossiers than registered flats must give 0 remaining, not a negative number.
        EXPECT_EQ(CDbl(rs(QStringLiteral("APART_RAMASE")).Value()), std::max(0.0, flats - off));
        // Areas are sums of fractions and may differ in the last digits, so they get a tolerance.
        // The counts must match exactly.
        EXPECT_NEAR(CDbl(rs(QStringLiteral("SET_INIT")).Value()), set, 1e-6);
        EXPECT_NEAR(CDbl(rs(QStringLiteral("SET_DEBR")).Value()), mp.isNull() ? 0 : CDbl(mp), 1e-6);
        EXPECT_EQ(CDbl(rs(QStringLiteral("PERS_DEBR")).Value()), pers.isNull() ? 0 : CDbl(pers));
        EXPECT_EQ(Text(rs(QStringLiteral("DEN_ASOC")).Value()),
                  Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=") + cod)));
        // By sector, then PT/CT.
        const double sector = CDbl(rs(QStringLiteral("SECTOR")).Value());
        const double pt = CDbl(rs(QStringLiteral("COD_PT")).Value());
        // The sector may never fall. The plant code may not fall within a sector but starts again
        // when the sector rises.
        EXPECT_TRUE(sector > lastSector || (sector == lastSector && pt >= lastPt));
        lastSector = sector;
        lastPt = pt;
    }
    // The loop checks only the rows it receives. This count shows when the procedure leaves out an
    // association that has blocks.
    EXPECT_EQ(rows, CLng(Local(QStringLiteral("SELECT Count(*) FROM NomAsoc WHERE Cod IN (SELECT COD_ASOC FROM NomBloc)"))));

    frmDateMicro* f = open(m_form);
    ClickToolButton(f->ctToolBar1, 4);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    ExpectFirstPage(RapSectorPT(), "rapSectorPT");
    // With the server gone: a box, and the window goes on.
    db::Database server = SqlDb;
    // An empty database object stands in for a lost server. The real handle returns right after
    // the click, before an ASSERT could end the test without it.
    SqlDb = db::Database();
    ClickToolButton(f->ctToolBar1, 4);
    SqlDb = server;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_TRUE(f->isVisible());
}

TEST_F(DossierReports, TheYearlyCrosstab)
{
    // Both years are included in the range. The third argument is put into the statement as it is,
    // so it has to begin with AND and end with a space before GROUP BY.
    EXPECT_EQ(YearCrosstabSql(2005, 2007, QStringLiteral("AND Microcentrale.ZonaUnitara=TRUE ")),
              QStringLiteral("TRANSFORM COUNT(Microcentrale.Cod) SELECT Microcentrale.Cod, NomAsoc.Denumire,NomAsoc.PTCT,"
                             "COUNT(Microcentrale.Cod) AS Total From Microcentrale Left Join NomAsoc On NomAsoc.COD = "
                             "Microcentrale.COD WHERE (YEAR(Microcentrale.DataScazut) BETWEEN 2005 AND 2007) AND "
                             "Microcentrale.ZonaUnitara=TRUE GROUP BY Microcentrale.Cod, NomAsoc.Denumire,NomAsoc.PTCT "
                             "PIVOT YEAR(Microcentrale.DataScazut);"));
    frmDateMicro* f = open(m_form);
    // Without the years: a box each, nothing run.
    boxes.clear();
    QTest::mouseClick(f->cmdRaport, Qt::LeftButton);
    // The year lists start at 1999, so 2010 has index 11. The first click stopped at the missing
    // start year; with that set, the second gets as far as the missing end year. That makes two
    // boxes from two clicks.
    f->cmbANStart->SetListIndex(2010 - 1999);
    QTest::mouseClick(f->cmdRaport, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Trebuie selectata anul de inceput pentru care doriti debransarile"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Trebuie selectata anul de final pentru care doriti debransarile"));
    EXPECT_TRUE(f->DataRaport->RecordSource().isEmpty());

    // One year: its column equals the total on every row.
    f->cmbAnStop->SetListIndex(2010 - 1999);
    QTest::mouseClick(f->cmdRaport, Qt::LeftButton);
    // The kind is 0 without the zone filter and 1 with it, as the second run below shows.
    EXPECT_EQ(SelectedKind, 0);
    db::Recordset rs = f->DataRaport->Recordset().Clone();
    long rows = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++rows)
        EXPECT_EQ(CLng(rs(QStringLiteral("Total")).Value()), CLng(rs(QStringLiteral("2010")).Value()));
    // The crosstab gives one row per association, however many dossiers it has that year, hence
    // the DISTINCT.
    EXPECT_EQ(rows, CLng(Local(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT cod FROM Microcentrale WHERE "
                                              "YEAR(datascazut)=2010)"))));
    rapDebransariAsociatiiAni& r = RapDebransariAsociatiiAni();
    ExpectFirstPage(r, "rapDebransariAsociatiiAni");
    // Both controls fit one rule, year = index + 1998: 12 gives 2010 and 31 gives 2029.
    EXPECT_EQ(r.txtData(12).text, QStringLiteral("2010"));
    EXPECT_EQ(r.txtIncas(31).field, QStringLiteral("2029"));

    // The zone only; a year past the layout's last counts in the total alone;
    // the association gone from NomAsoc has an empty name.
    const QString lostDay = JetDateLiteralVar(Local(QStringLiteral("SELECT datascazut FROM Microcentrale WHERE cod=5999999")));
    ASSERT_FALSE(lostDay.isEmpty());
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET datascazut=#5/1/2031# WHERE cod=5999999"));
    // The first and last entries stand for 1999 and 2026, the range used in the count below. The
    // dossier just moved to 2031 falls outside it.
    f->cmbANStart->SetListIndex(0);
    f->cmbAnStop->SetListIndex(f->cmbAnStop->ListCount() - 1);
    f->chkZonaUnitara->setChecked(true);
    QTest::mouseClick(f->cmdRaport, Qt::LeftButton);
    EXPECT_EQ(SelectedKind, 1);
    r.finish();
    EXPECT_TRUE(PageTexts(r.document(), 0).join(u'\n').contains(
        QStringLiteral("CENTRALIZATOR DEBRANSARI ANUALE IN ZONA UNITARA")));
    const long zoned = CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE ZonaUnitara AND datascazut "
                                                 "IS NOT NULL AND YEAR(datascazut) BETWEEN 1999 AND 2026")));
    long total = 0;
    for (rs = f->DataRaport->Recordset().Clone(), rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        total += CLng(rs(QStringLiteral("Total")).Value());
    // The totals of the associations together must equal the zone's dossiers in the table, so none
    // is lost or counted twice by the grouping.
    EXPECT_EQ(total, zoned);
    f->chkZonaUnitara->setChecked(false);
    f->cmbAnStop->SetListIndex(-1);
    // The list does not reach 2031, so the year is added as an item, with its number as the item's
    // data.
    f->cmbAnStop->addItem(QStringLiteral("2031"), 2031);
    f->cmbAnStop->SetListIndex(f->cmbAnStop->count() - 1);
    // With "Numai export de date" the rows go to the export dialog.
    f->chkExport->setChecked(true);
    // The number of previews must stay the same: with the box ticked, the rows go to the dialog
    // instead of a preview.
    const int before = int(m_previews.size());
    QTest::mouseClick(f->cmdRaport, Qt::LeftButton);
    EXPECT_EQ(int(m_previews.size()), before);
    frmDatabaseExport* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    db::Recordset all = dialog->oRsExport.Clone();
    bool lost = false;
    for (all.MoveFirst(); !all.IsEOF(); all.MoveNext()) {
        if (CLng(all(QStringLiteral("Cod")).Value()) != 5999999) continue;
        lost = true;
        EXPECT_TRUE(all(QStringLiteral("Denumire")).Value().isNull());
        // The year has no place in the printed layout, but the exported rows still carry its
        // column, and for this association that column equals the total.
        EXPECT_EQ(CLng(all(QStringLiteral("Total")).Value()), CLng(all(QStringLiteral("2031")).Value()));
    }
    EXPECT_TRUE(lost);
    dialog->close();
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET datascazut=") + lostDay + QStringLiteral(" WHERE cod=5999999"));
}

TEST_F(DossierReports, TheEvolutionListsTheYearsOfEitherSide)
{
    frmDateMicro* f = open(m_form);
    ClickToolButton(f->ctToolBar1, 5);
    EXPECT_EQ(f->DataRaport->RecordSource(), EvolutionSql());
    ExpectFirstPage(RapEvolutieDebransariPTCT(), "rapEvolutieDebransariPTCT");
    // Its points are squares: the point's green fills the whole box it covers
    // (a circle leaves pale corners).
    {
        // A chart with one point leaves a single green mark to measure. A pixel counts when its
        // green is above 150 and more than 80 above its red, which leaves out white and grey.
        const QImage one = EvolutionChart({{QStringLiteral("2002"), 5.0}});
        QRect box;
        int filled = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QColor c(one.pixel(x, y));
                if (c.green() > 150 && c.green() - c.red() > 80) {
                    box |= QRect(x, y, 1, 1);
                    ++filled;
                }
            }
        // On a very small mark a square and a circle look alike, so a minimum width is required.
        // On 8 by 8 pixels a square fills 64, a circle only about 50.
        ASSERT_GE(box.width(), 4);
        EXPECT_EQ(box.width(), box.height());
        EXPECT_EQ(filled, box.width() * box.height());
    }

    // A year with substation dossiers only, one with boiler-plant ones only;
    // a dossier without the day invoicing stopped counts nowhere.
    const QString pt = Text(Local(QStringLiteral("SELECT TOP 1 cod FROM NomPTCT WHERE Left(Denumire,1)='P' ORDER BY cod")));
    const QString ct = Text(Local(QStringLiteral("SELECT TOP 1 cod FROM NomPTCT WHERE Left(Denumire,1)='C' ORDER BY cod")));
    // Three dossiers move to years of their own, so their counts are known: 2032 gets one on the P
    // side and 2033 one on the C side. The third gets a plant code meant to match nothing, and its
    // year 2034 must not appear.
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET datascazut=#3/1/2032#, cod_pt=%1 WHERE dosar_nr=11").arg(pt));
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET datascazut=#3/1/2033#, cod_pt=%1 WHERE dosar_nr=12").arg(ct));
    LocalDb.Execute(QStringLiteral("UPDATE Microcentrale SET datascazut=#3/1/2034#, cod_pt=9999 WHERE dosar_nr=13"));
    ClickToolButton(f->ctToolBar1, 5);
    db::Recordset rs = f->DataRaport->Recordset().Clone();
    QMap<int, QStringList> years;
    double sumPt = 0, sumCt = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const int year = int(CLng(rs(QStringLiteral("An")).Value()));
        // The side without dossiers must read as an empty text and not as "0", which the two
        // comparisons after the loop depend on.
        years[year] = {Text(rs(QStringLiteral("NrDebransariPT")).Value()), Text(rs(QStringLiteral("NrDebransariCT")).Value())};
        // Nz turns the missing side into 0 for the sum only. The stored texts above keep the
        // difference.
        sumPt += CDbl(Nz(rs(QStringLiteral("NrDebransariPT")).Value(), 0.0));
        sumCt += CDbl(Nz(rs(QStringLiteral("NrDebransariCT")).Value(), 0.0));
    }
    EXPECT_EQ(years.value(2032), (QStringList{QStringLiteral("1"), QString()}));
    EXPECT_EQ(years.value(2033), (QStringList{QString(), QStringLiteral("1")}));
    EXPECT_FALSE(years.contains(2034));
    EXPECT_FALSE(years.contains(0));
    // Counts the dossiers of one side directly. The join drops those with an unknown plant, and
    // the date condition drops those without a day, just as the report must.
    const auto count = [](const char* kind) {
        return CDbl(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale, NomPTCT WHERE Microcentrale.cod_pt = "
                                         "NomPTCT.cod AND Left(NomPTCT.Denumire,1)='%1' AND datascazut IS NOT NULL")
                              .arg(QString::fromLatin1(kind))));
    };
    EXPECT_EQ(sumPt, count("P"));
    EXPECT_EQ(sumCt, count("C"));
    const QList<QPair<QString, double>> points = EvolutionPoints(f->DataRaport->Recordset());
    // The chart has one point per listed year. A year with a single side still gets its point,
    // with the value 1 and the missing side adding nothing.
    ASSERT_EQ(points.size(), years.size());
    EXPECT_EQ(points.back(), (QPair<QString, double>{QStringLiteral("2033"), 1.0}));
    EXPECT_EQ(points[points.size() - 2], (QPair<QString, double>{QStringLiteral("2032"), 1.0}));
    rapEvolutieDebransariPTCT& r = RapEvolutieDebransariPTCT();
    r.finish();
    const QString last = PageTexts(r.document(), r.document().pageCount() - 1).join(u'\n');
    EXPECT_TRUE(last.contains(QStringLiteral("TOTAL\n%1").arg(sumPt))) << last.toStdString();
}

TEST(DossierReportStatements, TheEvolutionOfAllOnAFixture)
{
    // The object has to live through the run, so that the printed day agrees with the reference
    // text.
    const FixedClock clock{QDate(2026, 12, 13)}; // the page prints the day
    auto rows = std::make_shared<report::MemoryRowSource>(
        QStringList{"an", "NrDebransari", "MpDebransari", "PersDebransari"});
    rows->addRow({2005, 12, 640.5, 30});
    rows->addRow({2006, 3, 150.0, 7});
    rapEvolutieAni& r = RapEvolutieAni();
    // The chart is filled before the run, from the same rows that are then printed.
    r.SetChartFrom(*rows);
    r.setRowSource(rows);
    r.run();
    const QString text = PageTexts(r.document(), 0).join(u'\n');
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(KALVOR_DC_TESTS "/rapEvolutieAni.txt"), GalleryPath("rapEvolutieAni.txt")));
    // The totals are 12 + 3 = 15, 640.5 + 150 = 790.5 printed as 791, and 30 + 7 = 37.
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL\n15\n791\n37"))) << text.toStdString();
    EXPECT_FALSE(r.control(QStringLiteral("TChart1")).picture.isNull());
    report::RenderPageImage(r.document(), 0, 110).save(GalleryPath("rapEvolutieAni_page1.png"));
}

TEST_F(DossierReports, TheListingsOnTheDemo)
{
    frmDateMicro* f = open(m_form);
    // The association whose smallest staircase left the network flat by flat.
    const auto cod = std::int32_t(CLng(Local(QStringLiteral(
        "SELECT TOP 1 cod FROM Microcentrale WHERE dosar_nr=1"))));
    f->txtFind->setFocus();
    // Typing the full name into the search box selects the association and sets CurrentCode. The
    // listing takes its code from there, so the check that follows must hold before the click.
    QTest::keyClicks(f->txtFind, Text(Local(QStringLiteral("SELECT Denumire FROM NomAsoc WHERE Cod=%1").arg(cod))));
    ASSERT_EQ(std::int32_t(CurrentCode), cod);
    ClickToolButton(f->ctToolBar2, 5);
    EXPECT_EQ(f->DataRaport->RecordSource(), MicrocentraleSql(cod));
    ExpectFirstPage(RapMicrocentrale(), "rapMicrocentrale");
    // Flats by number, then as text: 9, 10, 10A, 11.
    db::Recordset rs = f->DataRaport->Recordset().Clone();
    QString previousBlock;
    int previous = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const QString block = Text(rs(QStringLiteral("bloc")).Value()) + u'/' + Text(rs(QStringLiteral("scara")).Value());
        // Removing the A makes 10A count as 10. Numbers are compared only within one block and
        // staircase, since they start again in the next, and GE lets 10A follow 10.
        const int n = Text(rs(QStringLiteral("apart")).Value()).remove(u'A').toInt();
        if (block == previousBlock) {
            EXPECT_GE(n, previous) << block.toStdString();
        }
        previousBlock = block;
        previous = n;
    }

    // "Lunare" wants a month and a year.
    boxes.clear();
    // Remembered so that both refused clicks can be shown to leave the listing's statement alone.
    const QString before = f->DataRaport->RecordSource();
    ClickToolButton(f->ctToolBar1, 6);
    // The index counts from 0, so 2 is March. The second click therefore gets past the month and
    // stops at the missing year.
    f->cmbLuna->SetListIndex(2);
    ClickToolButton(f->ctToolBar1, 6);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Trebuie selectata luna pentru care doriti debransarile"));
    EXPECT_EQ(boxes.boxes()[1].text, QStringLiteral("Trebuie selectata anul pentru care doriti debransarile"));
    EXPECT_EQ(boxes.boxes()[1].title, QStringLiteral("Eroare"));
    EXPECT_EQ(f->DataRaport->RecordSource(), before);
    f->cmbAnul->SetListIndex(2010 - 1999);
    ClickToolButton(f->ctToolBar1, 6);
    // The month is the list index plus one, and the year comes from index 11 in a list that starts
    // at 1999.
    EXPECT_EQ(SelectedMonth, 3);
    EXPECT_EQ(SelectedYear, 2010);
    EXPECT_EQ(f->DataRaport->RecordSource(), MicroLunarSql(3, 2010));
    rapMicroLunar& lunar = RapMicroLunar();
    ExpectFirstPage(lunar, "rapMicroLunar");
    EXPECT_TRUE(PageTexts(lunar.document(), 0).join(u'\n').contains(QStringLiteral("DEBRANSARI Martie 2010")));
}

TEST_F(DossierReports, TheToolsExportWhatTheWindowHoldsAtTheClick)
{
    frmDateMicro* f = open(m_form);
    ClickToolButton(f->ctToolBar1, 2);
    // The first report is kept at hand while the next click loads other rows into the window's
    // DataRaport.
    rapInfoMicro& info = RapInfoMicro();
    // A later report's rows are what the first one's Export tool hands over.
    ClickToolButton(f->ctToolBar1, 3);
    // Taken after the second click, so this is the row count of the later report.
    const long rows = f->DataRaport->Recordset().RecordCount();
    boxes.clear();
    // The tool is pressed on the first report, but it exports from the window's DataRaport, which
    // now holds the second report's rows.
    Q_EMIT info.toolbarClick(ToolExport);
    QApplication::processEvents();
    frmDatabaseExport* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->oRsExport.RecordCount(), rows);
    // Five is the number of columns in the sector statement. The first report's statement has five
    // as well, so it is the row count above that can tell the two apart.
    EXPECT_EQ(dialog->oRsExport.Fields().Count(), 5);
    dialog->close();
    // XLS does nothing; PDF writes the file and says where.
    Q_EMIT info.toolbarClick(ToolXLS);
    EXPECT_TRUE(boxes.boxes().isEmpty());
    Q_EMIT info.toolbarClick(ToolPDF);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Export raport"));
    // The folder comes from the settings, and the file name is appended without a separator, so
    // the configured path has to end with one.
    const QString folder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport")).trimmed();
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Raportul a fost exportat in:\n") + folder);
    EXPECT_TRUE(QFile::exists(sys::MapPath(folder + QStringLiteral("Raport.pdf"))));
    // The association listing has no Export tool.
    Q_EMIT RapMicrocentrale().toolbarClick(ToolExport);
    QApplication::processEvents();
    // The dialog closed earlier may still exist, so the check is that none is visible, not that
    // none is found.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<frmDatabaseExport*>(w)) {
            EXPECT_FALSE(d->isVisible());
        }
}

} // namespace
} // namespace kalvor::test
