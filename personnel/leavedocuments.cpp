/*
 * Prints two leave documents: a note for one leave entry, repeated four times on a landscape
 * sheet, and a personal sheet with an employee's data and leave rows. Each print function builds a
 * query from the global current id, Rows runs it through the register's DataRaport control, and
 * Show hands the recordset to a report object that is kept and reused. The wording of the note is
 * put together by LeaveNoteText, which gets its fields and standard paragraphs through callbacks
 * and so does not depend on a report. Text that may change between printings is filled in by the
 * before-print handlers.
 */
#include "personnel/leavedocuments.h"

#include "app/modDB.h"
#include "app/modGlobals.h"
#include "app/modReport.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "platform/report/recordsetsource.h"
#include "platform/report/shorthand.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/kalvorform.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace kalvor::personnel
{

using namespace report;
using namespace report::shorthand;

namespace
{

const char* const kNotice = "Document generat din evidenta de personal.";

// Null and empty values become an empty string, so a field left blank in the database leaves a gap
// in the document and does not reach the conversion.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

QString DayText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : FormatText(v, QStringLiteral("dd.mm.yyyy"));
}

// A sprig of leaves for the note's lower corner: ours, drawn.
QImage Sprig()
{
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 110, 60), 3));
    p.drawLine(10, 85, 110, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 160, 90));
    // The leaves follow the stem: each origin lies 18 further right and 13 higher, from (25, 74)
    // to (97, 22), close to the line drawn above. Even and odd leaves are turned 90 degrees apart
    // and so fall on opposite sides. Save and restore keep one leaf's shift and rotation from
    // adding to the next.
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(25 + i * 18, 74 - i * 13);
        p.rotate(i % 2 ? 35 : -55);
        p.drawEllipse(QRectF(0, -6, 26, 12));
        p.restore();
    }
    return image;
}

// The four copies are separate sets of controls in one detail section, all bound to the same
// fields, so a single row of data fills the whole sheet.
class rapNotaConcediu : public Report
{
public:
    rapNotaConcediu()
    {
        setObjectName(QStringLiteral("rapNotaConcediu"));
        setCaption(QStringLiteral("Nota concediu"));
        pageSetup().orientation = Orientation::Landscape;
        pageSetup().leftMargin = pageSetup().rightMargin = 0;
        pageSetup().topMargin = pageSetup().bottomMargin = 284;
        QFont base(QStringLiteral("Arial"));
        base.setPointSize(10);
        setDefaultFont(base);
        // Must hold both rows of copies, the second of which starts at 5726. With the two margins
        // of 284 the sheet needs a height of 11868.
        detail().height = 11300;
        // Both pictures are made once, before the loop, and used by all four copies.
        const QImage letterhead = Letterhead();
        const QImage sprig = Sprig();
        // One copy's table, placed in each quarter of the sheet.
        const QPoint corners[] = {{0, 0}, {8496, 0}, {0, 5726}, {8496, 5726}};
        for (int q = 0; q < 4; ++q) {
            // The first copy's controls have plain names and the others end in 1, 2 and 3:
            // txtNota, txtNota1, txtNota2, txtNota3. The before-print handler finds them by these
            // same endings, so the two must change together.
            const QString n = q == 0 ? QString() : QString::number(q);
            const int x = corners[q].x() + 170, y = corners[q].y() + 120;
            // Adds one control of the current copy, with its position given relative to that
            // copy's corner. The returned pointer is to the control held by the section, so a
            // picture or word wrap set through it takes effect; here it is used at once, before
            // the next control is added.
            auto put = [&](const char* name, ControlKind kind, int left, int top, int width, int height, const char* font,
                           const char* source, Align align = L) {
                Control c = Control::fromRow({"", kind, x + left, y + top, width, height, font, source, "", align},
                                             defaultFont());
                // The name is set after the row is converted, because the copy's ending has to be
                // joined to it.
                c.name = QString::fromLatin1(name) + n;
                return &detail().add(c);
            };
            put("shpFrame", ControlKind::Box, 0, 0, 8150, 5480, "", "");
            put("imgAntet", Pic, 120, 90, 4400, 560, "", "")->picture = letterhead;
            // FORMATIA is the alias that PrintLeaveNote gives to the team's name, not the team
            // code FORMATIE kept with the employee.
            put("txtFormatia", Txt, 4700, 160, 3300, 300, "Arial 8.5 B", "FORMATIA", R);
            put("txtTitlu", Txt, 120, 900, 7900, 420, "Arial 16 B", "TextTitlu", C);
            // Eight lines: a long name and function and the request's number
            // and date still end whole above the signature.
            Control* text = put("txtNota", Txt, 300, 1500, 7430, 2200, "Arial 11.5", "TextNota");
            text->wordWrap = true;
            put("lblCoordonator", Lbl, 4800, 3750, 3000, 300, "Arial 11.5 B", "Coordonator RU,", C);
            put("lblNumeCoordonator", Lbl, 4800, 4050, 3000, 300, "Arial 11.5", "", C);
            put("imgDecor", Pic, 6700, 4350, 1300, 900, "", "")->picture = sprig;
            put("lblName", Lbl, 120, 5200, 3000, 220, "Arial 7", "");
            put("lblNotice", Lbl, 3300, 5200, 4700, 220, "Arial 6", "", R);
        }
        // The two lines cross at the corner of the fourth copy and divide the sheet into quarters.
        // They belong to the sheet, so they are added once, outside the loop.
        detail().add(Control::fromRow({"linVertical", Lin, 8496, 0, 0, 11300, "", ""}, defaultFont()));
        detail().add(Control::fromRow({"linOrizontal", Lin, 0, 5726, 16724, 0, "", ""}, defaultFont()));

        // The two texts are not columns of the query. They are declared as extra fields here, so
        // that the fetch handler can fill them and the text boxes can bind to them like any
        // column.
        onDataInitialize = [this] {
            fields().add(QStringLiteral("TextTitlu"));
            fields().add(QStringLiteral("TextNota"));
        };
        onFetchData = [this](bool& eof) {
            // After the last row there are no field values to build the text from.
            if (eof) return;
            fields().set(QStringLiteral("TextTitlu"), Paragraph(36));
            fields().set(QStringLiteral("TextNota"),
                         LeaveNoteText([this](const char* f) { return fields()[QString::fromLatin1(f)]; }, Paragraph));
        };
        // The report object is reused between printings, so the coordinator's name is read each
        // time and not in the constructor, where the first value would stay.
        detail().onBeforePrint = [this](Section&) {
            const QString coordinator = NameCase(Supplier().hrCoordinator);
            for (const QString& n : {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
                control(QStringLiteral("lblNumeCoordonator") + n).text = coordinator;
                control(QStringLiteral("lblName") + n).text = QStringLiteral("Kalvor ") + AppVersion;
                control(QStringLiteral("lblNotice") + n).text = QString::fromLatin1(kNotice);
            }
        };
        onKeyDown = [this](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Escape) closePreview();
        };
        connect(this, &Report::toolbarClick, this, [this](int tool) {
            // The confirmation depends on the export's result, so an export that returns false is
            // not announced as done.
            if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        });
    }
};

// The employee's data and the column headings stand in the report header and the leave rows in the
// detail section. Since a report header is printed once, a sheet that runs to a second page
// continues there without headings.
class rapFisaPersoana : public Report
{
public:
    rapFisaPersoana()
    {
        setObjectName(QStringLiteral("rapFisaPersoana"));
        setCaption(QStringLiteral("Fisa Personal"));
        QFont base(QStringLiteral("Arial"));
        base.setPointSize(10);
        setDefaultFont(base);
        // The headings end at 5190 (4850 + 340), so the first leave row follows directly below
        // them. Changing either number opens a gap or cuts the headings.
        reportHeader().height = 5200;
        addControls(reportHeader(), {
            // name           kind left   top   width height font           text
            {"shpFrame",      ControlKind::Box, 0, 0, 10600, 4700, "", ""},
            {"imgAntet",      Pic,   120,  120, 5200,  650, "",             ""},
            {"lblDenumire",   Lbl,  5600,  180, 4850,  400, "Arial 12 B",   "", "", R},
            {"lblTitlu",      Lbl,     0,  900, 10600, 520, "Arial 22 B",   "FISA PERSONALA", "", C},
            {"imgPoza",       Pic,   240, 1600, 1900, 2300, "",             ""},
            {"lblNume",       Lbl,  2400, 1650, 1500,  400, "Arial 12",     "Nume"},
            {"txtNume",       Txt,  3900, 1600, 6500,  420, "Arial 16",     "Nume"},
            {"lblPrenume",    Lbl,  2400, 2100, 1500,  400, "Arial 12",     "Prenume"},
            {"txtPrenume",    Txt,  3900, 2050, 6500,  420, "Arial 16",     "prenume"},
            {"lblAdresa",     Lbl,  2400, 2550, 1500,  400, "Arial 12",     "Adresa"},
            {"txtAdresa",     Txt,  3900, 2500, 6500,  420, "Arial 16",     "adresa"},
            {"lblLocalitate", Lbl,  2400, 3000, 1500,  400, "Arial 12",     "Localitate"},
            {"txtLocalitate", Txt,  3900, 2950, 3300,  420, "Arial 16",     "LOCALITATE"},
            {"lblJudet",      Lbl,  7300, 3000,  900,  400, "Arial 12",     "Judet"},
            {"txtJudet",      Txt,  8200, 2950, 2200,  420, "Arial 16",     "JUDET"},
            {"lblCNP",        Lbl,  2400, 3450, 1500,  400, "Arial 12",     "CNP"},
            {"txtCNP",        Txt,  3900, 3400, 3300,  420, "Arial 16",     "CNP"},
            {"lblSerie",      Lbl,  2400, 3900, 1500,  400, "Arial 12",     "BI / CI serie"},
            {"txtSerie",      Txt,  3900, 3850,  900,  420, "Arial 16",     "bi_serie"},
            {"lblNumar",      Lbl,  5000, 3900,  900,  400, "Arial 12",     "numar"},
            {"txtNumar",      Txt,  5900, 3850, 2000,  420, "Arial 16",     "bi_numar"},
            {"lblAnul",       Lbl,     0, 4850, 1000,  340, "Arial 9 B",    "ANUL", "", C},
            {"lblInceput",    Lbl,  1000, 4850, 2000,  340, "Arial 9 B",    "INCEPAND CU DATA", "", C},
            {"lblZile",       Lbl,  3000, 4850, 1100,  340, "Arial 9 B",    "NR. ZILE", "", C},
            {"lblTip",        Lbl,  4100, 4850, 2600,  340, "Arial 9 B",    "TIP SOLICITARE", "", C},
            {"lblCerere",     Lbl,  6700, 4850, 1700,  340, "Arial 9 B",    "NR. CERERE", "", C},
            {"lblDataCerere", Lbl,  8400, 4850, 2200,  340, "Arial 9 B",    "DATA CERERE", "", C},
        });
        control(QStringLiteral("imgAntet")).picture = Letterhead();
        for (const char* n : {"lblAnul", "lblInceput", "lblZile", "lblTip", "lblCerere", "lblDataCerere"}) {
            control(QString::fromLatin1(n)).backColor = QColor(128, 128, 128);
            control(QString::fromLatin1(n)).foreColor = Qt::white;
        }
        // The photo is not in the query: it is taken from the image box of the register, which
        // shows its current employee. If the register is not open the picture is left empty.
        reportHeader().onBeforePrint = [this](Section&) {
            frmMembri* reg = ui::ExistingForm<frmMembri>();
            control(QStringLiteral("imgPoza")).picture = reg ? reg->ImageKit1->Picture() : QImage();
            // MEMBRI holds the team as a code, which is turned into a name here; a missing code
            // leaves the line blank.
            const Variant team = fields()[QStringLiteral("FORMATIE")];
            control(QStringLiteral("lblDenumire")).text = Text(team).isEmpty() ? QString() : TeamName(team);
        };
        detail().height = 300;
        // The lefts and widths repeat those of the headings in the report header and have to move
        // with them. The fields written with the table name are the three that PrintLeaveSheet
        // selects a second time after CONCEDIU.*; the others come in only through the asterisk and
        // are bound by their plain name.
        addControls(detail(), {
            {"txtAn",         Txt,     0, 0, 1000, 300, "", "Concediu.Anul", "", C},
            {"txtInceput",    Txt,  1000, 0, 2000, 300, "", "Concediu.Data_Inceput", "dd.mm.yyyy", C},
            {"txtZile",       Txt,  3000, 0, 1100, 300, "", "NR_ZILE", "", R},
            {"txtTip",        Txt,  4100, 0, 2600, 300, "", "Concediu.Tip_Solicitare", "", L},
            {"txtCerere",     Txt,  6700, 0, 1700, 300, "", "NR_CERERE", "", C},
            {"txtDataCerere", Txt,  8400, 0, 2200, 300, "", "DATA_Cerere", "dd.mm.yyyy", C},
        });
        for (Control& c : detail().controls())
            c.border = {AllSides, 0.5, Qt::black};
        pageFooter().height = 260;
        addControls(pageFooter(), {
            {"lblName",   Lbl,    0, 20, 4000, 220, "Arial 7", ""},
            {"lblNotice", Lbl, 4200, 20, 6400, 220, "Arial 6", "", "", R},
        });
        pageFooter().onBeforePrint = [this](Section&) {
            control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
            control(QStringLiteral("lblNotice")).text = QString::fromLatin1(kNotice);
        };
        connect(this, &Report::toolbarClick, this, [this](int tool) {
            if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        });
    }
};

// Keeps one report object for each report class. The QPointer turns null when the object is
// destroyed, so the next call builds a new one instead of returning a dangling reference. Printing
// again while the report is open gives the same object new rows.
template <class R> Report& Shared()
{
    static QPointer<Report> instance;
    if (!instance) instance = new R();
    return *instance;
}

// The document's rows in the register's report data control; "Lipsa date"
// for none. Answers the open recordset, or Nothing.
db::Recordset Rows(frmMembri& reg, const QString& sql)
{
    // Setting the source does not replace the rows by itself here; the refresh runs the query, and
    // only then is the recordset taken.
    reg.DataRaport->SetRecordSource(sql);
    reg.DataRaport->Refresh();
    db::Recordset rs = reg.DataRaport->Recordset();
    if (!rs || rs.AbsolutePosition() == -1) {
        MsgBox(QStringLiteral("Nu exista inregistrari") + u'\n' + QStringLiteral("pentru aceasta fisa."), vbInformation,
               QStringLiteral("Lipsa date"));
        return {};
    }
    return rs;
}

// Expects a recordset with at least one row, which Rows has already checked. The row source is set
// before the report is shown.
void Show(Report& r, db::Recordset rs)
{
    rs.MoveFirst();
    r.setRowSource(std::make_shared<RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(r, ZoomWholePage);
    r.show();
}

} // namespace

// Builds the note as two paragraphs: who may take leave, for how many days and from when, then
// what the approval is based on. The field names must be in the row given, and the numbered
// paragraphs supply the fixed wording between the values.
QString LeaveNoteText(const std::function<Variant(const char* field)>& field, const ParagraphLookup& paragraph)
{
    const QString cnp = Text(field("CNP"));
    // The comma in front makes the search match a whole entry of the list. A code starting with 2
    // gives ",2", which is found and selects Doamna; one starting with 1 gives ",1", which is not
    // found and selects Domnul.
    const QString first = QStringLiteral(",") + cnp.left(1);
    const QString salutation =
        QStringLiteral(",2,4,6,8").contains(first, Qt::CaseInsensitive) ? QStringLiteral("   Doamna ") : QStringLiteral("   Domnul ");
    const Variant start = field("DATA_INCEPUT");
    QString startText, closing;
    // Without a start date the note gets a line to fill in by hand and refers to the leave
    // schedule. With one it cites the request, for example number 12 of 20.05.2024, ending in "nr.
    // 12 din data de 20.05.2024".
    if (start.isNull() || start.isEmpty()) {
        startText = QStringLiteral("_______________");
        closing = QStringLiteral(" programãrii.");
    } else {
        startText = FormatText(start, QStringLiteral("dd.mm.yyyy"));
        closing = QStringLiteral(" cererii personale nr. ") + Text(field("NR_CERERE")) + QStringLiteral(" din data de ") +
                  DayText(field("DATA_CERERE"));
    }
    const Variant days = field("NR_ZILE");
    // The sign is dropped, so a stored -5 is printed as 5. A missing count stays blank and does
    // not become 0.
    const QString dayText = days.isNull() || days.isEmpty() ? QString() : CStr(Variant(std::fabs(CDbl(days))));
    // The end date is not worked out from the days: its place is always a line to be completed by
    // hand.
    return salutation + Text(field("NUME")) + u' ' + Text(field("PRENUME")) + u' ' + paragraph(31) + u' ' +
           Text(field("FUNCTIE")) + u' ' + paragraph(37) + u' ' + Text(field("MARCA")) + u' ' + paragraph(32) + u' ' +
           dayText + u' ' + paragraph(33) + u' ' + startText + u' ' + paragraph(34) + u' ' +
           QStringLiteral("_______________ inclusiv.") + QStringLiteral("\r\n") + QStringLiteral("   ") + paragraph(35) +
           closing;
}

// Gives the caller a new report of its own, without rows, as MakeLeaveSheet does. The print
// functions use the kept objects from Shared instead.
std::unique_ptr<report::Report> MakeLeaveNote()
{
    return std::make_unique<rapNotaConcediu>();
}

std::unique_ptr<report::Report> MakeLeaveSheet()
{
    return std::make_unique<rapFisaPersoana>();
}

void PrintLeaveSheet(frmMembri& reg)
{
    ui::WaitCursor wait;
    const QString id = QString::number(CurrentEmployeeId);
    // The left join keeps an employee who has no leave: one row comes back with empty leave
    // columns, and the sheet is still printed. The latest year comes first, and within a year the
    // rows go by type of request and then by start date.
    const db::Recordset rs = Rows(
        reg, QStringLiteral("SELECT MEMBRI.*, CONCEDIU.*, MEMBRI.ID, CONCEDIU.ANUL, CONCEDIU.TIP_SOLICITARE, CONCEDIU.DATA_INCEPUT ") +
                 QStringLiteral("FROM MEMBRI LEFT JOIN CONCEDIU ON MEMBRI.ID = CONCEDIU.IDANGAJAT ") +
                 QStringLiteral("WHERE (((MEMBRI.ID) = ") + id + QStringLiteral(")) ") +
                 QStringLiteral("ORDER BY CONCEDIU.ANUL DESC, CONCEDIU.TIP_SOLICITARE, CONCEDIU.DATA_INCEPUT;"));
    // An empty result has already been reported to the user by Rows, so nothing more is said here.
    if (rs) Show(Shared<rapFisaPersoana>(), rs);
}

// An employee without a work team (FORMATIE -1, Null or a team no longer
// in the table) still has a note, with an empty team.
void PrintLeaveNote(frmMembri& reg)
{
    ui::WaitCursor wait;
    // The note is for the single leave entry in CurrentLeaveId. The inner join requires its
    // employee to exist, otherwise no row comes back and the user is told so.
    const db::Recordset rs = Rows(
        reg, QStringLiteral("Select ") + QStringLiteral("Membri.NUME, ") + QStringLiteral("Membri.PRENUME, ") +
                 QStringLiteral("Membri.FUNCTIE, ") + QStringLiteral("Membri.MARCA, ") + QStringLiteral("Membri.CNP, ") +
                 QStringLiteral("Concediu.[NR_ZILE], ") + QStringLiteral("Concediu.[DATA_INCEPUT], ") +
                 QStringLiteral("Concediu.[NR_CERERE], ") + QStringLiteral("Concediu.[DATA_CERERE], ") +
                 QStringLiteral("NomForm.DENUMIRE AS FORMATIA ") + QStringLiteral("From ") +
                 QStringLiteral("(Concediu Inner Join ") + QStringLiteral("Membri On Concediu.IDANGAJAT = Membri.ID) Left Join ") +
                 QStringLiteral("NomForm On NomForm.COD = Membri.FORMATIE ") + QStringLiteral("Where ") +
                 QStringLiteral("Concediu.ID=") + QString::number(CurrentLeaveId));
    if (rs) Show(Shared<rapNotaConcediu>(), rs);
}

} // namespace kalvor::personnel
