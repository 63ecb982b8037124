// The block window on the demo with a few staircases of its own: the block
// list and its search keys, each staircase's flats, totals, statistics and
// pie, the block sheet, the association's disconnections, the map point and
// the window without its server.
#include "disconnections/dcshared.h"
#include "disconnections/frmBloc.h"
#include "disconnections/frmInfoDebransari.h"
#include "disconnections/frmPersMicro.h"
#include "disconnections/rapBlocDebransari.h"
#include "tests/disconnections/dcfixture.h"

#include "app/modDB.h"
#include "app/modReport.h"
#include "app/ribbonCommands.h"
#include "export/frmDatabaseExport.h"
#include "app/modules.h"
#include "masterdata/frmGPSWebKit.h"
#include "platform/chart/chart.h"
#include "platform/report/format.h"
#include "platform/report/render.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbar.h"
#include "platform/web/mappoints.h"
#include "tests/common/userinput.h"
#include "tests/report/reporttestutil.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace kalvor::test
{
namespace
{

using namespace kalvor::disconnections;

class Blocks : public DisconnectionsDemo
{
protected:
    static void SetUpTestSuite()
    {
        DisconnectionsDemo::SetUpTestSuite();
        if (s_withDossiers) return;
        // An association with few dossiers takes the fixture's blocks; one
        // without any takes a block of its own.
        db::Recordset few = LocalDb.OpenRecordset(
            QStringLiteral("SELECT Microcentrale.cod, Count(*) AS n FROM Microcentrale INNER JOIN NomAsoc ON "
                           "NomAsoc.Cod = Microcentrale.cod GROUP BY Microcentrale.cod ORDER BY Count(*), "
                           "Microcentrale.cod"),
            db::dbOpenSnapshot);
        s_withDossiers = CLng(few.Fields().Item(0).Value());
        few.Close();
        s_without = CLng(Local(QStringLiteral("SELECT TOP 1 Cod FROM NomAsoc WHERE Cod NOT IN (SELECT cod FROM "
                                              "Microcentrale) ORDER BY Cod")));
        const QString a = QString::number(s_withDossiers), z = QString::number(s_without);
        SqlDb.Execute(
            QStringLiteral("INSERT INTO nombloc(Cod, COD_ASOC, COD_PT, BLOC, SCARA, NR_SC, NR_AP, [SET], NR_CAM, "
                           "AP_1CAM, AP_2CAM, AP_3CAM, AP_4CAM, AP_5CAM, Latlng, Comment) VALUES "
                           "(990001, %1, 12, 'ZZ1', NULL, 2, 40, 1000.5, 100, 0, 10, 20, 10, 0, '45.70,25.60', NULL), "
                           "(990002, %1, 12, 'ZZ2', '1', 2, 10, 100, 25, 0, 5, 5, 0, 0, NULL, NULL), "
                           "(990003, %1, 12, 'ZZ2', '2', 2, 10, NULL, 25, 0, 5, 5, 0, 0, NULL, NULL), "
                           "(990004, %1, 12, 'ZZ3', 'A', 1, 60, 2501.5, 150, 0, 30, 30, 0, 0, '45.71,25.61', "
                           "'STR. FIXTURII NR. 1'), "
                           "(990005, %1, 12, 'O''ZZ', '1', 1, 8, 400, 20, 0, 4, 4, 0, 0, NULL, NULL), "
                           "(990006, %1, 12, 'ZZ*', NULL, 1, 8, 400, 20, 0, 4, 4, 0, 0, NULL, NULL), "
                           "(990007, %2, 12, 'ZZ9', '1', 1, 8, 400, 20, 0, 4, 4, 0, 0, NULL, NULL)")
                .arg(a, z),
            db::dbSQLPassThrough);
        // The flats: the block is written as the tenants gave it, in small letters.
        const struct {
            const char* bloc;
            const char* scara;
            const char* apart;
            double mp;
            int pers;
            const char* nume;
        } flats[] = {
            {"zz1", "1", "10A", 20, 2, "ZAHARIA ANA"}, {"zz1", "1", "2", 20, 3, "ZAMFIR ION"},
            {"zz1", "1", "10", 20, 1, "ZANE MARIA"},   {"zz1", "1", "1", 20, 2, "ZAVERA DAN"},
            {"zz1", "2", "3", 30.5, 4, "ZOTA ELENA"},  {"ZZ2", "1", "1", 80, 2, "ZUGRAVU PAUL"},
            {"ZZ2", "1", "2", 70, 3, "ZIDARU RADU"},   {"ZZ3", "A", "5", 0, 1, "ZLATE IOANA"},
            {"O'ZZ", "1", "1", 10, 1, "ZARIF MIHAI"},
        };
        int dosar = 99001;
        for (const auto& f : flats)
            LocalDb.Execute(QStringLiteral("INSERT INTO Microcentrale (cod, dosar_nr, nrinreg, nume, bloc, scara, apart, "
                                           "mp, pers, datascazut, social) VALUES (:cod, :dosar, :dosar, :nume, :bloc, "
                                           ":scara, :apart, :mp, :pers, #2011-03-15#, False)"),
                            0,
                            {{QStringLiteral("cod"), s_withDossiers},
                             {QStringLiteral("dosar"), dosar++},
                             {QStringLiteral("nume"), QString::fromLatin1(f.nume)},
                             {QStringLiteral("bloc"), QString::fromLatin1(f.bloc)},
                             {QStringLiteral("scara"), QString::fromLatin1(f.scara)},
                             {QStringLiteral("apart"), QString::fromLatin1(f.apart)},
                             {QStringLiteral("mp"), f.mp},
                             {QStringLiteral("pers"), f.pers}});
    }

    void SetUp() override
    {
        ASSERT_TRUE(Get_User(QStringLiteral("admin"), QStringLiteral("kalvor")));
        m_previous = report::SetPreviewHost([this](report::ReportPreview* p) { m_previews << p; });
        // Reports format their fields as the program has them do.
        m_format = report::SetFormatFunction([](const Variant& v, const QString& f) { return FormatText(v, f); });
    }
    void TearDown() override
    {
        report::SetFormatFunction(m_format);
        report::SetPreviewHost(m_previous);
        for (auto& p : m_previews) delete p.data();
        closeForm(m_info);
        if (auto* map = ui::ExistingForm<masterdata::frmGPSWebKit>()) {
            QPointer<masterdata::frmGPSWebKit> slot(map);
            closeForm(slot);
        }
        closeForm(m_form);
    }

    frmBloc* window()
    {
        if (!m_form) open(m_form);
        return m_form;
    }
    // Types into the search box as a user does.
    void find(const QString& text)
    {
        frmBloc* f = window();
        f->txtFind->setFocus();
        f->txtFind->selectAll();
        if (text.isEmpty()) QTest::keyClick(f->txtFind, Qt::Key_Backspace);
        else QTest::keyClicks(f->txtFind, text);
        QApplication::processEvents();
    }
    void key(Qt::Key k)
    {
        QTest::keyClick(m_form->txtFind, k);
        QApplication::processEvents();
    }
    QString current(const char* field) const
    {
        return Text(m_form->DataControl->Recordset()(QString::fromLatin1(field)).Value());
    }
    // The flats grid: the flat numbers of the data rows, and the subtotal rows
    // as "caption|sum".
    QStringList flatColumn() const
    {
        QStringList out;
        for (int r = 1; r < m_form->msDataGrid->Rows(); ++r)
            if (!m_form->msDataGrid->IsSubtotal(r)) out << m_form->msDataGrid->TextMatrix(r, 2);
        return out;
    }
    // The subtotal rows as "caption|sum", the caption from the first of the
    // columns that holds one.
    static QStringList totals(const ui::DataGrid* g, std::initializer_list<int> captionCols, int sumCol)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r) {
            if (!g->IsSubtotal(r)) continue;
            QString caption;
            for (int c : captionCols)
                if (caption.isEmpty()) caption = g->TextMatrix(r, c).trimmed();
            out << caption + u'|' + g->TextMatrix(r, sumCol).trimmed();
        }
        return out;
    }
    QStringList statistics() const
    {
        QStringList out;
        for (QLabel* l : m_form->lblStatistica) out << l->text();
        return out;
    }
    QStringList slices() const
    {
        QStringList out;
        if (m_form->TChart1->SeriesCount() == 0) return out;
        const chart::ChartSeries& s = m_form->TChart1->Series(0);
        for (int i = 0; i < s.Count(); ++i)
            out << s.Label(i) + u'=' + QString::number(s.YValue(i)) + u' ' + s.Points()[i].color.name();
        return out;
    }

    static inline std::int32_t s_withDossiers = 0;
    static inline std::int32_t s_without = 0;
    QPointer<frmBloc> m_form;
    QPointer<frmInfoDebransari> m_info;
    QList<QPointer<report::ReportPreview>> m_previews;
    report::PreviewHost m_previous;
    report::FormatFunction m_format = nullptr;
};

TEST(BlockFlats, BlockAndStaircaseAreBoundNeverSpliced)
{
    const BoundSql withStair = BlockFlatsSql(5000002, QStringLiteral("O'Z*"), QStringLiteral("1"));
    EXPECT_EQ(withStair.sql, QStringLiteral("SELECT Scara,Apart,Nume,Mp,DataScazut,Social,Pers,Cod,bloc FROM "
                                            "Microcentrale WHERE COD=5000002 AND UCase(BLOC)=UCase(:bloc) AND "
                                            "SCARA=:scara ORDER BY SCARA,Val(APART), APART"));
    ASSERT_EQ(withStair.params.size(), 2u);
    EXPECT_EQ(CStr(withStair.params[0].second), QStringLiteral("O'Z*"));
    const BoundSql whole = BlockFlatsSql(7, QStringLiteral("B"), Variant::Null());
    EXPECT_FALSE(whole.sql.contains(QStringLiteral("SCARA=")));
    EXPECT_EQ(whole.params.size(), 1u);
    EXPECT_EQ(DisconnectedSetSql(whole).sql,
              QStringLiteral("SELECT SUM(MP) AS SetDebransate FROM (") + whole.sql + u')');
}

TEST_F(Blocks, TheListShowsBlockPlantAndAssociationAndSearchesTheBlock)
{
    frmBloc* f = window();
    ASSERT_TRUE(f->DataControl->HasCurrentRecord());
    const int last = f->msGrid->Cols() - 1;
    QStringList shown;
    for (int c = 0; c <= last; ++c)
        if (!f->msGrid->ColHidden(c)) shown << f->msGrid->TextMatrix(0, c).toUpper();
    EXPECT_EQ(shown, (QStringList{"COD_PT", "BLOC", "ASOCIATIA"}));
    EXPECT_EQ(f->lblFind->text(), QStringLiteral("Cauta un bloc ..."));

    find(QStringLiteral("zz2"));
    EXPECT_EQ(current("Cod"), QStringLiteral("990002"));
    // A text that nothing begins with leaves the staircase where it was.
    QTest::keyClicks(f->txtFind, QStringLiteral("Q"));
    QApplication::processEvents();
    EXPECT_EQ(current("Cod"), QStringLiteral("990002"));

    const struct {
        Qt::Key key;
        const char* cod; // nullptr: the list's first or last row
        bool cleared;
    } keys[] = {
        {Qt::Key_Down, "990003", false}, {Qt::Key_Down, "990004", false}, {Qt::Key_Up, "990003", false},
        {Qt::Key_Home, nullptr, true},   {Qt::Key_Up, nullptr, true},     {Qt::Key_End, nullptr, true},
        {Qt::Key_Down, nullptr, true},
    };
    db::Recordset rs = f->DataControl->Recordset();
    for (const auto& k : keys) {
        const std::unique_ptr<char[]> keyName(QTest::toString(k.key));  // the caller frees it
        SCOPED_TRACE(keyName.get());
        key(k.key);
        if (k.cod) {
            EXPECT_EQ(current("Cod"), QString::fromLatin1(k.cod));
        } else {
            EXPECT_EQ(rs.AbsolutePosition(), k.key == Qt::Key_Home || k.key == Qt::Key_Up ? 0 : rs.RecordCount() - 1);
        }
        if (k.cleared) {
            EXPECT_TRUE(f->txtFind->text().isEmpty());
        }
    }
    key(Qt::Key_PageUp);
    EXPECT_EQ(rs.AbsolutePosition(), rs.RecordCount() - 16);
    key(Qt::Key_PageDown);
    EXPECT_EQ(rs.AbsolutePosition(), rs.RecordCount() - 1);
    // Enter hands the focus to the list; a click in the list hands it back.
    key(Qt::Key_Return);
    EXPECT_TRUE(f->msGrid->hasFocus());
    QTest::mouseClick(f->msGrid->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_TRUE(f->txtFind->hasFocus());
    // Escape closes the window.
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_form || !m_form->isVisible(); }, 30000));
}

TEST_F(Blocks, TheExportsAndThePersonSearchOpenOnWhatIsShown)
{
    find(QStringLiteral("ZZ1"));
    const auto exportDialog = [] {
        frmDatabaseExport* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDatabaseExport*>(w); d && d->isVisible()) found = d;
        return found;
    };
    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnExport));
    frmDatabaseExport* flats = exportDialog();
    ASSERT_NE(flats, nullptr);
    EXPECT_EQ(flats->oRsExport.RecordCount(), 5);
    EXPECT_EQ(flats->oRsExport.Fields().Count(), 9);
    delete flats;

    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnAsociatie));
    m_info = ui::ExistingForm<frmInfoDebransari>();
    ASSERT_NE(m_info, nullptr);
    const long rows = m_info->DataControlInfo->Recordset().RecordCount();
    QTest::mouseClick(m_info->cmdExport, Qt::LeftButton);
    frmDatabaseExport* association = exportDialog();
    ASSERT_NE(association, nullptr);
    EXPECT_EQ(association->oRsExport.RecordCount(), rows);
    EXPECT_EQ(association->oRsExport.Fields().Count(), 12);
    delete association;
    closeForm(m_info);

    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnDebransati));
    QPointer<frmPersMicro> persons = ui::ExistingForm<frmPersMicro>();
    ASSERT_NE(persons, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&persons] { return persons->isVisible(); }, 30000));
    closeForm(persons);
}

TEST_F(Blocks, AStaircaseShowsItsDetailsFlatsStatisticsAndPie)
{
    const QColor ramas(113, 206, 113), debransat(255, 80, 24);
    const struct {
        const char* find;
        int downs;
        const char* title;
        QStringList flats;
        QStringList totals;
        QStringList statistics;
        QStringList slices;
        bool located;
    } cases[] = {
        {"ZZ1", 0, "Blocul ZZ1", {"1", "2", "10", "10A", "3"},
         {"Total scara 1|80", "Total scara 2|31", "Total bloc|111"},
         {"Initial   : 40", "Debransate: 5", "Initiala  : 1000", "Debransata: 110"},
         {"Ramas=890 " + ramas.name(), "Debransat=110 " + debransat.name()}, true},
        {"ZZ2", 0, "Blocul ZZ2 sc.1", {"1", "2"}, {"Total scara 1|150", "Total bloc|150"},
         {"Initial   : 10", "Debransate: 2", "Initiala  : 100", "Debransata: 150"},
         {"Debransat=100 " + debransat.name()}, false},
        {"ZZ2", 1, "Blocul ZZ2 sc.2", {}, {}, {"", "", "", ""}, {}, false},
        {"ZZ3", 0, "Blocul ZZ3 sc.A", {"5"}, {"Total scara A|", "Total bloc|"},
         {"Initial   : 60", "Debransate: 1", "Initiala  : 2502", "Debransata: 0"},
         {"Ramas=2502 " + ramas.name(), "Debransat=0 " + debransat.name()}, true},
        // A quote in the designation finds its flats; a wildcard finds none of the others'.
        {"O'ZZ", 0, "Blocul O'ZZ sc.1", {"1"}, {"Total scara 1|10", "Total bloc|10"},
         {"Initial   : 8", "Debransate: 1", "Initiala  : 400", "Debransata: 10"},
         {"Ramas=390 " + ramas.name(), "Debransat=10 " + debransat.name()}, false},
        {"ZZ*", 0, "Blocul ZZ*", {}, {}, {"", "", "", ""}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        find(QString::fromLatin1(c.find));
        for (int i = 0; i < c.downs; ++i) key(Qt::Key_Down);
        frmBloc* f = m_form;
        EXPECT_EQ(f->lblTitlu->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(flatColumn(), c.flats);
        EXPECT_EQ(totals(f->msDataGrid, {1}, 4), c.totals);
        EXPECT_EQ(statistics(), c.statistics);
        EXPECT_EQ(slices(), c.slices);
        const bool rows = !c.flats.isEmpty();
        EXPECT_EQ(f->ctToolBar1->ButtonEnabled(frmBloc::btnImprima), rows);
        EXPECT_EQ(f->ctToolBar1->ButtonEnabled(frmBloc::btnExport), rows);
        EXPECT_TRUE(f->ctToolBar1->ButtonEnabled(frmBloc::btnAsociatie));
        EXPECT_EQ(f->ctToolBar1->ButtonEnabled(frmBloc::btnLocalizare), c.located);
        EXPECT_EQ(BlocApDebransate, int(c.flats.size()));
    }
    // The Null SET shows as an empty box and counts 0.
    find(QStringLiteral("ZZ2"));
    key(Qt::Key_Down);
    EXPECT_TRUE(m_form->txtDate[6]->text().isEmpty());
    EXPECT_EQ(BlocSetInitial, 0);
    EXPECT_EQ(m_form->txtDate[4]->text(), QStringLiteral("2"));
    EXPECT_EQ(CurrentCode, s_withDossiers);

    find(QStringLiteral("ZZ1"));
    const ui::DataGrid* g = m_form->msDataGrid;
    EXPECT_EQ(g->ColWidth(0), 0);
    EXPECT_TRUE(g->MergeCol(1));
    EXPECT_FALSE(g->MergeCol(2));
    EXPECT_TRUE(g->TextMatrix(1, 5).endsWith(QStringLiteral(" 2011"))) << g->TextMatrix(1, 5).toStdString();
    EXPECT_FALSE(g->TextMatrix(1, 5).contains(QStringLiteral("15")));
    for (int c : {7, 8, 9}) EXPECT_TRUE(g->ColHidden(c));
    EXPECT_TRUE(m_form->TChart1->Series(0).MarksVisible());
    EXPECT_EQ(m_form->TChart1->Series(0).Marks(), chart::MarksStyle::LabelPercent);
    EXPECT_EQ(m_form->TChart1->Chart3DPercent(), 25);
    m_form->grab().save(GalleryPath("frmBloc.png"));
}

TEST_F(Blocks, ThePiesMarksStayWholeInsideTheChart)
{
    // A demo staircase whose disconnected share puts its mark left of the pie.
    const Variant cod = Local(QStringLiteral(
        "SELECT TOP 1 B.Cod FROM NomBloc AS B INNER JOIN Microcentrale AS M ON (M.cod = B.COD_ASOC AND M.bloc = B.BLOC "
        "AND M.scara = B.SCARA) WHERE B.Cod < 990000 GROUP BY B.Cod, B.[SET] "
        "HAVING Sum(M.mp) BETWEEN B.[SET] * 0.12 AND B.[SET] * 0.35 ORDER BY B.Cod"));
    ASSERT_FALSE(cod.isNull());
    const QString bloc = Text(Local(QStringLiteral("SELECT BLOC FROM NomBloc WHERE Cod=") + Text(cod)));
    const QString title = QStringLiteral("Blocul ") + bloc + QStringLiteral(" sc.") +
                          Text(Local(QStringLiteral("SELECT SCARA FROM NomBloc WHERE Cod=") + Text(cod)));
    find(bloc);
    for (int i = 0; i < 20 && m_form->lblTitlu->text() != title; ++i) key(Qt::Key_Down);
    ASSERT_EQ(m_form->lblTitlu->text(), title);
    ASSERT_EQ(slices().size(), 2);
    // Every mark's pale box stands inside the picture, its border too.
    const QImage shown = m_form->TChart1->grab().toImage();
    QRect marks;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (QColor(shown.pixel(x, y)) == QColor(255, 255, 225)) marks |= QRect(x, y, 1, 1);
    ASSERT_FALSE(marks.isEmpty());
    EXPECT_GT(marks.left(), 0);
    EXPECT_LT(marks.right(), shown.width() - 1);
    shown.save(GalleryPath("frmBloc_pie.png"));
}

TEST_F(Blocks, TheDemosBlockWithoutStaircaseListsEveryFlatOfItsBlock)
{
    db::Recordset row = SqlDb.OpenRecordset(
        QStringLiteral("SELECT BLOC, COD_ASOC FROM nombloc WHERE SCARA IS NULL AND Cod < 990000"), db::dbOpenSnapshot,
        db::dbSQLPassThrough);
    ASSERT_FALSE(row.IsEOF());
    const QString bloc = Text(row(QStringLiteral("BLOC")).Value());
    const QString cod = Text(row(QStringLiteral("COD_ASOC")).Value());
    row.Close();
    find(bloc);
    EXPECT_EQ(m_form->lblTitlu->text(), QStringLiteral("Blocul ") + bloc);
    const long flats = CLng(Local(QStringLiteral("SELECT Count(*) FROM Microcentrale WHERE cod=") + cod +
                                  QStringLiteral(" AND bloc=") + JetQuote(bloc)));
    EXPECT_EQ(BlocApDebransate, flats);
}

TEST_F(Blocks, TheBlockSheetPrintsTheStaircaseAsItWasWhenAskedFor)
{
    find(QStringLiteral("ZZ1"));
    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnImprima));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_previews.isEmpty(); }, 30000));
    // Moving on does not change the sheet asked for.
    find(QStringLiteral("ZZ3"));
    rapBlocDebransari& r = RapBlocDebransari();
    r.finish();
    EXPECT_FALSE(QFile::exists(ChartFilePath()));
    EXPECT_FALSE(r.control(QStringLiteral("Image2")).picture.isNull());
    EXPECT_EQ(r.control(QStringLiteral("Image2")).picture.size(), QSize(370, 200));
    const QString text = PageTexts(r.document(), 0).join(u'\n');
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(KALVOR_DC_TESTS "/rapBlocDebransari_page1.txt"),
                                 GalleryPath("rapBlocDebransari_page1.txt")));
    report::RenderPageImage(r.document(), 0, 110).save(GalleryPath("rapBlocDebransari_page1.png"));
}

TEST_F(Blocks, TheAssociationsDisconnectionsOrItsWarning)
{
    find(QStringLiteral("ZZ9"));
    boxes.clear();
    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnAsociatie));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("ATENTIE!"));
    const QString name = Text(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"),
                                      QStringLiteral("Cod=") + QString::number(s_without)));
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Nu exista debransari pentru asociatia\n") +
                                         QString::number(s_without) + QStringLiteral(" - ASOCIATIA ") + name);
    EXPECT_EQ(ui::ExistingForm<frmInfoDebransari>(), nullptr);

    find(QStringLiteral("ZZ1"));
    ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnAsociatie));
    m_info = ui::ExistingForm<frmInfoDebransari>();
    ASSERT_NE(m_info, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_info->isVisible(); }, 30000));
    EXPECT_TRUE(m_info->lblInfo->text().startsWith(QString::number(s_withDossiers) + QStringLiteral(" - ASOCIATIA ")));
    const QString text = totals(m_info->fg, {0, 1}, 4).join(u'\n');
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(KALVOR_DC_TESTS "/frmInfoDebransari_totals.txt"),
                                 GalleryPath("frmInfoDebransari_totals.txt")));
    for (int c = 8; c <= 11; ++c) EXPECT_TRUE(m_info->fg->ColHidden(c));
    m_info->grab().save(GalleryPath("frmInfoDebransari.png"));

    // Print: the listing of the current row's association.
    CurrentCode = 0;
    QTest::mouseClick(m_info->cmdImprimare, Qt::LeftButton);
    EXPECT_EQ(CurrentCode, s_withDossiers);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_previews.isEmpty(); }, 30000));
}

TEST_F(Blocks, TheMapPointOfTheStaircaseWithAndWithoutRemark)
{
    const QString path = sys::MapPath(web::MapPointsPath());
    const struct {
        const char* find;
        QByteArray file;
    } cases[] = {
        {"ZZ1", "var csvContent = `lat;lng;icon;titlu;info\r\n45.70;25.60; PinBloc.png; ZZ1 \r\n`;\r\n"},
        {"ZZ3", "var csvContent = `lat;lng;icon;titlu;info\r\n45.71;25.61; PinBloc.png; ZZ3; STR. FIXTURII NR. 1 "
                "\r\n`;\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find);
        find(QString::fromLatin1(c.find));
        ASSERT_TRUE(ClickToolButton(m_form->ctToolBar1, frmBloc::btnLocalizare));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.file);
        auto* map = ui::ExistingForm<masterdata::frmGPSWebKit>();
        ASSERT_NE(map, nullptr);
        QPointer<masterdata::frmGPSWebKit> slot(map);
        closeForm(slot);
    }
}

TEST_F(Blocks, TheCommandOpensForEveryUserAndWithoutTheServerTheWindowStaysEmpty)
{
    const CommandEntry* c = FindCommand(30013);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->form, nullptr);
    ASSERT_TRUE(Get_User(QStringLiteral("vizitator"), QStringLiteral("vizitator")));
    const RightsLookup rights = [](int n) { return UserRight(n); };
    EXPECT_NE(CommandEnabled(*c, rights, {false, false}), std::optional<bool>(false));
    ui::KalvorForm* form = c->form();
    EXPECT_NE(qobject_cast<frmBloc*>(form), nullptr);
    delete form;

    db::Database server = SqlDb;
    SqlDb = db::Database();
    boxes.clear();
    frmBloc* f = window();
    SqlDb = server;
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("Eroare"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->DataControl->HasCurrentRecord());
    EXPECT_EQ(f->msGrid->Rows(), 1);
    for (int b = frmBloc::btnImprima; b <= frmBloc::btnLocalizare; ++b)
        if (b != frmBloc::btnDebransati) {
            EXPECT_FALSE(f->ctToolBar1->ButtonEnabled(b)) << b;
        }
}

} // namespace
} // namespace kalvor::test
