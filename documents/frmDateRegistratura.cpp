/*
 * Fills and stores one registered document, as a new row in mode 1 or as a change to an existing
 * row in mode 2. Form_Load takes the handed mode and lets m_record take its row from the
 * registry's DataControl, and both must be done before IncarcaDocument reads anything. From then
 * on the boxes carry the values: saving checks them, writes them through SaveRow and closes the
 * dialog, while reloading clears them or reads the held row again. The registry form is looked up
 * when needed and may be absent.
 */
#include "documents/frmDateRegistratura.h"

#include "app/CJetLinkedTables.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "app/modInput.h"
#include "documents/formparts.h"
#include "documents/frmRegistratura.h"
#include "platform/db/recordset.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/sys/winpath.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor::documents
{

namespace
{

const QString kForm = QStringLiteral("frmDateRegistratura");

// Today as the whole day number DropDate works with. Having no fraction, it can later be stored as
// a VbDate without a time of day.
int TodayNumber()
{
    const QDate d = Today();
    return ui::DayNumberOf(d.year(), d.month(), d.day());
}

} // namespace

frmDateRegistratura::frmDateRegistratura() : KalvorForm(7455, 4395)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Informatii documente inregistrate"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    setEnterAsTab(true);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddEntryButtons(ctToolBar1);
    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    cmbData = new ui::DropDate(this);
    cmbData->setObjectName(QStringLiteral("cmbData"));
    cmdFile = new QToolButton(this);
    cmdFile->setObjectName(QStringLiteral("cmdFile"));
    cmdFile->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdFile->setToolTip(QStringLiteral("Apasati aici sau tasta [ENTER] pentru rulare"));

    auto* g = new QGridLayout;
    // Labels and boxes are paired by position, so both arrays must keep the same order. The path
    // box in row 4 spans one column where the others span two, which leaves column 2 free for
    // cmdFile.
    const char* labels[] = {"Nr Inregistrare :", "Data Inregistrare :", "Expeditor :", "Continut :",
                            "Document scanat :"};
    QWidget* boxes[] = {txtDate[0], cmbData, txtDate[1], txtDate[2], txtDate[3]};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
        g->addWidget(boxes[i], i, 1, 1, i == 4 ? 1 : 2);
    }
    g->addWidget(cmdFile, 4, 2);
    g->setColumnStretch(1, 1);
    txtDate[0]->setMaximumWidth(Px(1600));
    cmbData->setMaximumWidth(Px(1600));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(g);
    layout->addStretch(1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateRegistratura::ToolbarClick);
    connect(cmdFile, &QToolButton::clicked, this, &frmDateRegistratura::cmdFile_Click);
}

frmRegistratura* frmDateRegistratura::registry() const
{
    return ui::ExistingForm<frmRegistratura>();
}

qint64 frmDateRegistratura::NumarInregistrareNou()
{
    // LinkedTables outlives this call, so it gets a fresh object on LocalDb and is closed again as
    // soon as the maximum is read.
    LinkedTables = std::make_shared<CJetLinkedTables>();
    LinkedTables->SetDatabase(LocalDb);
    const Variant max = LinkedTables->DomainMax(QStringLiteral("NrInreg"), QStringLiteral("Documente"), QString());
    LinkedTables->CloseDatabase();
    // An empty table yields no maximum, which counts as 0 and gives 1 as the first number; a
    // maximum of 41 gives 42.
    return (max.isNull() || max.isEmpty() ? 0 : qint64(CDbl(max))) + 1;
}

void frmDateRegistratura::Form_Load()
{
    ui::WaitCursor wait;
    m_handed = TakeHandedValues();
    // Taken while the registry still stands on the chosen document, so that a later move in its
    // list does not change what is saved. The flag is true for a new row.
    if (frmRegistratura* r = registry()) m_record.Take(r->DataControl, m_handed.editMode == 1);
    // The scanned file's box holds a path the dialog gives: it is not cut.
    if (frmRegistratura* r = registry())
        LimitToFieldSizes(r->DataControl->Recordset(), {{txtDate[1], QStringLiteral("EXPEDITOR")},
                                                        {txtDate[2], QStringLiteral("CONTINUT")}});
    // With a mode other than 1 or 2 the boxes stay as built, and ToolbarClick then refuses to
    // save.
    if (m_handed.editMode == 1) {
        setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        GolesteCampuri();
        // Proposed also while the list is empty: the next number of the table.
        ui::Trap(kForm, QStringLiteral("NumarInregistrareNou"),
                 [this] { txtDate[0]->setText(QString::number(NumarInregistrareNou())); });
        cmbData->SetValue(TodayNumber());
    } else if (m_handed.editMode == 2) {
        setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        IncarcaDocument();
    }
}

void frmDateRegistratura::GolesteCampuri()
{
    for (QLineEdit* box : txtDate)
        box->clear();
}

void frmDateRegistratura::IncarcaDocument()
{
    db::Recordset rs = m_record.Row();
    // Without a row the boxes keep what they show.
    if (!rs) return;
    // The order must match the indexes of txtDate. The path of the scanned file lives in
    // OBSERVATII, shown in box 3.
    const char* columns[] = {"NrInreg", "EXPEDITOR", "CONTINUT", "OBSERVATII"};
    for (std::size_t i = 0; i < txtDate.size(); ++i)
        txtDate[i]->setText(TextOf(rs(QString::fromLatin1(columns[i])).Value()));
    const Variant day = rs(QStringLiteral("DataInreg")).Value();
    // A missing date becomes kEmpty, since there is no number to convert.
    cmbData->SetValue(day.isNull() || day.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(day)));
}

void frmDateRegistratura::cmdFile_Click()
{
    // Cleared before the dialog opens, so cancelling also takes away the path shown until now. The
    // stored row changes only on saving.
    txtDate[3]->clear();
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Selectati documentul scanat");
    request.filter = QStringLiteral("Fisiere pdf (*.pdf)|*.pdf|Toate fisierele (*.*)|*.*");
    request.initDir = ReadIniValue(QStringLiteral("Cale"), QStringLiteral("ScanateSecretariat"));
    const ui::FileDialogResult chosen = ui::ShowOpen(request);
    if (!chosen.ok()) {
        MsgBox(QStringLiteral("Selectarea fisierului scanat a fost anulata!"), vbInformation,
               QStringLiteral("Anulare selectie document scanat"));
        return;
    }
    // Kept as the offices name it, so that other workstations find the file.
    txtDate[3]->setText(sys::WindowsPath(chosen.path));
}

bool frmDateRegistratura::SalveazaDocument()
{
    if (!CheckTypedInput(this)) return false;
    bool ok = false;
    // The number is stored as a 32-bit int, so the range is checked on the wider type first:
    // 2147483647 passes, 2147483648 is refused. An empty box or "12a" fails the conversion itself.
    const qint64 number = txtDate[0]->text().trimmed().toLongLong(&ok);
    if (!ok || number < -2147483648LL || number > 2147483647LL) {
        MsgBox(QStringLiteral("Numarul de inregistrare trebuie sa fie un numar intreg."), vbInformation,
               QStringLiteral("Eroare"));
        txtDate[0]->setFocus();
        return false;
    }
    // SaveRow is given the function that fills the row, so adding and changing share the same
    // field assignments; the second argument is true for adding.
    return SaveRow(m_record, m_handed.editMode == 1, kForm, QStringLiteral("SalveazaDocument"),
                   QStringLiteral("Documentul"), [&](db::Recordset& rs) {
        rs(QStringLiteral("NrInreg")).SetValue(Variant(int(number)));
        rs(QStringLiteral("EXPEDITOR")).SetValue(Variant(txtDate[1]->text()));
        rs(QStringLiteral("CONTINUT")).SetValue(Variant(txtDate[2]->text()));
        rs(QStringLiteral("OBSERVATII")).SetValue(Variant(txtDate[3]->text()));
        const int day = cmbData->Value();
        // A negative day stands for no date and is stored as Null.
        rs(QStringLiteral("DataInreg")).SetValue(day < 0 ? Variant::Null() : Variant(VbDate{double(day)}));
    });
}

void frmDateRegistratura::ToolbarClick(int button)
{
    if (button == btnSalvare) {
        if (m_handed.editMode != 1 && m_handed.editMode != 2) return;
        // A refused save returns before close(), so the typed values stay on screen for
        // correction.
        if (!SalveazaDocument()) return;
        ui::LetEventsRun();
        close();
    } else if (button == btnReincarc) {
        // For a new document reloading means empty boxes, because there is no stored row to go
        // back to.
        if (m_handed.editMode == 1)
            GolesteCampuri();
        else if (m_handed.editMode == 2)
            ui::Trap(kForm, QStringLiteral("Reincarc"), [this] { IncarcaDocument(); });
    }
}

} // namespace kalvor::documents
