/*
 * Lets the user pick one of eleven staff reports, builds its SQL and title from the choices on
 * screen and shows it. An option number from 0 to 10 ties the parts together: it indexes the
 * captions and radio buttons, a click stores it in indexRaport, and printing uses it to choose the
 * query, the title and the report. The year and month boxes are filled on load and preset on
 * activation; their change handlers copy the choice into m_year and m_month, which the queries
 * read. Rows come through the DataRaport control of an open frmMembri, so without that form
 * printing ends at once.
 */
#include "personnel/frmSelectPersonal.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modReport.h"
#include "personnel/employerdocuments.h"
#include "personnel/frmMembri.h"
#include "personnel/stafflists.h"
#include "platform/db/sqlliteral.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/ui/combobox.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kalvor::personnel
{

namespace
{

const QString kForm = QStringLiteral("frmSelectPersonal");
// Also the base for turning a year into a list position: the year 2000 sits at index 35.
constexpr int kFirstYear = 1965;

int Px(int twips)
{
    return ui::KalvorForm::Px(twips);
}

// The position here is the option number used by Option1, TitleOf, QueryOf and ListOf. A caption
// moved within this array would stand for another report; the order on screen is changed in
// kColumnOrder instead.
const char* const kCaptions[] = {"Personal intrat IN anul",      "Personal iesit in anul",
                                 "Adrese salariati pe formatii", "Programarea concediilor",
                                 "Personal angajat ANTERIOR anului", "Personal angajat DUPA anul",
                                 "Zile de nastere in luna",      "Adeverinta deplasare COVID",
                                 "Declaratie GDPR",              "Zile onomastice",
                                 "Concedii in luna"};
// Top to bottom.
const int kColumnOrder[] = {0, 4, 5, 1, 2, 3, 6, 10, 9, 7, 8};

// The name-day box as a LIKE pattern: its * stands for any letters, as the
// hint under the box says; every other character is found as typed.
QString NameDayPattern(const QString& typed)
{
    // Splitting at the asterisks keeps empty pieces, so a leading or trailing * survives the join:
    // *ION* gives an empty piece, ION and an empty piece, and comes back as '*ION*'. Without an
    // asterisk there is one piece and the whole first name must match.
    QStringList pieces;
    for (const QString& piece : typed.split(u'*')) {
        // Each piece is quoted on its own, so that only the asterisks between pieces act as
        // wildcards. The literal's own outer quotes are cut off here, because one pair is put
        // around the joined pattern at the end.
        const QString quoted = JetLikeQuote(piece, LikeMatch::Whole);
        pieces << quoted.mid(1, quoted.size() - 2);
    }
    return u'\'' + pieces.join(u'*') + u'\'';
}

// Options 4 and 5 share the layout of the hired staff, and 6 and 9 that of the birthdays; only
// their queries and titles differ. Option 0 takes the default branch. Options 7 and 8 are not
// lists, and imprimare handles them before it calls this.
StaffList ListOf(int option)
{
    switch (option) {
    case 1: return StaffList::MiscarePersonalIesiri;
    case 2: return StaffList::PersonalAdresa;
    case 3: return StaffList::ProgramareConcediu;
    case 4:
    case 5: return StaffList::PersonalIntrari;
    case 6:
    case 9: return StaffList::ZileNastere;
    case 10: return StaffList::ListaConcedii;
    default: return StaffList::MiscarePersonalIntrari;
    }
}

} // namespace

frmSelectPersonal::frmSelectPersonal() : KalvorForm(8310, 6660)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Selectie raport"));

    auto* disclaimer = new QLabel(
        QStringLiteral("Selectati raportul pe care doriti sa il imprimati si apoi apasati butonul  [Imprimare]."), this);
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);
    disclaimer->setGeometry(Px(120), Px(60), Px(8070), Px(420));

    int top = 600;
    // Indexed by option number, not by row, so that the controls on the right can be lined up with
    // the button they belong to. Rows start at 600 and step by 420: option 6 is seventh in the
    // column and gets 3120, option 10 gets 3540.
    int tops[11] = {};
    for (int option : kColumnOrder) {
        Option1[std::size_t(option)] = new QRadioButton(QString::fromLatin1(kCaptions[option]), this);
        Option1[std::size_t(option)]->setObjectName(QStringLiteral("Option1_%1").arg(option));
        Option1[std::size_t(option)]->setGeometry(Px(120), Px(top), Px(3600), Px(330));
        tops[option] = top;
        // The clicked signal comes from the user's click and not from setChecked, so code that
        // checks a button must set indexRaport as well.
        connect(Option1[std::size_t(option)], &QRadioButton::clicked, this, [this, option] { indexRaport = option; });
        top += 420;
    }
    chkIncetari = new QCheckBox(QStringLiteral("Include contracte incetate"), this);
    chkIncetari->setObjectName(QStringLiteral("chkIncetari"));
    chkIncetari->setGeometry(Px(4200), Px(600), Px(3900), Px(330));
    auto* lblAnul = new QLabel(QStringLiteral("Anul :"), this);
    lblAnul->setGeometry(Px(4200), Px(1080), Px(800), Px(330));
    cmbAnul = new ui::ComboBox(this);
    cmbAnul->setObjectName(QStringLiteral("cmbAnul"));
    cmbAnul->setGeometry(Px(5040), Px(1080), Px(1400), Px(330));
    auto* hintMonth = new QLabel(QStringLiteral("Selecteaza luna si anul (anul numai pentru concedii)"), this);
    hintMonth->setObjectName(QStringLiteral("Label1_0"));
    hintMonth->setWordWrap(true);
    hintMonth->setGeometry(Px(4200), Px(tops[6]), Px(3900), Px(420));
    cmbLuna = new ui::ComboBox(this);
    cmbLuna->setObjectName(QStringLiteral("cmbLuna"));
    cmbLuna->SetColumns({QStringLiteral("Nr"), QStringLiteral("Luna")});
    cmbLuna->SetTextColumn(1);
    cmbLuna->setGeometry(Px(4200), Px(tops[10]), Px(2400), Px(330));
    txtNume = new QLineEdit(this);
    txtNume->setObjectName(QStringLiteral("txtNume"));
    txtNume->setGeometry(Px(4200), Px(tops[9]), Px(2400), Px(330));
    auto* hintName = new QLabel(QStringLiteral("Scrie in caseta prenumele cautat (ex. ION). Foloseste caracterul * pentru "
                                               "a cauta si in continut (ex. *ION* va gasi si IONUT, IONEL etc.)"),
                                this);
    hintName->setObjectName(QStringLiteral("Label1_1"));
    hintName->setWordWrap(true);
    // Starts below the name box and ends at 5310 (3960 + 390 + 960), just above the buttons at
    // 5430. Another row in the column would push this text into them.
    hintName->setGeometry(Px(4200), Px(tops[9] + 390), Px(3900), Px(960));
    QFont small = hintName->font();
    small.setPointSizeF(7);
    hintName->setFont(small);
    hintMonth->setFont(small);

    cmdOK = new QPushButton(QStringLiteral("&Imprimare"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Clear of the window's bottom edge once the frame and its caption take
    // their share of the window's height.
    cmdOK->setGeometry(Px(120), Px(5430), Px(1500), Px(450));
    cmdCancel = new QPushButton(QStringLiteral("&Revocare"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Px(6690), Px(5430), Px(1500), Px(450));

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ui::WaitCursor wait;
        ui::Trap(kForm, QStringLiteral("cmdOK_Click"), [this] { imprimare(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // The month is taken from the item's data and not from its position, which is one lower: March
    // is item 2. An index of -1, sent when the list loses its selection, leaves the last month in
    // place.
    connect(cmbLuna, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) m_month = cmbLuna->ItemData(i).toInt();
    });
    // Kept as text because it is only ever joined into SQL and titles. It stays empty until a year
    // is selected, which would leave the year comparisons in QueryOf without a right-hand side.
    connect(cmbAnul, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) m_year = QString::number(cmbAnul->ItemData(i).toInt());
    });
}

void frmSelectPersonal::Form_Load()
{
    ui::WaitCursor wait;
    FillNumberList(cmbAnul, std::int16_t(kFirstYear), std::int16_t(Today().year()));
    FillMonthList(cmbLuna);
}

// Presets the current month and year only where nothing is selected yet, so coming back to the
// open dialog keeps the user's choice. The count checks make sure that the position exists: for
// 2020 the index is 55, so the list needs at least 56 entries.
void frmSelectPersonal::Form_Activate()
{
    const QDate today = Today();
    if (cmbLuna->ListIndex() < 0 && cmbLuna->ListCount() >= today.month()) cmbLuna->SetListIndex(today.month() - 1);
    if (cmbAnul->ListIndex() < 0 && cmbAnul->ListCount() > today.year() - kFirstYear)
        cmbAnul->SetListIndex(today.year() - kFirstYear);
    ui::LetEventsRun();
}

// The status line goes only into the titles of options 0, 4 and 5. The month name is put in
// capitals for the birthdays and left as it comes for the leave list.
QString frmSelectPersonal::TitleOf(int option) const
{
    const QString status = chkIncetari->isChecked() ? QStringLiteral("INCLUSIV INCETARILE") : QStringLiteral("INCA IN ACTIVITATE");
    const QString month = MonthNameRo(std::int16_t(m_month), false);
    switch (option) {
    case 0: return QStringLiteral("SALARIATI ANGAJATI IN ANUL ") + m_year + QStringLiteral("\r\n") + status;
    case 1: return QStringLiteral("SALARIATI CU CONTRACTUL INCETAT IN ANUL ") + m_year;
    case 2: return QStringLiteral("ADRESE SALARIATI");
    case 3: return QStringLiteral("Programare concedii");
    case 4: return QStringLiteral("SALARIATI ANGAJATI ANTERIOR ANULUI ") + m_year + QStringLiteral("\r\n") + status;
    case 5: return QStringLiteral("SALARIATI ANGAJATI DUPA ANUL ") + m_year + QStringLiteral("\r\n") + status;
    case 6: return QStringLiteral("ZILE NASTERE SALARIATI IN LUNA ") + month.toUpper();
    case 7:
    case 8: {
        frmMembri* reg = ui::ExistingForm<frmMembri>();
        // The same condition guards these two options in QueryOf, so when there is a query there
        // is also a person to name in the title.
        if (!reg || !reg->DataControl->HasCurrentRecord()) return {};
        const db::Recordset rs = reg->DataControl->Recordset();
        // Either name may be Null in the table; it is then left out rather than converted.
        const Variant nume = rs(QStringLiteral("NUME")).Value(), prenume = rs(QStringLiteral("PRENUME")).Value();
        return (option == 7 ? QStringLiteral("ADEVERINTA ") : QStringLiteral("DECLARATIE GDPR ")) +
               (nume.isNull() ? QString() : CStr(nume)) + u' ' + (prenume.isNull() ? QString() : CStr(prenume));
    }
    case 9: return QStringLiteral("ZILE ONOMASTICE");
    case 10: return QStringLiteral("CONCEDII IN LUNA ") + month + u' ' + m_year;
    default: return {};
    }
}

// Returns an empty string when there is nothing to ask: an unknown option, or 7 and 8 without a
// current employee in the register. imprimare takes that as having no rows.
QString frmSelectPersonal::QueryOf(int option) const
{
    // Begins with AND and ends with a space, so it can only follow an existing WHERE condition and
    // stand before ORDER BY. Options 2, 3, 7 and 8 ask for staff still employed whatever the check
    // box says; 1 and 10 do not look at it.
    const QString filter = chkIncetari->isChecked() ? QString() : QStringLiteral("AND membri.Data_incetare IS NULL ");
    const QString month = QString::number(m_month);
    switch (option) {
    case 0:
        return QStringLiteral("SELECT * FROM membri WHERE YEAR(Data_angajare)=") + m_year + u' ' + filter +
               QStringLiteral("ORDER BY Data_angajare");
    case 1:
        return QStringLiteral("SELECT * FROM membri WHERE YEAR(Data_incetare)=") + m_year +
               QStringLiteral(" ORDER BY Data_incetare");
    // Staff without a work team (FORMATIE -1, Null or a team no longer in the
    // table) are listed too, together, under an empty team name: the work
    // team is joined, never required, here and in options 7, 8 and 10.
    case 2:
        return QStringLiteral("SELECT membri.*,nomform.denumire FROM membri LEFT JOIN nomform ON membri.formatie=nomform.cod ") +
               QStringLiteral("WHERE membri.Data_incetare IS NULL ORDER BY nomform.cod,membri.Nume");
    case 3:
        return QStringLiteral("SELECT membri.*,nomform.* FROM membri LEFT JOIN nomform ON membri.formatie=nomform.cod ") +
               QStringLiteral("WHERE membri.Data_incetare IS NULL ORDER BY nomform.cod,membri.Nume");
    case 4:
        return QStringLiteral("SELECT * FROM membri WHERE YEAR(Data_angajare)<=") + m_year + u' ' + filter +
               QStringLiteral("ORDER BY Data_angajare");
    case 5:
        return QStringLiteral("SELECT * FROM membri WHERE YEAR(Data_angajare)>=") + m_year + u' ' + filter +
               QStringLiteral("ORDER BY Data_angajare");
    // Characters 4 and 5 of the code are the month and 6 and 7 the day, so the list runs by day
    // within the month. March is padded from 3 to '03' to match the stored text.
    case 6:
        // The month's two digits compared as text: a code too short or not of
        // digits is simply not listed, where a conversion would stop the list.
        // The birth date is the lists' own, from the code, as every document has it.
        return QStringLiteral("SELECT membri.* FROM membri WHERE MID(CNP,4,2)='") +
               QStringLiteral("%1").arg(m_month, 2, 10, QChar(u'0')) + QStringLiteral("' ") + filter +
               QStringLiteral("ORDER BY MID(CNP,6,2)");
    case 7:
    case 8: {
        // The county code has a column of its own: Membri keeps a JUDET of
        // its own, the employee's county as stored. The birth date is the
        // documents' own, from the code.
        frmMembri* reg = ui::ExistingForm<frmMembri>();
        // The person is whoever is current in the register when the button is pressed. The query
        // also asks for an empty Data_incetare, so for someone who has left it runs but returns no
        // row, and the user gets the message about missing data.
        if (!reg || !reg->DataControl->HasCurrentRecord()) return {};
        const QString id = CStr(reg->DataControl->Recordset()(QStringLiteral("ID")).Value());
        return (option == 7 ? QStringLiteral("SELECT MEMBRI.*,NOMFORM.denumire,MID(MEMBRI.CNP, 8, 2) as CodJudet, ")
                            : QStringLiteral("SELECT MEMBRI.*,NOMFORM.denumire, ")) +
               QStringLiteral("FORMAT(NOW(),'dd.mm.yyyy') AS Data_emit ") +
               QStringLiteral("FROM MEMBRI LEFT JOIN NOMFORM ON MEMBRI.Formatie=NOMFORM.cod ") +
               QStringLiteral("WHERE MEMBRI.Data_incetare IS NULL ") +
               QStringLiteral("AND MEMBRI.ID=") + id + u' ' + QStringLiteral("ORDER BY NOMFORM.cod,MEMBRI.Nume");
    }
    case 9:
        return QStringLiteral("SELECT membri.* FROM membri WHERE PRENUME LIKE ") + NameDayPattern(txtNume->text()) +
               u' ' + filter + QStringLiteral("ORDER BY NUME,PRENUME");
    // Leave belongs to the month in which it starts: one that begins on 28 March and runs into
    // April appears under March only. Rows without a start date are left out, and Abs shows a day
    // count stored as negative without its sign.
    case 10:
        return QStringLiteral("Select ") + QStringLiteral("Membri.NUME, ") + QStringLiteral("Membri.PRENUME, ") +
               QStringLiteral("Membri.FUNCTIE, ") + QStringLiteral("Concediu.[DATA_INCEPUT], ") +
               QStringLiteral("Abs(Concediu.[NR_ZILE]) As Zile, ") + QStringLiteral("NomForm.DENUMIRE AS Formatie ") +
               QStringLiteral("From ") + QStringLiteral("(Concediu Inner Join ") +
               QStringLiteral("Membri On Concediu.IDANGAJAT = Membri.ID) Left Join ") +
               QStringLiteral("NomForm On NomForm.COD = Membri.FORMATIE ") + QStringLiteral("Where ") +
               QStringLiteral("Not IsNull(Concediu.[DATA_INCEPUT]) ") + QStringLiteral("And ") +
               QStringLiteral("Month(Concediu.[DATA_INCEPUT]) = ") + month + u' ' + QStringLiteral("And ") +
               QStringLiteral("Year(Concediu.[DATA_INCEPUT]) = ") + m_year + u' ' + QStringLiteral("Order By ") +
               QStringLiteral("Concediu.[DATA_INCEPUT] ");
    default:
        return {};
    }
}

void frmSelectPersonal::imprimare()
{
    frmMembri* reg = ui::ExistingForm<frmMembri>();
    if (!reg) return;
    // Read once, so that the query, the title and the report all follow the same option.
    const int option = indexRaport;
    const QString sql = QueryOf(option);
    db::Recordset rs;
    if (!sql.isEmpty()) {
        ReportTitle = TitleOf(option);
        // DataRaport is shared with the leave documents, so its record source is set before each
        // use and nothing may rely on what an earlier report left there.
        reg->DataRaport->SetRecordSource(sql);
        reg->DataRaport->Refresh();
        rs = reg->DataRaport->Recordset();
    }
    // Nothing to print (no row, or no employee for the per-person
    // documents): said, so that the press is not taken for a fault.
    if (!rs || rs.AbsolutePosition() == -1) {
        MsgBox(QStringLiteral("Nu exista inregistrari") + u'\n' + QStringLiteral("pentru acest raport."), vbInformation,
               QStringLiteral("Lipsa date"));
        return;
    }
    rs.MoveFirst();
    report::Report& r = option == 7 ? Certificate() : option == 8 ? Declaration() : StaffListReport(ListOf(option));
    // The report has to have its rows before it is shown. The source works on the recordset just
    // opened, now standing on its first row.
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    r.show();
}

} // namespace kalvor::personnel
