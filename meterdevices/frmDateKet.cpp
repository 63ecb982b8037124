#include "meterdevices/frmDateKet.h"

#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "meterdevices/frmKet.h"
#include "meterdevices/ketparts.h"
#include "platform/db/jetdialect.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace kalvor::meterdevices
{

namespace
{

const QString kForm = QStringLiteral("frmDateKet");

db::Recordset Operations()
{
    frmKet* r = frmKet::Open();
    return r ? r->Data->Recordset() : db::Recordset();
}

Variant DayOf(const ui::DateEdit* d)
{
    const int day = d->Value();
    return day == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(day)});
}

void ShowDay(ui::DateEdit* d, const Variant& v)
{
    d->SetValue(v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty : int(CDate(v).serial));
}

} // namespace

frmDateKet::frmDateKet() : KalvorForm(9030, 6240)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Date contori"));
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(true);

    ctToolBar1 = EditorToolBar(this);

    auto* device = new QGroupBox(QStringLiteral("Informatii aparat"), this);
    auto* fitting = new QGroupBox(QStringLiteral(" Montare si punere in functiune"), this);
    auto* bulletin = new QGroupBox(QStringLiteral(" Buletine de verificare metrologica"), this);
    for (int i = 0; i < 3; ++i) {
        cmbDate[i] = new ui::ComboBox(device);
        cmbDate[i]->setObjectName(QStringLiteral("cmbDate_%1").arg(i));
    }
    // The model may be one the catalogue lacks: its box takes any text.
    cmbDate[1]->setEditable(true);
    const QWidget* parents[] = {device, device, fitting, fitting, bulletin};
    for (int i = 0; i < 5; ++i) {
        txtDate[i] = new QLineEdit(const_cast<QWidget*>(parents[i]));
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    txtData[0] = new ui::DateEdit(fitting);
    txtData[1] = new ui::DateEdit(bulletin);
    for (int i = 0; i < 2; ++i) {
        txtData[i]->setObjectName(QStringLiteral("txtData_%1").arg(i));
        txtData[i]->setMinimumWidth(84);
    }
    chkData[0] = new QCheckBox(QStringLiteral("Anulat (Desfiintat)"), this);
    chkData[0]->setObjectName(QStringLiteral("chkData_0"));

    auto* d = new QGridLayout(device);
    d->addWidget(new QLabel(QStringLiteral("Tip :"), device), 0, 0);
    d->addWidget(cmbDate[0], 0, 1);
    d->addWidget(new QLabel(QStringLiteral("Serie aparat :"), device), 0, 2);
    d->addWidget(txtDate[0], 0, 3);
    d->addWidget(new QLabel(QStringLiteral("Model :"), device), 1, 0);
    d->addWidget(cmbDate[1], 1, 1, 1, 3);
    d->addWidget(new QLabel(QStringLiteral("Dn :"), device), 2, 0);
    d->addWidget(txtDate[1], 2, 1);
    d->addWidget(new QLabel(QStringLiteral("UM :"), device), 2, 2);
    d->addWidget(cmbDate[2], 2, 3);
    d->setColumnStretch(1, 1);
    d->setColumnStretch(3, 2);
    auto* f = new QGridLayout(fitting);
    f->addWidget(new QLabel(QStringLiteral("Montator :"), fitting), 0, 0);
    f->addWidget(txtDate[2], 0, 1);
    f->addWidget(new QLabel(QStringLiteral("data montare :"), fitting), 0, 2);
    f->addWidget(txtData[0], 0, 3);
    f->addWidget(new QLabel(QStringLiteral("Observatii :"), fitting), 1, 0);
    f->addWidget(txtDate[3], 1, 1, 1, 3);
    txtDate[3]->setMinimumHeight(2 * txtDate[2]->sizeHint().height());
    f->setColumnStretch(1, 1);
    auto* b = new QGridLayout(bulletin);
    b->addWidget(new QLabel(QStringLiteral("BV serie :"), bulletin), 0, 0);
    b->addWidget(txtDate[4], 0, 1);
    b->addWidget(new QLabel(QStringLiteral("din data :"), bulletin), 0, 2);
    b->addWidget(txtData[1], 0, 3);
    b->setColumnStretch(1, 1);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 4, 8, 8);
    all->addWidget(ctToolBar1);
    all->addWidget(device);
    all->addWidget(fitting);
    all->addWidget(bulletin);
    all->addWidget(chkData[0]);
    all->addStretch(1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateKet::ToolbarClick);
    connect(cmbDate[0], &QComboBox::currentIndexChanged, this, &frmDateKet::kindChosen);
}

void frmDateKet::Form_Load()
{
    ui::WaitCursor wait;
    m_loading = true;
    m_handed = TakeHandedValues();
    if (frmKet* r = frmKet::Open()) m_connection.Take(r->DataControl);
    try {
        IncarcaListe();
        LimitToFieldSizes(Operations(), {{txtDate[0], QStringLiteral("serie")},
                                         {txtDate[2], QStringLiteral("MONTATOR")},
                                         {txtDate[3], QStringLiteral("OBSERVATII")},
                                         {txtDate[4], QStringLiteral("bvserie")},
                                         {cmbDate[1]->lineEdit(), QStringLiteral("model")}});
        if (m_handed.editMode == 1) {
            setWindowTitle(QStringLiteral("Adauga o noua operatie"));
            if (frmKet* r = frmKet::Open()) m_record.TakeRows(r->Data);
            GolesteCampuri();
        } else {
            setWindowTitle(QStringLiteral("Modifica o operatie existenta"));
            if (frmKet* r = frmKet::Open()) m_record.Take(r->Data);
            IncarcaOperatie();
        }
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
    m_loading = false;
}

void frmDateKet::Form_Activate()
{
    if (frmKet::verificaLOG()) return;
    ctToolBar1->SetButtonEnabled(btnSalvare, false);
    setWindowTitle(QStringLiteral("Vizualizare inregistrari"));
    m_loading = true;
    IncarcaOperatie();
    m_loading = false;
    for (QLineEdit* t : txtDate) t->setReadOnly(true);
}

void frmDateKet::IncarcaListe()
{
    cmbDate[0]->Clear();
    for (const char* k : {"KET", "DEM", "TTR"}) cmbDate[0]->AddItem(QString::fromLatin1(k));
    cmbDate[2]->Clear();
    for (const char* u : {"GJ", "MW", "GCAL"}) cmbDate[2]->AddItem(QString::fromLatin1(u));
}

void frmDateKet::GolesteCampuri()
{
    const bool loading = std::exchange(m_loading, true);
    for (QLineEdit* t : txtDate) t->clear();
    for (ui::DateEdit* d : txtData) d->SetText(QStringLiteral("__/__/____"));
    cmbDate[0]->SetListIndex(-1);
    cmbDate[1]->setEditText(QString());
    cmbDate[2]->SetListIndex(-1);
    m_loading = loading;
}

void frmDateKet::IncarcaOperatie()
{
    const db::Recordset rs = m_record.Row();
    if (!rs) return;
    auto value = [&rs](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    const bool loading = std::exchange(m_loading, true);
    cmbDate[0]->SetText(ValueText(value("Tip")));
    cmbDate[1]->setEditText(ValueText(value("model")));
    cmbDate[2]->SetText(ValueText(value("um")));
    const char* fields[] = {"serie", "DN", "MONTATOR", "OBSERVATII", "bvserie"};
    for (int i = 0; i < 5; ++i) txtDate[i]->setText(ValueText(value(fields[i])));
    ShowDay(txtData[0], value("DATA_MONTARE"));
    ShowDay(txtData[1], value("bvdata"));
    const Variant off = value("anulat");
    chkData[0]->setChecked(!off.isNull() && !off.isEmpty() && CBool(off));
    m_loading = loading;
}

void frmDateKet::kindChosen(int index)
{
    if (m_loading || index < 0) return;
    cmbDate[1]->setEditText(QString());
    ui::WaitCursor wait;
    ui::Trap(kForm, QStringLiteral("cmbDate_Click"), [this] {
        db::Recordset rs = LocalDb.OpenRecordset(QStringLiteral("SELECT * FROM TipBrans WHERE Tip=") +
                                                     db::JetQuote(cmbDate[0]->Text()) +
                                                     QStringLiteral(" ORDER BY Denumire"),
                                                 db::dbOpenSnapshot);
        if (rs.IsEOF()) {
            rs.Close();
            KetNotice(this, QStringLiteral("Nu exista date pentru tipul aparatelor...!"), QStringLiteral("Incarca date"));
            return;
        }
        cmbDate[1]->Clear();
        cmbDate[1]->AddItem(QString());
        for (; !rs.IsEOF(); rs.MoveNext()) cmbDate[1]->AddItem(ValueText(rs(QStringLiteral("Denumire")).Value()));
        rs.Close();
        cmbDate[1]->setEditText(QString());
    });
}

bool frmDateKet::SalveazaOperatie()
{
    if (!CheckTypedInput(this)) return false;
    if (!m_connection.IsHeld()) {
        NothingToSaveBox(frmKet::Open() ? QStringLiteral("nu este ales bransamentul.") : QString());
        return false;
    }
    // The number first: a DN that is no number writes nothing.
    Variant dn;
    try {
        dn = ToDouble(txtDate[1]->text());
    } catch (const VbError&) {
        MsgBox(QStringLiteral("Valoarea din caseta \"Dn\" nu este un numar."), vbCritical + vbOKOnly,
               QStringLiteral("Eroare"));
        txtDate[1]->setFocus();
        return false;
    }
    const std::pair<QString, Variant> values[] = {
        {QStringLiteral("cod"), m_connection.Row()(QStringLiteral("Cod")).Value()},
        {QStringLiteral("Tip"), cmbDate[0]->Text()},
        {QStringLiteral("model"), cmbDate[1]->currentText()},
        {QStringLiteral("um"), cmbDate[2]->Text()},
        {QStringLiteral("serie"), txtDate[0]->text()},
        {QStringLiteral("DN"), dn},
        {QStringLiteral("MONTATOR"), txtDate[2]->text()},
        {QStringLiteral("OBSERVATII"), txtDate[3]->text()},
        {QStringLiteral("bvserie"), txtDate[4]->text()},
        {QStringLiteral("DATA_MONTARE"), DayOf(txtData[0])},
        {QStringLiteral("bvdata"), DayOf(txtData[1])},
        {QStringLiteral("Data"), Date()},
        {QStringLiteral("anulat"), chkData[0]->isChecked()},
    };
    const bool adding = m_handed.editMode == 1;
    db::Recordset written;
    // The register stands on the connection again, listing its operations;
    // once it closed, the dialog writes through its own cursor.
    const auto target = [&] {
        m_connection.Stand();
        written = adding ? m_record.Add() : m_record.Place();
        return written;
    };
    if (!WriteRow(target, adding, {std::begin(values), std::end(values)}, QStringLiteral("Operatia"),
                  QStringLiteral("Operatia nu a fost salvata:")))
        return false;
    m_record.Hold(written);
    // An empty date of another workstation's editor may have come in as a
    // day of 1899: such dates are no dates.
    ui::Trap(kForm, QStringLiteral("SalveazaOperatie"), [this] {
        db::Database d = m_record.Database();
        d.Execute(QStringLiteral("UPDATE OperBRANS Set data_montare=Null WHERE year(data_montare)=1899"),
                  db::dbFailOnError);
        d.Execute(QStringLiteral("UPDATE OperBRANS Set bvdata=Null WHERE year(bvdata)=1899"), db::dbFailOnError);
    });
    frmKet* r = frmKet::Open();
    if (!r) return true;
    ui::Trap(kForm, QStringLiteral("SalveazaOperatie"), [this, r, adding] {
        if (adding) {
            r->Data->Refresh();
            // The first operation of a connection makes "&Modifica" and "&Sterge" usable.
            r->ActiveazaButoane();
        } else if (r->DataControl->HasCurrentRecord()) {
            // The connection's operations read again, in their order.
            db::Recordset connections = r->DataControl->Recordset();
            connections.SetBookmark(connections.Bookmark());
        }
        // The list stands on the saved operation.
        m_record.Stand();
    });
    return true;
}

void frmDateKet::ToolbarClick(int button)
{
    switch (button) {
    case btnSalvare:
        if (!ctToolBar1->ButtonEnabled(btnSalvare) || !SalveazaOperatie()) return;
        ui::LetEventsRun();
        close();
        frmKet::FocusFind();
        break;
    case btnReincarc:
        if (m_handed.editMode == 1)
            GolesteCampuri();
        else
            IncarcaOperatie();
        break;
    case btnIesire: {
        close();
        const db::Recordset rs = Operations();
        if (rs && rs.RecordCount() > 0) frmKet::FocusFind();
        break;
    }
    default:
        break;
    }
}

void frmDateKet::Form_Unload()
{
    QTimer::singleShot(0, [] { frmKet::FocusFind(); });
}

} // namespace kalvor::meterdevices
