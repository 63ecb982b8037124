/*
 * Edits one employee: the photo, the text fields, four dates and the team. Text boxes and dates
 * are tied to their columns by position in kFields and kDates, for loading and saving alike. The
 * team is shown by name, while its code travels in the hidden box 15, and that code is what gets
 * stored. m_keepStoredPhoto links loading to saving, so that a photo that could not be shown is
 * not overwritten. Save also notes the rows beside the employee before writing, to have a place
 * for the register if the employee leaves its list.
 */
#include "personnel/frmDateMembri.h"

#include "app/modCNP.h"
#include "app/modDB.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modMain.h"
#include "personnel/frmMembri.h"
#include "personnel/staffstore.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/imagebox.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include <vector>

namespace kalvor::personnel
{

namespace
{

const QString kForm = QStringLiteral("frmDateMembri");

int Px(int twips)
{
    return ui::KalvorForm::Px(twips);
}

// The text fields in the order of boxes 0 to 14 (2 is the address).
const char* const kFields[] = {"NUME",     "PRENUME",     "adresa",         "LOCALITATE",   "JUDET",
                               "telefon",  "cnp",         "BI_SERIE",       "BI_NUMAR",     "FUNCTIE",
                               "CARTE_MUNCA", "TEMEI_INCETARE", "GRAD_MILITAR", "SPECIALITATE_MILITARA", "MARCA"};
// The position is the index in txtData, used both to load and to save, so reordering the names
// alone would put dates in the wrong columns. Index 3, the contract date, is the one placed under
// the picture.
const char* const kDates[] = {"DATA_ANGAJARE", "DATA_INCETARE", "DATA_OSTREL", "DATA_CONTRACT"};

// A plain function with three parameters, which incarcaAngajat hands to CNPDescription for its
// queries.
Variant Lookup(const QString& expression, const QString& table, const QString& criteria)
{
    return DLookup(expression, table, criteria);
}

} // namespace

frmDateMembri::frmDateMembri() : StaffEntryForm(11550, 7035)
{
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
    setFocusColour(true);
    QStyle* s = style();

    DataIncarcaDate = new ui::DataControl(this);
    DataIncarcaDate->setObjectName(QStringLiteral("DataIncarcaDate"));

    ImageKit1 = new ui::ImageBox(this);
    ImageKit1->setObjectName(QStringLiteral("ImageKit1"));
    ImageKit1->setGeometry(Px(60), Px(60), Px(3645), Px(3645));
    // The three buttons share one line under the picture. Each is 420 twips wide and they start
    // 450 apart, at 60, 510 and 960, which leaves a gap of 30.
    auto button = [this](const char* name, QStyle::StandardPixmap icon, const char* tip, int left) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(tip));
        b->setGeometry(Px(left), Px(3750), Px(420), Px(360));
        return b;
    };
    cmdLoad = button("cmdLoad", QStyle::SP_DialogOpenButton, "Incarca o imagine", 60);
    cmdEditor = button("cmdEditor", QStyle::SP_FileDialogDetailedView, "Editeaza imaginea", 510);
    cmdDelete = button("cmdDelete", QStyle::SP_TrashIcon, "Sterge imaginea", 960);
    Q_UNUSED(s);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("ctFrame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    // Inside the window's client area, the frame's rows and the birth line too.
    frame->setGeometry(Px(3780), Px(30), Px(7620), Px(6555));
    // Once it is a child of the frame, its position counts from the frame's corner.
    ctToolBar1->setParent(frame);
    ctToolBar1->setGeometry(Px(30), Px(30), Px(7560), Px(420));

    for (int i = 0; i < 17; ++i) {
        // Number 2 is the multi-line address, kept in txtAdresa. Code that walks txtDate by index
        // has to treat that slot separately.
        if (i == 2) continue;
        // Boxes 0, 1 and 14 lie under the picture and so belong to the window; the others belong
        // to the frame, and their coordinates are relative to it.
        txtDate[std::size_t(i)] = new QLineEdit(i < 2 || i == 14 ? static_cast<QWidget*>(this) : frame);
        txtDate[std::size_t(i)]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
    }
    // Holds the code of the chosen team. The list writes it, loading sets it and Save reads it,
    // with -1 standing for no team.
    txtDate[15]->hide();
    txtAdresa = new QPlainTextEdit(frame);
    txtAdresa->setObjectName(QStringLiteral("txtDate_2"));
    txtAdresa->setTabChangesFocus(true);
    for (int i = 0; i < 4; ++i) {
        txtData[std::size_t(i)] = new ui::DateEdit(i == 3 ? static_cast<QWidget*>(this) : frame);
        txtData[std::size_t(i)]->setObjectName(QStringLiteral("txtData_%1").arg(i));
    }
    cmbFormatia = new ui::ComboBox(frame);
    cmbFormatia->setObjectName(QStringLiteral("cmbFormatia"));
    cmbFormatia->setEditable(true);
    cmbFormatia->SetColumns({QStringLiteral("Cod"), QStringLiteral("Denumire")});
    // The entries carry code and name as two columns; the closed box shows the name.
    cmbFormatia->SetTextColumn(1);

    // Left, under the picture.
    struct Row {
        const char* caption;
        QWidget* box;
        int width;
    };
    const Row leftRows[] = {{"Nume :", txtDate[0], 2400},
                            {"Prenume :", txtDate[1], 2400},
                            {"Marca/Contract:", txtDate[14], 1500},
                            {"Data contract : ", txtData[3], 1500}};
    int top = 4260;
    for (const Row& r : leftRows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), this);
        label->setGeometry(Px(60), Px(top), Px(1200), Px(300));
        r.box->setGeometry(Px(1290), Px(top), Px(r.width), Px(300));
        top += 390;
    }
    // Right, in the frame.
    const Row rightRows[] = {
        {"Adresa :", txtAdresa, 5340},      {"Localitate :", txtDate[3], 3000},
        {"Judet :", txtDate[4], 3000},      {"Telefon :", txtDate[5], 2000},
        {"CNP :", txtDate[6], 2000},        {"CI serie :", txtDate[7], 900},
        {"CI Numar :", txtDate[8], 1500},   {"Formatia :", cmbFormatia, 4000},
        {"Carte munca :", txtDate[10], 2000}, {"Data angajare : ", txtData[0], 1500},
        {"Data angajare Ostrel: ", txtData[2], 1500}, {"Data incetare : ", txtData[1], 1500},
        {"Temei incetare:", txtDate[11], 4000}, {"Functia :", txtDate[9], 4000},
        {"Categoria :", txtDate[16], 3000},  {"Grad militar :", txtDate[12], 3000},
        {"Specialitate :", txtDate[13], 3000},
    };
    // The address takes 540 + 15 twips and the other rows 300 + 15, so the second row starts at
    // 480 + 555 = 1035 and the third at 1350.
    top = 480;
    for (const Row& r : rightRows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), frame);
        label->setGeometry(Px(60), Px(top), Px(2100), Px(300));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int height = r.box == txtAdresa ? 540 : 300;
        r.box->setGeometry(Px(2220), Px(top), Px(r.width), Px(height));
        top += height + 15;
    }
    lblDataNastere = new QLabel(frame);
    lblDataNastere->setObjectName(QStringLiteral("lblDataNastere"));
    // After seventeen rows top is 480 + 555 + 16 * 315 = 6075. The line therefore runs from 6105
    // to 6405 and fits the frame's height of 6555. A further row of 315 would push it out.
    lblDataNastere->setGeometry(Px(60), Px(top + 30), Px(7620 - 2 * 60), Px(300));
    QFont bold = lblDataNastere->font();
    bold.setBold(true);
    lblDataNastere->setFont(bold);

    // Follows the rows on the screen and not the box numbers: box 14 comes third, and box 9 comes
    // after box 11.
    QWidget* order[] = {txtDate[0], txtDate[1], txtDate[14], txtData[3], txtAdresa,   txtDate[3],  txtDate[4],
                        txtDate[5], txtDate[6], txtDate[7],  txtDate[8], cmbFormatia, txtDate[10], txtData[0],
                        txtData[2], txtData[1], txtDate[11], txtDate[9], txtDate[16], txtDate[12], txtDate[13]};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    prepareBoxes({txtDate[9]});

    connect(cmdLoad, &QToolButton::clicked, this, [this] {
        // When no picture is loaded the flag stays as it was, so a stored photo that could not be
        // shown is still kept.
        if (ImageKit1->LoadWithDialog()) m_keepStoredPhoto = false;
    });
    connect(cmdDelete, &QToolButton::clicked, this, [this] {
        ImageKit1->Clear();
        // Without this, Save would skip the Poza field and the deletion would be lost.
        m_keepStoredPhoto = false;
    });
    // Qt sends activated only for a choice made by the user, so selecting or clearing an entry
    // from code leaves box 15 alone. An entry without data does not change the code either.
    connect(cmbFormatia, &QComboBox::activated, this, [this](int index) {
        const QVariant code = cmbFormatia->ItemData(index);
        if (code.isValid()) txtDate[15]->setText(QString::number(code.toLongLong()));
    });
}

void frmDateMembri::Form_Load()
{
    ui::WaitCursor wait;
    takeHandedValues(&frmMembri::DataControl);
    DataIncarcaDate->SetConnect(QStringLiteral("Access 2000;") + LocalDbConnect());
    // A snapshot is enough, since the teams are only read to fill the list.
    DataIncarcaDate->SetRecordsetType(ui::vbRSTypeSnapShot);
    // Comes before the employee is loaded, because it ends by clearing the selection and would
    // wipe the team's name.
    incarcaFormatii();
    if (frmMembri* reg = Register()) {
        std::vector<std::pair<QWidget*, const char*>> boxes;
        for (int i = 0; i < 15; ++i)
            boxes.emplace_back(i == 2 ? static_cast<QWidget*>(txtAdresa) : txtDate[std::size_t(i)], kFields[i]);
        // Listed apart from the loop because box 16 has no place in kFields, where the positions
        // end at 14.
        boxes.emplace_back(txtDate[16], "CATEGORIA");
        limitToFields(reg->DataControl->Recordset(), boxes);
    }
    if (m_mode == 1) {
        setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        golesteAngajat();
    } else {
        setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        incarcaAngajat();
    }
    ActiveazaButoane();
}

void frmDateMembri::ActiveazaButoane()
{
    frmMembri* reg = Register();
    // Saving needs both a register and its consent, while reloading stays available to a user who
    // may only look.
    ctToolBar1->SetButtonEnabled(btnSalvare, reg && reg->verificaLOG());
    ctToolBar1->SetButtonEnabled(btnReincarc, true);
}

void frmDateMembri::incarcaFormatii()
{
    // Offers only teams marked valid. An employee whose team is no longer valid still shows its
    // name, because incarcaAngajat sets that as text.
    DataIncarcaDate->SetRecordSource(QStringLiteral("SELECT * FROM NomForm WHERE Valabil=true ORDER BY Denumire"));
    DataIncarcaDate->Refresh();
    db::Recordset rs = DataIncarcaDate->Recordset();
    if (!rs || rs.IsEOF()) {
        MsgBox(QStringLiteral("Nu exista date de incarcat"), vbOKOnly, QStringLiteral("Incarca date"));
        return;
    }
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        const Variant code = rs(QStringLiteral("COD")).Value();
        // The line break separates the two columns. The code is also attached as data, which is
        // what the activated handler copies into box 15.
        cmbFormatia->AddItem(BoxText(code) + u'\n' + BoxText(rs(QStringLiteral("Denumire")).Value()).trimmed(),
                             QVariant(qlonglong(CLng(code))));
    }
    // A QComboBox filled from empty selects its first entry by itself, which would show a team
    // nobody chose.
    cmbFormatia->setCurrentIndex(-1);
}

void frmDateMembri::golesteAngajat()
{
    // The null test steps over slot 2, the address.
    for (QLineEdit* b : txtDate)
        if (b) b->clear();
    txtAdresa->clear();
    for (ui::DateEdit* d : txtData)
        d->SetText(QStringLiteral("__/__/____"));
    cmbFormatia->setCurrentIndex(-1);
    cmbFormatia->setEditText(QString());
    // Has to follow the loop above, which empties box 15 along with the rest.
    txtDate[15]->setText(QStringLiteral("-1"));
}

void frmDateMembri::incarcaAngajat()
{
    const db::Recordset rs = m_record.Row();
    if (!rs) return;
    const db::Field poza = rs(QStringLiteral("Poza"));
    const long size = poza.FieldSize();
    // Reset on each load, so the answer for an earlier row does not carry over to this one.
    m_keepStoredPhoto = false;
    if (size <= 0) {
        ImageKit1->Clear();
    } else {
        const Variant bytes = poza.GetChunk(0, size);
        ui::LetEventsRun();
        ImageKit1->LoadBytes(bytes.isNull() || bytes.isEmpty() ? QByteArray() : bytes.binaryValue());
        // True when the field holds bytes that did not produce a picture. Save then leaves the
        // field untouched instead of replacing those bytes with Null.
        m_keepStoredPhoto = !ImageKit1->HasPicture();
    }
    for (int i = 0; i < 15; ++i) {
        const QString text = BoxText(rs(QString::fromLatin1(kFields[i])).Value());
        if (i == 2)
            txtAdresa->setPlainText(text);
        else
            txtDate[std::size_t(i)]->setText(text);
    }
    const Variant team = rs(QStringLiteral("FORMATIE")).Value();
    cmbFormatia->setCurrentIndex(-1);
    if (team.isNull() || team.isEmpty()) {
        cmbFormatia->setEditText(QString());
        txtDate[15]->setText(QStringLiteral("-1"));
    } else {
        // The name is set as text, so it appears even if the list lacks the team. The code goes
        // into box 15 straight from the row, so saving without a new choice stores the same team.
        cmbFormatia->setEditText(TeamName(team));
        txtDate[15]->setText(QString::number(qlonglong(CDbl(team))));
    }
    txtDate[16]->setText(BoxText(rs(QStringLiteral("CATEGORIA")).Value()));
    for (int i = 0; i < 4; ++i)
        ShowDate(txtData[std::size_t(i)], rs(QString::fromLatin1(kDates[i])).Value());
    // Built from the stored number, so the line does not follow typing in the CNP box; it changes
    // when a row is loaded.
    const Variant cnp = rs(QStringLiteral("cnp")).Value();
    lblDataNastere->setText(cnp.isNull() || cnp.isEmpty() ? QString() : CNPDescription(CStr(cnp), Lookup));
}

void frmDateMembri::Reload()
{
    if (m_mode == 1)
        golesteAngajat();
    else
        incarcaAngajat();
}

// The register lists, sorts and finds an employee by surname: a save
// without one would list a blank employee first.
bool frmDateMembri::valideazaAngajat()
{
    // A surname made only of blanks counts as missing.
    if (!txtDate[0]->text().trimmed().isEmpty()) return true;
    MsgBox(QStringLiteral("Numele angajatului") + u'\n' + QStringLiteral("trebuie introdus obligatoriu."), vbInformation,
           QStringLiteral("Eroare"));
    txtDate[0]->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmDateMembri::Save()
{
    if (!CheckTypedInput(this)) return false;
    if (!valideazaAngajat()) return false;
    db::Recordset rs;
    // Holds up to two IDs, the next row's first. It stays empty for a new employee.
    std::vector<std::int64_t> neighbours;
    std::int64_t id = 0;
    try {
        rs = saveTarget(false);
        // The rows beside the employee, to stand on when the save takes the
        // employee off the list (a termination date while the staff who left
        // are hidden): the next one, else the one before.
        if (m_mode == 2) {
            // A clone does the walking so that rs stays on the row about to be edited.
            db::Recordset walk = rs.Clone();
            for (int step : {1, -1}) {
                // Goes back to the employee before each step, so that -1 means the row before it
                // and not the row where the first step ended.
                walk.SetBookmark(rs.Bookmark());
                walk.Move(step);
                // At either end of the list the step lands outside the rows and contributes no
                // neighbour.
                if (!walk.IsBOF() && !walk.IsEOF())
                    neighbours.push_back(std::int64_t(CDbl(walk(QStringLiteral("ID")).Value())));
            }
            walk.Close();
        }
        if (m_mode == 1)
            rs.AddNew();
        else
            rs.Edit();
        // A new employee gets the field written in any case; an existing one keeps the stored
        // bytes when they could not be shown.
        if (!(m_mode == 2 && m_keepStoredPhoto)) {
            const QByteArray picture = ImageKit1->HasPicture() ? ImageKit1->SaveBytes() : QByteArray();
            if (picture.isEmpty())
                rs(QStringLiteral("Poza")).SetValue(Variant::Null());
            else
                rs(QStringLiteral("Poza")).AppendChunk(Variant(picture));
        }
        for (int i = 0; i < 15; ++i) {
            QString text = i == 2 ? txtAdresa->toPlainText() : txtDate[std::size_t(i)]->text();
            // Box 9, FUNCTIE, is stored in capitals whatever was typed; the box itself is not
            // changed here.
            if (i == 9) text = text.toUpper();
            rs(QString::fromLatin1(kFields[i])).SetValue(text);
        }
        const QString team = txtDate[15]->text().trimmed();
        // An empty code is stored as -1, the value that golesteAngajat also uses for no team.
        rs(QStringLiteral("FORMATIE")).SetValue(Variant(team.isEmpty() ? -1.0 : CDbl(Variant(team))));
        rs(QStringLiteral("CATEGORIA")).SetValue(txtDate[16]->text());
        for (int i = 0; i < 4; ++i)
            rs(QString::fromLatin1(kDates[i])).SetValue(DateValue(txtData[std::size_t(i)]));
        rs.Update();
        // Makes the written row current, so that the ID below belongs to it even when it was just
        // added.
        rs.SetBookmark(rs.LastModified());
        id = std::int64_t(CDbl(rs(QStringLiteral("ID")).Value()));
    } catch (const VbError& e) {
        saveFailed(rs, e, QStringLiteral("Angajatul"), QStringLiteral("salveazaAngajat"));
        return false;
    }
    ui::LetEventsRun();
    // Runs before the register reads its list again, so the refreshed rows include its effect.
    SweepEmptyDates(m_record.Database(), SweptTable::Membri);
    frmMembri* reg = Register();
    if (!reg) return true;
    // The register lists the saved employee in its place and stands on it,
    // or on its neighbour when the list no longer holds it.
    reg->DataControl->Refresh();
    db::Recordset fresh = reg->DataControl->Recordset();
    if (fresh && !(fresh.IsBOF() && fresh.IsEOF())) {
        // The saved employee is tried first. With ID 12 between 9 and 15 the order is 12, 15, 9,
        // and the search stops at the first one the list still holds.
        neighbours.insert(neighbours.begin(), id);
        for (std::int64_t candidate : neighbours) {
            fresh.FindFirst(QStringLiteral("ID=") + QString::number(candidate));
            if (!fresh.NoMatch()) break;
        }
    }
    return true;
}

} // namespace kalvor::personnel
