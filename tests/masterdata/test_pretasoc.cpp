// The price editor and the association and plant detail windows on the demo
// data: prices added and changed through the local database's link and read
// back by an independent dBase reader, the rights, the detail boxes with
// their gaps, the blocks' TOTAL row against sums taken over nombloc, and the
// failures of the opening.
#include "masterdata/frmBlocuriArondate.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmNomenclator.h"
#include "tests/dbf/dbfread.h"
#include "tests/common/userinput.h"
#include "tests/masterdata/masterdatafixture.h"

#include "app/modErrors.h"
#include "app/modules.h"
#include "demo/town.h"
#include "platform/db/recordset.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datagridmodel.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace kalvor::masterdata
{
// Declared by hand, since none of the included headers is relied on for it; SetUp calls it before
// a test opens a window.
void Register();
}

namespace kalvor::test
{
namespace
{

using masterdata::frmAsoc;
using masterdata::frmDateNomPret;
using masterdata::frmNomenclator;
using masterdata::frmPTCT;

// Decodes the texts as code page 866. The file is read from disk without going through LocalDb, so
// a value the program wrote is not confirmed by the program's own reading of it.
QJsonArray ReadPrices(const QString& file)
{
    return DbfRecords(file, QStringLiteral("cp866"));
}

// Compares as strings and keeps the file's order. QJsonValue::toString gives an empty string for a
// number or a null, so this finds rows by text fields; field names must be given in the case the
// reader returns, such as NR_DOC.
QList<QJsonObject> RowsWhere(const QJsonArray& rows, const char* field, const QString& value)
{
    QList<QJsonObject> out;
    for (const QJsonValue& r : rows)
        if (r.toObject()[QString::fromLatin1(field)].toString() == value) out << r.toObject();
    return out;
}

// Holds what the tests share: the local database opened once for the suite, the demo town that
// supplies expected values, the path of the price table and the browser window. SetUp and TearDown
// bracket each test with a copy of the table, so prices added or changed by one test do not reach
// the next.
class PriceAndDetails : public LookupDialogs
{
protected:
    static void SetUpTestSuite()
    {
        // The base suite goes first and LocalDb is opened on top of it; TearDownTestSuite undoes
        // the two in the opposite order.
        LookupDialogs::SetUpTestSuite();
        LocalDb = openLocal();
        s_town = demo::Town::Build(1, demo::DemoOptions().month);
    }
    static void TearDownTestSuite()
    {
        if (LocalDb) LocalDb.Close();
        // Close ends the use of the database, and assigning an empty Database drops the global's
        // handle before the base suite is torn down.
        LocalDb = db::Database();
        LookupDialogs::TearDownTestSuite();
    }
    void SetUp() override
    {
        // Set again for each test because the rights test switches to another user.
        CurrentUserName = QStringLiteral("admin");
        CurrentUserPassword = QStringLiteral("kalvor");
        masterdata::Register();
        // The price table is the whole program's: kept aside and put back.
        m_table = folder().file("retea/localhost/KALVOR/Nomenclatoare/NomPret.dbf");
        // QFile::copy does not overwrite, so a copy left behind by an interrupted run would make
        // the next line fail.
        QFile::remove(m_table + ".keep");
        ASSERT_TRUE(QFile::copy(m_table, m_table + ".keep"));
    }
    void TearDown() override
    {
        // The detail windows close before the browser they were opened from. The casts give the
        // three different form types the one pointer type the list needs; a form that is not open
        // comes back as null and is passed over.
        for (QWidget* w : {static_cast<QWidget*>(ui::ExistingForm<frmDateNomPret>()),
                           static_cast<QWidget*>(ui::ExistingForm<frmAsoc>()),
                           static_cast<QWidget*>(ui::ExistingForm<frmPTCT>())})
            if (w) w->close();
        // Null when the test has already closed the browser and had it deleted, because b is a
        // QPointer.
        if (b) b->close();
        // Delivers pending deletions now instead of at the next event loop, so that the next test
        // does not find a closed window through ExistingForm.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // QFile::rename does not replace an existing file, so the changed table has to go before
        // the kept one takes its name.
        QFile::remove(m_table);
        QFile::rename(m_table + ".keep", m_table);
        // The test of failed openings empties SqlDb for a while; if it stops on an assertion in
        // between, the connection is made again here.
        if (!SqlDb) OpenServer();
    }

    // The browser on a kind of list, standing on the row the criterion finds (empty: the first).
    frmNomenclator* browser(int kind, const QString& where = {})
    {
        // Stored in the fixture as well as returned: opened() presses the buttons of b, so
        // browser() must be called before it.
        b = ui::SharedForm<frmNomenclator>();
        b->Run();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(b));
        // Toolbar positions run one above the kind numbers, so kind 0 is button 1.
        b->ctToolBar1->Click(kind + 1);
        if (!where.isEmpty()) {
            // FindFirst moves the current row of the browser's own recordset, and that row is what
            // the detail window opened next shows. A criterion that finds nothing fails the test
            // but does not stop it.
            db::Recordset rs = b->DataControl->Recordset();
            rs.FindFirst(where);
            EXPECT_FALSE(rs.NoMatch()) << where.toStdString();
        }
        return b;
    }
    // Presses a button of the browser's second toolbar and looks the window up by its type as soon
    // as the click returns. Returns null, with a failure recorded, when no such window appeared,
    // so callers assert on the result before using it.
    template <class W> W* opened(int button)
    {
        b->ctToolBar2->Click(button);
        W* w = ui::ExistingForm<W>();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    static QString galleryPath(const char* name)
    {
        // mkpath succeeds when the folder is already there, so callers need not prepare it. The
        // folder macro has to be a string literal, as it is joined to the slash at compile time.
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR));
        return QStringLiteral(KALVOR_GALLERY_DIR "/") + QString::fromLatin1(name);
    }
    static void fill(frmDateNomPret* e, const QStringList& texts)
    {
        // value(i) gives an empty string past the end of the list, so a list shorter than seven
        // clears the remaining boxes instead of failing.
        for (int i = 0; i < 7; ++i) e->txtDate[std::size_t(i)]->setText(texts.value(i));
    }

    static inline demo::Town s_town;
    QString m_table;
    // Turns null by itself when the browser is deleted, which TearDown relies on.
    QPointer<frmNomenclator> b;
};

TEST_F(PriceAndDetails, AddingWritesTheBoxesAsTypedWithEitherSeparatorAndRefusesANonNumber)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    // A default-constructed QLocale is the current default, kept here to be put back after both
    // passes.
    const QLocale saved;
    // Romanian writes decimals with a comma and the C locale with a point. Both 12,5 and 12.5 are
    // typed in each pass and must be stored as 12.5 whichever locale is in force.
    const QLocale locales[] = {QLocale(QLocale::Romanian, QLocale::Romania), QLocale::c()};
    for (int k = 0; k < 2; ++k) {
        QLocale::setDefault(locales[k]);
        browser(masterdata::nomPreturi);
        frmDateNomPret* e = opened<frmDateNomPret>(masterdata::btnAdauga);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), QStringLiteral("Adauga inregistrare noua"));
        EXPECT_EQ(e->cmbDate_0->ListCount(), 2);
        if (k == 0) e->grab().save(galleryPath("frmDateNomPret_add.png"));
        // Another window setting the shared mode does not turn the add into a change.
        EditMode = 2;
        // A document number of its own for each pass, T-0 and T-1, so the second pass does not
        // count the row of the first.
        const QString doc = QStringLiteral("T-%1").arg(k);
        e->cmbDate_0->SetText(QStringLiteral("PRIVATI"));
        // The boxes go, in order, to TIP_DOC, NR_DOC, TVA, PRET_PT, PRET_P_TVA, PRET_CT and
        // PRET_C_TVA. The sixth text, abc, is the one that must be refused.
        fill(e, {QStringLiteral("HCL"), doc, QString(), QStringLiteral("12,5"), QStringLiteral("12.5"),
                 QStringLiteral("abc"), QStringLiteral("7")});
        // Sets the month that ends up in DATA_FACT. The other date box stays empty and must be
        // stored as a null DATA_DOC.
        e->txtData[1]->SetValue(int(DateSerial(2026, 12, 1).serial));
        // A number box that does not convert is named and nothing is written.
        MessageRecorder refused;
        e->ctToolBar1->Click(masterdata::btnSalvare);
        ASSERT_EQ(refused.boxes().size(), 1);
        EXPECT_TRUE(refused.boxes()[0].text.contains(QStringLiteral("Pret CT fara TVA")));
        EXPECT_EQ(QApplication::focusWidget(), e->txtDate[5]);
        EXPECT_TRUE(RowsWhere(ReadPrices(m_table), "NR_DOC", doc).isEmpty());

        // An empty number box, unlike abc, is accepted, so clearing it is enough for the same
        // window to save.
        e->txtDate[5]->setText(QString());
        e->ctToolBar1->Click(masterdata::btnSalvare);
        // The saved window is closed but still waiting for deletion; without this ExistingForm
        // could still return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::ExistingForm<frmDateNomPret>(), nullptr);
        const QList<QJsonObject> rows = RowsWhere(ReadPrices(m_table), "NR_DOC", doc);
        ASSERT_EQ(rows.size(), 1) << k;
        const QJsonObject& r = rows[0];
        EXPECT_EQ(r["ABONAT"].toString(), QStringLiteral("PRIVATI"));
        EXPECT_EQ(r["TIP_DOC"].toString(), QStringLiteral("HCL"));
        EXPECT_EQ(r["TVA"].toDouble(), 0.0);
        EXPECT_EQ(r["PRET_PT"].toDouble(), 12.5);
        EXPECT_EQ(r["PRET_P_TVA"].toDouble(), 12.5);
        EXPECT_EQ(r["PRET_CT"].toDouble(), 0.0);
        EXPECT_EQ(r["PRET_C_TVA"].toDouble(), 7.0);
        EXPECT_TRUE(r["DATA_DOC"].isNull());
        EXPECT_EQ(r["DATA_FACT"].toString(), QStringLiteral("2026-12-01"));
        // The list was read again and its find box has the focus.
        EXPECT_EQ(b->focusWidget(), b->txtFind);
        // The browser is closed for good so that the next pass builds its windows under the other
        // locale.
        b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QLocale::setDefault(saved);
}

TEST_F(PriceAndDetails, ModifyChangesOnlyOneOfTwoEqualRowsAndShowsGapsAndOddTexts)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    const QJsonArray before = ReadPrices(m_table);
    // The test depends on the demo table holding two prices with this document number; with one
    // row it could not show that the save leaves the twin alone.
    ASSERT_EQ(RowsWhere(before, "NR_DOC", QStringLiteral("1/2002")).size(), 2);

    browser(masterdata::nomPreturi, QStringLiteral("nr_doc = '1/2002'"));
    frmDateNomPret* e = opened<frmDateNomPret>(masterdata::btnModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Modifica o inregistrare"));
    EXPECT_EQ(e->cmbDate_0->Text(), QStringLiteral("ASOCIATIE"));
    EXPECT_EQ(e->txtDate[0]->text(), QStringLiteral("HCL"));
    EXPECT_EQ(e->txtDate[1]->text(), QStringLiteral("1/2002"));
    e->grab().save(galleryPath("frmDateNomPret_modify.png"));
    // Reincarc gives the stored record back.
    e->txtDate[1]->setText(QStringLiteral("X"));
    e->ctToolBar1->Click(masterdata::btnReincarc);
    EXPECT_EQ(e->txtDate[1]->text(), QStringLiteral("1/2002"));
    e->txtDate[1]->setText(QStringLiteral("1/2002-M"));
    e->ctToolBar1->Click(masterdata::btnSalvare);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QJsonArray after = ReadPrices(m_table);
    // An unchanged row count shows that the save changed a row in place and did not add one.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(RowsWhere(after, "NR_DOC", QStringLiteral("1/2002")).size(), 1);
    ASSERT_EQ(RowsWhere(after, "NR_DOC", QStringLiteral("1/2002-M")).size(), 1);
    // The date was not touched in the window, so the changed row must still carry the same one as
    // its twin.
    EXPECT_EQ(RowsWhere(after, "NR_DOC", QStringLiteral("1/2002-M"))[0]["DATA_DOC"],
              RowsWhere(after, "NR_DOC", QStringLiteral("1/2002"))[0]["DATA_DOC"]);

    // A stored Null date is an empty box; a stored class that is neither item stays shown.
    LocalDb.Execute(QStringLiteral("UPDATE NomPret SET abonat = 'BUGETARI' WHERE data_doc IS NULL"), db::dbFailOnError);
    // The browser is closed and opened again so that its list is read after the update made behind
    // it.
    b->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    browser(masterdata::nomPreturi, QStringLiteral("abonat = 'BUGETARI'"));
    e = opened<frmDateNomPret>(masterdata::btnModifica);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->txtData[0]->IsEmpty());
    EXPECT_FALSE(e->txtData[1]->IsEmpty());
    EXPECT_EQ(e->cmbDate_0->Text(), QStringLiteral("BUGETARI"));
    // Still two items: the odd class is shown as text without being added to the choices.
    EXPECT_EQ(e->cmbDate_0->ListCount(), 2);
    // Enter moves as Tab; the drop-down comes last.
    e->txtDate[6]->setFocus();
    QTest::keyClick(e->txtDate[6], Qt::Key_Return);
    // The tab order does not follow the indexes: box 6 leads to box 2.
    EXPECT_EQ(QApplication::focusWidget(), e->txtDate[2]);
    // Changed meanwhile: the row no longer matches, nothing is written.
    LocalDb.Execute(QStringLiteral("UPDATE NomPret SET tip_doc = 'ALTUL' WHERE abonat = 'BUGETARI'"), db::dbFailOnError);
    MessageRecorder told;
    e->ctToolBar1->Click(masterdata::btnSalvare);
    ASSERT_EQ(told.boxes().size(), 1);
    EXPECT_TRUE(told.boxes()[0].text.contains(QStringLiteral("modificat intre timp")));
    // ALTUL must survive: the save may not put the window's older value over the change made
    // meanwhile.
    EXPECT_EQ(RowsWhere(ReadPrices(m_table), "ABONAT", QStringLiteral("BUGETARI"))[0]["TIP_DOC"].toString(),
              QStringLiteral("ALTUL"));
}

// A price without its customer class or its month is refused with a box
// naming the empty box; the toolbar's captions carry no access keys.
TEST_F(PriceAndDetails, SavingRefusesAPriceWithoutItsCustomerOrMonth)
{
    KALVOR_SKIP_WITHOUT_PYTHON_MODULE("dbfread");
    browser(masterdata::nomPreturi);
    frmDateNomPret* e = opened<frmDateNomPret>(masterdata::btnAdauga);
    ASSERT_NE(e, nullptr);
    QStringList captions;
    for (int p : {masterdata::btnSalvare, masterdata::btnReincarc, masterdata::btnImprimare, masterdata::btnIesire})
        captions << e->ctToolBar1->Button(p)->text();
    EXPECT_EQ(captions, QStringList({"Salvare", "Reincarc", "Imprimare", "Iesire"}));

    // Typed with keys so that the tab order is tested too: Tab from box 0 must reach the document
    // number, or the search for FARA-CLASA at the end finds no row.
    e->txtDate[0]->setFocus();
    QTest::keyClicks(e->txtDate[0], "HCL");
    QTest::keyClick(e->txtDate[0], Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "FARA-CLASA");
    // The order matters. Both boxes are empty at first and the class is the one reported; choosing
    // a class at the end of the first pass lets the second save get as far as the month.
    const struct {
        const char* box;
        QWidget* focus;
    } refusals[] = {{"Abonat", e->cmbDate_0}, {"Luna schimbare pret", e->txtData[1]}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.box);
        MessageRecorder refused;
        ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
        ASSERT_EQ(refused.boxes().size(), 1);
        EXPECT_EQ(refused.boxes()[0].text, QStringLiteral("Nu ati completat caseta \"%1\".").arg(r.box));
        EXPECT_EQ(refused.boxes()[0].title, "Eroare");
        // A refusal leaves the same window open with what was typed, so the user can complete it.
        EXPECT_EQ(ui::ExistingForm<frmDateNomPret>(), e);
        EXPECT_EQ(QApplication::focusWidget(), r.focus);
        EXPECT_TRUE(RowsWhere(ReadPrices(m_table), "NR_DOC", "FARA-CLASA").isEmpty());
        if (r.focus == e->cmbDate_0) QTest::keyClick(e->cmbDate_0, Qt::Key_Down); // the first class
    }
    // Home puts the cursor at the start of the date; the digits then fill day, month and year, so
    // 01122026 is stored as 2026-12-01.
    QTest::keyClick(e->txtData[1], Qt::Key_Home);
    QTest::keyClicks(e->txtData[1], "01122026");
    MessageRecorder saved;
    ASSERT_TRUE(ClickToolButton(e->ctToolBar1, masterdata::btnSalvare));
    EXPECT_TRUE(saved.boxes().isEmpty()) << saved.boxes().value(0).text.toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::ExistingForm<frmDateNomPret>(), nullptr);
    const QList<QJsonObject> rows = RowsWhere(ReadPrices(m_table), "NR_DOC", "FARA-CLASA");
    ASSERT_EQ(rows.size(), 1);
    // The class that the Down key picked, the first in the list.
    EXPECT_EQ(rows[0]["ABONAT"].toString(), "ASOCIATIE");
    EXPECT_EQ(rows[0]["DATA_FACT"].toString(), "2026-12-01");
}

TEST_F(PriceAndDetails, WithoutTheRightSavingIsWithheld)
{
    // Must precede browser(), so that the windows are opened under this user.
    CurrentUserName = QStringLiteral("facturare");
    CurrentUserPassword = QStringLiteral("factura");
    browser(masterdata::nomPreturi);
    // Opens the price by double-clicking the grid instead of pressing a toolbar button, so
    // opened() is not used here.
    Q_EMIT b->msGrid->DblClick();
    frmDateNomPret* e = ui::ExistingForm<frmDateNomPret>();
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->ctToolBar1->ButtonEnabled(masterdata::btnSalvare));
    for (int p : {masterdata::btnReincarc, masterdata::btnImprimare, masterdata::btnIesire})
        EXPECT_TRUE(e->ctToolBar1->ButtonEnabled(p)) << p;
    e->ctToolBar1->Click(masterdata::btnIesire);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::ExistingForm<frmDateNomPret>(), nullptr);
}

// The sums of the nine numbers over nombloc, taken directly.
std::vector<double> BlockSums(const char* column, int code)
{
    // SET is quoted because it is an SQL keyword. The tenth value is the number of blocks, which
    // ExpectTotalRow uses to find the TOTAL row.
    db::Recordset rs = SqlDb.OpenRecordset(
        QStringLiteral("SELECT sum(NR_SC), sum(NR_AP), sum(\"SET\"), sum(NR_CAM), sum(AP_1CAM), sum(AP_2CAM), "
                       "sum(AP_3CAM), sum(AP_4CAM), sum(AP_5CAM), count(*) FROM nombloc WHERE %1 = %2")
            .arg(QString::fromLatin1(column))
            .arg(code),
        db::dbOpenSnapshot, db::dbSQLPassThrough);
    std::vector<double> out;
    // A sum over no rows is Null, and is taken as 0.
    for (int i = 0; i < 10; ++i) out.push_back(rs(i).Value().isNull() ? 0.0 : CDbl(rs(i).Value()));
    return out;
}

// Returns void because the ASSERT macros need it; a failed assertion leaves this function but not
// the test that called it.
void ExpectTotalRow(ui::DataGrid* g, const std::vector<double>& sums)
{
    const int last = g->Rows() - 1;
    // One heading row, one row per block, then TOTAL: with 5 blocks the grid has 7 rows and the
    // last index is 6, which is 5 + 1.
    ASSERT_EQ(last, int(sums[9]) + 1);
    ASSERT_TRUE(g->IsSubtotal(last));
    EXPECT_EQ(g->TextMatrix(last, 0), QStringLiteral("TOTAL"));
    // Grid columns 2 to 10 stand for sums 0 to 8, hence the c - 2 below.
    for (int c = 2; c <= 10; ++c) {
        EXPECT_EQ(g->Cell(ui::flexcpBackColor, last, c).value<QColor>(), QColor(247, 92, 70)) << c;
        EXPECT_EQ(g->Cell(ui::flexcpForeColor, last, c).value<QColor>(), QColor(Qt::white)) << c;
        QString text = g->TextMatrix(last, c);
        text.remove(u' ');
        // The row shows whole numbers, so the direct sum is rounded before the comparison.
        EXPECT_EQ(text.toDouble(), std::round(sums[std::size_t(c - 2)])) << c;
    }
    // The narrow rooms column still shows its heading whole.
    EXPECT_GE(g->ColWidth(5), 600);
    EXPECT_LE(g->ColWidth(5), 750);
}

TEST_F(PriceAndDetails, AssociationWindowShowsItsBoxesGapsAndBlocksWithTheirTotal)
{
    // The last two associations of the demo town carry the gaps: the last is expected to show no
    // type, the one before it no foreman.
    const struct {
        const demo::Association* a;
        bool emptyTip, missingForeman;
    } cases[] = {
        {&s_town.associations.back(), true, false},
        {&s_town.associations.end()[-2], false, true},
    };
    for (const auto& c : cases) {
        const demo::Association& a = *c.a;
        browser(masterdata::nomAsociatii, QStringLiteral("cod = %1").arg(a.cod));
        frmAsoc* w = opened<frmAsoc>(masterdata::btnInfo);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Informatii asociatie - Blocuri arondate"));
        EXPECT_EQ(w->txtDate[0]->text(), QString::number(a.cod));
        // With an empty type both blanks remain, so the text has two spaces between DE and the
        // name.
        EXPECT_EQ(w->txtDate[1]->text(),
                  QStringLiteral("ASOCIATIA DE ") + (c.emptyTip ? QString() : a.tip) + u' ' + a.denumire);
        EXPECT_EQ(w->txtDate[3]->text(), a.strada);
        EXPECT_EQ(w->txtDate[9]->text().isEmpty(), c.missingForeman);
        // Up to four plant codes fill boxes 10 to 13. A code of 0, or one that no plant has, must
        // leave its box empty; the test against end() also keeps the missing plant from being
        // read.
        for (int k = 0; k < 4; ++k) {
            const auto plant = std::find_if(s_town.plants.begin(), s_town.plants.end(),
                                            [&](const demo::Plant& p) { return p.cod == a.pt[k]; });
            EXPECT_EQ(w->txtDate[std::size_t(10 + k)]->text(),
                      a.pt[k] && plant != s_town.plants.end() ? plant->denumire : QString())
                << k;
        }
        ExpectTotalRow(w->msGrid, BlockSums("COD_ASOC", a.cod));
        if (c.emptyTip) w->grab().save(galleryPath("frmAsoc.png"));
        // Esc closes it and the browser takes input again.
        QTest::keyClick(w, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::ExistingForm<frmAsoc>(), nullptr);
        EXPECT_TRUE(b->isEnabled());
        b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PriceAndDetails, PlantWindowShowsItsBoxesAndBlocksWithTheirTotal)
{
    const demo::Plant& p = s_town.plants[3];
    browser(masterdata::nomPTCT, QStringLiteral("cod = %1").arg(p.cod));
    frmPTCT* w = opened<frmPTCT>(masterdata::btnInfo);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Informatii PT/ CT -  Blocuri arondate"));
    // The sixth entry is a placeholder: box 5 is left out of the loop and checked afterwards just
    // for not being empty.
    const QString expected[] = {QString::number(p.cod), p.denumire, p.cartier, p.adresa,
                                QString::number(p.sector), QString(), p.numarCns};
    for (int i = 0; i < 7; ++i)
        if (i != 5) {
            EXPECT_EQ(w->txtDate[std::size_t(i)]->text(), expected[i]) << i;
        }
    EXPECT_FALSE(w->txtDate[5]->text().isEmpty());
    ExpectTotalRow(w->msGrid, BlockSums("COD_PT", p.cod));
    w->grab().save(galleryPath("frmPTCT.png"));
}

TEST_F(PriceAndDetails, OpeningFailuresAreReportedAndTheWindowStaysEmpty)
{
    const test::ExpectErrorBoxes reported; // the failed openings' boxes
    // An empty list, then the server not connected.
    const db::Database server = SqlDb;
    for (int k = 0; k < 2; ++k) {
        browser(masterdata::nomAsociatii);
        if (k == 0) b->IncarcaNomenclator(QStringLiteral("nu exista asa ceva"));
        else SqlDb = db::Database();
        // Drops what was recorded while the browser was being prepared; the single box counted
        // below then comes from the opening itself.
        boxes.clear();
        frmAsoc* w = opened<frmAsoc>(masterdata::btnInfo);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(boxes.boxes().size(), 1) << k;
        EXPECT_EQ(boxes.boxes()[0].title, ErrorBoxTitle());
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("frmAsoc"))) << k;
        EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("Form_Load()"))) << k;
        EXPECT_TRUE(w->txtDate[0]->text().isEmpty());
        // The heading row alone: no blocks and no TOTAL row either.
        EXPECT_EQ(w->msGrid->Rows(), 1);
        w->close();
        // Put back before the next pass, whose browser has to read its list from the server again.
        SqlDb = server;
        b->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The procedure takes only the two code columns.
    for (const char* column : {"cod_asoc", "cod_pt", "Cod", "1=1 OR cod_asoc"}) {
        // Tells the two accepted names from the others by their beginning: Cod lacks the
        // underscore, and the last text is a condition that starts with 1=1.
        const bool good = QByteArray(column).startsWith("cod_");
        bool failed = false;
        try {
            // The rows do not matter, so the recordset is dropped; what counts is whether the call
            // raises an error.
            SqlDb.OpenRecordset(QStringLiteral("EXEC procBlocuriArondat @numeCamp='%1',@Cod=1").arg(QString::fromLatin1(column)),
                                db::dbOpenSnapshot, db::dbSQLPassThrough);
        } catch (const VbError&) {
            failed = true;
        }
        // For cod_asoc and cod_pt the right side is false, so the call must succeed; for Cod and
        // the condition it is true, so a VbError is required.
        EXPECT_EQ(failed, !good || QByteArray(column).contains(' ')) << column;
    }
}

} // namespace
} // namespace kalvor::test
