/*
 * Searches persons by the start of their name and shows the selected one's dossier. A search fills
 * DataControl, which feeds the grid; its refresh and each later change of row lead to personMoved,
 * which reads the full dossier through DataPersoana and fills the labels. The search box keeps the
 * focus while its event filter turns Enter into a search and the movement keys into steps through
 * the result. Form_Load has to set up both data controls before the first search.
 */
#include "disconnections/frmPersMicro.h"

#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modMain.h"
#include "disconnections/dcreports.h"
#include "disconnections/dcshared.h"
#include "platform/db/dao.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor::disconnections
{

namespace
{

const QString kForm = QStringLiteral("frmPersMicro");
// The index ties three lists together: caption i stands beside lblDate[i], which ShowPersonDetails
// fills from values[i]. A row added or moved here has to change there as well.
const char* const kCaptions[14] = {" Nr Inreg :", " Data Inreg :", " Dosar nr :", " Strada :", " Data scazut :",
                                   " Bloc :",     " Scara :",      " Apart :",    " Pers :",   " Mp :",
                                   " Asociatie :", " Cod :",       " Social :",   " Zona Unitara :"};

// Null and empty count as false. They are tested first because CBool cannot convert a Null.
bool IsTrue(const Variant& v)
{
    return !v.isNull() && !v.isEmpty() && CBool(v);
}

// A missing date gives an empty label instead of reaching Format.
QString Formatted(const Variant& v, const char* format)
{
    return v.isNull() || v.isEmpty() ? QString() : CStr(Format(v, QString::fromLatin1(format)));
}

} // namespace

// The column order matters to formatGrid, which hides columns 0 and 1 and sizes 2 and 6 by number.
// personMoved reads cod, nrinreg and Nume by name, so those must stay in the list. The join leaves
// out a dossier whose cod has no row in Nomasoc.
QString PersonSearchSql(const QString& typed)
{
    return QStringLiteral("SELECT Microcentrale.cod,Microcentrale.nrinreg,Microcentrale.Nume,Microcentrale.Bloc,") +
           QStringLiteral("Microcentrale.scara AS Sc,Microcentrale.apart AS Ap,Nomasoc.denumire as Asociatia ") +
           QStringLiteral("FROM Microcentrale,Nomasoc ") + QStringLiteral("WHERE Microcentrale.cod=Nomasoc.cod ") +
           QStringLiteral("AND Microcentrale.Nume LIKE ") + JetLikeQuote(typed, LikeMatch::Start) + u' ';
}

frmPersMicro::frmPersMicro() : KalvorForm(11655, 6345)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Persoane debransate"));
    setWindowIcon(QIcon(QPixmap::fromImage(DisconnectionsPicture(64))));

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    DataPersoana = new ui::DataControl(this);
    DataPersoana->setObjectName(QStringLiteral("DataPersoana"));

    auto* fraCauta = new QGroupBox(QStringLiteral("Cauta o persoana "), this);
    auto* lblNume = new QLabel(QStringLiteral("Numele  :"), fraCauta);
    txtFind = new QLineEdit(fraCauta);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    QStyle* st = style();
    cmdCautare = new QPushButton(st->standardIcon(QStyle::SP_FileDialogContentsView), QString(), fraCauta);
    cmdCautare->setObjectName(QStringLiteral("cmdCautare"));
    cmdCautare->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));
    cmdImprima = new QPushButton(st->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), fraCauta);
    cmdImprima->setObjectName(QStringLiteral("cmdImprima"));
    cmdImprima->setToolTip(QStringLiteral("Listeaza la imprimanta"));
    auto* cauta = new QHBoxLayout(fraCauta);
    cauta->addWidget(lblNume);
    cauta->addWidget(txtFind, 1);
    cauta->addWidget(cmdCautare);
    cauta->addWidget(cmdImprima);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);

    auto* panel = new QGroupBox(this);
    lblPersoana = new QLabel(QStringLiteral("Informatii "), panel);
    lblPersoana->setObjectName(QStringLiteral("lblPersoana"));
    QFont big = lblPersoana->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    lblPersoana->setFont(big);
    lblPersoana->setStyleSheet(QStringLiteral("color: #1F3B63"));
    auto* p = new QGridLayout(panel);
    p->addWidget(lblPersoana, 0, 0, 1, 2);
    for (int i = 0; i < 14; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(kCaptions[i]), panel);
        lblDate[std::size_t(i)] = new QLabel(panel);
        lblDate[std::size_t(i)]->setObjectName(QStringLiteral("lblDate_%1").arg(i));
        lblDate[std::size_t(i)]->setStyleSheet(QStringLiteral("color: #00307A"));
        // The last four values, from the association's name on, may be longer phrases, so they
        // wrap instead of widening the panel.
        lblDate[std::size_t(i)]->setWordWrap(i >= 10);
        p->addWidget(caption, i + 1, 0);
        p->addWidget(lblDate[std::size_t(i)], i + 1, 1);
    }
    p->setColumnStretch(1, 1);
    // The heading takes row 0 and the fields rows 1 to 14; the empty row 15 absorbs spare height
    // and keeps them packed at the top.
    p->setRowStretch(15, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(fraCauta);
    left->addWidget(msGrid, 1);
    auto* all = new QHBoxLayout(this);
    all->setContentsMargins(6, 6, 6, 6);
    all->addLayout(left, 3);
    all->addWidget(panel, 2);

    txtFind->installEventFilter(this);
    connect(cmdCautare, &QPushButton::clicked, this, &frmPersMicro::cmdCautare_Click);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmPersMicro::personMoved);
    // Refreshed is connected as well as Reposition, so the details are also renewed when a new
    // search loads its rows.
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmPersMicro::personMoved);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmPersMicro::formatGrid);
}

// Both controls get the local database and the snapshot type here; later code only sets their
// record source and refreshes.
void frmPersMicro::Form_Load()
{
    ui::WaitCursor wait;
    for (ui::DataControl* d : {DataControl, DataPersoana}) {
        d->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
        d->SetRecordsetType(ui::vbRSTypeSnapShot);
    }
}

void frmPersMicro::Form_Activate()
{
    txtFind->setFocus();
}

void frmPersMicro::cmdCautare_Click()
{
    ui::WaitCursor wait;
    if (txtFind->text().isEmpty()) {
        // The wait cursor is taken off while the message box is open, then put back, so Qt's stack
        // of override cursors is as deep as before when the guard ends.
        QApplication::restoreOverrideCursor();
        ui::FormMsgBox(this, QStringLiteral("Nu ati introdus numele persoanei"), vbCritical, QStringLiteral("Eroare"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        txtFind->setFocus();
        return;
    }
    DataControl->SetRecordSource(PersonSearchSql(txtFind->text()));
    ui::Trap(kForm, QStringLiteral("cmdCautare_Click"), [this] { DataControl->Refresh(); });
    // Selects the searched name so that the next one typed replaces it.
    txtFind->setSelection(0, txtFind->text().trimmed().size());
    const db::Recordset rs = DataControl->Recordset();
    // personMoved leaves the labels alone when there is no current record, so an empty result has
    // to clear them here; otherwise the previous person would stay on display.
    if (!rs || rs.RecordCount() == 0) {
        clearDetails();
        ui::LetEventsRun();
    }
}

void frmPersMicro::clearDetails()
{
    lblPersoana->clear();
    for (QLabel* l : lblDate) l->clear();
}

// The grid row carries only a few columns, so the whole dossier is read again by association code,
// registration number and name together.
void frmPersMicro::personMoved()
{
    if (!DataControl->HasCurrentRecord()) return;
    ui::WaitCursor wait;
    db::Recordset rs = DataControl->Recordset();
    const QString cod = FieldText(rs(QStringLiteral("cod")).Value()).trimmed();
    const QString nr = FieldText(rs(QStringLiteral("nrinreg")).Value()).trimmed();
    const QString nume = FieldText(rs(QStringLiteral("Nume")).Value()).trimmed();
    // Turns field text into plain digits for the statement, with 0 for text that holds no number.
    // The fixed format avoids an exponent: 1234567 stays 1234567, where the default format would
    // give 1.23457e+06.
    const auto number = [](const QString& t) {
        const std::optional<double> v = BoxNumber(t, false);
        return QString::number(v ? *v : 0.0, 'f', 0);
    };
    DataPersoana->SetRecordSource(QStringLiteral("SELECT * ") + QStringLiteral("FROM Microcentrale ") +
                                  QStringLiteral("WHERE cod=") + number(cod) + u' ' + QStringLiteral("AND nrinreg=") +
                                  number(nr) + u' ' + QStringLiteral("AND nume=") + JetQuote(nume));
    const bool read = ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] { DataPersoana->Refresh(); });
    // A dossier not found again shows nothing rather than another person's.
    if (read && DataPersoana->HasCurrentRecord()) ShowPersonDetails();
    else clearDetails();
}

// Needs a current record in DataPersoana; personMoved checks that before calling.
void frmPersMicro::ShowPersonDetails()
{
    db::Recordset rs = DataPersoana->Recordset();
    const auto v = [&rs](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    lblPersoana->setText(FieldText(v("NUME")));
    // The order follows kCaptions. The association's name is not in Microcentrale, so it is looked
    // up by cod, and the two flags give a phrase when set and an empty label otherwise.
    const QString values[14] = {
        FieldText(v("NrInreg")),
        Formatted(v("DataInreg"), "dd.mm.yyyy"),
        FieldText(v("dosar_nr")),
        FieldText(v("Strada")),
        Formatted(v("DataScazut"), "mmm yyyy"),
        FieldText(v("BLOC")),
        FieldText(v("scara")),
        FieldText(v("apart")),
        FieldText(v("pers")),
        FieldText(v("mp")),
        FieldText(DLookup(QStringLiteral("Denumire"), QStringLiteral("NomAsoc"),
                          QStringLiteral("Cod = ") + FieldText(v("cod")), false)),
        FieldText(v("cod")),
        IsTrue(v("social")) ? QStringLiteral("Debransare sociala (fara microcentrala)") : QString(),
        IsTrue(v("ZonaUnitara")) ? QStringLiteral("Debransare din zona unitara") : QString(),
    };
    for (std::size_t i = 0; i < 14; ++i) lblDate[i]->setText(values[i]);
}

void frmPersMicro::formatGrid()
{
    msGrid->SetRedraw(false);
    // The code and registration number are hidden, not dropped from the query, because personMoved
    // needs them to find the dossier. Each column is checked against the count, since the grid may
    // hold fewer.
    for (int c : {0, 1})
        if (c < msGrid->Cols()) msGrid->SetColHidden(c, true);
    if (msGrid->Cols() > 2) msGrid->SetColWidth(2, 2200);
    if (msGrid->Cols() > 6) msGrid->SetColWidth(6, 1100);
    msGrid->SetRedraw(true);
}

// Returns true when the key is a movement key, even with no rows to move through, so the text box
// does not act on it too. Other keys return false and are typed as usual.
bool frmPersMicro::moveKey(int key)
{
    if (key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_Home && key != Qt::Key_End &&
        key != Qt::Key_PageUp && key != Qt::Key_PageDown)
        return false;
    // Up and Down keep the typed name; Home, End and the page keys empty the box, and do so before
    // the check for rows.
    if (key != Qt::Key_Down && key != Qt::Key_Up) txtFind->clear();
    db::Recordset rs = DataControl->Recordset();
    if (!rs || rs.RecordCount() == 0) return true;
    const bool current = DataControl->HasCurrentRecord();
    ui::Trap(kForm, QStringLiteral("txtFind_KeyDown"), [&] {
        switch (key) {
        case Qt::Key_Down:
            rs.MoveNext();
            // Stepping past the last row leaves the record set at its end with no current record,
            // so it is brought back to the last row. The Up key does the same at the start.
            if (rs.IsEOF()) rs.MoveLast();
            break;
        case Qt::Key_Up:
            rs.MovePrevious();
            if (rs.IsBOF()) rs.MoveFirst();
            break;
        case Qt::Key_Home:
            rs.MoveFirst();
            break;
        case Qt::Key_End:
            rs.MoveLast();
            break;
        case Qt::Key_PageUp:
            if (!current) break;
            // A page is 15 rows, held within the list: from row 10 of 40, PageUp overshoots and
            // lands on row 1, while PageDown lands on row 25.
            rs.Move(-15);
            if (rs.IsBOF()) rs.MoveFirst();
            break;
        case Qt::Key_PageDown:
            if (!current) break;
            rs.Move(15);
            if (rs.IsEOF()) rs.MoveLast();
            break;
        default:
            break;
        }
    });
    return true;
}

bool frmPersMicro::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtFind && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter is consumed here after the search has run, so neither the text box nor the form's
        // own filter sees it.
        if (ui::IsEnterKey(static_cast<const QKeyEvent*>(e))) {
            cmdCautare_Click();
            return true;
        }
        if (moveKey(key)) return true;
    }
    return KalvorForm::eventFilter(watched, e);
}

void frmPersMicro::Form_Unload()
{
    for (ui::DataControl* d : {DataControl, DataPersoana}) {
        db::Recordset rs = d->Recordset();
        // The control lets go of the record set before it is closed, so the control and its grid
        // are not left on a closed one. The handle is empty if nothing was ever loaded.
        d->SetRecordset({});
        if (rs) rs.Close();
    }
}

} // namespace kalvor::disconnections
