#include "meterdevices/frmDateNomKet.h"

#include "app/modDB.h"
#include "app/modDateNumber.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "masterdata/frmCautaAbonat.h"
#include "meterdevices/frmKet.h"
#include "meterdevices/ketparts.h"
#include "platform/db/jetdialect.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vbdate.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/focusleave.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace kalvor::meterdevices
{

namespace
{

const QString kForm = QStringLiteral("frmDateNomKet");

db::Recordset Connections()
{
    frmKet* r = frmKet::Open();
    return r ? r->DataControl->Recordset() : db::Recordset();
}

bool HasRow(const db::Recordset& rs)
{
    return rs && !rs.IsBOF() && !rs.IsEOF();
}

// The numeric value a code box's text begins with, 0 for none.
QString NumberOf(const QString& text)
{
    return CodeText(Val(Variant(text)));
}

} // namespace

frmDateNomKet::frmDateNomKet() : KalvorForm(7514, 6045)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Date bransamente"));
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(true);

    ctToolBar1 = EditorToolBar(this);

    for (int i = 0; i < 9; ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    // The names beside the codes are looked up, never typed.
    for (int i : {2, 8}) {
        txtDate[i]->setReadOnly(true);
        txtDate[i]->setFocusPolicy(Qt::NoFocus);
    }
    txtDate[0]->installEventFilter(this);
    // The PT/CT's and the customer's codes are whole numbers of the table's
    // long columns: a decimal or a longer number is refused at the save.
    for (int i : {0, 1}) MarkNumberBox(txtDate[i], NumberBox::Whole);
    for (int i = 0; i < 2; ++i) {
        cmbDate[i] = new ui::ComboBox(this);
        cmbDate[i]->setObjectName(QStringLiteral("cmbDate_%1").arg(i));
    }
    cmbDate[0]->SetColumns({QStringLiteral("Agent contorizat :")});
    cmbDate[1]->SetColumns({QStringLiteral("Nivel")});
    txtData[0] = new ui::DateEdit(this);
    txtData[0]->setObjectName(QStringLiteral("txtData_0"));
    chkData[0] = new QCheckBox(QStringLiteral("Agent"), this);
    chkData[1] = new QCheckBox(QStringLiteral("Anulat (Bransament desfiintat)"), this);
    for (int i = 0; i < 2; ++i) chkData[i]->setObjectName(QStringLiteral("chkData_%1").arg(i));
    const std::pair<int, const char*> buttons[] = {{0, "ASOCIATII"}, {1, "PRIVATI"}, {3, "PT / CT"}};
    for (auto [i, text] : buttons) {
        cmdSelect[i] = new QPushButton(QString::fromLatin1(text), this);
        cmdSelect[i]->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        cmdSelect[i]->setAutoDefault(false);
        const int kind = i == 3 ? masterdata::abPTCT : i;
        connect(cmdSelect[i], &QPushButton::clicked, this, [this, kind] { search(kind); });
    }

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(6);
    auto cap = [&](int row, int col, const char* text) {
        g->addWidget(new QLabel(QString::fromLatin1(text), this), row, col);
    };
    cap(0, 0, "PT :");
    g->addWidget(txtDate[0], 0, 1);
    g->addWidget(cmdSelect[3], 0, 2);
    g->addWidget(txtDate[8], 0, 3, 1, 3);
    cap(1, 0, "Abonat :");
    g->addWidget(txtDate[1], 1, 1);
    auto* pick = new QHBoxLayout;
    pick->setSpacing(4);
    pick->addWidget(cmdSelect[0]);
    pick->addWidget(cmdSelect[1]);
    pick->addStretch(1);
    g->addLayout(pick, 1, 2, 1, 4);
    g->addWidget(txtDate[2], 2, 1, 1, 5);
    cap(3, 0, "Denumire bransament :");
    g->addWidget(txtDate[3], 3, 1, 1, 5);
    cap(4, 0, "Agent contorizat :");
    g->addWidget(cmbDate[0], 4, 1);
    cap(4, 2, "Nivel contorizare :");
    g->addWidget(cmbDate[1], 4, 3);
    // The levels' note stands under its list, where the row has room for it.
    auto* levels = new QLabel(QStringLiteral("2=Secundar   3=Bransament"), this);
    levels->setObjectName(QStringLiteral("lblNivel"));
    cap(5, 0, "Diametru nominal (DN) :");
    g->addWidget(txtDate[4], 5, 1);
    g->addWidget(levels, 5, 2, 1, 4);
    cap(6, 0, "Cod ZIV :");
    g->addWidget(txtDate[5], 6, 1, 1, 2);
    g->addWidget(chkData[0], 6, 3);
    cap(7, 0, "Aviz PIF numarul :");
    g->addWidget(txtDate[6], 7, 1, 1, 2);
    cap(7, 3, "din data de :");
    g->addWidget(txtData[0], 7, 4, 1, 2);
    g->addWidget(chkData[1], 8, 1, 1, 5);
    cap(9, 0, "Observatii :");
    g->addWidget(txtDate[7], 9, 1, 1, 5);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(5, 1);
    g->setRowStretch(10, 1);
    txtData[0]->setMinimumWidth(84);
    // A customer's code has seven digits: the code boxes show them whole.
    for (int i : {0, 1})
        txtDate[i]->setMinimumWidth(txtDate[i]->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);

    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(8, 4, 8, 8);
    all->addWidget(ctToolBar1);
    all->addLayout(g, 1);

    const std::vector<QWidget*> order = {txtDate[0], txtDate[1], txtDate[3], cmbDate[0], cmbDate[1],
                                         txtDate[4], txtDate[5], chkData[0], txtDate[6], txtData[0],
                                         chkData[1], txtDate[7]};
    for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateNomKet::ToolbarClick);
}

void frmDateNomKet::Form_Load()
{
    ui::WaitCursor wait;
    m_mode = EditMode;
    if (frmKet* r = frmKet::Open()) m_record.Take(r->DataControl, m_mode == 1);
    try {
        IncarcaListe();
        LimitToFieldSizes(Connections(), {{txtDate[3], QStringLiteral("Denumire")},
                                          {txtDate[5], QStringLiteral("cod_ziv")},
                                          {txtDate[6], QStringLiteral("AVIZ_PIF")},
                                          {txtDate[7], QStringLiteral("OBSERVATII")}});
        if (m_mode == 1) {
            setWindowTitle(QStringLiteral("Adauga un nou bransament"));
            GolesteCampuri();
        } else {
            setWindowTitle(QStringLiteral("Modifica datele unui bransament"));
            IncarcaBransament();
        }
    } catch (const VbError& e) {
        ReportError(kForm, QStringLiteral("Form_Load()"), e.number(), e.description());
    }
}

void frmDateNomKet::Form_Activate()
{
    if (frmKet::verificaLOG()) return;
    ctToolBar1->SetButtonEnabled(btnSalvare, false);
    setWindowTitle(QStringLiteral("Vizualizare inregistrari"));
    IncarcaBransament();
    for (int i : {0, 1, 2}) txtDate[i]->setReadOnly(true);
}

void frmDateNomKet::IncarcaListe()
{
    cmbDate[0]->Clear();
    cmbDate[0]->AddItem(QStringLiteral("ACM"));
    cmbDate[0]->AddItem(QStringLiteral("INC"));
    cmbDate[1]->Clear();
    cmbDate[1]->AddItem(QStringLiteral("2"));
    cmbDate[1]->AddItem(QStringLiteral("3"));
}

void frmDateNomKet::GolesteCampuri()
{
    for (QLineEdit* b : txtDate) b->clear();
    for (ui::ComboBox* c : cmbDate) c->SetListIndex(-1);
    txtData[0]->SetText(QStringLiteral("__/__/____"));
    for (QCheckBox* c : chkData) c->setChecked(false);
}

void frmDateNomKet::IncarcaBransament()
{
    const db::Recordset rs = m_record.Row();
    if (!HasRow(rs)) return;
    auto value = [&rs](const char* name) { return rs(QString::fromLatin1(name)).Value(); };
    txtDate[0]->setText(ValueText(value("cod_pt")));
    txtDate[8]->setText(PlantName(txtDate[0]->text()));
    const Variant level = value("nivel");
    const Variant mama = value("cod_mama");
    if (!level.isNull() && !level.isEmpty() && CDbl(level) > 2 && !mama.isNull() && !mama.isEmpty()) {
        txtDate[1]->setText(ValueText(mama));
        txtDate[2]->setText(CustomerName(txtDate[1]->text()));
    } else {
        txtDate[1]->clear();
        txtDate[2]->clear();
    }
    txtDate[3]->setText(ValueText(value("Denumire")));
    cmbDate[0]->SetText(ValueText(value("Tip")));
    cmbDate[1]->SetText(ValueText(level));
    txtDate[4]->setText(ValueText(value("DN")));
    txtDate[5]->setText(ValueText(value("cod_ziv")));
    txtDate[6]->setText(ValueText(value("AVIZ_PIF")));
    const Variant pif = value("DATA_PIF");
    txtData[0]->SetValue(pif.isNull() || pif.isEmpty() ? ui::DateEdit::kEmpty : int(CDate(pif).serial));
    chkData[0]->setChecked(!value("Ag").isNull() && !value("Ag").isEmpty());
    const Variant off = value("anulat");
    chkData[1]->setChecked(!off.isNull() && !off.isEmpty() && CBool(off));
    txtDate[7]->setText(ValueText(value("OBSERVATII")));
}

bool frmDateNomKet::ptctLeft()
{
    auto error = [this](const QString& text) {
        MsgBox(text, vbInformation + vbOKOnly, QStringLiteral("Eroare"));
        txtDate[0]->setFocus();
        return false;
    };
    if (txtDate[0]->text().isEmpty())
        return error(QStringLiteral("Codul PT\\CT") + u'\n' + QStringLiteral("trebuie introdus obligatoriu."));
    const Variant name =
        DLookup(QStringLiteral("Denumire"), QStringLiteral("NomPTCT"), QStringLiteral("Cod=") + NumberOf(txtDate[0]->text()));
    if (name.isNull() || name.isEmpty())
        return error(QStringLiteral("Codul PT\\CT pe care l-ati tastat") + u'\n' + QStringLiteral("nu exista"));
    txtDate[8]->setText(ValueText(name));
    return true;
}

void frmDateNomKet::search(int kind)
{
    auto* dialog = new masterdata::frmCautaAbonat();
    dialog->frmApel = this;
    dialog->TipText = masterdata::ttDate;
    dialog->TipAbonat = std::int16_t(kind);
    dialog->Run();
}

bool frmDateNomKet::SalveazaBransament()
{
    if (!CheckTypedInput(this)) return false;
    if (!frmKet::ValidateConnection(txtDate[0]->text(), txtDate[3]->text(), cmbDate[0]->Text())) return false;

    // Every value is formed before the row is touched: a text that is not a
    // number writes nothing.
    std::vector<std::pair<QString, Variant>> values;
    auto number = [this](int box, const char* caption, Variant* out) {
        try {
            *out = ToDouble(txtDate[box]->text());
            return true;
        } catch (const VbError&) {
            MsgBox(QStringLiteral("Valoarea din caseta \"%1\" nu este un numar.").arg(QString::fromLatin1(caption)),
                   vbCritical + vbOKOnly, QStringLiteral("Eroare"));
            txtDate[box]->setFocus();
            return false;
        }
    };
    Variant pt, mama, dn, level;
    if (!number(0, "PT", &pt) || !number(1, "Abonat", &mama) || !number(4, "Diametru nominal (DN)", &dn)) return false;
    try {
        level = ToDouble(cmbDate[1]->Text());
    } catch (const VbError&) {
        level = 0.0;
    }
    const int day = txtData[0]->Value();
    values = {
        {QStringLiteral("cod_pt"), pt},
        {QStringLiteral("cod_mama"), mama},
        {QStringLiteral("Denumire"), txtDate[3]->text()},
        {QStringLiteral("Tip"), cmbDate[0]->Text()},
        {QStringLiteral("nivel"), level},
        {QStringLiteral("DN"), dn},
        {QStringLiteral("cod_ziv"), txtDate[5]->text()},
        {QStringLiteral("AVIZ_PIF"), txtDate[6]->text()},
        {QStringLiteral("DATA_PIF"), day == ui::DateEdit::kEmpty ? Variant::Null() : Variant(VbDate{double(day)})},
        {QStringLiteral("OBSERVATII"), txtDate[7]->text()},
        {QStringLiteral("Ag"), chkData[0]->isChecked() ? Variant(QStringLiteral("A")) : Variant::Null()},
        {QStringLiteral("anulat"), chkData[1]->isChecked()},
    };
    const auto target = [this] { return m_mode == 1 ? m_record.Add() : m_record.Place(); };
    if (!WriteRow(target, m_mode == 1, {std::begin(values), std::end(values)}, QStringLiteral("Bransamentul"),
                  QStringLiteral("Bransamentul nu a fost salvat:")))
        return false;
    // An empty date of another workstation's editor may have come in as a
    // day of 1899: such dates are no dates.
    ui::Trap(kForm, QStringLiteral("SalveazaBransament"), [this] {
        m_record.Database().Execute(QStringLiteral("UPDATE NomBRANS Set data_pif=Null WHERE year(data_pif)=1899"),
                                    db::dbFailOnError);
    });
    return true;
}

void frmDateNomKet::save()
{
    if (!ctToolBar1->ButtonEnabled(btnSalvare)) return;
    if (m_mode == 1) {
        const QString name = txtDate[3]->text().trimmed();
        const QString type = cmbDate[0]->Text().trimmed();
        const QString pt = NumberOf(txtDate[0]->text());
        const Variant found = DLookup(QStringLiteral("Denumire"), QStringLiteral("NomBrans"),
                                      QStringLiteral("Denumire=:n AND Tip=:t AND Cod_pt=") + pt, false,
                                      {{QStringLiteral("n"), name}, {QStringLiteral("t"), type}});
        if (!found.isNull() && !found.isEmpty()) {
            const bool locate = KetQuestion(
                this,
                QStringLiteral("Bransamentul cu numele :") + u'\n' + name + u'\n' +
                    QStringLiteral("deja exista in baza de date.") + QStringLiteral("\n\n") +
                    QStringLiteral("Apasati [DA] daca doriti sa-l localizati in baza de date.") + u'\n' +
                    QStringLiteral("Apasati [NU] daca continuati sa adaugati o noua inregistrare."),
                QStringLiteral("Salvare Anulata"));
            if (!locate) {
                txtDate[3]->setFocus();
                return;
            }
            db::Recordset rs = Connections();
            if (rs && rs.RecordCount() > 0)
                ui::Trap(kForm, QStringLiteral("Localizare"), [&] {
                    rs.FindFirst(QStringLiteral("denumire=") + db::JetQuote(name) + QStringLiteral(" AND Tip=") +
                                 db::JetQuote(type) + QStringLiteral(" AND Cod_pt=") + pt);
                });
            ui::LetEventsRun();
            close();
            frmKet::FocusFind();
            return;
        }
    }
    if (!SalveazaBransament()) return;
    close();
    frmKet::FocusFind();
}

void frmDateNomKet::ToolbarClick(int button)
{
    switch (button) {
    case btnSalvare:
        save();
        break;
    case btnReincarc:
        if (m_mode == 1)
            GolesteCampuri();
        else
            IncarcaBransament();
        break;
    case btnIesire: {
        close();
        const db::Recordset rs = Connections();
        if (rs && rs.RecordCount() > 0) frmKet::FocusFind();
        break;
    }
    default:
        break;
    }
}

bool frmDateNomKet::QueryUnload()
{
    // The focus leaves the boxes as the window goes: no checks then.
    m_closing = true;
    return true;
}

void frmDateNomKet::Form_Unload()
{
    // Esc too gives the register's find box the focus, once the register
    // takes input again.
    QTimer::singleShot(0, [] { frmKet::FocusFind(); });
}

bool frmDateNomKet::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtDate[0] && e->type() == QEvent::FocusOut && !m_closing && !m_validating && isVisible()) {
        QWidget* to = QApplication::focusWidget();
        const bool toSearch = to == cmdSelect[0] || to == cmdSelect[1] || to == cmdSelect[3];
        if (!toSearch && ui::LeftForOwnControl(this, e)) {
            m_validating = true;
            ptctLeft();
            m_validating = false;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor::meterdevices
