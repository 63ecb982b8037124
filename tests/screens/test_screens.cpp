// Every window the ribbon, the pane and the modules open, on the demo and at
// its designed size, as the user sees it after its load (grids filled, the
// first row current), and the editor each opens with "Modifica" on that row:
// it opens at its size in twips and every text it shows fits its box
// (tests/screens/textfit.h). Each window's picture goes to the gallery
// (build/gallery/screens/, an editor as "<editor>-modifica.png").
#include "app/frmAbout.h"
#include "app/frmDateUtilizatori.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modUsers.h"
#include "app/modules.h"
#include "collections/frmTitularAjutor.h"
#include "export/frmDatabaseExport.h"
#include "masterdata/frmBlocuriArondate.h"
#include "masterdata/frmCautaAbonat.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmDateNomPret.h"
#include "masterdata/frmGPSWebKit.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/frmSelectNom.h"
#include "metering/frmInfo.h"
#include "platform/report/report.h"
#include "platform/report/reportpreview.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/mdihost.h"
#include "platform/ui/toolbar.h"
#include "tests/demo/demofixture.h"
#include "tests/screens/textfit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>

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
