/*
 * Lets the user pick a customer, tenant, plant or similar from a server list and writes the choice
 * into the calling form. The caller sets TipAbonat, TipText and frmApel before the dialog loads;
 * the first chooses the list and its columns, the second the boxes to fill. Each loaded list
 * passes through listLoaded, which arranges the columns and calls rowChanged, and each move to
 * another record calls rowChanged too. The caller's boxes therefore follow the selection while the
 * dialog is open: accepting a row only closes the window, and cancelling has to empty the boxes.
 */
#include "masterdata/frmCautaAbonat.h"

#include "app/modGlobals.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/db/sqlliteral.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/findbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::masterdata
{

namespace
{

const QString kTitle = QStringLiteral("Cauta Abonat");

// Per kind: the grid column the find box searches and the columns shown
// (the others are hidden; last -1 is the last column).
struct KindLayout {
    int searchColumn;
    int firstShown;
    int lastShown;
};

// The column numbers depend on the order in which the server procedures return their columns. For
// abAsociatii columns 3 to 5 are shown and 5 is searched; a column added in front on the server
// would shift all of these.
KindLayout LayoutOf(int tipAbonat)
{
    switch (tipAbonat) {
    case abAsociatii:
        return {5, 3, 5};
    case abLocatari:
        return {7, 6, 8};
    case abPrivati:
    case abMaistri:
        return {2, 1, 2};
    case abPTCT:
    case abBugetari: // its name column, as for the others
        return {2, 1, -1};
    default:
        return {0, 1, -1};
    }
}

QToolButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                           const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Gives the object names of the caller's boxes. An empty name means nothing is written for that
// part: ttCod takes only the code, and an unknown tipText takes neither, leaving a dialog for
// looking things up.
SearchTarget TargetBoxes(int tipText, int tipAbonat)
{
    switch (tipText) {
    case ttCod:
        return {QStringLiteral("txtCod"), {}};
    case ttNumar:
        return {QStringLiteral("txtNumar"), {}};
    case ttDate:
        // The meter form keeps a plant in boxes 0 and 8 beside a customer in 1 and 2.
        if (tipAbonat == abPTCT) return {QStringLiteral("txtDate_0"), QStringLiteral("txtDate_8")};
        return {QStringLiteral("txtDate_1"), QStringLiteral("txtDate_2")};
    case ttMaistru:
        return {QStringLiteral("txtMaistru"), QStringLiteral("txtDate_4")};
    case ttAvarii:
        return {QStringLiteral("txtDate_0"), QStringLiteral("txtDate_1")};
    default:
        return {};
    }
}

frmCautaAbonat::frmCautaAbonat() : KalvorForm(8140, 6410)
{
    setObjectName(QStringLiteral("frmCautaAbonat"));
    setWindowTitle(kTitle);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    lblFind = new QLabel(QStringLiteral("Cauta dupa denumire ..."), this);
    lblFind->setObjectName(QStringLiteral("lblFind"));
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setToolTip(QStringLiteral("Textul cautat"));
    lblFind->setBuddy(txtFind);
    cmdCaut = PictureButton(this, "cmdCaut", QStyle::SP_FileDialogContentsView,
                            QStringLiteral("Selecteaza"));
    cmdOK = PictureButton(this, "cmdOK", QStyle::SP_DialogApplyButton, QStringLiteral("Selecteaza"));
    cmdCancel =
        PictureButton(this, "cmdCancel", QStyle::SP_DialogCancelButton, QStringLiteral("Anuleaza"));

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetFixedCols(1);
    msGrid->SetRowNumbers(true);
    msGrid->SetDataSource(DataControl);

    lblAsoc = new QLabel(this);
    lblAsoc->setObjectName(QStringLiteral("lblAsoc"));
    lblAsoc->setFrameShape(QFrame::Panel);
    lblAsoc->setFrameShadow(QFrame::Sunken);
    QFont bold = lblAsoc->font();
    bold.setBold(true);
    lblAsoc->setFont(bold);
    lblAsoc->setMinimumHeight(22);

    auto* top = new QHBoxLayout;
    top->addWidget(lblFind);
    top->addWidget(txtFind, 1);
    top->addWidget(cmdCaut);
    top->addSpacing(24);
    top->addWidget(cmdOK);
    top->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(msGrid, 1);
    layout->addWidget(lblAsoc);

    // The find box works on the loaded rows of the grid, while cmdCaut asks the server for a new
    // filtered list.
    m_find = new ui::FindBox(txtFind, msGrid);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmCautaAbonat::listLoaded);
    // The record moves after the grid's row (by mouse, keys or search).
    connect(DataControl, &ui::DataControl::Reposition, this, &frmCautaAbonat::rowChanged);
    connect(msGrid, &ui::DataGrid::DblClick, this, &frmCautaAbonat::closeOnRow);
    connect(cmdOK, &QToolButton::clicked, this, &frmCautaAbonat::closeOnRow);
    connect(cmdCancel, &QToolButton::clicked, this, &frmCautaAbonat::cancel);
    connect(cmdCaut, &QToolButton::clicked, this, &frmCautaAbonat::search);
    // Enter closes the dialog without a check for a current row; the row last written stays in the
    // caller's boxes.
    connect(txtFind, &QLineEdit::returnPressed, this, &QWidget::close);
}

void frmCautaAbonat::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;"));
    // The kind is set before the dialog loads and stays: so does the column searched.
    ColoanaCautare = LayoutOf(TipAbonat).searchColumn;
    m_find->SetColumn(ColoanaCautare);
    // Sets the find box and the columns for a list without rows before the server call, which may
    // fail and leave it that way.
    listLoaded(); // empty until the list is read
    readList(QStringLiteral("EXEC procCautaNom @TipAbonat=%1").arg(TipAbonat));
    txtFind->setFocus();
}

// Shared by the first load and the filter. If OpenRecordset fails, SetRecordset is not reached, so
// the list shown before stays in place and the user gets the message. The message comes after the
// try block, so a missing connection and a server error share it.
void frmCautaAbonat::readList(const QString& call)
{
    QString failure;
    if (SqlDb.IsNothing()) {
        failure = QStringLiteral("Serverul SQL nu este conectat.");
    } else {
        try {
            DataControl->SetRecordset(
                SqlDb.OpenRecordset(call, db::dbOpenSnapshot, db::dbSQLPassThrough));
        } catch (const VbError& e) {
            failure = ServerFailure(e);
        }
    }
    if (!failure.isEmpty())
        MsgBox(QStringLiteral("Lista nu poate fi citita:\n") + failure, vbCritical, kTitle);
    ui::LetEventsRun();
}

// Runs again after each refresh, because the new list needs its columns hidden anew and its first
// row written to the caller.
void frmCautaAbonat::listLoaded()
{
    const bool rows = DataControl->HasCurrentRecord();
    ShowFindBoxState(lblFind, txtFind, rows);
    msGrid->SetRedraw(false);
    LayOutNumberColumn(msGrid);
    const KindLayout k = LayoutOf(TipAbonat);
    // A lastShown of -1 becomes the last column present: with 6 columns abPTCT shows 1 to 5.
    const int last = k.lastShown < 0 ? msGrid->Cols() - 1 : k.lastShown;
    // Starts at 1, so the fixed row number column is left out of the hiding.
    for (int c = 1; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, c < k.firstShown || c > last);
    msGrid->SetExtendLastCol(true);
    msGrid->SetRedraw(true);
    // rowChanged returns early without a current record, so the old name has to be cleared here.
    // The caller's boxes keep what was last written.
    if (!rows) lblAsoc->clear();
    rowChanged();
}

void frmCautaAbonat::rowChanged()
{
    if (!DataControl->HasCurrentRecord()) return;
    // A list without the columns the dialog relies on is reported, once per row.
    ui::Trap(objectName(), QStringLiteral("msGrid_RowColChange"), [this] { writeRow(); });
}

void frmCautaAbonat::writeRow()
{
    const db::Recordset rs = DataControl->Recordset();
    const QString code = ScreenText(rs("Cod").Value());
    const QString name = ScreenText(rs("Denumire").Value());
    // The association prefix is for the label only; the caller receives the plain Denumire.
    if (TipAbonat == abAsociatii)
        lblAsoc->setText(QStringLiteral("ASOCIATIA DE ") + ScreenText(rs("Tip").Value()) + u' ' + name);
    else
        lblAsoc->setText(name);
    const SearchTarget target = TargetBoxes(TipText, TipAbonat);
    writeToCaller(target.code, code);
    writeToCaller(target.name, name);
}

// Finds the box by object name at any depth in the calling form, so renaming a box there breaks
// the link without an error. The text goes in through the Qt property, which lets the target be a
// line edit or a label without knowing its class.
void frmCautaAbonat::writeToCaller(const QString& box, const QString& text) const
{
    if (box.isEmpty() || !frmApel) return;
    if (QWidget* w = frmApel->findChild<QWidget*>(box)) w->setProperty("text", text);
}

void frmCautaAbonat::search()
{
    ui::WaitCursor wait;
    readList(QStringLiteral("EXEC procFiltruNom @TipAbonat=%1,@DenAbonat=%2")
                 .arg(TipAbonat)
                 .arg(db::TSqlQuote(txtFind->text())));
}

// Nothing is written here, as the current row is already in the caller's boxes; with no current
// row the dialog stays open.
void frmCautaAbonat::closeOnRow()
{
    if (DataControl->HasCurrentRecord()) close();
}

void frmCautaAbonat::cancel()
{
    const SearchTarget target = TargetBoxes(TipText, TipAbonat);
    // Moving through the list has already changed these boxes, so both are blanked before closing.
    writeToCaller(target.code, {});
    writeToCaller(target.name, {});
    close();
}

void frmCautaAbonat::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    // Detaches the list before closing it, so the grid is not left reading a closed recordset.
    DataControl->SetRecordset({});
    if (rs) rs.Close();
}

bool frmCautaAbonat::event(QEvent* e)
{
    // Coming back to the window puts the cursor in the search text again, unless the box is
    // disabled.
    if (e->type() == QEvent::WindowActivate && txtFind->isEnabled()) txtFind->setFocus();
    return KalvorForm::event(e);
}

} // namespace kalvor::masterdata
