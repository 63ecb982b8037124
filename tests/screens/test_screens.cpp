// Every window the ribbon, the pane and the modules open, on the demo and at
// its designed size, as the user sees it after its load (grids filled, the
// first row current), and the editor each opens with "Modifica" on that row:
// it opens at its size in twips and every text it shows fits its box
// (tests/screens/textfit.h). Each window's picture goes to the gallery
// (build/gallery/screens/, an editor as "<editor>-modifica.png"). The tenant
// editor and the master-meter view, whose boxes fill only with a record, are
// opened again on the demo's records with the longest texts.
#include "app/frmAbout.h"
#include "app/frmDateUtilizatori.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "collections/frmTitularAjutor.h"
#include "demo/town.h"
#include "export/frmDatabaseExport.h"
#include "masterdata/frmBlocuriArondate.h"
#include "masterdata/frmCautaAbonat.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmGPSWebKit.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/frmSelectNom.h"
#include "metering/frmInfo.h"
#include "metering/frmMamePui.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/common/userinput.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

using namespace kalvor;

namespace {

// Boxes the designs themselves make too narrow for their text, each looked at
// in the gallery: (window, control) and why it stays.
const std::map<std::pair<QString, QString>, const char*>& KnownMisfits()
{
    static const std::map<std::pair<QString, QString>, const char*> known = {
    };
    return known;
}

struct Opened {
    QString name;   // an editor opened on a record: "frmDateAvarii (Modifica)"
    bool editor = false;
    QSize size;     // the frame's, in pixels
    QSize designed; // the design's, in pixels
    std::vector<test::Misfit> misfits;
    QStringList errors;
};

// The forms a user can reach: the ribbon's commands, the pane's button and
// the forms found by name, then the editors, look-ups and selections those
// windows open.
std::vector<std::pair<QString, FormFactory>> Reachable()
{
    std::vector<std::pair<QString, FormFactory>> forms;
    QSet<QString> seen;
    auto add = [&](const QString& name, FormFactory f) {
        if (f && !seen.contains(name)) {
            seen.insert(name);
            forms.emplace_back(name, f);
        }
    };
    for (const CommandEntry& c : CommandTable())
        if (c.action == CommandAction::OpenForm && c.form) add(QString::fromLatin1(c.formName), c.form);
    const FormFactory pane = SetPaneForm(PaneButton::Nomenclatoare, nullptr);
    SetPaneForm(PaneButton::Nomenclatoare, pane);
    add(QStringLiteral("frmNomenclator"), pane);
    for (const char* n : {"frmIndexCitiri", "frmDateRegularizari", "frmSelectPrint", "frmScanare"})
        add(QString::fromLatin1(n), NamedForm(QString::fromLatin1(n)));
    const std::pair<const char*, masterdata::NomenclatorWindow> nomenclator[] = {
        {"frmDateNomLoca", masterdata::NomenclatorWindow::TenantEditor},
        {"frmDateNomPret", masterdata::NomenclatorWindow::PriceEditor},
        {"frmAsoc", masterdata::NomenclatorWindow::Association},
        {"frmPTCT", masterdata::NomenclatorWindow::Plant}};
    for (const auto& [name, window] : nomenclator) {
        const FormFactory f = masterdata::SetNomenclatorForm(window, nullptr);
        masterdata::SetNomenclatorForm(window, f);
        add(QString::fromLatin1(name), f);
    }
    add(QStringLiteral("frmCalendar"), &FormOf<frmCalendar>);
    add(QStringLiteral("frmDateUtilizatori"), &FormOf<frmDateUtilizatori>);
    add(QStringLiteral("frmInfo"), &FormOf<metering::frmInfo>);
    add(QStringLiteral("frmCautaAbonat"), &FormOf<masterdata::frmCautaAbonat>);
    add(QStringLiteral("frmTitularAjutor"), &FormOf<collections::frmTitularAjutor>);
    add(QStringLiteral("frmDatabaseExport"), &FormOf<frmDatabaseExport>);
    add(QStringLiteral("frmSelectNom"), [] {
        // Opened by a window with a code box, as the windows that use it are.
        static QWidget caller;
        static QLineEdit* txtCod = new QLineEdit(&caller);
        txtCod->setObjectName(QStringLiteral("txtCod"));
        auto* f = new masterdata::frmSelectNom;
        f->frmApel = &caller;
        return static_cast<ui::KalvorForm*>(f);
    });
    add(QStringLiteral("frmGPSWebKit"), &FormOf<masterdata::frmGPSWebKit>);
    return forms;
}

// The window's control that opens its editor on the current record, as the
// user sees it: a "Modifica" tool or button, shown and enabled.
QWidget* ModifyControl(QWidget* form)
{
    const auto isModify = [](QString text) { return text.remove(u'&').trimmed() == QLatin1String("Modifica"); };
    for (ui::ToolBar* bar : form->findChildren<ui::ToolBar*>())
        for (QAction* a : bar->actions())
            if (isModify(a->text()) && a->isEnabled() && a->isVisible())
                if (QWidget* w = bar->widgetForAction(a); w && w->isVisible()) return w;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (isModify(b->text()) && b->isEnabled() && b->isVisible()) return b;
    return nullptr;
}

QString FormName(const QWidget* form)
{
    return QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
}

class Screens : public test::DemoEnvironment
{
protected:
    static void SetUpTestSuite()
    {
        DemoEnvironment::SetUpTestSuite();
        OptionsFilePath = folder().path() + QStringLiteral("\\Optiuni.ini");
        BuildConnectStrings();
        ASSERT_TRUE(OpenLocalDatabase());
        ConnectServers();
        RelinkLocalDatabase();
        ASSERT_TRUE(Get_User(QStringLiteral("admin"), QStringLiteral("kalvor")));
        RegisterModules();
        report::SetPreviewHost([](report::ReportPreview* p) { p->deleteLater(); });
    }
    static void TearDownTestSuite()
    {
        LinkedTables.reset();
        for (db::Database* d : {&SqlDb, &DbfServerDb, &LocalDb}) {
            if (*d) d->Close();
            *d = db::Database();
        }
    }

    // Opens each reachable window once, alone in a main window large enough
    // for the largest of them, and keeps what it showed.
    static const std::vector<Opened>& Walk()
    {
        static std::vector<Opened> walked;
        if (!walked.empty()) return walked;
        ui::MdiHost host;
        host.resize(1400, 1000);
        host.show();
        QStringList errors;
        ui::SetErrorReporter([&](const QString& m, const QString& p, int n, const QString& d) {
            errors << QStringLiteral("%1.%2 %3 %4").arg(m, p).arg(n).arg(d);
        });
        const QString gallery = QStringLiteral(KALVOR_GALLERY_DIR "/screens");
        QDir().mkpath(gallery);
        for (const auto& [name, factory] : Reachable()) {
            errors.clear();
            MessageRecorder boxes;
            Opened o;
            o.name = name;
            try {
                ui::KalvorForm* form = factory();
                form->Run();
                QApplication::processEvents();
                o.designed = QSize(form->designWidth(), form->designHeight()) / ui::TwipsPerPixel;
                QMdiSubWindow* frame = host.subWindowOf(form);
                o.size = frame ? frame->size() : form->size();
                if (form->isVisible()) {
                    o.misfits = test::Misfits(form);
                    (frame ? static_cast<QWidget*>(frame) : form)
                        ->grab()
                        .save(gallery + u'/' + name + QStringLiteral(".png"));
                    // Its editor, opened on the current record (the first
                    // row) as the user opens it: what is cut only with a
                    // record's data shows there.
                    if (QWidget* modify = ModifyControl(form)) {
                        const QList<QWidget*> before = host.childForms();
                        QTest::mouseClick(modify, Qt::LeftButton);
                        QApplication::processEvents();
                        for (QWidget* editor : host.childForms()) {
                            if (before.contains(editor)) continue;
                            Opened e;
                            e.name = FormName(editor) + QStringLiteral(" (Modifica)");
                            e.editor = true;
                            e.misfits = test::Misfits(editor);
                            QMdiSubWindow* f = host.subWindowOf(editor);
                            if (auto* k = qobject_cast<ui::KalvorForm*>(editor))
                                e.designed = QSize(k->designWidth(), k->designHeight()) / ui::TwipsPerPixel;
                            e.size = f ? f->size() : editor->size();
                            (f ? static_cast<QWidget*>(f) : editor)
                                ->grab()
                                .save(gallery + u'/' + FormName(editor) + QStringLiteral("-modifica.png"));
                            e.errors << errors;
                            errors.clear();
                            walked.push_back(std::move(e));
                        }
                    }
                } else {
                    o.errors << QStringLiteral("did not open");
                }
                form->close();
                host.mdiArea()->closeAllSubWindows();
                QApplication::processEvents();
            } catch (const std::exception& e) {
                // An error a window lets through is a fault of its own, listed
                // with the texts that do not fit.
                o.errors << QString::fromLocal8Bit(e.what());
                host.mdiArea()->closeAllSubWindows();
            }
            o.errors << errors;
            walked.push_back(std::move(o));
        }
        ui::SetErrorReporter(&ReportError);
        return walked;
    }
};

} // namespace

// The frame a window opens in is its design's size, whatever its layout asks.
TEST_F(Screens, EveryWindowOpensAtItsDesignedSize)
{
    const std::vector<Opened>& walked = Walk();
    ASSERT_GE(walked.size(), 30u);
    for (const Opened& o : walked) {
        SCOPED_TRACE(o.name.toStdString());
        EXPECT_NEAR(o.size.width(), o.designed.width(), 2);
        EXPECT_NEAR(o.size.height(), o.designed.height(), 2);
    }
}

// Every text a window shows at its designed size can be read whole; the
// designs' own narrow boxes are listed with their reasons.
TEST_F(Screens, EveryTextFitsItsBox)
{
    QStringList misfits, stale;
    std::set<std::pair<QString, QString>> used;
    for (const Opened& o : Walk()) {
        for (const QString& e : o.errors) misfits << o.name + QStringLiteral(" error: ") + e;
        for (const test::Misfit& m : o.misfits) {
            const auto key = std::make_pair(o.name, m.control);
            if (KnownMisfits().count(key)) {
                used.insert(key);
                continue;
            }
            misfits << m.line(o.name);
        }
    }
    for (const auto& [key, why] : KnownMisfits())
        if (!used.count(key)) stale << key.first + u' ' + key.second;
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n"
                                   << misfits.join(u'\n').toStdString();
    EXPECT_TRUE(stale.isEmpty()) << "known misfits that fit now: " << stale.join(QStringLiteral(", ")).toStdString();
}

// The windows whose boxes fill only with a record, opened as the user opens
// them on the demo's records with the longest texts; each shows them whole.
class LoadedScreens : public Screens
{
protected:
    void SetUp() override
    {
        m_host.resize(1400, 1000);
        m_host.show();
        QDir().mkpath(QStringLiteral(KALVOR_GALLERY_DIR "/screens"));
    }
    void TearDown() override
    {
        m_host.mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(m_boxes.boxes().isEmpty()) << m_boxes.boxes().value(0).text.toStdString();
    }
    // The misfits of a window as lines, its frame saved to the gallery.
    QStringList check(QWidget* form, const QString& name, const QString& picture)
    {
        QStringList out;
        for (const test::Misfit& m : test::Misfits(form)) out << m.line(name);
        if (!picture.isEmpty())
            if (QMdiSubWindow* frame = m_host.subWindowOf(form))
                frame->grab().save(QStringLiteral(KALVOR_GALLERY_DIR "/screens/") + picture + QStringLiteral(".png"));
        return out;
    }

    // The town the demo was built from: its records with the longest texts.
    static const demo::Town& town()
    {
        static const demo::Town t = demo::Town::Build(1, demo::DemoOptions().month);
        return t;
    }
    ui::MdiHost m_host;
    MessageRecorder m_boxes;
};

// The tenant editor on the tenants with the longest street (and the most
// rooms) and with the longest name: each through the list's
// "Cod" search and "Modifica", left with "&Iesire" before the next.
TEST_F(LoadedScreens, TheTenantEditorShowsLongStreetsAndEveryRoomWhole)
{
    // The last three tenants are the register's gaps (no rooms, no plant).
    const demo::Town& t = town();
    const std::vector<demo::Tenant> tenants(t.tenants.begin(), t.tenants.end() - 3);
    auto street = [&](const demo::Tenant& n) { return t.blocks[std::size_t(n.block)].strada; };
    const std::function<qsizetype(const demo::Tenant&)> lengths[] = {
        [&](const demo::Tenant& n) { return street(n).size() * 10 + n.camere; },
        [](const demo::Tenant& n) { return n.denumire.size(); },
    };
    auto* b = ui::SharedForm<masterdata::frmNomenclator>();
    b->Run();
    ASSERT_TRUE(test::ClickToolButton(b->ctToolBar1, masterdata::nomLocatari + 1));
    QTest::mouseClick(b->Option2[1], Qt::LeftButton, {}, QPoint(8, b->Option2[1]->height() / 2));
    ASSERT_TRUE(b->Option2[1]->isChecked());
    QStringList misfits;
    bool first = true;
    for (const auto& length : lengths) {
        const demo::Tenant& n = *std::max_element(tenants.begin(), tenants.end(),
                                                  [&](const auto& x, const auto& y) { return length(x) < length(y); });
        SCOPED_TRACE(n.cod);
        b->txtFind->setFocus();
        QTest::keyClick(b->txtFind, Qt::Key_A, Qt::ControlModifier); // the last code typed is replaced
        QTest::keyClicks(b->txtFind, QString::number(n.cod));
        ASSERT_TRUE(test::ClickToolButton(b->ctToolBar2, masterdata::btnModifica));
        QApplication::processEvents();
        auto* e = ui::ExistingForm<masterdata::frmDateNomLoca>();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->txtDate[8]->text(), QString::number(n.cod));
        ASSERT_EQ(e->txtDate[12]->text(), street(n));
        misfits << check(e, QStringLiteral("frmDateNomLoca %1").arg(n.cod),
                         first ? QStringLiteral("frmDateNomLoca-modifica") : QString());
        first = false;
        ASSERT_TRUE(test::ClickToolButton(e->ctToolBar1, 5));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(ui::ExistingForm<masterdata::frmDateNomLoca>(), nullptr);
    }
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n"
                                   << misfits.join(u'\n').toStdString();
    b->close();
}

// The master-meter view on the association whose meters have the longest
// names (its own and its plant's) and on the private customer with the
// longest name, each typed into the code box and run with Enter, the
// meter's customers listed with its button.
TEST_F(LoadedScreens, TheMasterMeterViewShowsTheLongestMeterNamesWhole)
{
    FixedClock clock(QDate(2026, 11, 15)); // the view opens on October
    const demo::Town& t = town();
    const auto plant = [&](int i) { return t.plants[std::size_t(i)].denumire; };
    const demo::Association& a = *std::max_element(
        t.associations.begin(), t.associations.end(), [&](const auto& x, const auto& y) {
            return std::pair(x.valabil, x.denumire.size() + plant(x.plant).size()) <
                   std::pair(y.valabil, y.denumire.size() + plant(y.plant).size());
        });
    const demo::PrivateCustomer& p = *std::max_element(
        t.privates.begin(), t.privates.end(), [](const auto& x, const auto& y) {
            const auto billed = [](const demo::PrivateCustomer& c) { return !c.end.isValid() && c.start < QDate(2026, 10, 1); };
            return std::pair(billed(x), x.denumire.size()) < std::pair(billed(y), y.denumire.size());
        });
    auto* f = new metering::frmMamePui;
    f->Run();
    QApplication::processEvents();
    QStringList misfits;
    const struct {
        int cls;
        int cod;
        const char* picture;
    } runs[] = {{0, a.cod, "frmMamePui-asociatii"}, {1, p.cod, "frmMamePui-agenti"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.cod);
        QRadioButton* option = f->optTip[std::size_t(r.cls)];
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        ASSERT_TRUE(option->isChecked());
        f->txtCod->setFocus();
        QTest::keyClicks(f->txtCod, QString::number(r.cod));
        QTest::keyClick(f->txtCod, Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(f->txtDate[0]->text(), QString::number(r.cod));
        ASSERT_FALSE(f->txtDate[16]->text().isEmpty());
        QTest::mouseClick(f->cmdAbonati[1], Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_GT(f->msGridInfo->Rows(), 1);
        misfits << check(f, QStringLiteral("frmMamePui %1").arg(r.cod), QString::fromLatin1(r.picture));
    }
    EXPECT_TRUE(misfits.isEmpty()) << misfits.size() << " texts do not fit:\n"
                                   << misfits.join(u'\n').toStdString();
    f->close();
}
