/*
 * Edits the settings of the options file through tables instead of one hand-written line per
 * setting. The constructor builds five pages of controls and then binds every value control to a
 * section and key in m_entries; this order matters, because the list copies the control pointers
 * and the pages are what create them. Form_Load draws the side menu and fills the controls by
 * walking that list, and cmdOK_Click walks it again to write them back, closing the form only when
 * the save succeeded. An Entry has either a line edit or a check box, and the pointer that is null
 * decides how its value is converted.
 */
#include "app/frmOptiuni.h"

#include "app/modFiles.h"
#include "app/modGlobals.h"
#include "app/modIni.h"
#include "platform/sys/msgbox.h"
#include "platform/ui/listcontrol.h"
#include "platform/ui/mdihost.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kalvor
{
namespace
{

// One page: the caption in the side menu, the longer title shown in the strip above the page, and
// a picture number that counts from 1.
struct Page {
    const char* menu;
    const char* title;
    int picture; // in the side menu's picture set
};
// The position in this table is the page number everywhere: in the side menu, in the
// QStackedWidget, in frameOptiuni and in the switch of buildPage. Moving a row means moving its
// case too. The length 5 is also repeated in the constructor's loop and as the limit 4 in
// ctList1_ItemChosen.
const Page kPages[5] = {
    {"Informatii", "Informatii", 1},
    {"Afisare", "Afisare", 3},
    {"Baze de date", "Baze de date", 4},
    {"Program", "Configurare program", 5},
    {"Setari retea", "Setare parametri retea", 6},
};

// The side menu's picture set.
const char* const kPictures[6] = {
    ":/kalvor/icons/info.svg",       ":/kalvor/icons/users.svg",   ":/kalvor/icons/theme2010.svg",
    ":/kalvor/icons/masterdata.svg", ":/kalvor/icons/options.svg", ":/kalvor/icons/ping.svg",
};

// Page 2: label, control name and key, for the eight named boxes.
struct PathRow {
    // The text before the box; it may differ from the key, as "Nomenclatoare :" does from
    // "Nomenclator".
    const char* label;
    const char* name;
    const char* key;
};
// The row order has to match the two arrays called named, one in buildPage and one in the
// constructor, since they are joined by index alone. Row 6, for example, creates txtPierderi and
// ties it to the key DateFacturare; swapping two rows in one place only would store a path under
// another key.
const PathRow kNamedPaths[8] = {
    {"Nomenclatoare :", "txtNomenclator", "Nomenclator"},
    {"IncasariAsoc :", "txtIncasariAsociatii", "IncasariAsoc"},
    {"IncasariPriv :", "txtIncasariPrivati", "IncasariPriv"},
    {"MajorariAsoc :", "txtMajorariAsociatii", "MajorariAsoc"},
    {"FacturiAsoc :", "txtFacturiAsociatii", "FacturiAsoc"},
    {"FacturiPriv :", "txtFacturiPrivati", "FacturiPriv"},
    {"DateFacturare :", "txtPierderi", "DateFacturare"},
    {"CitiriAMCcontori :", "txtCitiri", "CitiriAMCcontori"},
};
// txtBazeDate(0) ... (15): the key read is the label's; the last one is
// written under the label's spelling.
const char* const kBazeDateKeys[16] = {
    "DateMicrocentrale",
    "DateHarta",
    "Coeficienti",
    "DateKET",
    "Membri",
    "MO",
    "Arhiva",
    "Secretariat",
    "ScanateSecretariat",
    "RegistruDebransari",
    "MajorariPriv",
    "SubventiiLoca",
    "IncasariLoca",
    "FacturiLoca",
    "DebitLoca",
    "MajorariLoca",
};
// Column 0 is the label and column 1 the key in section Retea. Row i belongs to txtRetea[i] both
// when the page is built and when the entries are listed.
const char* const kRetea[5][2] = {
    {"DBF Server :", "NumeServer"},      {"SQLServer :", "SQLServer"},
    {"Oracle Server :", "OracleServer"}, {"SQLServerDriver :", "SQLServerDriver"},
    {"Conectare :", "Conectare"},
};

// The two words a check box is stored as. The comparison on loading is exact, so an empty value,
// "da" or any other text leaves the box clear, and the next save then writes "Nu".
const QString Da = QStringLiteral("Da");
const QString Nu = QStringLiteral("Nu");

// The parent owns the new control, so nothing here deletes it; the object name is set for lookups
// by name.
QLineEdit* lineEdit(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

} // namespace

// Builds in a fixed order: side menu, title strip, pages, buttons, then the list of entries and
// the connections. No setting is read here; that waits for Form_Load.
frmOptiuni::frmOptiuni() : KalvorForm(8760, 8250)
{
    setObjectName(QStringLiteral("frmOptiuni"));
    setWindowTitle(QStringLiteral("Optiuni"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/options.svg")));

    ctList1 = new ui::ListControl(this);
    ctList1->setObjectName(QStringLiteral("ctList1"));
    ctList1->setFont(QFont(QStringLiteral("Verdana"), 9));
    ctList1->setFixedWidth(188);
    ctList1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ctList1->setIconSize(QSize(24, 24));
    QList<QIcon> pictures;
    for (const char* p : kPictures)
        pictures << QIcon(QString::fromLatin1(p));
    ctList1->SetPictures(pictures);

    ctFrame4 = new QFrame(this);
    ctFrame4->setObjectName(QStringLiteral("ctFrame4"));
    ctFrame4->setFrameShape(QFrame::StyledPanel);
    // The selector names ctFrame4 because a QLabel is itself a QFrame: a plain QFrame rule would
    // also reach lblTitlu inside the strip.
    ctFrame4->setStyleSheet(QStringLiteral("QFrame#ctFrame4 { background-color: #dbe7f7; }"));
    lblTitlu = new QLabel(ctFrame4);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    lblTitlu->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold; color: #1f4e8c;"));
    auto* strip = new QHBoxLayout(ctFrame4);
    strip->setContentsMargins(10, 6, 10, 6);
    strip->addWidget(lblTitlu);

    // Pages are added in index order, so the stack's index equals the index in kPages. The stack
    // takes ownership of the parentless frames that buildPage returns.
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    for (int i = 0; i < 5; ++i)
        pages->addWidget(buildPage(i));

    cmdOK = new QPushButton(QStringLiteral("&Salvare"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Revocare"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* right = new QVBoxLayout;
    right->addWidget(ctFrame4);
    right->addWidget(pages, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 8, 8);
    layout->addWidget(ctList1);
    layout->addLayout(right, 1);

    // The 42 values in the order they are read and written.
    auto text = [this](const char* s, const char* k, QLineEdit* e, const char* written = nullptr) {
        m_entries.push_back({s, k, written ? written : k, e, nullptr});
    };
    auto check = [this](const char* s, const char* k, QCheckBox* c) {
        m_entries.push_back({s, k, k, nullptr, c});
    };
    // From here on the list fixes the order of reading and writing. A new setting needs its
    // control created in buildPage and one line here; loading, the length check and saving then
    // include it without further changes.
    check("Optiuni", "MeniuLateral", chkMeniuLateral);
    check("Optiuni", "Maximizare", chkMaximizare);
    check("Optiuni", "BaraTitlu", chkBaraTitlu);
    check("Optiuni", "TotEcranul", chkTotEcran);
    check("Optiuni", "RibonMinimizat", chkRibon);
    QLineEdit* named[8] = {
        txtNomenclator,      txtIncasariAsociatii, txtIncasariPrivati, txtMajorariAsociatii,
        txtFacturiAsociatii, txtFacturiPrivati,    txtPierderi,        txtCitiri};
    for (int i = 0; i < 8; ++i)
        text("Cale", kNamedPaths[i].key, named[i]);
    // Only index 15 is read and written under different spellings: MajorariLoca when loading,
    // MajorariLOca when saving. For the other fifteen the null argument makes the written key
    // equal to the key read.
    for (int i = 0; i < 16; ++i)
        text("Cale", kBazeDateKeys[i], txtBazeDate[i], i == 15 ? "MajorariLOca" : nullptr);
    text("Cale", "CaleExport", txtCaleExport);
    text("Optiuni", "DataCovid", txtDataStopAdeverinta);
    text("Optiuni", "ZileCovid", txtZileAdeverinta);
    check("Optiuni", "Plecati", chkPlecati);
    check("Retea", "Local", chkRetea[0]);
    // Column 1 of kRetea is the key; the label in column 0 was used up by buildPage.
    for (int i = 0; i < 5; ++i)
        text("Retea", kRetea[i][1], txtRetea[i]);
    text("Versiune", "ModConectare", txtInfo[0]);
    text("Versiune", "Ver", txtInfo[1]);
    text("Versiune", "URL", txtInfo[2]);

    connect(ctList1, &ui::ListControl::ItemChosen, this, &frmOptiuni::ctList1_ItemChosen);
    // The clicked signal comes from the user only, not from setChecked, so filling the boxes from
    // the file does not run these two handlers.
    connect(chkMaximizare, &QCheckBox::clicked, this, &frmOptiuni::chkMaximizare_Click);
    connect(chkMeniuLateral, &QCheckBox::clicked, this, &frmOptiuni::chkMeniuLateral_Click);
    connect(cmdPath, &QPushButton::clicked, this, &frmOptiuni::cmdPath_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptiuni::cmdOK_Click);
    // Closes without passing through SalveazaOptiuni, which is how changes are dropped.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Creates the controls of one page and stores them in the members the constructor reads
// afterwards. Pages 0, 3 and 4 put their rows in the shared form layout, page 1 uses a grid of its
// own, and page 2 hangs the form on a scrolled widget and returns early.
QWidget* frmOptiuni::buildPage(int index)
{
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("frameOptiuni_%1").arg(index));
    frameOptiuni[index] = frame;
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(6, 8, 4, 4);
    // The page's picture sits in its bottom right corner.
    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("imgPagina_%1").arg(index));
    // Picture numbers start at 1 and the array at 0, hence the subtraction: page 2 has picture 4,
    // which is kPictures[3], the masterdata icon.
    picture->setPixmap(
        QIcon(QString::fromLatin1(kPictures[kPages[index].picture - 1])).pixmap(40, 40));
    // Has no owner until it is added to outer, so each way out of this function must add it; page
    // 2 does so before its early return.
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(picture);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setVerticalSpacing(4);
    QWidget* body = frame;

    switch (index) {
    case 0: {
        const char* labels[3] = {"Mod conectare :", "Versiune :", "URL :"};
        for (int i = 0; i < 3; ++i) {
            txtInfo[i] = lineEdit(body, QStringLiteral("txtInfo_%1").arg(i));
            form->addRow(QString::fromLatin1(labels[i]), txtInfo[i]);
        }
        outer->addLayout(form);
        break;
    }
    case 1: {
        chkMaximizare = checkBox(body, QStringLiteral("chkMaximizare"),
                                 QStringLiteral("Maximizeaza programul la pornire"));
        auto* note = new QLabel(QStringLiteral(" -  Numai dupa restartarea programului"), body);
        note->setObjectName(QStringLiteral("lblRestart"));
        note->setStyleSheet(QStringLiteral("color: #a8650a;"));
        chkTotEcran =
            checkBox(body, QStringLiteral("chkTotEcran"), QStringLiteral("Acopera tot ecranul"));
        chkBaraTitlu =
            checkBox(body, QStringLiteral("chkBaraTitlu"),
                     QStringLiteral("Arata Bara de Titlu cand programul este maximizat"));
        chkMeniuLateral = checkBox(body, QStringLiteral("chkMeniuLateral"),
                                   QStringLiteral("Activeaza meniul lateral"));
        chkRibon = checkBox(body, QStringLiteral("chkRibon"),
                            QStringLiteral("Porneste cu Ribon minimizat"));
        // The note stands beside the box, on its line, wrapping where the page is narrow.
        chkMaximizare->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        note->setWordWrap(true);
        auto* maximise = new QHBoxLayout;
        maximise->setSpacing(0);
        maximise->addWidget(chkMaximizare);
        maximise->addWidget(note, 1);
        auto* grid = new QGridLayout;
        // Column 0 serves as an indent of at least 14 pixels: the two boxes that depend on
        // chkMaximizare sit in column 1, while the other rows span both columns.
        grid->setColumnMinimumWidth(0, 14);
        grid->addLayout(maximise, 0, 0, 1, 2);
        grid->addWidget(chkTotEcran, 1, 1);
        grid->addWidget(chkBaraTitlu, 2, 1);
        grid->addWidget(chkMeniuLateral, 3, 0, 1, 2);
        grid->addWidget(chkRibon, 4, 0, 1, 2);
        grid->setVerticalSpacing(8);
        outer->addLayout(grid);
        break;
    }
    case 2: {
        // Twenty-four rows: they scroll when the window is small.
        auto* scroll = new QScrollArea(frame);
        scroll->setObjectName(QStringLiteral("scrBazeDate"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        // From here body is the scrolled widget instead of the frame, so the boxes created below
        // become its children and scroll with it.
        body = new QWidget;
        body->setLayout(form);
        // Holds the addresses of the members, not their values, because the loop creates the
        // controls and must store them in the form's own fields.
        QLineEdit** named[8] = {
            &txtNomenclator,      &txtIncasariAsociatii, &txtIncasariPrivati, &txtMajorariAsociatii,
            &txtFacturiAsociatii, &txtFacturiPrivati,    &txtPierderi,        &txtCitiri};
        for (int i = 0; i < 8; ++i) {
            *named[i] = lineEdit(body, QString::fromLatin1(kNamedPaths[i].name));
            form->addRow(QString::fromLatin1(kNamedPaths[i].label), *named[i]);
        }
        for (int i = 0; i < 16; ++i) {
            txtBazeDate[i] = lineEdit(body, QStringLiteral("txtBazeDate_%1").arg(i));
            const QString label =
                i == 15 ? QStringLiteral("MajorariLOca") : QString::fromLatin1(kBazeDateKeys[i]);
            form->addRow(label + QStringLiteral(" :"), txtBazeDate[i]);
        }
        scroll->setWidget(body);
        // The scroll area takes all spare height, so this page skips the stretch added at the end
        // of the function for the others.
        outer->addWidget(scroll, 1);
        outer->addLayout(foot);
        return frame;
    }
    case 3: {
        txtCaleExport = lineEdit(body, QStringLiteral("txtCaleExport"));
        cmdPath = new QPushButton(QStringLiteral("..."), body);
        cmdPath->setObjectName(QStringLiteral("cmdPath"));
        cmdPath->setToolTip(QStringLiteral("Selecteaza un director."));
        cmdPath->setFixedWidth(32);
        auto* row = new QHBoxLayout;
        row->addWidget(txtCaleExport, 1);
        row->addWidget(cmdPath);
        form->addRow(QStringLiteral("Cale export :"), row);
        txtDataStopAdeverinta = lineEdit(body, QStringLiteral("txtDataStopAdeverinta"));
        txtDataStopAdeverinta->setMaximumWidth(120);
        form->addRow(QStringLiteral("Data adeverinta COVID :"), txtDataStopAdeverinta);
        txtZileAdeverinta = lineEdit(body, QStringLiteral("txtZileAdeverinta"));
        txtZileAdeverinta->setMaximumWidth(60);
        form->addRow(QStringLiteral("Nr.zile adeverinta COVID :"), txtZileAdeverinta);
        chkPlecati = checkBox(body, QStringLiteral("chkPlecati"),
                              QStringLiteral("Ascunde angajati plecati din intreprindere"));
        form->addRow(chkPlecati);
        outer->addLayout(form);
        break;
    }
    case 4: {
        for (int i = 0; i < 5; ++i) {
            txtRetea[i] = lineEdit(body, QStringLiteral("txtRetea_%1").arg(i));
            form->addRow(QString::fromLatin1(kRetea[i][0]), txtRetea[i]);
        }
        chkRetea[0] =
            checkBox(body, QStringLiteral("chkRetea_0"), QStringLiteral("Baze de date locale"));
        form->addRow(QString(), chkRetea[0]);
        outer->addLayout(form);
        break;
    }
    default:
        break;
    }
    // A page without labelled rows never takes the form layout.
    if (!form->parent()) delete form;
    // Takes up the spare height, keeping the controls at the top and the picture at the bottom.
    outer->addStretch(1);
    outer->addLayout(foot);
    return frame;
}

// The two dependent boxes are enabled from the file's Maximizare value, read directly because
// chkMaximizare is not filled until IncarcaOptiuni runs, and filling it does not trigger
// chkMaximizare_Click.
void frmOptiuni::Form_Load()
{
    MeniuDraw();
    const bool maximised =
        ReadIniValue(QStringLiteral("Optiuni"), QStringLiteral("Maximizare")) == Da;
    chkBaraTitlu->setEnabled(maximised);
    chkTotEcran->setEnabled(maximised);
    IncarcaOptiuni();
}

// Empties the list before filling it, since the method is public and may be called again. The
// columns add up to 34 + 10 + 140 = 184, within the list's fixed width of 188; wider columns would
// need a wider list, as its horizontal scroll bar is off.
void frmOptiuni::MeniuDraw()
{
    ctList1->ClearAll();
    ctList1->AddColumn(QString(), 34);
    ctList1->AddColumn(QString(), 10);
    ctList1->AddColumn(QString(), 140);
    for (const Page& p : kPages)
        ctList1->AddItem(QStringLiteral(";;") + QString::fromLatin1(p.menu), p.picture);
    ctList1->SetListIndex(0);
    // Called directly so that page 0 and its title are set regardless of whether SetListIndex
    // reports the choice; a second call with the same index changes nothing.
    ctList1_ItemChosen(0);
}

void frmOptiuni::ctList1_ItemChosen(int index)
{
    // The index is used on kPages below, so anything outside 0 to 4, such as -1 for no row, leaves
    // the current page and title as they are.
    if (index < 0 || index > 4) return;
    pages->setCurrentIndex(index);
    lblTitlu->setText(QString::fromLatin1(kPages[index].title));
}

void frmOptiuni::IncarcaOptiuni()
{
    for (const Entry& e : m_entries) {
        const QString value =
            ReadIniValue(QString::fromLatin1(e.section), QString::fromLatin1(e.keyRead));
        if (e.check)
            e.check->setChecked(value == Da);
        else {
            // Spaces around a stored value are dropped here, so a save without edits writes it
            // back trimmed. Text typed by the user is saved exactly as it stands.
            e.text->setText(value.trimmed());
            e.text->setCursorPosition(0); // a long path shows its beginning
        }
    }
}

// Works in two passes over m_entries: the first only tests the lengths of the texts, the second
// writes. Check boxes skip the test, as they write nothing longer than "Da" or "Nu".
bool frmOptiuni::SalveazaOptiuni()
{
    // A value the file cannot hold stops the save before anything is
    // written, so the file never keeps half of the user's changes.
    for (const Entry& e : m_entries)
        if (!e.check && !IniValueFits(QString::fromLatin1(e.keyWritten), e.text->text())) {
            // Points the user at the first value that does not fit; no box is shown in this case.
            e.text->setFocus();
            return false;
        }
    bool written = true;
    // A failed write, reported as 0, does not end the loop: the remaining values are still tried,
    // and a single box follows however many failed. Disabled boxes are written like the others.
    for (const Entry& e : m_entries)
        if (WriteIniValue(QString::fromLatin1(e.section), QString::fromLatin1(e.keyWritten),
                          e.check ? (e.check->isChecked() ? Da : Nu) : e.text->text()) == 0)
            written = false;
    // A file that cannot be written (read-only, a full disk) keeps the
    // window open with what the user chose.
    if (!written)
        MsgBox(QStringLiteral("Optiunile nu au putut fi salvate in fisierul:") + u'\n' + OptionsFilePath + u'\n' +
                   QStringLiteral("Verificati daca fisierul poate fi scris."),
               vbCritical, QStringLiteral("Optiuni"));
    return written;
}

void frmOptiuni::chkMaximizare_Click(bool checked)
{
    if (checked) {
        chkBaraTitlu->setEnabled(true);
        chkTotEcran->setEnabled(true);
        chkBaraTitlu->setChecked(true);
    } else {
        // Both boxes are cleared as well as disabled, because saving looks at the tick and not at
        // the enabled state; left ticked, they would still be stored as "Da".
        chkBaraTitlu->setChecked(false);
        chkTotEcran->setChecked(false);
        chkBaraTitlu->setEnabled(false);
        chkTotEcran->setEnabled(false);
    }
}

void frmOptiuni::chkMeniuLateral_Click()
{
    // Only centres this window in the visible work area; the tick itself takes effect through the
    // file. With an area 1000 wide and a window 600 wide the left edge goes to 500 - 300 = 200. A
    // window wider than the area gets a negative position and overhangs on both sides.
    ui::MdiHost* host = ui::MdiHost::instance();
    if (!host) return;
    QWidget* frame = host->subWindowOf(this);
    if (!frame) return;
    const QSize client = host->mdiArea()->viewport()->size();
    frame->move(client.width() / 2 - frame->width() / 2, client.height() / 2 - frame->height() / 2);
}

void frmOptiuni::cmdPath_Click()
{
    // A cancelled picker keeps the folder that was there.
    const QString folder = BrowseForFolder(QStringLiteral("Selecteaza un director."));
    if (!folder.isEmpty()) txtCaleExport->setText(folder);
}

void frmOptiuni::cmdOK_Click()
{
    // After a failed save the form stays open with the user's entries intact, ready for another
    // try.
    if (SalveazaOptiuni()) close();
}

} // namespace kalvor
