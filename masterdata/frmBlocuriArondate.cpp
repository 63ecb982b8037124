/*
 * Shows one row of the nomenclature browser in read-only boxes, with the blocks assigned to it in
 * a grid below. The base class builds the window from a list of boxes, runs the server procedure
 * for the row's code, adds the totals and then calls AfiseazaDetalii, which each derived form
 * implements. The derived forms supply the procedure's column name and the box list, and they fill
 * the boxes by index, so the order of that list and the indexes in AfiseazaDetalii must stay in
 * step. The browser has to be open on a current row while the form loads.
 */
#include "masterdata/frmBlocuriArondate.h"

#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modServer.h"
#include "masterdata/frmDateNomLoca.h"
#include "masterdata/frmNomenclator.h"
#include "masterdata/listwindow.h"
#include "platform/db/engine.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kalvor::masterdata
{

namespace
{

// The browser's current row; raises when there is none.
db::Recordset CurrentRow()
{
    // A browser that is not open leaves rs empty, so a missing form, an empty list and a position
    // before the first or after the last row all end in the same error 3021.
    frmNomenclator* b = ui::ExistingForm<frmNomenclator>();
    db::Recordset rs = b ? b->DataControl->Recordset() : db::Recordset();
    if (!rs || rs.RecordCount() <= 0 || rs.IsEOF() || rs.IsBOF())
        throw VbError(3021, QStringLiteral("Nu exista inregistrarea curenta."));
    return rs;
}

} // namespace

frmBlocuriArondate::frmBlocuriArondate(const QString& name, const QString& caption, int heightTwips,
                                       const QString& codeColumn, const std::vector<Box>& boxes)
    : KalvorForm(9525, heightTwips), m_name(name), m_codeColumn(codeColumn)
{
    setObjectName(name);
    setWindowTitle(caption);
    // The form deletes itself on closing, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    // Rows of boxes as tight as the design's, so that the grid below keeps its
    // designed height inside the window.
    auto* details = new QGridLayout;
    details->setVerticalSpacing(2);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFixedHeight(20);
        txtDate.push_back(box);
        if (b.label && *b.label) details->addWidget(new QLabel(QString::fromLatin1(b.label), this), b.row, 2 * b.column);
        // Each design column takes two grid columns, the label at 2 * column and the box after it.
        // A box at column 1 with span 2 starts at grid column 3 and covers 2 * 2 - 1 = 3 columns,
        // 3 to 5, running over the label place of the next column.
        details->addWidget(box, b.row, 2 * b.column + 1, 1, 2 * b.span - 1);
    }
    // Only the box columns 1, 3 and 5 stretch; the labels keep their natural width.
    for (int c = 1; c < 6; c += 2) details->setColumnStretch(c, 1);

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));
    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    msGrid->SetDataSource(DataControl);
    msGrid->setMinimumHeight(Px(4335));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    layout->addLayout(details);
    layout->addWidget(msGrid, 1);
}

// The order matters: the list must be in the grid before UpdateTotals reads its rows and columns.
// An error at one step skips those after it and is reported here; the form is not closed, so it
// may stay open partly filled.
void frmBlocuriArondate::Form_Load()
{
    ui::WaitCursor wait;
    try {
        const db::Recordset row = CurrentRow();
        if (SqlDb.IsNothing()) throw VbError(91, QStringLiteral("Serverul SQL nu este conectat."));
        // A null or empty code is sent as 0, so the @Cod argument always has a value and the EXEC
        // text stays complete.
        const Variant code = row(QStringLiteral("cod")).Value();
        const QString sql = QStringLiteral("EXEC procBlocuriArondat @numeCamp=") + m_codeColumn +
                            QStringLiteral(",@Cod=") + PlainNumber(code.isNull() || code.isEmpty() ? 0.0 : CDbl(code));
        db::Recordset blocks;
        try {
            blocks = SqlDb.OpenRecordset(sql, db::dbOpenSnapshot, db::dbSQLPassThrough);
        } catch (const VbError& e) {
            // Keeps the error number but puts ServerFailure's text in place of the description;
            // the outer handler then reports it like the others.
            throw VbError(e.number(), ServerFailure(e));
        }
        DataControl->SetRecordset(blocks);
        ui::LetEventsRun();
        UpdateTotals();
        AfiseazaDetalii();
    } catch (const VbError& e) {
        ReportError(m_name, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmBlocuriArondate::Form_Unload()
{
    db::Recordset rs = DataControl->Recordset();
    if (rs) {
        // The grid's source is detached before the recordset is closed, so the grid is not left on
        // a closed one. The local rs keeps it reachable for Close.
        DataControl->SetRecordset(db::Recordset());
        rs.Close();
    }
}

void frmBlocuriArondate::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    KalvorForm::keyPressEvent(e);
}

void frmBlocuriArondate::UpdateTotals()
{
    // Old subtotals go first; without this a repeated call would add the earlier total row into
    // the new sums.
    msGrid->Subtotal(ui::flexSTClear);
    msGrid->SetSubtotalPosition(ui::flexSTBelow);
    // Sums columns 2 to 10 as far as they exist: with 8 columns the loop stops after column 7.
    for (int col = 2; col <= 10 && col < msGrid->Cols(); ++col)
        msGrid->Subtotal(ui::flexSTSum, -1, col, QStringLiteral("### ##0"), kTotalRowBack, Qt::white);
    for (int col = 2; col <= 10 && col < msGrid->Cols(); ++col) msGrid->SetColFormat(col, QStringLiteral("### ##0"));
    if (msGrid->Cols() > 5) {
        msGrid->SetColWidth(5, 600);
        msGrid->WidenColToFit(5); // the rooms heading is wider than the narrow column
    }
    // The label is written only if the last row really is a subtotal, so the first cell of a
    // block's row is not overwritten.
    if (msGrid->Rows() > 1 && msGrid->IsSubtotal(msGrid->Rows() - 1))
        msGrid->SetTextMatrix(msGrid->Rows() - 1, 0, QStringLiteral("TOTAL"));
}

// A null, empty or blank code gives an empty name without a server call. Other codes pass through
// CDbl, so a text that is not a number raises an error, which reaches the handler in Form_Load.
QString frmBlocuriArondate::NameOf(const QString& table, const Variant& code)
{
    if (code.isNull() || code.isEmpty() || CStr(code).trimmed().isEmpty()) return {};
    return ScreenText(ServerDLookup(QStringLiteral("Denumire"), QStringLiteral("JetNomenclatoare...") + table,
                                    QStringLiteral("Cod=") + PlainNumber(CDbl(code))));
}

frmAsoc::frmAsoc()
    : frmBlocuriArondate(QStringLiteral("frmAsoc"), QStringLiteral("Informatii asociatie - Blocuri arondate"), 7665,
                         QStringLiteral("cod_asoc"),
                         {{"Nume :", 0, 0, 1},
                          {"", 0, 1, 2},
                          {"Cartier:", 1, 0, 1},
                          {"Strada :", 1, 1, 1},
                          {"Nr :", 1, 2, 1},
                          {"Bloc :", 2, 0, 1},
                          {"Scara :", 2, 1, 1},
                          {"Ap :", 2, 2, 1},
                          {"Sector :", 3, 0, 1},
                          {"Maistru :", 3, 1, 2},
                          {"PT / CT :", 4, 0, 3},
                          {nullptr, 5, 0, 3},
                          {nullptr, 6, 0, 3},
                          {nullptr, 7, 0, 3}})
{
}

void frmAsoc::AfiseazaDetalii()
{
    const db::Recordset r = CurrentRow();
    auto text = [&](const char* name) { return ScreenText(r(QString::fromLatin1(name)).Value()); };
    txtDate[0]->setText(text("cod"));
    txtDate[1]->setText(QStringLiteral("ASOCIATIA DE ") + text("Tip") + u' ' + text("Denumire"));
    const char* const plain[] = {"Cartier", "Strada", "Numar", "BLOC", "scara", "Ap", "Sector"};
    // Fills boxes 2 to 8 in the order of the names: Cartier goes to box 2 and Sector, the seventh,
    // to box 8.
    for (int i = 0; i < 7; ++i) txtDate[std::size_t(2 + i)]->setText(text(plain[i]));
    txtDate[9]->setText(NameOf(QStringLiteral("NomMaist"), r(QStringLiteral("Maistru")).Value()));
    // PT1 to PT4 go to boxes 10 to 13, each with its own lookup; an unused one leaves its box
    // empty.
    for (int k = 0; k < 4; ++k)
        txtDate[std::size_t(10 + k)]->setText(
            NameOf(QStringLiteral("NomPTCT"), r(QStringLiteral("PT%1").arg(k + 1)).Value()));
}

frmPTCT::frmPTCT()
    : frmBlocuriArondate(QStringLiteral("frmPTCT"), QStringLiteral("Informatii PT/ CT -  Blocuri arondate"), 6330,
                         QStringLiteral("cod_pt"),
                         {{"Nume :", 0, 0, 1},
                          {"", 0, 1, 2},
                          {"Cartier:", 1, 0, 1},
                          {"Adresa:", 1, 1, 2},
                          {"Sector :", 2, 0, 1},
                          {"Maistru :", 2, 1, 2},
                          {"Numar CNS:", 3, 0, 1}})
{
}

// Box 5 is the only one that needs a lookup, as the row holds the foreman's code and not the name.
void frmPTCT::AfiseazaDetalii()
{
    const db::Recordset r = CurrentRow();
    auto text = [&](const char* name) { return ScreenText(r(QString::fromLatin1(name)).Value()); };
    txtDate[0]->setText(text("cod"));
    txtDate[1]->setText(text("Denumire"));
    txtDate[2]->setText(text("Cartier"));
    txtDate[3]->setText(text("adresa"));
    txtDate[4]->setText(text("Sector"));
    txtDate[5]->setText(NameOf(QStringLiteral("NomMaist"), r(QStringLiteral("Maistru")).Value()));
    txtDate[6]->setText(text("NumarCNS"));
}

} // namespace kalvor::masterdata
