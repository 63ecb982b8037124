/*
 * Imports a text file of meter readings into the Date_Citiri table, shows the table in a grid and
 * charts chosen parameters over a range of readings. Choosing a file parses it whole, replaces the
 * table's rows in one transaction, then reloads the table and fills the two range lists. The chart
 * button narrows DataControlDate to that range, and export and report then take the recordset this
 * control holds, so the chart has to come first. The make chosen by the radio buttons decides the
 * parser, the sort order, the grid columns and the parameters on offer.
 */
#include "meterdevices/frmCitiri.h"

#include "app/modReport.h"
#include "meterdevices/rapCitiri.h"
#include "platform/chart/chart.h"
#include "platform/report/recordsetsource.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modMain.h"
#include "export/exportservice.h"
#include "platform/db/transaction.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace kalvor::meterdevices
{

namespace
{

// Serves both as the window's object name and as the form name handed to the error helpers.
const QString kForm = QStringLiteral("frmCitiri");
// The chart's query writes the table name out itself, so a rename has to be made there too.
const QString kTable = QStringLiteral("Date_Citiri");

// Bound during static initialisation, so ReadingParameters() must be callable before main. Entry i
// belongs to chkSelect[i] and Shape1[i]; the chart loop runs over the whole table and indexes
// chkSelect with it, so the table must not outgrow the boxes.
const auto& kParameters = ReadingParameters();

// The parent owns the box, so no caller deletes it. Titles are read as Latin-1.
QGroupBox* Frame(QWidget* parent, const char* title)
{
    return new QGroupBox(QString::fromLatin1(title), parent);
}

// The window's picture: a heat meter's dial with its needle.
QIcon MeterPicture()
{
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the corners outside the rounded case
    // would show noise.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(214, 72, 52));
    p.drawRoundedRect(QRectF(6, 6, 52, 52), 8, 8);
    p.setBrush(QColor(250, 250, 245));
    p.drawEllipse(QPointF(32, 30), 19, 19);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    // Seven ticks, 45 degrees apart: i = 0 stands at -135, i = 3 at 0 (straight up), i = 6 at
    // +135. Save and restore keep each rotation from adding to the one before.
    for (int i = 0; i < 7; ++i) {
        p.save();
        p.translate(32, 30);
        p.rotate(-135 + i * 45);
        p.drawLine(QPointF(0, -16), QPointF(0, -12));
        p.restore();
    }
    p.setPen(QPen(QColor(180, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 30), QPointF(44, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(32, 30), 3, 3);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(22, 50, 20, 5));
    // The painter lets go of the image before it is converted to a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

} // namespace

// Builds and wires the widgets only; the database connection waits for Form_Load. Child widgets
// belong to their Qt parents, so the form has nothing to delete by hand.
frmCitiri::frmCitiri() : KalvorForm(11325, 8385)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Citiri contori Luxterm"));
    imgIco = MeterPicture();
    setWindowIcon(imgIco);

    // DataControl gives the import its database and the table's column names; DataControlDate
    // carries what the grid, chart, export and report show.
    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataControlDate = new ui::DataControl(this);
    DataControlDate->setObjectName(QStringLiteral("DataControlDate"));

    QGroupBox* fraTip = Frame(this, "Selectati tip contor");
    auto* t = new QVBoxLayout(fraTip);
    // The order here fixes the make number: index 0 is Luxterm, index 1 Danfoss, as Make() returns
    // it and ReadLoggerFile receives it.
    const char* makes[] = {"Luxterm", "Danfoss"};
    for (int i = 0; i < 2; ++i) {
        tipContor[i] = new QRadioButton(QString::fromLatin1(makes[i]), fraTip);
        tipContor[i]->setObjectName(QStringLiteral("tipContor_%1").arg(i));
        t->addWidget(tipContor[i]);
        // The clicked signal comes from the user only, not from setChecked, which is why Form_Load
        // calls makeChosen itself.
        connect(tipContor[i], &QRadioButton::clicked, this, &frmCitiri::makeChosen);
    }

    QGroupBox* fraFisier = Frame(this, "Selectati fisier citiri");
    cmdCaut = new QPushButton(QStringLiteral("..."), fraFisier);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    lblCale = new QLabel(fraFisier);
    lblCale->setObjectName(QStringLiteral("lblCale"));
    lblCale->setWordWrap(true);
    // Room for a long path on two lines; the message after an import is one.
    lblCale->setMinimumHeight(2 * lblCale->fontMetrics().height());
    lblMesaj[0] = new QLabel(fraFisier);
    lblMesaj[0]->setObjectName(QStringLiteral("lblMesaj_0"));
    auto* f = new QGridLayout(fraFisier);
    f->addWidget(cmdCaut, 0, 0);
    f->addWidget(lblMesaj[0], 0, 1);
    f->addWidget(lblCale, 1, 0, 1, 2);
    f->setColumnStretch(1, 1);

    QGroupBox* fraPerioada = Frame(this, "Selectati perioada");
    cmbStart = new ui::ComboBox(fraPerioada);
    cmbStart->setObjectName(QStringLiteral("cmbStart"));
    cmbStop = new ui::ComboBox(fraPerioada);
    cmbStop->setObjectName(QStringLiteral("cmbStop"));
    auto* p = new QVBoxLayout(fraPerioada);
    p->addWidget(cmbStart);
    p->addWidget(cmbStop);

    QGroupBox* fraSelect = Frame(this, "Selectati ce afisati");
    auto* s = new QGridLayout(fraSelect);
    s->setVerticalSpacing(2);
    for (int i = 0; i < 7; ++i) {
        chkSelect[i] = new QCheckBox(QString::fromLatin1(kParameters[std::size_t(i)].caption), fraSelect);
        chkSelect[i]->setObjectName(QStringLiteral("chkSelect_%1").arg(i));
        Shape1[i] = new QFrame(fraSelect);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setFixedSize(24, 10);
        // Without the auto fill a child frame would not paint its palette's Window colour, and the
        // swatch would be invisible.
        Shape1[i]->setAutoFillBackground(true);
        QPalette pal = Shape1[i]->palette();
        pal.setColor(QPalette::Window, kParameters[std::size_t(i)].colour);
        Shape1[i]->setPalette(pal);
        s->addWidget(Shape1[i], i, 0);
        s->addWidget(chkSelect[i], i, 1);
    }

    QGroupBox* fraOptiuni = Frame(this, "Optiuni");
    cmdExport = new QPushButton(QStringLiteral("Export"), fraOptiuni);
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdExport->setToolTip(QStringLiteral("Exporta informatiile afisate"));
    cmdGRAFIC = new QPushButton(QStringLiteral("Grafic"), fraOptiuni);
    cmdGRAFIC->setObjectName(QStringLiteral("cmdGRAFIC"));
    cmdRaport = new QPushButton(QStringLiteral("Raport"), fraOptiuni);
    cmdRaport->setObjectName(QStringLiteral("cmdRaport"));
    auto* o = new QVBoxLayout(fraOptiuni);
    // All three start disabled: incarcaCitiri enables the chart button once there are readings,
    // and cmdGRAFIC_Click enables the other two. With auto-default off, Enter in a dialog does not
    // press one of them by accident.
    for (QPushButton* b : {cmdGRAFIC, cmdRaport, cmdExport}) {
        b->setEnabled(false);
        b->setAutoDefault(false);
        o->addWidget(b);
    }

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // From here on, a refresh of DataControlDate also changes the grid; the grid's
    // AfterDataRefresh signal then leads to formatGrid.
    msGrid->SetDataSource(DataControlDate);

    TChart1 = new chart::Chart(this);
    TChart1->setObjectName(QStringLiteral("TChart1"));
    TChart1->setMinimumHeight(150);
    pregatesteGrafic(true);

    auto* left = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(fraTip), static_cast<QWidget*>(fraPerioada),
                       static_cast<QWidget*>(fraSelect), static_cast<QWidget*>(fraOptiuni)})
        left->addWidget(w);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(fraFisier);
    right->addWidget(msGrid, 1);
    right->addWidget(TChart1, 1);
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addLayout(left);
    all->addLayout(right, 1);

    connect(cmdCaut, &QPushButton::clicked, this, &frmCitiri::cmdCaut_Click);
    // The recordset is looked up at the click, so the export follows the range last charted. The
    // test covers a control that holds none.
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        if (DataControlDate->Recordset()) ExportRecordset(DataControlDate->Recordset());
    });
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmCitiri::formatGrid);
    connect(cmdGRAFIC, &QPushButton::clicked, this, &frmCitiri::cmdGRAFIC_Click);
    connect(cmdRaport, &QPushButton::clicked, this, &frmCitiri::cmdRaport_Click);
    connect(TChart1, &chart::Chart::OnMouseEnterSeries, this, &frmCitiri::pointEntered);
}

// Points both controls at the local database: a dynaset for the import, a read-only snapshot for
// the display. No readings are loaded here; the lists and the grid fill after a file has been
// chosen.
void frmCitiri::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
    DataControlDate->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControlDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    DataControlDate->SetReadOnly(true);
    tipContor[0]->setChecked(true);
    makeChosen();
}

// Any state other than the second button checked counts as make 0.
int frmCitiri::Make() const
{
    return tipContor[1]->isChecked() ? 1 : 0;
}

// Make 1 is offered only the parameters marked bothMakes. Hiding a box does not untick it, so the
// chart code has to test bothMakes again.
void frmCitiri::makeChosen()
{
    const bool all = Make() == 0;
    for (int i = 0; i < 7; ++i) {
        chkSelect[i]->setVisible(all || kParameters[std::size_t(i)].bothMakes);
        Shape1[i]->setVisible(all || kParameters[std::size_t(i)].bothMakes);
    }
}

// Empties the view but leaves the buttons alone. Both places in cmdCaut_Click that call this go on
// to incarcaCitiri, which sets the buttons by what the table holds.
void frmCitiri::reseteazaAfisare()
{
    cmbStart->Clear();
    cmbStop->Clear();
    for (QCheckBox* c : chkSelect) c->setChecked(false);
    DataControlDate->SetRecordset({});
    TChart1->RemoveAllSeries();
}

void frmCitiri::pregatesteGrafic(bool clear)
{
    if (clear) TChart1->RemoveAllSeries();
    TChart1->SetBottomLabelsAngle(90);
    // The swatches beside the boxes and the report's legend row stand for the legend.
    TChart1->SetLegendVisible(false);
    TChart1->SetTitleVisible(false);
}

// Charts the ticked parameters between the two chosen readings. The same query refills the grid
// and becomes the source for export and report. Ordering by Autocitire_nr makes the chart run
// upwards for both makes, although make 1's lists run downwards.
void frmCitiri::cmdGRAFIC_Click()
{
    if (std::none_of(chkSelect.begin(), chkSelect.end(), [](QCheckBox* c) { return c->isChecked(); })) {
        MsgBox(QStringLiteral("ATENTIE! Nu ai selectat ce date doresti sa afisezi"), vbExclamation,
               QStringLiteral("EROARE"));
        return;
    }
    // A refused file leaves no range to chart.
    if (cmbStart->ListIndex() < 0 || cmbStop->ListIndex() < 0) return;
    // These two work on the recordset selected below, so they open only once a range is being
    // charted.
    cmdExport->setEnabled(true);
    cmdRaport->setEnabled(true);
    ui::WaitCursor wait;
    // The lists show days, but their item data carries Autocitire_nr, and that number bounds the
    // query.
    const long start = cmbStart->ItemData(cmbStart->ListIndex()).toInt();
    const long stop = cmbStop->ItemData(cmbStop->ListIndex()).toInt();
    // BETWEEN takes its bounds in either order: make 1's lists run downwards.
    DataControlDate->SetRecordSource(QStringLiteral("SELECT * FROM DATE_CITIRI ") +
                                     QStringLiteral("WHERE Autocitire_nr ") + QStringLiteral("BETWEEN ") +
                                     QString::number(start) + u' ' + QStringLiteral("AND ") + QString::number(stop) +
                                     u' ' + QStringLiteral("ORDER BY Autocitire_nr"));
    ui::Trap(kForm, QStringLiteral("cmdGRAFIC_Click"), [&] {
        DataControlDate->Refresh();
        pregatesteGrafic(true);
        const bool make1 = Make() == 1;
        // The walk runs on a clone that is closed at the end; the control's own recordset stays
        // open for the grid, export and report.
        db::Recordset rs = DataControlDate->Recordset().Clone();
        for (std::size_t p = 0; p < kParameters.size(); ++p) {
            if (!chkSelect[p]->isChecked()) continue;
            chart::ChartSeries& series = TChart1->AddSeries(chart::SeriesKind::Line);
            series.SetColor(kParameters[p].colour);
            // A box ticked under make 0 and since hidden still reaches this point; its series
            // stays empty.
            if (make1 && !kParameters[p].bothMakes) continue;
            if (rs.RecordCount() == 0) continue;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                // This text is also the key by which pointEntered finds the grid row, so a change
                // of format here would break that lookup.
                const QString label = CStr(rs(fDataAutocitire).Value());
                const Variant v = rs(kParameters[p].field).Value();
                const QString text = v.isNull() ? QString() : CStr(v).trimmed();
                bool number = !text.isEmpty();
                double value = 0;
                if (number) {
                    // A reading the logger could not give is a gap, not a stop.
                    try {
                        value = ToDouble(text);
                    } catch (const VbError&) {
                        number = false;
                    }
                }
                // Each row adds one point, gap or not, so all filled series share the same
                // positions along the axis. Texts "12", "" and "13" give a value, a gap and a
                // value under three labels.
                if (number)
                    series.Add(value, label, kParameters[p].colour);
                else
                    series.AddNull(label);
            }
        }
        rs.Close();
        db::Recordset shown = DataControlDate->Recordset();
        if (shown.RecordCount() > 0) shown.MoveFirst();
    });
}

// Moves the grid to the reading under the mouse: the point's label, written by cmdGRAFIC_Click, is
// searched in the fDataAutocitire column. A negative point index, an empty label or a row not
// above 0 leaves the grid where it was.
void frmCitiri::pointEntered(int series)
{
    try {
        const int index = TChart1->MousePoint(series);
        if (index < 0) return;
        const QString label = TChart1->Series(series).Label(index);
        if (label.isEmpty()) return;
        const int row = msGrid->FindRow(label, -1, fDataAutocitire);
        if (row > 0) {
            msGrid->SetTopRow(row);
            msGrid->SetRow(row);
        }
    } catch (...) {
        // Following the chart is a convenience: a failure changes nothing.
    }
}

bool frmCitiri::salveazaGrafic()
{
    ui::WaitCursor wait;
    return SaveChartPicture(*TChart1);
}

// Prints the recordset last shown, with the chart's picture saved first. The result of the saving
// is not tested, so the report opens either way.
void frmCitiri::cmdRaport_Click()
{
    db::Recordset rs = DataControlDate->Recordset();
    if (!rs) return;
    ui::WaitCursor wait;
    salveazaGrafic();
    rapCitiri* r = ui::SharedForm<rapCitiri>();
    // The ticks as the header prints, not as the chart was drawn.
    r->legendShown = [self = QPointer<frmCitiri>(this)](int i) {
        return self && self->chkSelect[std::size_t(i)]->isChecked();
    };
    r->setRowSource(std::make_shared<report::RecordsetSource>(rs));
    ui::LetEventsRun();
    SetupReportToolbar(*r, 100);
    r->show();
}

void frmCitiri::refused(const QString& text, const QString& title)
{
    ui::FormMsgBox(this, text, vbInformation, title, imgIco);
}

// Replaces the table's content with the parsed rows and tells whether that succeeded. The lambda's
// 1 marks a completed write; it is not a row count.
bool frmCitiri::replaceReadings(const LoggerFile& file)
{
    // The whole file or nothing: the earlier readings stay when a row is refused.
    return GuardedWrite(kForm, QStringLiteral("cmdCaut_Click"), QStringLiteral("Citirile"), [&]() -> long {
        // WHERE False brings no rows but still the field list, so the column names come from the
        // table itself. Value i of a LoggerRow must therefore match the table's column i.
        DataControl->SetRecordSource(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE False"));
        DataControl->Refresh();
        db::Database d = DataControl->Database();
        const db::Recordset shape = DataControl->Recordset();
        QStringList names, marks;
        for (int i = 0; i < kLoggerFields; ++i) {
            // Brackets let Access accept names with spaces or reserved words.
            names << u'[' + shape.Fields(i).Name() + u']';
            marks << QStringLiteral(":p%1").arg(i);
        }
        const QString insert = QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (") + names.join(u',') +
                               QStringLiteral(") VALUES (") + marks.join(u',') + u')';
        // Must open before the DELETE, so that the removal and all inserts stand or fall together.
        db::Transaction tx(d);
        // dbFailOnError turns a statement the engine refuses into an error; without it a refused
        // row could be passed over silently and the commit would still follow.
        d.Execute(QStringLiteral("DELETE * FROM ") + kTable, db::dbFailOnError);
        for (const LoggerRow& row : file.rows) {
            db::Params params;
            for (int i = 0; i < kLoggerFields; ++i) {
                // Column 0 and the columns from fDataCitire on keep their own type, and a null
                // stays null rather than becoming text.
                Variant v = row[std::size_t(i)];
                // The value fields are text: a number goes in as the workstation writes it.
                if (i > 0 && i < fDataCitire && !v.isNull() && v.type() != VarType::String) v = CStr(v);
                params.emplace_back(QStringLiteral("p%1").arg(i), v);
            }
            d.Execute(insert, db::dbFailOnError, params);
        }
        tx.Commit();
        return 1;
    });
}

// Runs the import from file dialog to refreshed view. Cancelling or an unreadable file leaves the
// table alone and disables the buttons; a refused file or a failed write reloads the earlier
// readings; success reloads the new ones.
void frmCitiri::cmdCaut_Click()
{
    lblCale->clear();
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Alege fisierul cu citirile contorului");
    request.filter = QStringLiteral("Fisiere text (*.txt)|*.txt|Toate fisierele (*.*)|*.*");
    request.initDir = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CitiriAMCcontori"));
    const ui::FileDialogResult chosen = ui::ShowOpen(request);
    // Shared by a cancelled dialog and a file that cannot be opened. The lists and the grid keep
    // their content, but the three buttons stay off until a later file choice loads readings.
    auto cancelled = [this] {
        for (QPushButton* b : {cmdGRAFIC, cmdExport, cmdRaport}) b->setEnabled(false);
        // No chart stands under buttons that can no longer redraw or print it.
        pregatesteGrafic(true);
        ui::LetEventsRun();
        lblCale->setStyleSheet(QStringLiteral("color: rgb(255,0,0)"));
        lblCale->setText(QStringLiteral("Selectarea fisierului a fost anulata!"));
    };
    if (!chosen.ok()) {
        cancelled();
        return;
    }
    lblCale->setStyleSheet(QStringLiteral("color: black"));
    lblCale->setText(chosen.path);
    const QString bare = chosen.fileName.left(chosen.fileName.size() - 4);
    lblMesaj[0]->setText(bare);
    // Read once, so that the parser, the report title and the closing message name the same make.
    const int make = Make();
    const QString makeName = make == 0 ? QStringLiteral("LUXTERM") : QStringLiteral("DANFOSS");
    QFile in(chosen.path);
    if (!in.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Fisierul nu poate fi citit:") + u'\n' + chosen.path, vbCritical, QStringLiteral("Eroare"));
        cancelled();
        return;
    }
    ui::WaitCursor wait;
    // The whole file is parsed in memory before the table is touched, so a refusal here costs no
    // stored reading.
    const LoggerFile file = ReadLoggerFile(make, in.readAll());
    if (!file.accepted()) {
        // The table keeps the earlier import, and the view shows it.
        if (file.rows.empty())
            refused(file.refusal, QStringLiteral("ATENTIE! "));
        else
            refused(file.refusal, QStringLiteral("Eroare de date!"));
        lblCale->clear();
        reseteazaAfisare();
        incarcaCitiri();
        return;
    }
    // The view lets go of its recordset before the table behind it is rewritten.
    reseteazaAfisare();
    if (!replaceReadings(file)) {
        incarcaCitiri();
        return;
    }
    // Set only after the write has succeeded, so a refused or failed import leaves the title of
    // the readings still in the table.
    ReportTitle = makeName + QStringLiteral("\r\n") + bare;
    ui::LetEventsRun();
    if (incarcaCitiri())
        lblCale->setText(QStringLiteral("Citirile contorului %1 au fost importate cu succes!")
                             .arg(make == 0 ? QStringLiteral("Luxterm") : QStringLiteral("Danfoss")));
}

// Shows the whole table again, fills both range lists and returns whether there was any reading.
// For make 1 the newest number comes first: readings 1 to 30 list as 30 down to 1, so the default
// range is 30 to 1, which is still everything.
bool frmCitiri::incarcaCitiri()
{
    ui::WaitCursor wait;
    cmbStart->Clear();
    cmbStop->Clear();
    DataControlDate->SetRecordSource(QStringLiteral("SELECT * FROM ") + kTable +
                                     (Make() == 1 ? QStringLiteral(" ORDER BY autocitire_nr DESC") : QString()));
    bool rows = false;
    ui::Trap(kForm, QStringLiteral("incarcaCitiri"), [&] {
        DataControlDate->Refresh();
        db::Recordset rs = DataControlDate->Recordset().Clone();
        // With an empty table, whether MoveFirst raises an error or the loop simply ends, rows
        // stays false and the buttons go off below.
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            const QString day = FormatText(rs(fDataCitire).Value(), QStringLiteral("dd.mm.YYYY"));
            const Variant nr = rs(fAutocitireNr).Value();
            // Two readings of one day look alike in the list; the number kept with each entry
            // tells them apart.
            cmbStart->AddItem(day, CLng(nr));
            cmbStop->AddItem(day, CLng(nr));
            rows = true;
        }
        rs.Close();
    });
    // The chart's button follows the lists: a table without readings has no range.
    cmdGRAFIC->setEnabled(rows);
    if (!rows) {
        for (QPushButton* b : {cmdExport, cmdRaport}) b->setEnabled(false);
        return false;
    }
    // First entry to last entry: the default range covers all readings.
    cmbStart->SetListIndex(0);
    cmbStop->SetListIndex(cmbStop->ListCount() - 1);
    msGrid->setFocus();
    return true;
}

// Runs after each data refresh of the grid, hiding all columns and then showing the few wanted.
// Column numbers follow the table's field order, so a column inserted into the table would shift
// them.
void frmCitiri::formatGrid()
{
    const int cols = msGrid->Cols();
    // A grid without the full set of columns, as after its recordset is taken away, has nothing to
    // format. Leaving before SetRedraw(false) also means redrawing is never left switched off
    // here.
    if (cols < kLoggerFields) return;
    msGrid->SetRedraw(false);
    const bool make0 = Make() == 0;
    for (int c = 0; c < cols; ++c) msGrid->SetColHidden(c, true);
    msGrid->SetColHidden(1, false);
    msGrid->SetColAlignment(1, ui::flexAlignCenterCenter);
    // Make 1 shows three columns: 1, 46 and 47. Make 0 adds the six below, nine in all.
    std::vector<std::pair<int, const char*>> shown = {{46, "### ##0.###0"}, {47, "### ##0.#####0"}};
    if (make0)
        shown.insert(shown.end(), {{31, "##0.#0"}, {32, "##0.#0"}, {33, "##0.#0"}, {36, "### ##0.##0"},
                                   {40, "### ##0.###0"}, {43, "### ##0.#####0"}});
    for (auto [c, format] : shown) {
        msGrid->SetColHidden(c, false);
        msGrid->SetColFormat(c, QString::fromLatin1(format));
        msGrid->SetColAlignment(c, ui::flexAlignRightCenter);
    }
    msGrid->SetRedraw(true);
}

// Each recordset is detached from its control before it is closed, so the grid is not left bound
// to a closed one. A control that was never refreshed may hold none, hence the test.
bool frmCitiri::QueryUnload()
{
    for (ui::DataControl* d : {DataControl, DataControlDate}) {
        db::Recordset rs = d->Recordset();
        d->SetRecordset({});
        if (rs) rs.Close();
    }
    return true;
}

} // namespace kalvor::meterdevices
