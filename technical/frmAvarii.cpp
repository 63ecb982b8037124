/*
 * Runs the incident register: the filter controls become two SQL clauses, which are set between a
 * fixed SELECT and a fixed ORDER BY and loaded through DataControl. A refresh of that control
 * leads to the grid layout and to the panel of the current row, and a move to another row fills
 * the panel again. The clauses stay in members, where the statistics find them, and the report
 * headings are written when the form loads and when the filter runs. While Form_Load fills the
 * combo boxes, m_loading silences their handlers. Adding and modifying share one dialog and differ
 * in the EditMode set before it opens.
 */
#include "technical/frmAvarii.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modRegisters.h"
#include "app/modInput.h"
#include "app/modReport.h"
#include "export/exportservice.h"
#include "platform/report/recordsetsource.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "technical/avarii.h"
#include "technical/formparts.h"
#include "technical/frmDateAvarii.h"
#include "technical/rapAvarii.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::technical
{

namespace
{

const QString kForm = QStringLiteral("frmAvarii");
// Used twice: as the first entry of the year list and as the year of the default period start, 1
// January 2014.
constexpr int kFirstYear = 2014;

// Null and Empty are ruled out before the conversion, so a flag that was not filled in counts as
// false and does not reach CBool.
bool IsTrue(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

// The current name of a unit in NomPTCT; empty when it has none.
QString UnitName(const Variant& code)
{
    // The code goes through CLng before it joins the criterion, giving for example "Cod=12".
    // Callers must keep Null out: ShowAvarieDetails tests for it, and the filter passes an integer
    // member.
    return ValueText(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomPTCT"),
                             QStringLiteral("Cod=") + QString::number(CLng(code))));
}

} // namespace

frmAvarii::frmAvarii() : KalvorForm(12600, 7470)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Avarii - Incidente - Opriri planificate"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/incidents.svg")));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));
    DataControlStatistica = new ui::DataControl(this);
    DataControlStatistica->setObjectName(QStringLiteral("DataControlStatistica"));

    QStyle* s = style();
    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ctToolBar1->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga o noua inregistrare"),
                          s->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar1->AddButton(QStringLiteral("Modifica"), QStringLiteral("Modifica o inregistrare"),
                          s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge o inregistrare"),
                          s->standardIcon(QStyle::SP_TrashIcon));
    // The separator takes a place in the numbering: Sterge is 3 and Export is 5 in the Button
    // enum. An entry added or dropped in this row shifts the codes after it, and the enum has to
    // follow.
    ctToolBar1->AddSeparator();
    ctToolBar1->AddButton(QStringLiteral("Export"), QStringLiteral("Exporta datele"),
                          s->standardIcon(QStyle::SP_DialogSaveButton));
    ctToolBar1->AddButton(QStringLiteral("Raport"), QStringLiteral("Raport avarii"),
                          QIcon(QStringLiteral(":/kalvor/icons/pdf.svg")));
    ctToolBar1->AddButton(QStringLiteral("Statistica"), QStringLiteral("Statistica avarii in perioada"),
                          QIcon(QStringLiteral(":/kalvor/icons/charts.svg")));

    // The filter.
    ctFrame = new QGroupBox(this);
    ctFrame->setObjectName(QStringLiteral("ctFrame"));
    auto* lblPerioada = new QLabel(QStringLiteral("Perioada "), ctFrame);
    auto* lblUnit = new QLabel(QStringLiteral("PT / CT "), ctFrame);
    QFont bold = lblPerioada->font();
    bold.setBold(true);
    lblPerioada->setFont(bold);
    lblUnit->setFont(bold);
    const char* periods[] = {"Toate datele", "Numai anul", "Perioada"};
    auto* periodGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        optPerioada[std::size_t(i)] = new QRadioButton(QString::fromLatin1(periods[i]), ctFrame);
        optPerioada[std::size_t(i)]->setObjectName(QStringLiteral("optPerioada_%1").arg(i));
        // The ids 0 to 2 arrive in periodClicked as its option and are compared there with poYear
        // and poPeriod, so the order of the captions must agree with those constants.
        periodGroup->addButton(optPerioada[std::size_t(i)], i);
    }
    cmbAnProductie = new ui::ComboBox(ctFrame);
    cmbAnProductie->setObjectName(QStringLiteral("cmbAnProductie"));
    cmbAnProductie->setMinimumWidth(Px(1000));
    cmbStart = new ui::DropDate(ctFrame);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::DropDate(ctFrame);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    // kInitial marks a box that has not been given a date yet. Form_Activate looks for this value
    // and puts the default dates in its place.
    cmbStart->SetValue(ui::DropDate::kInitial);
    cmbStop->SetValue(ui::DropDate::kInitial);
    cmbSelectiePTCT = new ui::ComboBox(ctFrame);
    cmbSelectiePTCT->setObjectName(QStringLiteral("cmbSelectiePTCT"));
    cmbPTCT = new ui::ComboBox(ctFrame);
    cmbPTCT->setObjectName(QStringLiteral("cmbPTCT"));
    // Form_Load adds the rows as code, newline, name, in the order of these two columns; the code
    // also travels as item data, which is what unitChosen reads.
    cmbPTCT->SetColumns({QStringLiteral("Cod"), QStringLiteral("Denumire")});
    cmbPTCT->SetTextColumn(1);
    cmbPTCT->setMinimumWidth(Px(2800));
    cmdPrelucrare = new QPushButton(QStringLiteral("Filtreaza"), ctFrame);
    cmdPrelucrare->setObjectName(QStringLiteral("cmdPrelucrare"));
    cmdPrelucrare->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    cmdPrelucrare->setDefault(true);
    cmdPrelucrare->setMinimumHeight(Px(600));

    auto* filter = new QGridLayout(ctFrame);
    filter->setContentsMargins(6, 4, 6, 4);
    filter->setVerticalSpacing(2);
    filter->addWidget(lblPerioada, 0, 0);
    filter->addWidget(optPerioada[0], 0, 1);
    filter->addWidget(optPerioada[1], 0, 2);
    filter->addWidget(cmbAnProductie, 0, 3);
    filter->addWidget(optPerioada[2], 0, 4);
    filter->addWidget(new QLabel(QStringLiteral("din :"), ctFrame), 0, 5, Qt::AlignRight);
    filter->addWidget(cmbStart, 0, 6);
    filter->addWidget(new QLabel(QStringLiteral("pina in :"), ctFrame), 0, 7, Qt::AlignRight);
    filter->addWidget(cmbStop, 0, 8);
    filter->addWidget(lblUnit, 1, 0);
    filter->addWidget(cmbSelectiePTCT, 1, 1, 1, 3);
    filter->addWidget(cmbPTCT, 1, 4, 1, 5);
    filter->addWidget(cmdPrelucrare, 0, 9, 2, 1);
    // Column 10 holds no widget. It takes up the spare width, so the filter controls stay together
    // on the left when the window grows.
    filter->setColumnStretch(10, 1);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // The fixed column stands before the fields and is number 0, so field columns are counted from
    // 1 in the grid. The column numbers in msGrid_AfterDataRefresh depend on this.
    msGrid->SetFixedCols(1);
    msGrid->SetDataSource(DataControl);

    // The panel of the current row, read as a sentence over four lines.
    ctFrame1 = new QGroupBox(this);
    ctFrame1->setObjectName(QStringLiteral("ctFrame1"));
    lblPTCT = new QLabel(QStringLiteral("PT / CT "), ctFrame1);
    lblPTCT->setObjectName(QStringLiteral("lblPTCT"));
    lblPTCT->setFont(bold);
    // The box numbers do not follow the reading order of the panel: 6 is the kind, 7 the agent, 8
    // the text for all units. ShowAvarieDetails fills the boxes by number, so they can be moved
    // about in the layout below but not renumbered on one side alone.
    for (int i = 0; i < 10; ++i) {
        QLineEdit* t = new QLineEdit(ctFrame1);
        t->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        t->setReadOnly(true);
        // With click focus the Tab key passes over these read-only boxes, while a click still lets
        // the user select and copy their text.
        t->setFocusPolicy(Qt::ClickFocus);
        txtDate[std::size_t(i)] = t;
    }
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), ctFrame1); };
    auto* panel = new QVBoxLayout(ctFrame1);
    panel->setContentsMargins(6, 2, 6, 4);
    panel->setSpacing(2);
    panel->addWidget(lblPTCT);
    auto* line1 = new QHBoxLayout;
    line1->addWidget(txtDate[6], 3);
    line1->addWidget(label("din data de"));
    line1->addWidget(txtDate[0], 2);
    line1->addWidget(label("de la ora"));
    line1->addWidget(txtDate[1], 1);
    line1->addWidget(label("pana la"));
    line1->addWidget(txtDate[2], 1);
    line1->addWidget(label("pe agent "));
    line1->addWidget(txtDate[7], 2);
    auto* line2 = new QHBoxLayout;
    line2->addWidget(label("Nr. apartamente afectate"));
    line2->addWidget(txtDate[3], 1);
    line2->addWidget(label("Nr. blocuri afectate "));
    line2->addWidget(txtDate[4], 1);
    line2->addWidget(txtDate[8], 4);
    auto* line3 = new QHBoxLayout;
    line3->addWidget(label("Blocurile"));
    line3->addWidget(txtDate[5], 1);
    txtDate[5]->setMinimumHeight(Px(480));
    auto* line4 = new QHBoxLayout;
    line4->addWidget(label("Obs."));
    line4->addWidget(txtDate[9], 1);
    for (QHBoxLayout* l : {line1, line2, line3, line4})
        panel->addLayout(l);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(ctToolBar1);
    layout->addWidget(ctFrame);
    layout->addWidget(msGrid, 1);
    layout->addWidget(ctFrame1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmAvarii::ToolbarClick);
    connect(cmdPrelucrare, &QPushButton::clicked, this, &frmAvarii::cmdPrelucrare_Click);
    connect(cmbSelectiePTCT, &QComboBox::currentIndexChanged, this, &frmAvarii::selectionChanged);
    connect(cmbPTCT, &QComboBox::currentIndexChanged, this, &frmAvarii::unitChosen);
    connect(periodGroup, &QButtonGroup::idClicked, this, &frmAvarii::periodClicked);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmAvarii::msGrid_AfterDataRefresh);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmAvarii::modify);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmAvarii::ShowAvarieDetails);
    // A new list has a new current row.
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmAvarii::ShowAvarieDetails);
}

// The order matters. The connections are set before the first Refresh, the combo boxes are filled
// while m_loading is set, and the list is loaded without clauses, which matches the subtitle
// "Toate datele". The filter controls get their starting state last, when their handlers may act
// again.
void frmAvarii::Form_Load()
{
    ui::WaitCursor wait;
    m_loading = true;
    // Clears the flag on every way out of the method, an exception included. Were it left set,
    // selectionChanged and unitChosen would ignore the user for as long as the form lives.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loading};
    const QString connect = QStringLiteral("Access 2000;") + LocalDbConnect();
    DataControl->SetConnect(connect);
    DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
    DataControlDate->SetConnect(connect);
    DataControlDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControlStatistica->SetConnect(connect);
    DataControlStatistica->SetRecordsetType(ui::vbRSTypeSnapShot);

    FillNumberList(cmbAnProductie, kFirstYear, std::int16_t(Today().year()));
    cmbAnProductie->SetListIndex(0);

    DataControlDate->SetRecordSource(QStringLiteral("SELECT Cod,Denumire FROM NomPTCT ORDER BY Denumire"));
    DataControlDate->Refresh();
    if (!DataControlDate->HasCurrentRecord()) {
        ui::FormMsgBox(this, QStringLiteral("Nu exista tabela NomPTCT"), vbOKOnly, QStringLiteral("Incarca PTCT"));
    } else {
        db::Recordset units = DataControlDate->Recordset();
        for (units.MoveFirst(); !units.IsEOF(); units.MoveNext()) {
            // The code is read once and serves both as shown text and as item data. A Null code
            // gives an empty text and an empty QVariant, so CLng is not called on it.
            const Variant cod = units(QStringLiteral("Cod")).Value();
            cmbPTCT->AddItem(ValueText(cod) + u'\n' + ValueText(units(QStringLiteral("Denumire")).Value()),
                             cod.isNull() ? QVariant() : QVariant(CLng(cod)));
        }
        // Leaves the unit box without a choice after filling, so m_unit keeps its 0 until the user
        // picks a row.
        cmbPTCT->SetListIndex(-1);
    }

    DataControl->SetRecordSource(kAvariiSelect + kAvariiOrder);
    DataControl->Refresh();
    if (DataControl->HasCurrentRecord()) DataControl->Recordset().MoveFirst();
    ReportTitle = QStringLiteral("AVARII-INCIDENTE PT/CT");
    ReportSubtitle = QStringLiteral("Toate datele");

    // The position of an entry becomes m_kind, which is compared with the sk constants, so the
    // order here must match them: the second entry is the substations, the third the boiler
    // plants, the fourth a single unit.
    for (const char* item : {"Toate PT si CT", "Puncte Termice", "Centrale Termice", "Selecteaza PT / CT"})
        cmbSelectiePTCT->AddItem(QString::fromLatin1(item));
    // The flag is cleared before the calls below because selectionChanged returns at once while it
    // is set. The direct call is needed as well: if index 0 is already current, the combo box
    // signals no change, and the unit box would not be disabled.
    m_loading = false;
    cmbSelectiePTCT->SetListIndex(0);
    selectionChanged(0);
    optPerioada[0]->setChecked(true);
    // setChecked does not raise idClicked, which answers only to clicks, so the handler is called
    // by hand to disable the year and date boxes.
    periodClicked(poAll);
}

// Runs at every activation but replaces only boxes still at kInitial, so dates the user has
// entered survive a switch to another window and back. The defaults span from the start of 2014 to
// today.
void frmAvarii::Form_Activate()
{
    if (cmbStart->Value() == ui::DropDate::kInitial) cmbStart->SetValue(ui::DayNumberOf(kFirstYear, 1, 1));
    if (cmbStop->Value() == ui::DropDate::kInitial) {
        const QDate today = Today();
        cmbStop->SetValue(ui::DayNumberOf(today.year(), today.month(), today.day()));
    }
}

// Only notes the kind and opens or locks the unit box; the list stays as it is until
// cmdPrelucrare_Click builds the statement. A negative index means no row and changes nothing.
void frmAvarii::selectionChanged(int index)
{
    if (m_loading || index < 0) return;
    m_kind = std::int16_t(index);
    cmbPTCT->setEnabled(index == skUnit);
}

void frmAvarii::unitChosen(int index)
{
    if (m_loading || index < 0) return;
    // The item data hold the unit's code, which is unrelated to its row number; the list is sorted
    // by name.
    m_unit = cmbPTCT->ItemData(index).toInt();
    m_unitClause = UnitClauseOf(m_unit);
}

// Enables just the boxes the chosen option reads: the year for poYear, both dates for poPeriod,
// none of them for all data. Values in locked boxes are kept.
void frmAvarii::periodClicked(int option)
{
    m_period = std::int16_t(option);
    cmbAnProductie->setEnabled(option == poYear);
    cmbStart->setEnabled(option == poPeriod);
    cmbStop->setEnabled(option == poPeriod);
}

// Turns the state of the filter controls into clauses and headings, then reloads the list. The
// check of the typed dates comes first, so a refused entry leaves the clauses, the headings and
// the list as they were.
void frmAvarii::cmdPrelucrare_Click()
{
    ui::WaitCursor wait;
    // An impossible date in the period boxes is named, not read as 1899.
    if (!CheckTypedInput(this)) return;
    // The namespace is spelled out because the class has a member function of the same name, which
    // would hide the free function; PeriodClause below is in the same position. The unit clause
    // must be built first, since PeriodClause is told whether one precedes it.
    m_unitClause = technical::UnitClause(m_kind, m_unit);
    // The headings are shared texts: print and statistics set none themselves, so what is written
    // here stays in force until the next run of the filter. In the single-unit case the name is
    // looked up afresh from its code.
    switch (m_kind) {
    case skSubstations:
        ReportTitle = QStringLiteral("STATISTICA AVARII-INCIDENTE") + u'\n' + QStringLiteral("PUNCTE TERMICE");
        break;
    case skBoilers:
        ReportTitle = QStringLiteral("STATISTICA AVARII-INCIDENTE") + u'\n' + QStringLiteral("CENTRALE TERMICE");
        break;
    case skUnit:
        ReportTitle = QStringLiteral("STATISTICA AVARII-INCIDENTE ") + u'\n' + UnitName(Variant(m_unit));
        break;
    default:
        ReportTitle = QStringLiteral("STATISTICA AVARII-INCIDENTE PT/CT");
        break;
    }
    const int yearIndex = cmbAnProductie->ListIndex();
    // Without a chosen row the year becomes 0, and no item data are asked for at index -1.
    m_year = std::int16_t(yearIndex < 0 ? 0 : cmbAnProductie->ItemData(yearIndex).toInt());
    m_periodClause = technical::PeriodClause(m_period, !m_unitClause.isEmpty(), m_year, cmbStart->Value(),
                                             cmbStop->Value());
    switch (m_period) {
    case poYear:
        ReportSubtitle = QString::number(m_year);
        break;
    case poPeriod:
        ReportSubtitle = cmbStart->Text() + u'\n' + cmbStop->Text();
        break;
    default:
        ReportSubtitle = QStringLiteral("Toate datele");
        break;
    }
    // The four pieces are joined with nothing between them, so each must bring the spaces it
    // needs. An empty clause simply drops out.
    DataControl->SetRecordSource(kAvariiSelect + m_unitClause + m_periodClause + kAvariiOrder);
    ui::Trap(kForm, QStringLiteral("cmdPrelucrare_Click"), [&] { DataControl->Refresh(); });
}

void frmAvarii::msGrid_AfterDataRefresh()
{
    // Besides the fields there is the fixed column, so a loaded grid has more columns than
    // kAvariiColumns has names. With fewer, the fixed column numbers below could point past the
    // end, and the layout is left alone.
    if (msGrid->Cols() <= int(kAvariiColumns.size())) return;
    msGrid->SetRedraw(false);
    const int date = AvariiGridColumn("DataInreg");
    msGrid->SetColFormat(date, QStringLiteral("dd.mm.yyyy"));
    msGrid->SetColWidth(date, 1000);
    msGrid->SetMergeCells(ui::flexMergeFree);
    // Merging is switched on for the date and off for the rest. Neighbouring rows of the same day
    // thus share one date cell, while equal hours or names in other columns stay separate.
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetMergeCol(c, c == date);
    // These are grid positions, counted with the fixed column as 0, and not field positions. A
    // change to the field order in the SELECT has to be carried over to this list and to the
    // widths below.
    for (int c : {0, 2, 3, 7, 9, 10, 15})
        msGrid->SetColHidden(c, true);
    for (int c : {4, 5, 6}) {
        msGrid->SetColWidth(c, 500);
        msGrid->WidenColToFit(c); // the headings are longer than the hours
    }
    msGrid->SetColWidth(8, 2200);
    msGrid->SetRedraw(true);
}

bool frmAvarii::hasRows() const
{
    return DataControl->HasCurrentRecord();
}

void frmAvarii::ShowAvarieDetails()
{
    db::Recordset rs = DataControl->Recordset();
    // Without a current row there are no field values to read, so the method ends before it
    // touches them. All four conditions are tested because both a refresh and a move can lead
    // here.
    if (!rs || !hasRows() || rs.IsEOF() || rs.IsBOF()) return;
    auto field = [&](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    const Variant cod = field("CodPT");
    // Gives for example "12 - " and the name now in NomPTCT, whereas the delete question quotes
    // the DenPT stored in the row. A Null code empties the label and avoids the numeric conversion
    // in UnitName.
    lblPTCT->setText(cod.isNull() ? QString() : ValueText(cod) + QStringLiteral(" - ") + UnitName(cod));
    const Variant date = field("DataInreg");
    txtDate[0]->setText(date.isNull() ? QString() : FormatText(date, QStringLiteral("dd.mm.yyyy")));
    // Box number and field name for the values shown as they are. Boxes 0, 5, 6 and 8 are missing
    // here because they need formatting or are worked out from flags.
    const std::pair<int, const char*> plain[] = {{1, "Ora_Start"}, {2, "Ora_Stop"}, {3, "NRAPART"},
                                                 {4, "NRBLOC"},    {7, "TIPAGENT"}, {9, "OBSERVATII"}};
    for (const auto& [box, name] : plain)
        txtDate[std::size_t(box)]->setText(ValueText(field(name)));
    const Variant blocks = field("Blocuri");
    txtDate[5]->setText(blocks.isNull() ? QString() : u' ' + ValueText(blocks));
    // The last true flag in this order wins.
    QString kind;
    if (IsTrue(field("incident"))) kind = QStringLiteral("Incident");
    if (IsTrue(field("Avarie"))) kind = QStringLiteral("Avarie");
    if (IsTrue(field("Planificata"))) kind = QStringLiteral("Oprire planificata");
    txtDate[6]->setText(kind);
    QString all;
    // Decided like the kind above: with both flags true ToateCT replaces ToatePT, and with neither
    // the box is emptied, so no text of the previous row remains.
    if (IsTrue(field("ToatePT"))) all = QStringLiteral("Toate Punctele Termice");
    if (IsTrue(field("ToateCT"))) all = QStringLiteral("Toate Centralele Termice");
    txtDate[8]->setText(all);
}

void frmAvarii::ToolbarClick(int button)
{
    switch (button) {
    case btnAdauga:
        EditMode = 1;
        openDialog();
        break;
    case btnModifica:
        modify();
        break;
    case btnSterge:
        remove();
        break;
    case btnExport:
        if (DataControl->Recordset()) ExportRecordset(DataControl->Recordset());
        break;
    case btnRaport:
        print();
        break;
    case btnStatistica:
        statistics();
        break;
    default:
        break;
    }
}

// The dialog receives no arguments, so EditMode must be set before this call: 1 for a new record,
// 2 for the current one.
void frmAvarii::openDialog()
{
    (new frmDateAvarii())->Run();
}

// Reached from the toolbar and from a double click in the grid, so the test for an empty list sits
// here and covers both.
void frmAvarii::modify()
{
    db::Recordset rs = DataControl->Recordset();
    if (!rs || rs.RecordCount() < 1) {
        TellEmptyList(this, false);
        return;
    }
    EditMode = 2;
    openDialog();
}

void frmAvarii::remove()
{
    if (!hasRows()) {
        TellEmptyList(this, true);
        return;
    }
    // The same handle supplies the text of the question and carries out the Delete, so the user is
    // asked about the row that was current when the button was pressed.
    db::Recordset rs = DataControl->Recordset();
    const QString text = QStringLiteral("Sigur vrei sa stergi ") + u'\n' + u'\n' + QStringLiteral("Avaria de la ") +
                         ValueText(rs(QStringLiteral("CodPT")).Value()) + QStringLiteral(" - ") +
                         ValueText(rs(QStringLiteral("DenPT")).Value()) + u'\n' +
                         QStringLiteral("ATENTIE!   Aceasta stergere este permaneta.");
    if (!AskDeleteRecord(this, text)) return;
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Avaria"), [&]() -> long {
        rs.Delete();
        return 1;
    });
    // The list is read again with the statement last set, so a filter stays in force after the
    // deletion.
    ui::Trap(kForm, QStringLiteral("Sterge"), [&] { DataControl->Refresh(); });
}

void frmAvarii::print()
{
    ui::WaitCursor wait;
    if (!hasRows()) return;
    db::Recordset rs = DataControl->Recordset();
    rapAvarii& r = RapAvarii();
    // The report gets the recordset of the list itself, so it prints the rows the filter has left.
    // The source is set before show on every call because the report is obtained by reference and
    // not built here; the shared pointer lets it keep the source after this method ends.
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    r.show();
}

void frmAvarii::statistics()
{
    ui::WaitCursor wait;
    DataControlStatistica->SetRecordSource(StatisticsSql(m_unitClause, m_periodClause));
    // Trap returns false when the refresh failed; going on would build the report from a result
    // that was not loaded.
    if (!ui::Trap(kForm, QStringLiteral("Statistica"), [&] { DataControlStatistica->Refresh(); })) return;
    ui::LetEventsRun();
    // A period without incidents ends here quietly and no report window opens. Otherwise the
    // cursor is put on the first row before the report takes the recordset.
    if (!DataControlStatistica->HasCurrentRecord()) return;
    db::Recordset rs = DataControlStatistica->Recordset();
    rs.MoveFirst();
    rapStatisticaAvarii& r = RapStatisticaAvarii();
    r.setRowSource(std::make_shared<report::RecordsetSource>(rs));
    SetupReportToolbar(r, 100);
    r.show();
}

bool frmAvarii::QueryUnload()
{
    CloseRecordsets({DataControl, DataControlDate, DataControlStatistica});
    return true;
}

} // namespace kalvor::technical
