#include "app/ribbonLayout.h"

#include "app/CResource.h"
#include "app/ribbonCommands.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/winpath.h"
#include "platform/ui/ribbon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QToolButton>

namespace kalvor {
namespace {

constexpr auto S = ui::RibbonControl::Small;
constexpr bool Off = true;

const RibbonItemDef kAppMenu[] = {
    {4002, "&Despre..."},
    {40022, "&Site..."},
    {4001, "Iesire", "Inchide aplicatia", "Inchide aplicatia", true},
};

const RibbonItemDef kThemeMenu[] = {
    {2890, "Office 2007"},
    {2896, "Office 2010"},
    {2894, "Windows 7"},
};

const RibbonItemDef kQuickAccess[] = {
    {40021, "Despre"},
    {40023, "Site"},
    {400111, "Iesire"},
};

const std::vector<RibbonTabDef>& Tabs()
{
    static const std::vector<RibbonTabDef> tabs = {
        {"Facturare", 100, true, {
            {1001, "Incasari", "Incasari abonati", "Incasari abonati,Grafice incasari...", {
                {10012, "Zilnice", "Centralizatorul lunar al incasarilor pe fiecare zi pentru fiecare asociatie."},
                {10013, "Saptamanale", "Centralizatorul incasarilor saptamanale pentru asociatii grupate pe Puncte si Centrale Termice."},
                {10014, "&Grafice", "Grafice si statistica pentru incasarile abonatilor. Evolutia incasarilor pe zile,luni,ani..."},
            }},
            {1002, "Informatii abonati", "Informatii abonati", "Majorari,Fise analitice,Sold,Facturi,Regularizari...", {
                {10011, "Chitante", "Incasari(chitante) abonati in luna, pe o perioada...Cautare chitante"},
                {10022, "Solduri", "Sold analitic si sintetic abonati."},
                {10021, "Majorari", "Majorari(Penalitati) pentru abonati. Chitante plata majorari."},
                {10023, "Facturi", "Facturile de energie termica emise abonatilor."},
                {10025, "Regularizari", "Regularizari pe facturile abonatilor.", false, S},
                {10024, "Fisa analitica", "Fisa analitica abonati", false, S},
                {10026, "Extras cont", "Extras cont abonati", false, S},
            }},
            {1003, "Facturare lunara", "Facturare lunara",
             "Ore,Randament,Repartitoare,Regularizari,Coeficienti de calcul lunari,Ajutoare incalzire...", {
                {10034, "Consum locatari", "Consum locatari cu facturi individuale"},
                {10031, "Gaze Ore", "Introducere consum gaze si randamente CT, ore functionare PT/CT"},
                {10032, "Repartitoare Regularizari", "Introducere consumuri repartitoare si regularizari lunare", false, S},
                {10033, "Coeficienti", "Coeficienti lunari consumuri abonati", false, S},
                {10035, "Abonati Mame/Pui", "Consumuri lunare abonati", false, S},
            }},
            {1004, "Diverse", "Diverse informatii",
             "Evidenta contracte, ajutoare, dosarelor de debransare, Statistica debransari...", {
                {10041, "Contracte abonati", "Evidenta contractelor abonatilor si arhiva documente contracte"},
                {10042, "Ajutoare Suplimente", "Ajutoare si suplimente acordate populatiei"},
                {10043, "Dosare debransari", "Evidenta dosarelor de debransare", false, S},
                {10044, "Rapoarte Centralizatoare", "Rapoarte diverse,centralizatoare.", false, S},
                {10046, "Notificari debransare", "Notificari incetare furnizare agent termic.", false, S},
            }},
        }},
        {"ZIV", 200, true, {
            {2001, "Consumuri", "Consumuri contori", "Consumuri lunare contori, istoric consumuri...", {
                {20011, "Consum lunar", "Consumuri lunare inregistrate la bransamente"},
                {20012, "Istoric consumuri",
                 "Istoricul consumurilor pe bransament.Aproximare consum functie de lunile anilor anterior,ore de "
                 "functionare si parametri (mp sau pers)."},
            }},
            {2002, "Contori", "Contorizare",
             "Interfatare PC cu contori tip Luxterm, Evidenta montaje echipamente contorizare...", {
                {20021, "Interfata contor",
                 "Extrage datele memorate de contori de energie termica tip Luxterm si vizualizeaza informatiile"},
                {20022, "Evidenta operatii", "Evidenta operatiilor de montare,demontare pe bransament", Off},
                {20023, "Radio citiri", "Evidenta citirilor automate la blocurile contorizate individual", Off},
            }},
        }},
        {"Tehnic", 300, true, {
            {3001, "Informatii", "Informatii statistici tehnice",
             "Bilant energetic lunar,anual.Statistica pierderi.Informatii debransari.Evidenta avarii.", {
                {30011, "Bilant energetic",
                 "Bilant energetic,Istoric pierderi,Energie termica produsa(cumparata) - Energie termica"},
                {30012, "Productie", "Gcal produse, facturate lunar grupate pe PT/CT"},
                {30013, "Debransari blocuri", "Statistica debransari, suprafate echivalent termica pe blocuri"},
                {30014, "Avarii incidente", "Inregistrarea zilnica a avariilor inicidentelor sau opririlor planificate."},
                {30015, "Apa de adaos", "Volumul de apa de adaos lunar pe circuitul primar.", Off},
                {30016, "Istoric temperaturi", "Istoricul Temperaturilor din municipiul Dravena."},
            }},
            {3002, "Harti", "Localizare PT/CT, blocuri, retele",
             "Localizarea pe harta a blocurilor, Punctelor si centralelor termice, Vizualizare retele, Statistici.", {
                {30021, "Localizare", "Localizare PT/CT, blocuri, retele"},
            }},
            {3003, "Automatizari(SCADA)", "Monitorizare si parametri puncte termice automatizate",
             "Monitorizarea parametrilor de functionare pentru puncte termice automatizate", {
                {30031, "Monitorizare", "Monitorizare PT-uri automate", Off},
                {30032, "Parametri", "Parametri individuali PT-uri automate", Off},
                {30033, "HMI", "Human machine interface ", Off},
                {30034, "Ping", "Verifica conexiuni PT-uri automatizate "},
            }},
            {3004, "Acte,Certificate", "Acorduri certificate urbanism,acte diverse",
             "Eliberare acorduri de urbanism, acte debransare etc.", {
                {30041, "Certificate Urbanism", "Aprobari sau respingeri certificate de urbanism."},
                {30042, "Registru debransari", "Registrul cererilor pentru debransare."},
            }},
        }},
        {"Personal", 600, true, {
            {6001, "Angajati", "Angajati,Concedii", "Evidenta personal angajat, concedii", {
                {60011, "Angajati", "Evidenta personal angajat, concedii"},
            }},
            {6002, "Ore suplimentare", "Ore suplimentare", "Evidenta ore suplimentare personal", {
                {60021, "Ore", "Adauga ore suplimentare personal angajat", Off},
                {60022, "Calendar", "Vizualizare calendar ore suplimentare personal angajat", Off},
            }},
        }},
        {"Secretariat", 700, true, {
            {7001, "Secretariar - Registratura", "Secretariar - Registratura",
             "Registrul electronic,registratura,secretariat", {
                {70011, "Registratura", "Registrul electronic de Intrari \u2013 Iesiri."},
            }},
        }},
        {"Management", 900, true, {
            {9001, "Monitorizare", "Camere supraveghere", "Camere supraveghere PT/CT", {
                {90011, "Camere supraveghere", "Camere supraveghere montate in punctele termice"},
            }},
            {9002, "Informatii", "Informatii diverse", "Dashboard statistica", {
                {90021, "InfoGrafice", "Diverse informatii statistice"},
            }},
        }},
        {"Juridic", 500, false, {}},
        {"Platforma", 400, true, {
            {4001, "Nom - Incarcari", "Platforma online",
             "Vizualizare nomenclatorplatforma online si incarcari de date.", {
                {40011, "Parole acces", "Parole access platforma"},
                {40013, "Facturi platforma", "Arhiva facturi in format pdf."},
                {40012, "Incarcari date", "Incarcari date clienti", Off},
            }},
        }},
        {"Administrare", 800, true, {
            {8001, "Baze de date", "Utilitare baze de date",
             "Module utilitare folosite la administrarea si actualizarea bazelor de date", {
                {80011, "Reparare", "Reparare baze de date"},
                {80012, "Actualizare", "Actualizarea bazelor de date"},
                {80013, "Back-up", "Arhivarea bazelor de date"},
            }},
            {8002, "Optiuni - Utilizatori", "Administrare program",
             "Configurarea parametrilor programului si acordare access utilizatori la module.", {
                {80021, "Optiuni", "Parametri configurare program"},
                {80022, "Utilizatori", "Access utilizatori"},
            }},
        }},
    };
    return tabs;
}

const KeyBindingDef kKeys[] = {
    {QKeySequence(Qt::Key_F1), 4000},
    {QKeySequence(Qt::CTRL | Qt::Key_A), 4002},
};

QString Text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

void Describe(ui::RibbonControl* c, const RibbonItemDef& d)
{
    c->setTooltip(Text(d.tooltip));
    c->setDescription(Text(d.description));
    c->setBeginGroup(d.beginGroup);
}

// Built disabled as the table says, or because its form is not there yet.
bool BuiltEnabled(int id, bool createdDisabled)
{
    const CommandEntry* e = FindCommand(id);
    return !createdDisabled && (!e || HasForm(*e));
}

// An icon that keeps its own copy of the drawing (the library is released
// right after loading) and renders each size when first asked for it.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QByteArray svg) : m_svg(std::move(svg)) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        p->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const QString key = QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(int(mode));
        if (auto it = m_cache.constFind(key); it != m_cache.cend()) return *it;
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer renderer(m_svg);
            const int side = qMin(size.width(), size.height());
            renderer.render(&p, QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side));
        }
        if (mode == QIcon::Disabled) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt);
        }
        m_cache.insert(key, pm);
        return pm;
    }

    // Sharp on high-density screens: drawn at the device's pixel size.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm = pixmap(size * scale, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SvgIconEngine(m_svg); }

private:
    QByteArray m_svg;
    QHash<QString, QPixmap> m_cache;
};

} // namespace

std::span<const RibbonItemDef> ApplicationMenuItems() { return kAppMenu; }
std::span<const RibbonTabDef> RibbonTabs() { return Tabs(); }
std::span<const RibbonItemDef> QuickAccessItems() { return kQuickAccess; }
std::span<const KeyBindingDef> RibbonKeyBindings() { return kKeys; }
std::span<const RibbonItemDef> ThemeMenuItems() { return kThemeMenu; }

namespace
{

// A program folder without the library (a fresh demo folder) borrows the one
// installed beside the program.
QString IconLibraryFile()
{
    const QString file = sys::ProgramFolder() + QStringLiteral("\\Resurse\\Kalvor.rcc");
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/Resurse/Kalvor.rcc");
    return !QFileInfo::exists(sys::MapPath(file)) && QFileInfo::exists(beside) ? beside : file;
}

} // namespace

QIcon ProgramIcon()
{
    try {
        CResource library;
        library.Init(IconLibraryFile());
        QFile f(library.root() + QStringLiteral("/icons/%1.svg").arg(ApplicationButtonIcon));
        if (f.open(QIODevice::ReadOnly)) return QIcon(new SvgIconEngine(f.readAll()));
    } catch (const std::exception&) {
        // Without the library the splash's drawing stands in, as in the main window.
    }
    return QIcon(QStringLiteral(":/kalvor/splash.svg"));
}

void LoadRibbonIcons(ui::Ribbon* ribbon)
{
    CResource library;
    library.Init(IconLibraryFile());
    const QDir dir(library.root() + QStringLiteral("/icons"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        bool ok = false;
        const int id = QFileInfo(name).baseName().toInt(&ok);
        if (!ok) continue;
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly)) ribbon->setIcon(id, QIcon(new SvgIconEngine(f.readAll())));
    }
    ribbon->setApplicationMenuIconSize(32);
}

void BuildRibbon(ui::Ribbon* ribbon)
{
    using T = ui::RibbonControl;
    ribbon->setApplicationIcon(ApplicationButtonIcon);
    ribbon->applicationButton()->setText(QStringLiteral("Kalvor"));
    for (const RibbonItemDef& d : kAppMenu) Describe(ribbon->addApplicationMenuItem(T::Button, d.id, Text(d.caption)), d);

    ribbon->addTabRowControl(T::Button, 300, QStringLiteral("Minimizeaza Ribbonul"));
    ribbon->addTabRowControl(T::Button, 301, QStringLiteral("Expandeaza Ribbonul"));
    T* styles = ribbon->addTabRowControl(T::Popup, 0, QStringLiteral("Stiluri"));
    T* display = styles->addControl(T::Popup, 0, QStringLiteral("Afisare"));
    for (const RibbonItemDef& d : kThemeMenu) display->addControl(T::Button, d.id, Text(d.caption));
    ribbon->addTabRowControl(T::Button, 40001, QStringLiteral("Ajutor"));

    int position = 0;
    for (const RibbonTabDef& t : Tabs()) {
        ui::RibbonTab* tab = ribbon->insertTab(position++, Text(t.caption), t.id);
        tab->setTabVisible(t.visible);
        for (const RibbonGroupDef& g : t.groups) {
            ui::RibbonGroup* group = tab->addGroup(Text(g.caption), g.id);
            group->setShowOptionButton(true);
            group->setOptionTooltip(Text(g.optionTooltip));
            group->setOptionDescription(Text(g.optionDescription));
            for (const RibbonCommandDef& c : g.commands) {
                T* control = group->addControl(T::Button, c.id, Text(c.caption));
                control->setDescription(Text(c.description));
                control->setSize(c.size);
                control->setEnabled(BuiltEnabled(c.id, c.createdDisabled));
            }
        }
    }
    for (const RibbonItemDef& d : kQuickAccess) Describe(ribbon->addQuickAccessControl(T::Button, d.id, Text(d.caption)), d);
    if (!ribbon->tabs().isEmpty()) ribbon->setCurrentTab(ribbon->tabs().first());
}

void AddRibbonKeyBindings(ui::Ribbon* ribbon)
{
    for (const KeyBindingDef& k : kKeys) ribbon->addKeyBinding(k.key, k.commandId);
}

} // namespace kalvor
