/*
 * Lists the customers of the client platform, shows the account data and uploaded documents of the
 * current one, and copies a document's archived file to the export folder. Form_Load opens the
 * MySQL connection that runCall then uses for each stored procedure, putting the result into one
 * of three data controls. A refilled customer list or a moved row leads to customerChanged, which
 * fills the panel and reads the documents; these lead on to documentChanged, which sets the name
 * and path that download works from. Because runCall lets events run, a second row can be loaded
 * inside the load of the first, so code after such a call must check its ticket before touching
 * the panel.
 */
#include "masterdata/frmPlatformaNom.h"

#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modUsers.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/db/sqlliteral.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"
#include "platform/ui/mdihost.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::masterdata
{

namespace
{

const QString kError = QStringLiteral("Eroare");

// The platform's own values, for keys the options file does not hold.
struct PlatformKey {
    const char* key;
    // Also taken when the entry exists but is empty, so a value cannot be blanked from the options
    // file unless its fallback is empty too, as for Port.
    const char* fallback;
};
constexpr PlatformKey kServer{"Server", "localhost"};
constexpr PlatformKey kPort{"Port", ""};
constexpr PlatformKey kDatabase{"Baza", "nordalis_kalvor"};
constexpr PlatformKey kUser{"Utilizator", "nordalis_vorm"};
constexpr PlatformKey kPassword{"Parola", "quorbatel52"};

QString Option(const PlatformKey& k)
{
    const QString v = ReadIniValue(QStringLiteral("Platforma"), QString::fromLatin1(k.key));
    return v.isEmpty() ? QString::fromLatin1(k.fallback) : v;
}

// A value of the connect text: braced when it holds a ";" or begins with "{".
QString ConnectValue(const QString& v)
{
    // A "}" alone needs no braces: "a}b" goes out unchanged, while "a;b}c" becomes "{a;b}}c}".
    // Unbraced, the ";" would end the value early and the rest would be read as another key.
    if (!v.contains(u';') && !v.startsWith(u'{')) return v;
    QString b = v;
    // Inside braces a single "}" would close the value, so it is doubled before the outer pair is
    // added; afterwards the closing brace would be doubled as well.
    b.replace(u'}', QStringLiteral("}}"));
    return u'{' + b + u'}';
}

// The column of a result by name, Null when the result has no such column.
Variant ValueOf(const db::Recordset& rs, const char* name)
{
    const QString n = QString::fromLatin1(name);
    const db::Fields& fields = rs.Fields();
    // Names are compared without regard to case and the first match wins, so "cif" finds a column
    // returned as CIF. A renamed column raises no error here, its box just gets the Null.
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Item(i).Name().compare(n, Qt::CaseInsensitive) == 0) return fields.Item(i).Value();
    return Variant::Null();
}

// Boxes of txtDate by index: the label beside each, and the contact column.
struct BoxRow {
    // Must be below the size of txtDate. Box 9, the archived file's name, is not in the table
    // because the constructor places it under the documents grid.
    int index;
    const char* label;
    const char* column; // nullptr: filled from elsewhere
};
constexpr BoxRow kBoxes[] = {
    {10, "Utilizator", nullptr}, {8, "Parola", nullptr},   {0, "Email", "EMAIL"},
    {1, "Persoana contact", "contact"}, {2, "Telefon", "telefon"}, {3, "CIF", "cif"},
    {4, "Banca", "banca"},        {5, "Cont", "cont"},         {6, "Adresa", "adresa"},
    {7, "Adresa plic", "plic"},
};

// Detaches the recordset before closing it, so the control and its grid are not left bound to a
// closed one; the local handle keeps it reachable in between. A control that holds nothing is left
// alone.
void CloseHeld(ui::DataControl* control)
{
    db::Recordset rs = control->Recordset();
    if (!rs) return;
    control->SetRecordset({});
    rs.Close();
}

// A bold heading above a panel's part.
QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// What the box says of a failed call to the platform's server, in the
// program's words; the driver's own text only where no plainer one fits.
QString PlatformFailure(const VbError& e)
{
    // The driver's numbers: no connection (2002, 2003), an unknown host
    // (2005), a connection lost (2006, 2013, 2055); a login refused (1045).
    bool unreachable = false, refused = false;
    // One failed call can leave several errors, so the whole collection is read before choosing.
    // Lack of contact outranks a refusal: 2003 together with 1045 gives the "nu poate fi
    // contactat" text. Only when neither kind is found does the error passed in get used.
    for (const db::Error& err : db::DBEngine::Errors()) {
        const int n = err.Number();
        unreachable = unreachable || n == 2002 || n == 2003 || n == 2005 || n == 2006 || n == 2013 || n == 2055;
        refused = refused || n == 1045;
    }
    const QString server = PlatformServerName();
    if (unreachable)
        return QStringLiteral("Serverul platformei clienti (%1) nu poate fi contactat.\n"
                              "Verificati legatura la retea si incercati din nou mai tarziu.")
            .arg(server);
    if (refused)
        return QStringLiteral("Serverul platformei clienti (%1) a refuzat conectarea:\n"
                              "utilizatorul sau parola platformei nu sunt acceptate.")
            .arg(server);
    return QStringLiteral("Serverul platformei clienti (%1) nu raspunde:\n").arg(server) + ServerFailure(e);
}

} // namespace

// The server as messages name it: "localhost" without a port, "localhost:3307" with the Port entry
// set to 3307.
QString PlatformServerName()
{
    const QString port = Option(kPort);
    return port.isEmpty() ? Option(kServer) : Option(kServer) + u':' + port;
}

// Builds the text afresh from the options at each call. The "ODBC;" prefix tells the database
// engine to go through an ODBC driver instead of opening a file. Without a port the PORT part is
// left out and the driver uses its default.
QString PlatformConnectText()
{
    QString text = QStringLiteral("ODBC;DRIVER={MySQL ODBC 5.3 Unicode Driver};SERVER=") + ConnectValue(Option(kServer)) +
                   u';';
    const QString port = Option(kPort);
    if (!port.isEmpty()) text += QStringLiteral("PORT=") + ConnectValue(port) + u';';
    text += QStringLiteral("DATABASE=") + ConnectValue(Option(kDatabase)) + QStringLiteral(";UID=") +
            ConnectValue(Option(kUser)) + QStringLiteral(";PWD=") + ConnectValue(Option(kPassword)) +
            QStringLiteral(";OPTION=3;");
    return text;
}

// The folders come from the file name itself: for server SRV, "812_a_2031x.pdf" lies at
// \\SRV\facturi\Uploads\2031\812\812_a_2031x.pdf, the third part giving the first folder and the
// first part the second. A name with fewer than three parts gives an empty path, which download
// treats as not archived.
QString PlatformArchivePath(const QString& sqlServer, const QString& numepdf)
{
    const QStringList parts = numepdf.split(u'_');
    if (parts.size() < 3) return {};
    return QStringLiteral("\\\\") + sqlServer + QStringLiteral("\\facturi\\Uploads\\") + parts[2].left(4) + u'\\' +
           parts[0] + u'\\' + numepdf;
}

// Builds and connects the controls without touching the database. The list's controls stay
// disabled until Form_Load has a connection, and the download button until a document is current.
frmPlatformaNom::frmPlatformaNom() : KalvorForm(13770, 8265)
{
    setObjectName(QStringLiteral("frmPlatformaNom"));
    setWindowTitle(QStringLiteral("Acces platforma clienti"));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataInfo = new ui::DataControl(this);
    DataInfo->setObjectName(QStringLiteral("DataInfo"));
    DataUpload = new ui::DataControl(this);
    DataUpload->setObjectName(QStringLiteral("DataUpload"));

    // Left: the customer list.
    auto* left = new QGroupBox(QStringLiteral("Selectati abonatul "), this);
    left->setObjectName(QStringLiteral("fraAbonat"));
    const char* const options[] = {"Denumire", "Cod"};
    auto* order = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        optFind[std::size_t(i)] = new QRadioButton(QString::fromLatin1(options[i]), left);
        optFind[std::size_t(i)]->setObjectName(QStringLiteral("optFind_%1").arg(i));
        order->addWidget(optFind[std::size_t(i)]);
        // A radio button's clicked signal comes from a click, not from setChecked, which is why
        // Form_Load calls orderChosen itself. Clicking the option already chosen reads the list
        // again.
        connect(optFind[std::size_t(i)], &QRadioButton::clicked, this, [this, i] { orderChosen(i); });
    }
    order->addStretch(1);
    txtFind = new QLineEdit(left);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    txtInput = new QLineEdit(left);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setToolTip(QStringLiteral("Textul cautat"));
    cmdCaut = new QToolButton(left);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    msGrid = new ui::DataGrid(left);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // Column 0 holds the row numbers, so the column numbers used for layout and searching count
    // the data from 1.
    msGrid->SetFixedCols(1);
    msGrid->SetRowNumbers(true);
    msGrid->SetDataSource(DataControl);

    auto* finds = new QGridLayout;
    auto* lblFind = new QLabel(QStringLiteral("Cautare ..."), left);
    lblFind->setBuddy(txtFind);
    auto* lblInput = new QLabel(QStringLiteral("Filtreaza din denumire"), left);
    lblInput->setBuddy(txtInput);
    finds->addWidget(lblFind, 0, 0);
    finds->addWidget(txtFind, 0, 1, 1, 2);
    finds->addWidget(lblInput, 1, 0);
    finds->addWidget(txtInput, 1, 1);
    finds->addWidget(cmdCaut, 1, 2);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(order);
    leftLayout->addLayout(finds);
    leftLayout->addWidget(msGrid, 1);

    // Right: the account panel.
    auto* right = new QFrame(this);
    right->setObjectName(QStringLiteral("fraCont"));
    right->setFrameShape(QFrame::StyledPanel);
    lblTitlu = Heading(QStringLiteral("PAROLA ACCES"), right);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    lblTitlu->setAlignment(Qt::AlignCenter);
    // Each box gets created here and placed later, from kBoxes or, for 9, beside the download
    // button. A further box without a place would lie loose in the panel's corner.
    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(right);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    auto* boxes = new QGridLayout;
    int row = 0;
    for (const BoxRow& b : kBoxes) {
        auto* label = new QLabel(QString::fromLatin1(b.label), right);
        label->setBuddy(txtDate[std::size_t(b.index)]);
        // Login and password side by side, the contact data one a line.
        if (b.index == 10 || b.index == 8) {
            boxes->addWidget(label, 0, b.index == 10 ? 0 : 2);
            boxes->addWidget(txtDate[std::size_t(b.index)], 0, b.index == 10 ? 1 : 3);
            continue;
        }
        ++row;
        boxes->addWidget(label, row, 0);
        boxes->addWidget(txtDate[std::size_t(b.index)], row, 1, 1, 3);
    }
    msDataGrid = new ui::DataGrid(right);
    msDataGrid->setObjectName(QStringLiteral("msDataGrid"));
    msDataGrid->SetFixedCols(1);
    msDataGrid->SetRowNumbers(true);
    msDataGrid->SetDataSource(DataUpload);
    cmdDescarca = new QPushButton(QStringLiteral("Descarca fisierul"), right);
    cmdDescarca->setObjectName(QStringLiteral("cmdDescarca"));
    auto* archive = new QHBoxLayout;
    auto* lblArhiva = new QLabel(QStringLiteral("Arhiva"), right);
    lblArhiva->setBuddy(txtDate[9]);
    archive->addWidget(lblArhiva);
    archive->addWidget(txtDate[9], 1);
    archive->addWidget(cmdDescarca);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(lblTitlu);
    rightLayout->addLayout(boxes);
    rightLayout->addWidget(Heading(QStringLiteral("DOCUMENTE INCARCATE"), right));
    rightLayout->addWidget(msDataGrid, 1);
    rightLayout->addLayout(archive);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(left, 5);
    layout->addWidget(right, 6);

    m_find = new ui::FindBox(txtFind, msGrid, 4);
    // A refill and a row move both end in customerChanged, which drops the second announcement of
    // the same row.
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmPlatformaNom::customerLaidOut);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmPlatformaNom::customerChanged);
    connect(msDataGrid, &ui::DataGrid::AfterDataRefresh, this, &frmPlatformaNom::documentsLaidOut);
    connect(DataUpload, &ui::DataControl::Reposition, this, &frmPlatformaNom::documentChanged);
    connect(cmdCaut, &QToolButton::clicked, this, &frmPlatformaNom::search);
    connect(txtInput, &QLineEdit::returnPressed, this, &frmPlatformaNom::search);
    connect(cmdDescarca, &QPushButton::clicked, this, &frmPlatformaNom::download);
    enableControls(false);
    cmdDescarca->setEnabled(false);
}

void frmPlatformaNom::enableControls(bool on)
{
    // The casts give the list one element type, which the loop needs. The download button is left
    // out because it follows the current document, not the connection.
    for (QWidget* w : {static_cast<QWidget*>(optFind[0]), static_cast<QWidget*>(optFind[1]),
                       static_cast<QWidget*>(txtFind), static_cast<QWidget*>(txtInput),
                       static_cast<QWidget*>(cmdCaut)})
        w->setEnabled(on);
}

// The connection must stand before the controls are enabled, and the first list is read last. If
// opening fails the form stays up with its controls disabled.
void frmPlatformaNom::Form_Load()
{
    ui::WaitCursor wait;
    try {
        PlatformDb = db::DBEngine::OpenDatabase({}, false, false, PlatformConnectText());
    } catch (const VbError& e) {
        // Left as Nothing, the state that runCall and Form_Unload test for.
        PlatformDb = db::Database();
        MsgBox(PlatformFailure(e), vbCritical + vbOKOnly, kError);
        return;
    }
    for (ui::DataControl* c : {DataControl, DataInfo, DataUpload})
        c->SetConnect(QStringLiteral("Access 2000;"));
    // Read at load, so a folder changed in the options meanwhile is not picked up by the open
    // form.
    m_exportFolder = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("CaleExport"));
    enableControls(true);
    optFind[0]->setChecked(true);
    orderChosen(0);
    ui::LetEventsRun();
}

// Reports a failure itself, so callers only decide what to do with the panel. On failure to open,
// the target keeps the recordset it had. On success, other rows may already have been loaded by
// the events run here.
bool frmPlatformaNom::runCall(const QString& call, ui::DataControl* target)
{
    try {
        // Thrown inside the try so that a missing connection takes the same path as a failed call:
        // a message and false.
        if (PlatformDb.IsNothing()) throw VbError(3151, QStringLiteral("Platforma nu este conectata."));
        // CALL is MySQL's own syntax, so the text is passed through to the server unparsed by the
        // local engine.
        target->SetRecordset(PlatformDb.OpenRecordset(call, db::dbOpenSnapshot, db::dbSQLPassThrough));
        ui::LetEventsRun();
        return true;
    } catch (const VbError& e) {
        MsgBox(PlatformFailure(e), vbCritical + vbOKOnly, kError);
        return false;
    }
}

void frmPlatformaNom::orderChosen(int index)
{
    ui::WaitCursor wait;
    if (!runCall(index == 0 ? QStringLiteral("CALL loadNOM") : QStringLiteral("CALL loadNomOrder"), DataControl))
        return;
    // Changed only once the new list is in, so a failed call leaves both the list and its search
    // column as they were. Column 4 goes with "Denumire", 2 with "Cod".
    m_find->SetColumn(index == 0 ? 4 : 2);
    txtFind->clear();
    ui::LetEventsRun();
}

void frmPlatformaNom::search()
{
    if (!cmdCaut->isEnabled()) return;
    ui::WaitCursor wait;
    // MySqlQuote supplies the quotes as well as the escaping, so a name with an apostrophe stays
    // one argument. The result is ignored because runCall has already reported a failure.
    runCall(QStringLiteral("CALL loadNomNume(") + db::MySqlQuote(txtInput->text()) + u')', DataControl);
}

// Shows only columns 2 and 4 beside the row number; the width checks cover results with fewer
// columns. Widths are in twips.
void frmPlatformaNom::customerLaidOut()
{
    msGrid->SetRedraw(false);
    LayOutNumberColumn(msGrid);
    for (int c = 1; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, c != 2 && c != 4);
    if (msGrid->Cols() > 2) msGrid->SetColWidth(2, 1000);
    if (msGrid->Cols() > 4) msGrid->SetColWidth(4, 3500);
    msGrid->SetRedraw(true);
    customerChanged();
}

void frmPlatformaNom::customerChanged()
{
    if (!DataControl->HasCurrentRecord()) return;
    const db::Recordset rs = DataControl->Recordset();
    // The grid's refill and the record's move may both announce one row.
    const long position = rs.AbsolutePosition();
    // Both must match: by position alone, the first row of a new list would pass for the first row
    // of the old one.
    if (rs == m_shownList && position == m_shownPosition) return;
    // Noted before the calls below, so a repeated announcement arriving while they run events
    // returns at once instead of loading the row twice.
    m_shownList = rs;
    m_shownPosition = position;

    // The calls below let events run: a key typed meanwhile moves the list
    // and loads its own row inside this load, which then must not go on
    // filling the panel. What the panel takes from the row is read now.
    const ui::RowLoads::Ticket load = m_loads.Begin();
    ui::WaitCursor wait;
    const double cod = CDbl(ValueOf(rs, "cod"));
    // Written with format 'f' and no decimals, since the default would turn 1234567 into
    // 1.23457e+06 inside the call.
    const QString code = QString::number(cod, 'f', 0);
    const QString user = ScreenText(ValueOf(rs, "user"));
    // Shown as eight asterisks, whatever its length, to users without right 12; an empty one stays
    // empty, so they still see that none is set.
    const QString password = ScreenText(ValueOf(rs, "parola"));
    lblTitlu->setText(ScreenText(ValueOf(rs, "Denumire")));
    CurrentCode = cod;
    // Emptied before the calls: one that fails leaves nothing of the
    // customer shown before under this one's name.
    for (QLineEdit* b : txtDate) b->clear();
    // A superseded load must not close the documents the newer row has just read, hence the ticket
    // check. documentChanged is called directly to empty the file box and disable the button along
    // with the list.
    const auto noDocuments = [this, &load] {
        if (!load.Current()) return;
        CloseHeld(DataUpload);
        documentChanged();
    };
    if (!runCall(QStringLiteral("CALL loadNomInfo(") + code + u')', DataInfo)) {
        noDocuments();
        return;
    }
    // A newer row may have filled the panel while the call ran events; going on would write this
    // customer's data over it.
    if (!load.Current()) return;
    if (DataInfo->HasCurrentRecord()) {
        const db::Recordset info = DataInfo->Recordset();
        for (const BoxRow& b : kBoxes)
            if (b.column) txtDate[std::size_t(b.index)]->setText(ScreenText(ValueOf(info, b.column)));
    }
    // Customers' passwords are for the administrators' eyes only.
    txtDate[8]->setText(HasUserRight(12) || password.isEmpty() ? password : QString(8, u'*'));
    txtDate[10]->setText(user);
    // On success nothing more is needed: the refilled grid leads through documentsLaidOut to
    // documentChanged.
    if (!runCall(QStringLiteral("CALL loadNomUpload(") + code + u')', DataUpload)) noDocuments();
}

void frmPlatformaNom::documentsLaidOut()
{
    msDataGrid->SetRedraw(false);
    LayOutNumberColumn(msDataGrid);
    // Leaves column 5, the file name, and those from 8 on, where 8 is the upload time.
    for (int c = 1; c < msDataGrid->Cols(); ++c)
        msDataGrid->SetColHidden(c, c <= 4 || c == 6 || c == 7);
    if (msDataGrid->Cols() > 5) msDataGrid->SetColWidth(5, 5400);
    if (msDataGrid->Cols() > 8) {
        msDataGrid->SetColAlignment(8, ui::flexAlignLeftCenter);
        msDataGrid->SetColFormat(8, QStringLiteral("dd.mm.yyyy HH:MM"));
        // The upload time stands whole beside the name, not past the grid's
        // edge: the name's column gives up what the grid lacks (keeping room
        // for a scroll bar), never below its longest name.
        const int room = msDataGrid->maximumViewportSize().width() -
                         msDataGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, msDataGrid);
        const int end = msDataGrid->horizontalHeader()->sectionPosition(8) + msDataGrid->columnWidth(8);
        if (end > room) {
            // With 483 pixels of room and column 8 ending at 520, a name column of 360 pixels
            // shrinks by 37 to 323, converted because SetColWidth takes twips. WidenColToFit must
            // come after, to undo a cut that went below the longest name.
            msDataGrid->SetColWidth(5, (msDataGrid->columnWidth(5) - (end - room)) * ui::TwipsPerPixel);
            msDataGrid->WidenColToFit(5);
        }
    }
    msDataGrid->SetRedraw(true);
    documentChanged();
}

void frmPlatformaNom::documentChanged()
{
    txtDate[9]->clear();
    const db::Recordset rs = DataUpload->Recordset();
    if (!rs || rs.RecordCount() == 0 || !DataUpload->HasCurrentRecord()) {
        cmdDescarca->setEnabled(false);
        // Name and path are emptied together with disabling the button, so nothing of a previous
        // customer's document is left for download.
        m_fileName.clear();
        m_archivePath.clear();
        return;
    }
    m_fileName = ScreenText(ValueOf(rs, "numepdf"));
    // Enabled for any current document, archived or not; download looks for the file only when
    // clicked.
    cmdDescarca->setEnabled(true);
    m_archivePath = PlatformArchivePath(ReadIniValue(QStringLiteral("Retea"), QStringLiteral("SQLServer")), m_fileName);
    txtDate[9]->setText(m_fileName);
}

void frmPlatformaNom::download()
{
    bool archived = false;
    try {
        // An empty path is sorted out first, without asking the file system.
        archived = !m_archivePath.isEmpty() && FileExists(m_archivePath);
    } catch (const VbError&) {
        archived = false; // an unreachable share holds nothing to copy
    }
    if (!archived) {
        MsgBox(QStringLiteral("Fisierul \n") + m_fileName +
                   QStringLiteral("\nnu este inca arhivat.\nEl se gaseste numai pe platforma.\n"
                                  "Il puteti vizualiza in folderele citiri/ajutoare sincronizate."),
               vbInformation, QStringLiteral("Descarcare eusta"));
        return;
    }
    QString folder = m_exportFolder;
    if (!folder.endsWith(u'\\') && !folder.endsWith(u'/')) folder += u'\\';
    const QString target = folder + m_fileName;
    // Written whole under a temporary name, then renamed over an older copy.
    QFile source(sys::MapPath(m_archivePath));
    QSaveFile out(sys::MapPath(target));
    // The target is opened only if the source could be, so a missing source creates no temporary
    // file.
    bool copied = source.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (copied && !source.atEnd()) {
        // Copies in pieces of 1 MiB, so a 2.5 MiB document takes three reads and is not held in
        // memory whole. An empty document skips the loop and is still committed.
        const QByteArray chunk = source.read(1 << 20);
        // Nothing read before the end means a read error, and without this test the loop would not
        // finish. A short write, as on a full disk, ends it too.
        copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // Until the commit succeeds, an older copy in the folder remains as it was.
    copied = copied && out.commit();
    if (!copied) {
        out.cancelWriting();
        // The source's error comes first: when the source failed to open, the target was not tried
        // and has nothing to tell.
        MsgBox(QStringLiteral("Documentul nu a putut fi copiat in folderul \n") + m_exportFolder + u'\n' +
                   (source.error() != QFile::NoError ? source.errorString() : out.errorString()),
               vbCritical + vbOKOnly, kError);
        return;
    }
    MsgBox(QStringLiteral("Am descarcat documentul\n") + m_fileName + QStringLiteral("\nin folderul \n") +
               m_exportFolder + QStringLiteral(" cu acelasi nume."),
           vbOKOnly, QStringLiteral("Descarcare efectuata"));
}

void frmPlatformaNom::Form_Unload()
{
    // Outdates a load still waiting inside runCall, so that it stops at its next ticket check
    // instead of filling a panel being closed.
    m_loads.Cancel();
    m_shownList = db::Recordset();
    for (ui::DataControl* c : {DataControl, DataInfo, DataUpload})
        CloseHeld(c);
    // Closed after the recordsets, which depend on it; the test covers a form whose connection was
    // not made.
    if (PlatformDb) PlatformDb.Close();
    PlatformDb = db::Database();
}

} // namespace kalvor::masterdata
