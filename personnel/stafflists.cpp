/*
 * Builds the printed staff lists from one table: a row of kLists gives a list's columns, sizes and
 * heading style, and a single report class turns it into bands and cells. StaffListReport keeps
 * one live instance per list and asks MakeStaffList for a new one when the slot is empty. The rows
 * come from the caller; on each fetch the report adds the joined name, trimmed phone and birth
 * date. ReportTitle is read while the header is formatted, so the caller must set it before the
 * run.
 */
#include "personnel/stafflists.h"

#include "app/modCNP.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "platform/report/shorthand.h"
#include "platform/sys/clock.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"

#include <QPointer>

#include <iterator>
#include <vector>

namespace kalvor::personnel
{

using namespace report;
using namespace report::shorthand;

namespace
{

constexpr int kWidth = 10600;
const QColor kSilver(192, 192, 192);
const char* const kNotice = "Lista generata din evidenta de personal; datele sunt confidentiale.";

// Left and width serve both the heading and the cell under it. A field of "-" leaves the cell
// unbound, as for the planning sheet's periods and signature; the Nr columns have "" and get their
// number from the count summary.
struct Column {
    const char* heading;
    int left, width;
    const char* field; // "NumePrenume": the name; "": an empty cell to fill by hand
    const char* format;
    Align align;
    const char* font = nullptr; // the cells' own, when not the detail band's
};

// Decides the top of the header band and the grouping. DateAndTitle prints today's date and
// ReportTitle over a single group; the other two print the team's name and group by team,
// TeamFixedTitle with its own title instead of ReportTitle.
enum class Head { DateAndTitle, TeamAndTitle, TeamFixedTitle };

// The members with defaults stand last so that a row may leave them out. A row that needs only
// titleHeight must still give nullptr for headingFont, as MiscarePersonalIesiri does.
struct ListLayout {
    StaffList list;
    const char* name;
    const char* caption;
    Head head;
    int headerHeight;
    int headingsTop;
    int detailHeight;
    const char* detailFont;
    std::vector<Column> columns;
    const char* headingFont = nullptr; // when not the detail band's
    int titleHeight = 864;
};

// The order of the rows is free, since a list is found by its enumerator, but each enumerator
// needs a row: their number sizes the slots in StaffListReport. Nr must stay the first column,
// because the count goes to txtCell0.
const ListLayout kLists[] = {
    {StaffList::MiscarePersonalIntrari, "rapMiscarePersonalIntrari", "Personal intrat", Head::DateAndTitle, 2775, 2494, 285, "Arial 9",
     {{"Nr", 0, 567, "", "", R},
      {"Marca", 567, 850, "MARCA", "", R},
      {"Nume si prenume", 1417, 3799, "NumePrenume", "", L},
      {"Functia", 5216, 2438, "FUNCTIE", "", L},
      {"Data angajare", 7632, 1488, "Data_angajare", "dd.mm.yyyy", C},
      {"Data incetare", 9120, 1488, "Data_incetare", "dd.mm.yyyy", C}}},
    {StaffList::MiscarePersonalIesiri, "rapMiscarePersonalIesiri", "Personal iesit", Head::DateAndTitle, 2790, 2494, 288, "Arial 9",
     {{"Nr", 0, 567, "", "", R},
      {"Marca", 576, 624, "MARCA", "", R},
      {"Nume si prenume", 1200, 3120, "NumePrenume", "", L},
      {"Functia", 4320, 2448, "FUNCTIE", "", L},
      {"Data incetare", 6768, 1440, "Data_incetare", "dd.mm.yyyy", C},
      {"Temei incetare", 8208, 2400, "Temei_incetare", "", L}},
     nullptr, 528},
    {StaffList::PersonalAdresa, "rapPersonalAdresa", "Adrese salariati", Head::TeamAndTitle, 2790, 2494, 285, "Arial 9",
     {{"Nr", 0, 567, "", "", R},
      {"Nume si prenume", 576, 3456, "NumePrenume", "", L},
      {"Adresa", 4032, 5328, "Adresa", "", L, "Arial 8.5"},
      {"Localitate", 9360, 1248, "Localitate", "", L}}},
    {StaffList::ProgramareConcediu, "rapProgramareConcediu", "Programare concedii", Head::TeamFixedTitle, 2445, 2154, 320,
     "Arial 9",
     {{"Nr", 0, 567, "", "", R},
      {"Nume si prenume", 567, 3968, "NumePrenume", "", L},
      {"Perioada I-a", 4535, 2325, "-", "", L},
      {"Perioada II-a", 6860, 2211, "-", "", L},
      {"Semnatura", 9071, 1531, "-", "", L}}},
    {StaffList::PersonalIntrari, "rapPersonalIntrari", "Personal angajat", Head::DateAndTitle, 2775, 2494, 285, "Arial 9",
     {{"Nr", 0, 567, "", "", R},
      {"Marca", 567, 850, "MARCA", "", R},
      {"Nume si prenume", 1417, 3799, "NumePrenume", "", L},
      {"CNP", 5216, 2438, "CNP", "", C},
      {"Data angajare", 7632, 1488, "Data_angajare", "dd.mm.yyyy", C},
      {"Data incetare", 9120, 1488, "Data_incetare", "dd.mm.yyyy", C}}},
    {StaffList::ZileNastere, "rapZileNastere", "Zile nastere", Head::DateAndTitle, 2784, 2494, 288, "Arial 8.5",
     {{"Nr", 0, 576, "", "", R},
      {"Nume si prenume", 576, 3792, "NumePrenume", "", L},
      {"Functie", 4368, 2448, "FUNCTIE", "", L},
      {"Data nastere", 6768, 1296, "Data_nastere", "", C},
      {"Data angajare", 8064, 1344, "Data_angajare", "dd.mm.yyyy", C},
      {"Telefon", 9408, 1248, "TelefonTrim", "", L}}},
    {StaffList::ListaConcedii, "rapListaConcedii", "Lista concedii", Head::DateAndTitle, 2778, 2494, 285, "Arial 8.5",
     {{"Nr", 0, 454, "", "", R},
      {"Nume si prenume", 454, 3288, "NumePrenume", "", L},
      {"Functie", 3742, 1927, "FUNCTIE", "", L},
      {"Data", 5669, 1191, "DATA_INCEPUT", "dd.mm.yyyy", C},
      {"Zile", 6860, 510, "Zile", "", R},
      {"Formatie", 7370, 3232, "Formatie", "", L}},
     "Arial 9"},
};

// Null and empty both become an empty string, so the fetch handler can join and trim fields
// without testing each.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// "Arial 16 B" gives bold Arial at 16 points. The text is split at blanks, so a family name of two
// words cannot be given: its second word would be read as the size.
QFont FontOf(const char* described)
{
    const QStringList parts = QString::fromLatin1(described).split(u' ', Qt::SkipEmptyParts);
    QFont f(parts.value(0, QStringLiteral("Arial")));
    f.setPointSizeF(parts.value(1, QStringLiteral("9")).toDouble());
    if (parts.contains(QStringLiteral("B"))) f.setBold(true);
    return f;
}

class rapStaffList : public Report
{
public:
    explicit rapStaffList(const ListLayout& l)
    {
        setObjectName(QString::fromLatin1(l.name));
        setCaption(QString::fromLatin1(l.caption));
        QFont base(QStringLiteral("Arial"));
        base.setPointSize(9);
        setDefaultFont(base);
        const bool byTeam = l.head != Head::DateAndTitle;

        // The header band, repeated atop every page; the two work-team lists
        // start it again for each team. Staff without a team (no team row
        // joined, whatever their FORMATIE holds) are one group.
        Group& g = addGroup(QStringLiteral("GroupHeader1"), [byTeam](const Fields& f) {
            // A constant key keeps the whole list in one group, so Nr runs on to the last row.
            if (!byTeam) return Variant(0);
            if (f.value(QStringLiteral("denumire")).isNull()) return Variant::Null();
            // The key is the team's code and not its printed name, so two teams of the same name
            // stay apart.
            return f.value(QStringLiteral("Formatie"));
        });
        g.repeat = true;
        // Only the planning sheet asks for a new page before each team's header.
        if (l.list == StaffList::ProgramareConcediu) g.header.newPage = NewPageBefore;
        Section& h = g.header;
        h.height = l.headerHeight;
        addControls(h, {{"Image2", Pic, 0, 0, 6210, l.list == StaffList::ZileNastere ? 630 : 720, "", ""}});
        control(QStringLiteral("Image2")).picture = Letterhead();
        if (l.head == Head::DateAndTitle) {
            addControls(h, {
                {"lblInfo",  Lbl, 6240, 48, 4368, 768, "Arial 14.5", "", "", C},
                {"lblTitlu", Lbl, 720, 1296, 9360, l.titleHeight, "Arial 16 B", "", "", C},
            });
            control(QStringLiteral("lblInfo")).foreColor = Qt::gray;
            control(QStringLiteral("lblInfo")).backColor = Qt::white;
            // A long title wraps inside its box, which ends above the headings at 2494: 1296 + 864
            // = 2160, or 1296 + 528 = 1824 for MiscarePersonalIesiri.
            control(QStringLiteral("lblTitlu")).wordWrap = true;
        } else {
            addControls(h, {{"txtNumeFormatie", Txt, 6236, 85, 4394, 800, "Arial 12 B", "denumire", "", C}});
            control(QStringLiteral("txtNumeFormatie")).foreColor = Qt::gray;
            control(QStringLiteral("txtNumeFormatie")).wordWrap = true;
            if (l.head == Head::TeamAndTitle)
                addControls(h, {{"lblTitlu", Lbl, 2835, 1304, 5102, 510, "Arial 22", "", "", C}});
            else
                addControls(h, {{"lblTitlu", Lbl, 1920, 1296, 6720, 624, "Arial 22", "Programare concedii", "", C}});
        }
        // Date and title are set at each format and not at construction, since the shared instance
        // may be printed again on another day or under another title. TeamFixedTitle is left out
        // below to keep its text.
        h.onFormat = [this, l](Section&) {
            if (l.head == Head::DateAndTitle)
                control(QStringLiteral("lblInfo")).text = Today().toString(QStringLiteral("dd.MM.yyyy"));
            if (l.head != Head::TeamFixedTitle) control(QStringLiteral("lblTitlu")).text = ReportTitle;
        };

        detail().height = l.detailHeight;
        const QFont cellFont = FontOf(l.detailFont);
        int i = 0;
        for (const Column& c : l.columns) {
            Control heading;
            heading.name = QStringLiteral("lblHead%1").arg(i);
            heading.kind = ControlKind::Label;
            heading.left = c.left;
            heading.top = l.headingsTop;
            heading.width = c.width;
            heading.height = 284;
            heading.font = FontOf(l.headingFont ? l.headingFont : l.detailFont);
            heading.font.setBold(true);
            heading.text = QString::fromLatin1(c.heading);
            heading.align = C;
            heading.backColor = kSilver;
            h.add(heading);

            Control cell;
            cell.name = QStringLiteral("txtCell%1").arg(i);
            cell.kind = ControlKind::TextBox;
            cell.left = c.left;
            cell.width = c.width;
            cell.height = l.detailHeight;
            cell.font = c.font ? FontOf(c.font) : cellFont;
            const QString field = QString::fromLatin1(c.field);
            if (field != QLatin1String("-")) cell.field = field;
            cell.takeSectionHeight = true;
            cell.format = QString::fromLatin1(c.format);
            cell.align = c.align;
            cell.border = {AllSides, 0.5, Qt::black};
            detail().add(cell);
            ++i;
        }
        // Nr: the running count of the rows of the header band's group.
        setSummaries({{"txtCell0", SummaryFunc::Count, SummaryScope::Group, "GroupHeader1"}});

        // The planning sheet ends each team with the SEF field and the leave list ends with a
        // ruled line; the other lists have a footer of no height.
        g.footer.height = l.list == StaffList::ProgramareConcediu ? 450 : l.list == StaffList::ListaConcedii ? 15 : 0;
        if (l.list == StaffList::ProgramareConcediu)
            addControls(g.footer, {{"txtSef", Txt, 6350, 170, 4252, 284, "Arial 9 B", "SEF", "", R}});
        if (l.list == StaffList::ListaConcedii) addControls(g.footer, {{"linSfarsit", Lin, 0, 0, 10560, 0, "", ""}});

        // Cells bind to these computed fields by name, so they are declared here and filled for
        // each row in onFetchData.
        onDataInitialize = [this] {
            fields().add(QStringLiteral("NumePrenume"));
            fields().add(QStringLiteral("TelefonTrim"));
            fields().add(QStringLiteral("Data_nastere"));
        };
        onFetchData = [this](bool& eof) {
            if (eof) return;
            // The blank is added even when a part is missing: "ALBESCU" with a Null PRENUME gives
            // "ALBESCU " with a trailing blank.
            fields().set(QStringLiteral("NumePrenume"),
                         Text(fields()[QStringLiteral("NUME")]) + u' ' + Text(fields()[QStringLiteral("PRENUME")]));
            fields().set(QStringLiteral("TelefonTrim"), Text(fields()[QStringLiteral("Telefon")]).trimmed());
            // One century rule for every document: the code's own.
            fields().set(QStringLiteral("Data_nastere"), CNPBirthDate(Text(fields()[QStringLiteral("CNP")])));
        };

        pageFooter().height = 225;
        const bool small = byTeam;
        addControls(pageFooter(), {{"lblName", Lbl, 0, 0, 4000, 225, "Arial 7", ""}});
        Control notice;
        notice.name = QStringLiteral("lblNotice");
        notice.left = 4200;
        // The notice starts past the name label, which is 4000 wide, and takes the rest: 10600 -
        // 4200 = 6400.
        notice.width = kWidth - 4200;
        notice.height = 225;
        notice.font = FontOf(small ? "Arial 4" : "Arial 6");
        notice.align = R;
        pageFooter().add(notice);
        pageFooter().onBeforePrint = [this](Section&) {
            control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
            control(QStringLiteral("lblNotice")).text = QString::fromLatin1(kNotice);
        };

        connect(this, &Report::toolbarClick, this, [this](int tool) {
            // The confirmation follows only when ExportReport returns true; other toolbar buttons
            // are ignored here.
            if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        });
        if (l.list == StaffList::ListaConcedii)
            onKeyDown = [this](int& key, Qt::KeyboardModifiers) {
                if (key == Qt::Key_Escape) closePreview();
            };
    }
};

} // namespace

// Gives nullptr for a value that has no row in kLists.
std::unique_ptr<report::Report> MakeStaffList(StaffList list)
{
    for (const ListLayout& l : kLists)
        if (l.list == list) return std::make_unique<rapStaffList>(l);
    return nullptr;
}

// The enumerator's number is the slot index, so the values must run from 0 without gaps:
// ListaConcedii is 6, the last of seven slots. A QPointer turns null when its report is destroyed,
// and the next call then builds a new one. The list must have its row in kLists, as the pointer is
// dereferenced untested.
report::Report& StaffListReport(StaffList list)
{
    // One slot per list in static storage, like the other shared reports:
    // the pointers stay where the leak checker finds them at exit.
    static QPointer<Report> instances[std::size(kLists)];
    QPointer<Report>& slot = instances[std::size_t(list)];
    if (!slot) slot = MakeStaffList(list).release();
    return *slot;
}

} // namespace kalvor::personnel
