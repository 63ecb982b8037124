/*
 * Fills and saves the entry dialog for one town-planning certificate, working on the recordset of
 * the open register. Form_Load fixes the mode (1 adds, 2 changes), takes the record, fills the two
 * lists and then either proposes a number and today's date or loads the row. SaveCertificat
 * validates, writes the row and makes it current, turns placeholder dates into Null and has the
 * register recolour its rows and show the certificate again. Text and date boxes are tied to their
 * columns by index through kTexts and kDates, which loading and saving both walk.
 */
#include "technical/frmDateCU.h"

#include "app/CJetLinkedTables.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "platform/sys/clock.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/toolbar.h"
#include "technical/formparts.h"
#include "technical/certificate.h"
#include "technical/frmCU.h"
#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kalvor::technical
{

namespace
{

const QString kForm = QStringLiteral("frmDateCU");
// Entry i is the column behind txtDate[i]; the load, the save and the size limits all rely on this
// order.
const char* const kTexts[] = {"Nr", "NumarCU", "NUME", "adresa", "OBSERVATII"};
// Entry i is the column behind txtData[i]. The first two stand the other way round from the panel
// in frmCU, where index 0 is dataCU and index 1 is DataPrimire, so indexes cannot be carried over
// between the two forms.
const char* const kDates[] = {"DataPrimire", "dataCU", "DataPredareSE", "DataPrimireSE", "DataTrimisPrimarie"};

frmCU* RegisterForm()
{
    return ui::ExistingForm<frmCU>();
}

// Chooses the entry whose text reads so; a stored text the list lacks (a
// sector head no longer listed) is added, so that a save keeps it.
void ChooseText(ui::ComboBox* list, const QString& text)
{
    list->SetText(text);
    // The leading newline leaves the added entry's first column blank and puts the text in column
    // 1, the one both lists use as their text. AddItem's result is the index to select. An empty
    // text adds nothing.
    if (!text.isEmpty() && list->ListIndex() < 0) list->SetListIndex(list->AddItem(u'\n' + text));
}

} // namespace

frmDateCU::frmDateCU() : KalvorForm(7470, 6405)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Certificat de urbanism"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/certificates.svg")));
    setAttribute(Qt::WA_DeleteOnClose);
    setEnterAsTab(true);

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    AddEntryButtons(ctToolBar1);

    for (std::size_t i = 0; i < txtDate.size(); ++i) {
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    for (std::size_t i = 0; i < txtData.size(); ++i) {
        txtData[i] = new ui::DropDate(this);
        txtData[i]->setObjectName(QStringLiteral("txtData_%1").arg(i));
        txtData[i]->SetValue(ui::DateEdit::kEmpty);
    }
    cmbAviz = new ui::ComboBox(this);
    cmbAviz->setObjectName(QStringLiteral("cmbAviz"));
    cmbAviz->SetColumns({QStringLiteral("Tip"), QStringLiteral("Explicatii")});
    // Column 1 is the box's text, so "Favorabil" is what gets stored in Aviz, not "DA".
    cmbAviz->SetTextColumn(1);
    cmbSector = new ui::ComboBox(this);
    cmbSector->setObjectName(QStringLiteral("cmbSector"));
    cmbSector->SetColumns({QStringLiteral("Cod"), QStringLiteral("Sef Sector")});
    cmbSector->SetTextColumn(1);

    auto* g = new QGridLayout;
    const char* labels[] = {"Nr.intern :",
                            "Numar certificat de urbanism ",
                            "Data Certificat de Urbanism",
                            "Primit in data de",
                            "Titular :",
                            "Adresa :",
                            "Predat la Sectia Exploatare in data de :",
                            "Primit de la Sectia Exploatare in data de :",
                            "Trimis la Primarie in data de :",
                            "Aviz :",
                            "Sef Sector :",
                            "Observatii :"};
    // Matches labels row by row. The certificate's own date is placed above the date of receipt,
    // hence txtData[1] before txtData[0].
    QWidget* boxes[] = {txtDate[0], txtDate[1], txtData[1], txtData[0], txtDate[2], txtDate[3],
                        txtData[2], txtData[3], txtData[4], cmbAviz,    cmbSector,  txtDate[4]};
    for (int i = 0; i < 12; ++i) {
        g->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
        // Wide boxes also cover column 2, the one that stretches, so they grow with the window
        // while the others keep to column 1.
        const bool wide = boxes[i] == txtDate[2] || boxes[i] == txtDate[3] || boxes[i] == txtDate[4] ||
                          boxes[i] == cmbSector;
        g->addWidget(boxes[i], i, 1, 1, wide ? 2 : 1);
    }
    g->setColumnStretch(2, 1);
    txtDate[0]->setMaximumWidth(Px(1300));
    txtDate[1]->setMinimumWidth(Px(1500));
    cmbAviz->setMinimumWidth(Px(1500));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(g);
    layout->addStretch(1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this, &frmDateCU::ToolbarClick);
}

void frmDateCU::Form_Load()
{
    ui::WaitCursor wait;
    m_mode = EditMode;
    // Has to come before LoadCertificat, which reads its row from m_record.
    if (frmCU* r = RegisterForm()) m_record.Take(r->DataControl, m_mode == 1);
    if (frmCU* r = RegisterForm())
        for (std::size_t i = 0; i < txtDate.size(); ++i)
            LimitToFieldSize(r->DataControl->Recordset(), txtDate[i], QString::fromLatin1(kTexts[i]));
    ActiveazaButoane();
    // The lists first, so that a stored advice or sector head is chosen.
    FillSectorList();
    FillAvizList();
    if (m_mode == 1) {
        setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        // Clearing comes first, because it would wipe the number and the date proposed below.
        ClearCertificat();
        // Proposed also under a filter that lists nothing.
        ui::Trap(kForm, QStringLiteral("NextNrCertificat"),
                 [this] { txtDate[0]->setText(QString::number(NextNrCertificat())); });
        const QDate today = Today();
        // Index 0 is the date of receipt. The certificate's own date stays empty, and
        // SaveCertificat refuses the row until it is filled in.
        txtData[0]->SetValue(ui::DayNumberOf(today.year(), today.month(), today.day()));
    } else if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        LoadCertificat();
    }
}

void frmDateCU::ActiveazaButoane()
{
    frmCU* r = RegisterForm();
    // Without an open register there is nobody to ask for the right, and both buttons are
    // disabled.
    const bool right = r && r->verificaLOG();
    ctToolBar1->SetButtonEnabled(btnSalvare, right);
    ctToolBar1->SetButtonEnabled(btnReincarc, right);
}

void frmDateCU::FillAvizList()
{
    cmbAviz->Clear();
    for (const char* entry : {"\n", "DA\nFavorabil", "NU\nNefavorabil"})
        cmbAviz->AddItem(QString::fromLatin1(entry));
}

void frmDateCU::FillSectorList()
{
    cmbSector->Clear();
    // A blank first entry, so that a certificate can be kept without a sector head.
    cmbSector->AddItem(QString(u'\n'));
    const QStringList heads = SectorHeads();
    // The code is the head's position in the list counted from 1, and blank positions are skipped
    // without renumbering: "A", "", "C" give the codes 1 and 3.
    for (int i = 0; i < heads.size(); ++i)
        if (!heads[i].isEmpty()) cmbSector->AddItem(QString::number(i + 1) + u'\n' + heads[i]);
}

void frmDateCU::LoadCertificat()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    for (std::size_t i = 0; i < txtDate.size(); ++i)
        txtDate[i]->setText(ValueText(rs(QString::fromLatin1(kTexts[i])).Value()));
    for (std::size_t i = 0; i < txtData.size(); ++i) {
        const Variant v = rs(QString::fromLatin1(kDates[i])).Value();
        // A missing date empties the box. Otherwise the time of day is cut off, so 45000.75
        // becomes day 45000.
        txtData[i]->SetValue(v.isNull() || v.isEmpty() ? ui::DateEdit::kEmpty : int(CDbl(v)));
    }
    ChooseText(cmbAviz, ValueText(rs(QStringLiteral("Aviz")).Value()));
    ChooseText(cmbSector, ValueText(rs(QStringLiteral("SefSector")).Value()));
}

void frmDateCU::ClearCertificat()
{
    for (QLineEdit* t : txtDate)
        t->clear();
    // The mask without digits leaves each date box blank.
    for (ui::DropDate* d : txtData)
        d->SetText(QStringLiteral("__/__/____"));
}

std::int32_t frmDateCU::NextNrCertificat()
{
    CJetLinkedTables links;
    links.SetDatabase(LocalDb);
    const Variant max = links.DomainMax(QStringLiteral("Nr"), QStringLiteral("Certificate"), QString());
    // One more than the highest number in the table: 57 gives 58, and an empty table, where the
    // maximum is Null, gives 1. The result is only a proposal, which the user can overtype.
    return (max.isNull() || max.isEmpty() ? 0 : CLng(max)) + 1;
}

bool frmDateCU::SaveCertificat()
{
    if (!CheckTypedInput(this)) return false;
    bool ok = false;
    // The whole text must be an integer that fits: " 12 " passes as 12, while "12a", an empty box
    // or a number beyond the 32-bit range is refused.
    const std::int32_t nr = txtDate[0]->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::FormMsgBox(this, QStringLiteral("Numarul intern trebuie sa fie un numar intreg."), vbOKOnly,
                       QStringLiteral("Salvare"));
        txtDate[0]->setFocus();
        return false;
    }
    // The register names a certificate by its number and date: neither may
    // be left out.
    if (txtDate[1]->text().trimmed().isEmpty()) {
        ui::FormMsgBox(this, QStringLiteral("Completati \"Numar certificat de urbanism\"."), vbOKOnly,
                       QStringLiteral("Salvare"));
        txtDate[1]->setFocus();
        return false;
    }
    if (txtData[1]->Value() == ui::DateEdit::kEmpty) {
        ui::FormMsgBox(this, QStringLiteral("Completati \"Data Certificat de Urbanism\"."), vbOKOnly,
                       QStringLiteral("Salvare"));
        txtData[1]->setFocus();
        return false;
    }
    const bool saved = GuardedWrite(kForm, QStringLiteral("SaveCertificat"), QStringLiteral("Certificatul"), [&]() -> long {
        db::Recordset rs = m_mode == 1 ? m_record.Add() : m_record.Place();
        if (m_mode == 1)
            rs.AddNew();
        else
            rs.Edit();
        try {
            // The number is written from the parsed value, which is why the loop over the texts
            // starts at 1.
            rs(QStringLiteral("Nr")).SetValue(Variant(int(nr)));
            for (std::size_t i = 1; i < txtDate.size(); ++i)
                rs(QString::fromLatin1(kTexts[i])).SetValue(Variant(txtDate[i]->text()));
            for (std::size_t i = 0; i < txtData.size(); ++i) {
                const int day = txtData[i]->Value();
                // An empty date box is stored as Null, which LoadCertificat turns back into an
                // empty box.
                rs(QString::fromLatin1(kDates[i]))
                    .SetValue(day == ui::DateEdit::kEmpty ? Variant(Variant::Null()) : Variant(VbDate{double(day)}));
            }
            rs(QStringLiteral("Aviz")).SetValue(Variant(cmbAviz->Text()));
            rs(QStringLiteral("SefSector")).SetValue(Variant(cmbSector->Text()));
            rs.Update();
        } catch (...) {
            // Drops the pending edit from the register's recordset before the error goes on to
            // GuardedWrite; otherwise the recordset would stay in its edit state.
            rs.CancelUpdate();
            throw;
        }
        // Makes the saved row current, which ShowCurrent depends on further down.
        rs.SetBookmark(rs.LastModified());
        return 1;
    });
    if (!saved) return false;
    ui::Trap(kForm, QStringLiteral("SaveCertificat"), [&] {
        // Day 1 of the date serials, 12/31/1899, is treated as no date and set to Null, column by
        // column. The statements cover the whole table, not just the saved row, and run once that
        // row is stored.
        db::Database database = m_record.Database();
        for (const char* column : {"DataPrimire", "DataCU", "DataPredareSE", "DataPrimireSE", "DataTrimisPrimarie"}) {
            const QString c = QString::fromLatin1(column);
            database.Execute(QStringLiteral("UPDATE Certificate Set ") + c + QStringLiteral("=Null WHERE ") + c +
                             QStringLiteral("=#12/31/1899#"));
        }
    });
    if (frmCU* r = RegisterForm()) {
        // Comes after the dates are settled, because the row colours depend on whether a date is
        // blank.
        r->ColorRows();
        r->ShowCurrent();
    }
    return true;
}

void frmDateCU::ToolbarClick(int button)
{
    if (button == btnSalvare) {
        // A refused or failed save keeps the dialog open, so the entries can be corrected and
        // saved again.
        if (!SaveCertificat()) return;
        ui::LetEventsRun();
        close();
    } else if (button == btnReincarc) {
        // Reloading empties the text and date boxes when adding, and when changing puts the stored
        // values back over whatever was typed.
        if (m_mode == 1)
            ClearCertificat();
        else if (m_mode == 2)
            LoadCertificat();
    }
}

} // namespace kalvor::technical
