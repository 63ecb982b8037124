/*
 * Prints the addendum to an employee's contract as a one-sheet form. PrintAddendum queries the
 * current employee joined to the selected addendum, stops with a message if no row comes back, and
 * otherwise hands the rows to a report window that it reuses between calls. For each row the
 * report first computes its text fields from numbered paragraphs and row values, then fills the
 * remaining controls as the detail is formatted. The wording that depends on the employee or on a
 * changed element is built by free functions that receive their lookups as arguments, so they work
 * without a report.
 */
#include "personnel/addendumdocument.h"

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
#include "platform/ui/kalvorform.h"

#include <QApplication>
#include <QPointer>

namespace kalvor::personnel
{

using namespace report;
using namespace report::shorthand;

namespace
{

const char* const kNotice = "Document generat din evidenta de personal.";

// Null and empty values become an empty string before CStr is reached, so a missing column leaves
// a gap in the sentence.
QString Text(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(v);
}

// A date of 5 March 2024 gives "05.03.2024"; a missing date gives an empty string.
QString DayText(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? QString() : FormatText(v, QStringLiteral("dd.mm.yyyy"));
}

// In the Romanian personal code the first digit carries the sex, and the even digits 2, 4, 6 and 8
// stand for women. An empty code or any other first character falls through to the masculine
// wording.
bool IsWoman(const QString& cnp)
{
    const QChar first = cnp.isEmpty() ? QChar() : cnp.at(0);
    return first == u'2' || first == u'4' || first == u'6' || first == u'8';
}

// Declares no signals or slots of its own, so it does without Q_OBJECT and handles the toolbar in
// a lambda.
class ActAditional : public Report
{
public:
    ActAditional()
    {
        setObjectName(QStringLiteral("ActAditional"));
        setCaption(QStringLiteral("Act aditional"));
        QFont base(QStringLiteral("Arial"));
        base.setPointSize(12);
        setDefaultFont(base);
        // The letterhead, the body and the signatures on one sheet.
        pageSetup().topMargin = pageSetup().bottomMargin = 284;
        // The section heights add up to 1080 + 12465 + 2595 = 16140, and the two margins of 284
        // bring that to 16708. An A4 sheet is about 16838 twips high, which leaves only 130, so
        // growing one section means shrinking another.
        pageHeader().height = 1080;
        addControls(pageHeader(), {{"imgAntet", Pic, 0, 0, 10620, 1000, "", ""}});
        control(QStringLiteral("imgAntet")).picture = Letterhead();

        detail().height = 12465;
        // Controls with a Text... field show values computed in onFetchData. Those with neither
        // field nor text are filled by the detail's format handler.
        addControls(detail(), {
            // name          kind left   top   width height font              field or text
            {"lblTitlu",     Lbl, 2400,  200, 3600,  340, "Arial 12 B",     "", "", R},
            {"txtArt5",      Txt, 6050,  200, 2400,  340, "Arial 11.5",     "TextArt5", "", C},
            {"txtTitlu",     Txt,    0,  700, 6500,  340, "Arial 11.5",     "TextTitlu"},
            {"txtArt4",      Txt, 6600,  700, 2600,  340, "Arial 11.5",     "TextArt4", "", C},
            {"txtTitlu1",    Txt,    0, 1150, 10620, 600, "Arial 12 B",     "TextTitlu1"},
            {"lblAngajator", Lbl,    0, 1900, 1300,  340, "Arial 12 B",     "Angajator"},
            {"lblJuridic",   Lbl, 1300, 1900, 2300,  340, "Arial 12",       ""},
            {"lblFirma",     Lbl, 3600, 1900, 3300,  340, "Arial 12 B",     ""},
            {"lblSediu",     Lbl, 6900, 1900, 3700,  340, "Arial 12",       ""},
            {"txtArt1",      Txt,  567, 2300, 10050, 680, "Arial 11.5",     "TextArt1"},
            {"lblSi",        Lbl,    0, 3050, 10620, 340, "Arial 12",       ""},
            {"lblSalariat",  Lbl,    0, 3450, 1500,  340, "Arial 12 B",     ""},
            {"txtSalariat",  Txt, 1500, 3450, 9120, 1020, "Arial 12",       ""},
            {"txtArt2",      Txt,    0, 4550, 10620, 680, "Arial 12",       "TextArt2"},
            {"lblHotarasc",  Lbl,    0, 5350, 10620, 340, "Arial 12 B",     "", "", C},
        });
        // These boxes are tall enough for more than one line of text, which needs wrapping
        // switched on.
        for (const char* n : {"txtArt1", "txtSalariat", "txtArt2", "txtTitlu1"})
            control(QString::fromLatin1(n)).wordWrap = true;
        control(QStringLiteral("txtArt5")).border = {BottomSide, 0.5, Qt::black};
        control(QStringLiteral("txtArt4")).border = {BottomSide, 0.5, Qt::black};
        // Three equal blocks start at 5800, 7800 and 9800. In the first, the element line is at
        // 5800, the provision box runs from 6450 to 7500, and its rules lie at 6800, 7150 and
        // 7500. The third block ends at 11500, just above txtArt6 at 11900.
        for (int n = 1; n <= 3; ++n) {
            const int top = 5800 + (n - 1) * 2000;
            Control element = Control::fromRow({"", Txt, 0, top, 10620, 600, "Arial 12", ""}, defaultFont());
            // The number goes into the name because the format handler finds the box again as
            // txtElement1 to txtElement3. It has no field: its value is composed there.
            element.name = QStringLiteral("txtElement%1").arg(n);
            element.wordWrap = true;
            detail().add(element);
            Control provision = Control::fromRow({"", Txt, 567, top + 650, 10050, 1050, "Arial 12", ""}, defaultFont());
            provision.name = QStringLiteral("txtPrevedere%1").arg(n);
            // Provisions need no composing and bind straight to PREVEDERE1 to PREVEDERE3.
            provision.field = QStringLiteral("PREVEDERE%1").arg(n);
            provision.wordWrap = true;
            detail().add(provision);
            for (int line = 1; line <= 3; ++line) {
                // The three rules are drawn whether or not the provision has text.
                Control rule = Control::fromRow({"", Lin, 567, top + 650 + line * 350, 10050, 0, "", ""}, defaultFont());
                rule.name = QStringLiteral("linPrevedere%1_%2").arg(n).arg(line);
                detail().add(rule);
            }
        }
        addControls(detail(), {{"txtArt6", Txt, 0, 11900, 10620, 400, "Arial 12", "TextArt6"}});

        pageFooter().height = 2595;
        addControls(pageFooter(), {
            {"lblAdministrator", Lbl,  300,  200, 4000, 340, "Arial 12 B", "ADMINISTRATOR,", "", C},
            {"lblNumeAdmin",     Lbl,  300,  600, 4000, 340, "Arial 12",   "", "", C},
            {"linAdmin",         Lin,  800, 1500, 3000,    0, "",           ""},
            {"lblAngajat",       Lbl, 6300,  200, 4000, 340, "Arial 12 B", "ANGAJAT,", "", C},
            {"linAngajat",       Lin, 6800, 1500, 3000,    0, "",           ""},
            {"lblName",          Lbl,    0, 2300, 4000, 220, "Arial 7",    ""},
            {"lblNotice",        Lbl, 4200, 2300, 6420, 220, "Arial 6",    "", "", R},
        });

        // The query does not return these names, so they are added as fields of the report before
        // rows arrive. A new computed text needs its name here, a value in onFetchData and a
        // control bound to it.
        onDataInitialize = [this] {
            for (const char* f : {"TextTitlu", "TextTitlu1", "TextArt1", "TextArt2", "TextArt4", "TextArt5", "TextArt6"})
                fields().add(QString::fromLatin1(f));
        };
        onFetchData = [this](bool& eof) {
            // At the end of the data there is no row to compute from.
            if (eof) return;
            Fields& f = fields();
            f.set(QStringLiteral("TextTitlu"), Paragraph(39));
            f.set(QStringLiteral("TextTitlu1"), Paragraph(40));
            f.set(QStringLiteral("TextArt1"), Paragraph(41));
            f.set(QStringLiteral("TextArt2"), Paragraph(42));
            // Employee number and contract date: MARCA 12 with 5 March 2024 gives "12 /
            // 05.03.2024". The slash stays even when a part is missing.
            f.set(QStringLiteral("TextArt4"), Text(f[QStringLiteral("MARCA")]) + QStringLiteral(" / ") + DayText(f[QStringLiteral("DATA_CONTRACT")]));
            f.set(QStringLiteral("TextArt5"), Text(f[QStringLiteral("NR_ACT")]) + QStringLiteral(" / ") + DayText(f[QStringLiteral("DATA_ACT")]));
            // Both tables are selected with *, so a column name they share can come back qualified
            // by its table. The addendum's own start date is preferred, and the plain name is used
            // when the qualified one is empty.
            f.set(QStringLiteral("TextArt6"), Paragraph(45) + u' ' + DayText(f[QStringLiteral("Act_Aditional.DATA_INCEPUT")].isEmpty()
                                                                                   ? f[QStringLiteral("DATA_INCEPUT")]
                                                                                   : f[QStringLiteral("Act_Aditional.DATA_INCEPUT")]));
        };
        detail().onFormat = [this](Section&) {
            // Adapts the report's fields to the lookup signature that AddendumEmployeeLine
            // expects.
            auto field = [this](const char* name) { return fields()[QString::fromLatin1(name)]; };
            // The employer as the options file names it at this print.
            const SupplierFirm firm = Supplier();
            control(QStringLiteral("lblFirma")).text = firm.name + u',';
            control(QStringLiteral("lblSediu")).text = QStringLiteral("cu sediul în ") + NameCase(firm.place);
            // Some Romanian letters are given by code point: 0x0162 is a capital T with cedilla,
            // and further down 0x0103 is a with breve and 0x015F is s with cedilla.
            control(QStringLiteral("lblTitlu")).text = QStringLiteral("ACT ADI") + QChar(0x0162) + QStringLiteral("IONAL NR.");
            // Paragraph is passed in as the lookup, so AddendumElement takes its fixed wording
            // from the same numbered texts as the computed fields.
            for (int n = 1; n <= 3; ++n)
                control(QStringLiteral("txtElement%1").arg(n)).value =
                    AddendumElement(n, fields()[QStringLiteral("ELEMENT%1").arg(n)], Paragraph);
            control(QStringLiteral("lblJuridic")).text = QStringLiteral("- persoana juridic") + QChar(0x0103);
            control(QStringLiteral("lblSi")).text = QChar(0x015F) + QStringLiteral("i");
            const QString cnp = Text(field("CNP"));
            control(QStringLiteral("lblSalariat")).text = AddendumEmployeeLabel(cnp);
            control(QStringLiteral("txtSalariat")).value = AddendumEmployeeLine(field);
            control(QStringLiteral("lblHotarasc")).text =
                QStringLiteral("HOT") + QChar(0x0102) + u'R' + QChar(0x0102) + QStringLiteral("SC:");
        };
        pageFooter().onBeforePrint = [this](Section&) {
            const SupplierFirm firm = Supplier();
            // Trimming drops the joining space when the first name or the surname is missing.
            control(QStringLiteral("lblNumeAdmin")).text =
                NameCase(firm.administratorFirstName + u' ' + firm.administratorSurname).trimmed();
            control(QStringLiteral("lblName")).text = QStringLiteral("Kalvor ") + AppVersion;
            control(QStringLiteral("lblNotice")).text = QString::fromLatin1(kNotice);
        };
        connect(this, &Report::toolbarClick, this, [this](int tool) {
            if (tool == ToolPDF && ExportReport(*this, QStringLiteral("PDF"))) ConfirmReportExport();
        });
    }
};

} // namespace

// For n = 2 a blank element gives "2. " and paragraph 44 alone. An element "X" gives "2. ",
// paragraph 50, " X " and paragraph 51. Trimming serves only the blank test; the text itself is
// inserted as stored.
QString AddendumElement(int n, const Variant& element, const ParagraphLookup& paragraph)
{
    const QString text = Text(element);
    const QString head = QString::number(n) + QStringLiteral(". ");
    if (text.trimmed().isEmpty()) return head + paragraph(44);
    return head + paragraph(50) + u' ' + text + u' ' + paragraph(51);
}

// Uses the same test as AddendumEmployeeLine, so the label and the sentence beside it agree in
// gender.
QString AddendumEmployeeLabel(const QString& cnp)
{
    return IsWoman(cnp) ? QStringLiteral("Salariata") : QStringLiteral("Salariatul");
}

// Gender changes the wording in three places: the form of address, the domicile and the holder of
// the identity card. The fixed words stay in place when a field is missing, and only the county is
// put in capitals.
QString AddendumEmployeeLine(const std::function<Variant(const char* field)>& field)
{
    const bool woman = IsWoman(Text(field("CNP")));
    return (woman ? QStringLiteral("- doamna ") : QStringLiteral("- domnul ")) + Text(field("NUME")) + u' ' +
           Text(field("PRENUME")) +
           (woman ? QStringLiteral(" domiciliata în localitatea ") : QStringLiteral(" domiciliat în localitatea ")) +
           Text(field("LOCALITATE")) + QStringLiteral(", ") + Text(field("ADRESA")) + QStringLiteral(", jude") +
           QChar(0x0163) + QStringLiteral("ul ") + Text(field("JUDET")).toUpper() +
           (woman ? QStringLiteral(", posesoare a c") : QStringLiteral(", posesor al c")) + QChar(0x0103) + u'r' +
           QChar(0x0163) + QStringLiteral("ii de identitate seria ") + Text(field("BI_SERIE")) + QStringLiteral(" num") +
           QChar(0x0103) + QStringLiteral("rul ") + Text(field("BI_NUMAR")) + QStringLiteral(", CNP ") + Text(field("CNP"));
}

// Returns the base type, so ActAditional can stay local to this source.
std::unique_ptr<report::Report> MakeAddendumDocument()
{
    return std::make_unique<ActAditional>();
}

void PrintAddendum(frmMembri& reg)
{
    ui::WaitCursor wait;
    // Without a selected addendum the id becomes "0", which keeps the SQL well formed and leads to
    // the no-records message as long as no addendum has that id.
    const QString act = reg.DataAct->HasCurrentRecord() ? CStr(reg.DataAct->Recordset()(QStringLiteral("ID")).Value())
                                                        : QStringLiteral("0");
    // The join requires the addendum to belong to the current employee. An employee whose
    // Data_incetare is filled in yields no row, and so ends at the same message as a missing
    // addendum.
    reg.DataRaport->SetRecordSource(QStringLiteral("SELECT Membri.*, Act_Aditional.* ") +
                                    QStringLiteral("FROM Membri, Act_Aditional ") +
                                    QStringLiteral("WHERE Act_Aditional.membri_id = membri.id ") +
                                    QStringLiteral("AND membri.id=") + QString::number(CurrentEmployeeId) + u' ' +
                                    QStringLiteral("AND Act_Aditional.id=") + act + u' ' +
                                    QStringLiteral("AND Membri.Data_incetare IS NULL"));
    reg.DataRaport->Refresh();
    db::Recordset rs = reg.DataRaport->Recordset();
    // A position of -1 means there is no current record. The check has to come before MoveFirst,
    // which needs at least one row.
    if (!rs || rs.AbsolutePosition() == -1) {
        MsgBox(QStringLiteral("Nu exista inregistrari") + u'\n' + QStringLiteral("pentru aceasta fisa."), vbInformation,
               QStringLiteral("Lipsa date"));
        return;
    }
    // QPointer does not own the window but becomes null when it is destroyed, so the next call
    // builds a new one; while it exists, it is reused. release() is needed because the unique_ptr
    // would otherwise delete the report at once.
    static QPointer<Report> instance;
    if (!instance) instance = MakeAddendumDocument().release();
    rs.MoveFirst();
    // Set on every call, so a reused window gets the rows of this query instead of keeping the
    // earlier ones.
    instance->setRowSource(std::make_shared<RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*instance, ZoomWholePage);
    instance->show();
}

} // namespace kalvor::personnel
