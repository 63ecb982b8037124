/*
 * Runs the register of certificates: a coloured list on the left and a read-only view of the
 * current certificate on the right, both fed by one DataControl. Loading, filtering and showing
 * all follow the same path: a statement is set as the record source, then refreshList runs it. The
 * refresh leads to layOutList and its colouring, and to ShowCurrent for the panel; a move in the
 * list leads to ShowCurrent alone. Adding and modifying go through one dialog that depends on
 * EditMode, and a deletion is confirmed before it is written.
 */
#include "technical/frmCU.h"

#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modMain.h"
#include "app/modRegisters.h"
#include "app/modReport.h"
#include "app/modUsers.h"
#include "export/exportservice.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/findbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "technical/formparts.h"
#include "technical/certificate.h"
#include "technical/frmDateCU.h"
#include "technical/rapPVCU.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::technical
{

namespace
{

const QString kForm = QStringLiteral("frmCU");

// Dates are day numbers with the time as a fraction, and the conversion to int cuts the time off:
// 45000.75 becomes 45000. Null and Empty become kEmpty, so a missing date is not mistaken for day
// 0.
int DayOf(const Variant& v)
{
    return v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(v));
}

} // namespace

frmCU::frmCU() : KalvorForm(12465, 7485)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Certificate de urbanism"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/certificates.svg")));
    QStyle* s = style();

    DataControl = new ui::DataControl(this);
    DataControl->setObjectName(QStringLiteral("DataControl"));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ctToolBar1->AddButton(QStringLiteral("Adauga"), QStringLiteral("Adauga un nou certificat"),
                          s->standardIcon(QStyle::SP_FileDialogNewFolder));
    ctToolBar1->AddButton(QStringLiteral("Modifica"), QStringLiteral("Modifica un certificat"),
                          s->standardIcon(QStyle::SP_FileDialogDetailedView));
    ctToolBar1->AddButton(QStringLiteral("Sterge"), QStringLiteral("Sterge un certificat"),
                          s->standardIcon(QStyle::SP_TrashIcon));
    ctToolBar1->AddButton(QStringLiteral("Gaze"), QStringLiteral("Imprima Procesul verbal pentru gaze"),
                          QIcon(QStringLiteral(":/kalvor/icons/pdf.svg")));
    ctToolBar1->AddButton(QStringLiteral("Normal"), QStringLiteral("Imprima Procesul verbal normal"),
                          QIcon(QStringLiteral(":/kalvor/icons/pdf.svg")));
    ctToolBar2 = new ui::ToolBar(this);
    ctToolBar2->setObjectName(QStringLiteral("ctToolBar2"));
    ctToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ctToolBar2->AddButton(QStringLiteral("Export"), QStringLiteral("Exporta datele "),
                          QIcon(QStringLiteral(":/kalvor/icons/export.svg")));

    // The filter and the number search.
    auto* lblFiltru = new QLabel(QStringLiteral("Filtreaza dupa ..."), this);
    auto* group = new QButtonGroup(this);
    const char* kinds[] = {"Nume", "Adresa"};
    // Both buttons share an exclusive group, so checking one clears the other. cmdCaut_Click
    // therefore asks only radFilter[0]: checked means the name, unchecked the address.
    for (int i = 0; i < 2; ++i) {
        radFilter[std::size_t(i)] = new QRadioButton(QString::fromLatin1(kinds[i]), this);
        radFilter[std::size_t(i)]->setObjectName(QStringLiteral("radFilter_%1").arg(i));
        group->addButton(radFilter[std::size_t(i)], i);
    }
    txtCaut = new QLineEdit(this);
    txtCaut->setObjectName(QStringLiteral("txtCaut"));
    cmdCaut = new QToolButton(this);
    cmdCaut->setObjectName(QStringLiteral("cmdCaut"));
    cmdCaut->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdCaut->setToolTip(QStringLiteral("Apasa aici pentru a filtra expeditorii ..."));
    cmdRefresh = new QToolButton(this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdRefresh->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    cmdRefresh->setToolTip(QStringLiteral("Apasati aici pentru a afisa toti expeditorii ..."));
    auto* lblFind = new QLabel(QStringLiteral("Cauta dupa numar certificat  ..."), this);
    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    lblFind->setBuddy(txtFind);

    msGrid = new ui::DataGrid(this);
    msGrid->setObjectName(QStringLiteral("msGrid"));
    // With no fixed column, grid columns and stored field positions are the same numbers, which
    // the kCert column constants rely on. A fixed column would shift them all by one.
    msGrid->SetFixedCols(0);
    msGrid->SetDataSource(DataControl);

    // The current certificate, shown only.
    lblTitlu = new QLabel(QStringLiteral("D O C U M E N T"), this);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    QFont big = lblTitlu->font();
    big.setPointSize(11);
    big.setBold(true);
    lblTitlu->setFont(big);
    lblTitlu->setStyleSheet(QStringLiteral("color: #1F3B63"));
    // The index ties a box to a field in ShowCertificat, not to its place on the panel: box 6, the
    // internal number, stands in the first row, and box 3 holds the advice.
    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[i]->setReadOnly(true);
    }
    for (std::size_t i = 0; i < txtData.size(); ++i) {
        txtData[i] = new ui::DateEdit(this);
        txtData[i]->setObjectName(QStringLiteral("txtData_%1").arg(i));
        txtData[i]->setReadOnly(true);
        txtData[i]->setMaximumWidth(Px(1300));
    }
    txtDate[3]->setAutoFillBackground(true);

    auto* filter = new QGridLayout;
    filter->addWidget(lblFiltru, 0, 0);
    filter->addWidget(radFilter[0], 0, 1);
    filter->addWidget(radFilter[1], 0, 2);
    filter->addWidget(txtCaut, 1, 0, 1, 3);
    filter->addWidget(cmdCaut, 1, 3);
    filter->addWidget(cmdRefresh, 1, 4);
    filter->addWidget(lblFind, 2, 0, 1, 5);
    filter->addWidget(txtFind, 3, 0, 1, 5);
    filter->setColumnStretch(0, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(filter);
    left->addWidget(msGrid, 1);

    auto* panel = new QGridLayout;
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    panel->addWidget(lblTitlu, 0, 0, 1, 4);
    panel->addWidget(label("Nr.Intern"), 1, 0);
    panel->addWidget(txtDate[6], 1, 1);
    panel->addWidget(label("Certfificat de urbanism numarul  :"), 2, 0);
    panel->addWidget(txtDate[0], 2, 1);
    panel->addWidget(label("din data"), 2, 2, Qt::AlignRight);
    panel->addWidget(txtData[0], 2, 3);
    panel->addWidget(label("primit in data de "), 3, 0);
    panel->addWidget(txtData[1], 3, 1);
    panel->addWidget(label("Titular certificat :"), 4, 0);
    panel->addWidget(txtDate[1], 4, 1, 1, 3);
    panel->addWidget(label("Adresa :"), 5, 0);
    panel->addWidget(txtDate[2], 5, 1, 1, 3);
    panel->addWidget(label("Predat la Sectia Exploatare in data de :"), 6, 0);
    panel->addWidget(txtData[2], 6, 1);
    panel->addWidget(label("Primit de la Sectia Exploatare in data de :"), 7, 0);
    panel->addWidget(txtData[3], 7, 1);
    panel->addWidget(label("Trimis la Primarie in data de :"), 8, 0);
    panel->addWidget(txtData[4], 8, 1);
    panel->addWidget(label("Avizat  :"), 9, 0);
    panel->addWidget(txtDate[3], 9, 1, 1, 3);
    panel->addWidget(label("Sef Sector :"), 10, 0);
    panel->addWidget(txtDate[5], 10, 1, 1, 3);
    panel->addWidget(label("Observatii :"), 11, 0);
    panel->addWidget(txtDate[4], 11, 1, 1, 3);
    panel->setColumnStretch(1, 1);
    panel->setColumnStretch(3, 1);
    panel->setRowStretch(12, 1);

    auto* bars = new QHBoxLayout;
    bars->addWidget(ctToolBar1);
    bars->addStretch(1);
    bars->addWidget(ctToolBar2);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 9);
    body->addLayout(panel, 11);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(bars);
    layout->addLayout(body, 1);

    m_find = new ui::FindBox(txtFind, msGrid, kCertNumberCol);
    // Qt calls the filter installed last before the earlier ones. Installed after FindBox is
    // created, the form's filter sees a key in txtFind ahead of any filter FindBox has put there.
    txtFind->installEventFilter(this);
    connect(DataControl, &ui::DataControl::Reposition, this, &frmCU::ShowCurrent);
    // A new list can bring a new current row, so a finished refresh fills the panel just as a move
    // does.
    connect(DataControl, &ui::DataControl::Refreshed, this, &frmCU::ShowCurrent);
    connect(msGrid, &ui::DataGrid::AfterDataRefresh, this, &frmCU::layOutList);
    connect(msGrid, &ui::DataGrid::DblClick, this, [this] {
        // Row 0 is the heading, so a grid with a single row has no certificate to open, and the
        // double click is ignored.
        if (msGrid->Rows() > 1) ui::Trap(kForm, QStringLiteral("msGrid_DblClick"), [this] { modify(); });
    });
    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, [this](int b) {
        ui::Trap(kForm, QStringLiteral("ctToolBar1_ButtonClick"), [&] { Toolbar1Click(b); });
    });
    connect(ctToolBar2, &ui::ToolBar::ButtonClick, this, [this](int b) {
        ui::Trap(kForm, QStringLiteral("ctToolBar2_ButtonClick"), [&] { Toolbar2Click(b); });
    });
    connect(cmdCaut, &QToolButton::clicked, this, &frmCU::cmdCaut_Click);
    connect(cmdRefresh, &QToolButton::clicked, this, &frmCU::cmdRefresh_Click);
}

// The statement and the connection must be in place before refreshList. This first statement sorts
// by Nr, while cmdRefresh_Click uses one sorted by date and number, so the order of the list can
// change after that button.
void frmCU::Form_Load()
{
    ui::WaitCursor wait;
    DataControl->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    DataControl->SetRecordsetType(ui::vbRSTypeDynaset);
    DataControl->SetRecordSource(kCertificateLoad);
    radFilter[0]->setChecked(true);
    ActiveazaButoane();
    refreshList();
    ui::LetEventsRun();
}

void frmCU::Form_Activate()
{
    txtFind->setFocus();
}

bool frmCU::verificaLOG() const
{
    return HasUserRight(21);
}

// The loop runs over a range of button codes, so the codes from btnAdauga to btnNormal must stay
// consecutive; a new button between them would follow the same right. Export sits on the second
// bar and is enabled whatever the right says.
void frmCU::ActiveazaButoane()
{
    const bool right = verificaLOG();
    for (int b = btnAdauga; b <= btnNormal; ++b)
        ctToolBar1->SetButtonEnabled(b, right);
    ctToolBar2->SetButtonEnabled(btnExport, true);
}

bool frmCU::HasCertificate() const
{
    return DataControl->HasCurrentRecord();
}

// Runs whatever statement was last given to SetRecordSource, so callers who want a different list
// must set it first, and those who do not keep the current filter.
void frmCU::refreshList()
{
    ui::Trap(kForm, QStringLiteral("DataControl_Refresh"), [this] { DataControl->Refresh(); });
}

void frmCU::layOutList()
{
    // ColorRows reads the marker column, number 9, so at least ten columns are needed. A grid with
    // fewer is left as it is.
    if (msGrid->Cols() <= kCertMarkerCol) return;
    msGrid->SetRedraw(false);
    // Leaves columns 3 to 5 visible: number, date and the wide one. The marker column is hidden
    // too, but its text can still be read, and ColorRows depends on that.
    for (int c = 0; c < msGrid->Cols(); ++c)
        msGrid->SetColHidden(c, c < kCertNumberCol || c > kCertWideCol);
    msGrid->SetColWidth(kCertNumberCol, 700);
    msGrid->WidenColToFit(kCertNumberCol); // "609/2026" and its heading are a little wider
    msGrid->SetColFormat(kCertDateCol, QStringLiteral("dd.mm.yyyy"));
    msGrid->SetColWidth(kCertWideCol, 1000);
    // Column 5 is the last one visible, so it takes the remaining width and its 1000 is only a
    // starting value.
    msGrid->SetExtendLastCol(true);
    msGrid->SetRedraw(true);
    ColorRows();
}

// Paints a row red while its marker is blank and white once it is filled. White is written
// explicitly, so a row does not depend on the colour it had before.
void frmCU::ColorRows()
{
    if (msGrid->Cols() <= kCertMarkerCol) return;
    // The earlier redraw state is remembered and put back at the end, so a caller that has
    // switched drawing off does not find it switched on again.
    const bool redraw = msGrid->Redraw();
    msGrid->SetRedraw(false);
    // One call for each run of rows of the same colour.
    const int rows = msGrid->Rows();
    // The text is trimmed first, so a marker made only of spaces counts as blank.
    auto blank = [this](int r) { return msGrid->TextMatrix(r, kCertMarkerCol).trimmed().isEmpty(); };
    // Starts at 1 to pass over the heading; with no data rows the loop does not run. If rows 1 and
    // 2 are blank, 3 is filled and 4 is blank, it makes three calls, for 1 to 2, 3 to 3 and 4 to
    // 4. Each run has at least one row, so start moves forward every time.
    for (int start = 1; start < rows;) {
        const bool red = blank(start);
        int end = start;
        while (end + 1 < rows && blank(end + 1) == red)
            ++end;
        msGrid->SetCell(ui::flexcpBackColor, start, kCertNumberCol, end, kCertWideCol, red ? kCertRed : kCertWhite);
        start = end + 1;
    }
    msGrid->SetRedraw(redraw);
}

void frmCU::ShowCurrent()
{
    if (!HasCertificate()) return;
    // The title and the panel are filled under one Trap, so an error while reading the title's
    // fields also skips ShowCertificat.
    ui::Trap(kForm, QStringLiteral("DataControl_Reposition"), [this] {
        db::Recordset rs = DataControl->Recordset();
        lblTitlu->setText(QStringLiteral("Certificatul ") + ValueText(rs(QStringLiteral("NumarCU")).Value()) +
                          QStringLiteral(" din ") + CertificateDay(rs(QStringLiteral("dataCU")).Value()));
        ShowCertificat();
    });
}

void frmCU::ShowCertificat()
{
    db::Recordset rs = DataControl->Recordset();
    // Each name belongs to the date box with the same index. The loop is bounded by the boxes and
    // not by this list, so a box added to txtData needs a field name here as well.
    const char* dates[] = {"dataCU", "DataPrimire", "DataPredareSE", "DataPrimireSE", "DataTrimisPrimarie"};
    for (std::size_t i = 0; i < txtData.size(); ++i)
        txtData[i]->SetValue(DayOf(rs(QString::fromLatin1(dates[i])).Value()));
    // Same pairing for the text boxes, and the same rule when one is added. The fourth name, Aviz,
    // must stay at index 3 because the colouring below uses that box.
    const char* texts[] = {"NumarCU", "NUME", "adresa", "Aviz", "OBSERVATII", "SefSector", "Nr"};
    for (std::size_t i = 0; i < txtDate.size(); ++i)
        txtDate[i]->setText(ValueText(rs(QString::fromLatin1(texts[i])).Value()));
    // The colour is worked out from the text just placed in the box, so this has to follow the
    // loop. It is set for every certificate, which also removes the colour of the one shown
    // before.
    QPalette p = txtDate[3]->palette();
    p.setColor(QPalette::Base, AdviceColor(txtDate[3]->text()));
    txtDate[3]->setPalette(p);
}

// Enter in the number search moves the focus to the grid, on the row the search has reached.
// Returning true consumes the key, so the text box does not handle it too; everything else goes to
// the base class.
bool frmCU::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtFind && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            msGrid->setFocus();
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

void frmCU::cmdCaut_Click()
{
    DataControl->SetRecordSource(CertificateFilterSql(radFilter[0]->isChecked(), txtCaut->text()));
    refreshList();
}

void frmCU::cmdRefresh_Click()
{
    // The full list is loaded first, then the filter controls are set back to name and empty text,
    // so they agree with what the grid shows.
    DataControl->SetRecordSource(kCertificateAll);
    refreshList();
    radFilter[0]->setChecked(true);
    txtCaut->clear();
}

void frmCU::Toolbar1Click(int button)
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
    case btnGaze:
    case btnNormal:
        print(button == btnGaze);
        break;
    default:
        break;
    }
}

void frmCU::Toolbar2Click(int button)
{
    // What is exported is the recordset behind the grid, so a filter in force also limits the
    // export.
    if (button == btnExport && DataControl->Recordset()) ExportRecordset(DataControl->Recordset());
}

void frmCU::openDialog()
{
    (new frmDateCU())->Run();
}

// Both the toolbar and the double click end here. The dialog gets no arguments, so EditMode is set
// to 2 before it opens.
void frmCU::modify()
{
    db::Recordset rs = DataControl->Recordset();
    if (!rs || rs.RecordCount() < 1) {
        TellEmptyList(this, false);
        return;
    }
    EditMode = 2;
    openDialog();
}

void frmCU::remove()
{
    db::Recordset rs = DataControl->Recordset();
    // Rows in the list are not enough for a deletion: the question quotes fields of the current
    // row and Delete acts on it, so there must be one.
    if (!rs || rs.RecordCount() < 1 || !HasCertificate()) {
        TellEmptyList(this, true);
        return;
    }
    const QString crlf = QStringLiteral("\r\n");
    const QString text = QStringLiteral("Sigur vrei sa stergi ") + crlf + crlf + QStringLiteral("Certificatul ") +
                         ValueText(rs(QStringLiteral("NumarCU")).Value()) + QStringLiteral(" din ") +
                         CertificateDay(rs(QStringLiteral("dataCU")).Value()) + crlf +
                         QStringLiteral("ATENTIE!   Aceasta stergere este permaneta.");
    if (!AskDeleteRecord(this, text)) return;
    GuardedWrite(kForm, QStringLiteral("Sterge"), QStringLiteral("Certificatul"), [&]() -> long {
        rs.Delete();
        return 1;
    });
    refreshList();
}

void frmCU::print(bool gas)
{
    if (!HasCertificate()) return;
    ui::WaitCursor wait;
    // The two reports are different classes, and the conditional operator needs one common type.
    // Casting the first to the base reference lets the second convert to it as well.
    report::Report& r = gas ? static_cast<report::Report&>(RapPVCU()) : RapPVCUGol();
    SetupReportToolbar(r, 100);
    r.show();
}

bool frmCU::QueryUnload()
{
    // This form has a single recordset to release; the grid and the panel both draw on it.
    CloseRecordsets({DataControl});
    return true;
}

} // namespace kalvor::technical
