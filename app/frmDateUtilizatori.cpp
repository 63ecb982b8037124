#include "app/frmDateUtilizatori.h"

#include "app/frmUtilizatori.h"
#include "app/modErrors.h"
#include "app/modGlobals.h"
#include "app/modInput.h"
#include "app/modUsers.h"
#include "app/modUtil.h"
#include "app/ribbonCommands.h"
#include "platform/db/recordset.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/vberror.h"
#include "platform/sys/vbformat.h"
#include "platform/ui/enterkey.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvor
{
namespace
{

// The captions of the rights M1 ... M25.
const char* const kRightCaptions[RightCount] = {
    "Vizualizare Facturare",
    "Opereaza Ore, Randament",
    "Vizualizare Ziv",
    "Vizualizare Diverse",
    "Vizualizare Utilitare",
    "Opereaza Microcentrale",
    "Opereaza Repartitoare",
    "Consumuri Locatari",
    "Opereaza Contori",
    "Vizualizare Personal",
    "Opereaza Nomenclatoare",
    "Operare Administrare",
    "Opereaza Contracte/Notificari",
    "Operare Personal",
    "Vizualizare Registratura-Secretariat",
    "Avarii Puncte si Centrale Termice",
    "Camere de supraveghere",
    "SCADA monitorizare",
    "SCADA parametri",
    "Vizualizare certificate urbanism",
    "Operare certificate urbanism",
    "Verifica conexiune PT automatizate",
    "Opereaza Registru debransari",
    "Vizualizeaza Registru debransari",
    "Listeaza (Descarca) facturi",
};

// First right of each of the three columns, and one past the last.
constexpr int kColumnStarts[] = {0, 10, 19, RightCount};

frmUtilizatori* registerForm()
{
    return ui::ExistingForm<frmUtilizatori>();
}

db::Recordset registerRecordset()
{
    frmUtilizatori* reg = registerForm();
    return reg ? reg->Recordset() : db::Recordset();
}

} // namespace

frmDateUtilizatori::frmDateUtilizatori() : KalvorForm(10080, 6885)
{
    setObjectName(QStringLiteral("frmDateUtilizatori"));
    setWindowIcon(QIcon(QStringLiteral(":/kalvor/icons/users.svg")));

    ctToolBar1 = new ui::ToolBar(this);
    ctToolBar1->setObjectName(QStringLiteral("ctToolBar1"));
    ctToolBar1->AddButton(QStringLiteral("&Salvare"), QStringLiteral("Salveaza datele"),
                          QIcon(QStringLiteral(":/kalvor/icons/save.svg")));
    ctToolBar1->AddButton(QStringLiteral("&Reincarc"), QStringLiteral("Re-inprospateaza datele"),
                          QIcon(QStringLiteral(":/kalvor/icons/update.svg")));

    const char* const labels[] = {"Cod :", "Nume utilizator :", "Parola :"};
    auto* fields = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), this);
        label->setObjectName(QStringLiteral("lblDate_%1").arg(i));
        txtDate[i] = new QLineEdit(this);
        txtDate[i]->setObjectName(QStringLiteral("txtDate_%1").arg(i));
        txtDate[i]->installEventFilter(this);
        fields->addWidget(label, i, 0);
        fields->addWidget(txtDate[i], i, 1);
    }
    txtDate[0]->setReadOnly(true);
    txtDate[0]->setAlignment(Qt::AlignCenter);
    txtDate[0]->setStyleSheet(QStringLiteral("background-color: #fff4c2; font-weight: bold;"));
    txtDate[0]->setMaximumWidth(120);
    txtDate[2]->setEchoMode(QLineEdit::Password);
    fields->setRowStretch(3, 1);
    setTabOrder(txtDate[1], txtDate[2]);

    ImageKit1 = new QLabel(this);
    ImageKit1->setObjectName(QStringLiteral("ImageKit1"));
    ImageKit1->setFixedSize(128, 128);
    ImageKit1->setAlignment(Qt::AlignCenter);
    ImageKit1->setFrameShape(QFrame::StyledPanel);
    ImageKit1->setFrameShadow(QFrame::Sunken);
    ImageKit1->setStyleSheet(QStringLiteral("background-color: white;"));
    auto tool = [this](const char* name, const char* tip, const char* icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        b->setIcon(QIcon(QString::fromLatin1(icon)));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        return b;
    };
    cmdLoad = tool("cmdLoad", "Incarca o imagine", ":/kalvor/icons/imageload.svg");
    cmdDelete = tool("cmdDelete", "Sterge imaginea", ":/kalvor/icons/imageclear.svg");
    auto* pictureButtons = new QVBoxLayout;
    pictureButtons->addWidget(cmdLoad);
    pictureButtons->addWidget(cmdDelete);
    pictureButtons->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addLayout(fields, 1);
    top->addSpacing(16);
    top->addWidget(ImageKit1, 0, Qt::AlignTop);
    top->addLayout(pictureButtons);

    auto* rights = new QGroupBox(QStringLiteral("Drepturi"), this);
    rights->setObjectName(QStringLiteral("fraDrepturi"));
    QFont small = rights->font();
    small.setPointSizeF(small.pointSizeF() - 0.5);
    auto* columns = new QHBoxLayout(rights);
    columns->setSpacing(4);
    for (int c = 0; c < 3; ++c) {
        auto* column = new QVBoxLayout;
        for (int i = kColumnStarts[c]; i < kColumnStarts[c + 1]; ++i) {
            chkMenu[i] = new QCheckBox(QString::fromLatin1(kRightCaptions[i]), rights);
            chkMenu[i]->setObjectName(QStringLiteral("chkMenu_%1").arg(i));
            chkMenu[i]->setFont(small);
            column->addWidget(chkMenu[i]);
        }
        column->addStretch(1);
        columns->addLayout(column, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 4, 6);
    layout->addWidget(ctToolBar1);
    layout->addLayout(top);
    layout->addWidget(rights, 1);

    connect(ctToolBar1, &ui::ToolBar::ButtonClick, this,
            &frmDateUtilizatori::ctToolBar1_ButtonClick);
    connect(cmdLoad, &QToolButton::clicked, this, &frmDateUtilizatori::cmdLoad_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmDateUtilizatori::cmdDelete_Click);
}

void frmDateUtilizatori::Form_Load()
{
    ui::WaitCursor wait;
    m_mode = EditMode;
    if (frmUtilizatori* reg = registerForm()) m_record.Take(reg->Data1, m_mode == 1);
    // The code is the program's own, never typed: only the name and the
    // password stop at their columns' sizes.
    LimitToFieldSizes(registerRecordset(), {{txtDate[1], QStringLiteral("Denumire")},
                                            {txtDate[2], QStringLiteral("parola")}});
    if (m_mode == 1) {
        setWindowTitle(QStringLiteral("Adauga inregistrare noua"));
        newUser();
    } else if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Modifica o inregistrare"));
        LoadUser();
    }
    txtDate[1]->setFocus();
}

void frmDateUtilizatori::newUser()
{
    ClearTextBoxes(this);
    txtDate[0]->setText(NewUserCode());
}

void frmDateUtilizatori::LoadUser()
{
    db::Recordset rs = m_record.Row();
    if (!rs) return;
    txtDate[0]->setText(FormatText(rs(QStringLiteral("cod")).Value()));
    txtDate[1]->setText(FormatText(rs(QStringLiteral("Denumire")).Value()));
    txtDate[2]->setText(FormatText(rs(QStringLiteral("parola")).Value()));

    const Variant poza = rs(QStringLiteral("Poza")).Value();
    QImage image;
    if (poza.type() == VarType::Binary && !poza.binaryValue().isEmpty()) {
        ui::LetEventsRun();
        image.loadFromData(poza.binaryValue());
    }
    showPicture(image);

    for (int i = 0; i < RightCount; ++i) {
        const Variant v = rs(QStringLiteral("M%1").arg(i + 1)).Value();
        chkMenu[i]->setChecked(HasRight(v));
    }
}

bool frmDateUtilizatori::nameAccepted()
{
    const QString name = txtDate[1]->text();
    const QString code = txtDate[0]->text();
    QString firstCode;
    bool stored = false;
    bool taken = false;
    // The login tells users apart by name (letter case aside): a name is
    // taken by any other row.
    db::Recordset all = LocalDb.OpenRecordset(QStringLiteral("SELECT cod, Denumire FROM Utilizatori"),
                                              db::dbOpenSnapshot);
    for (; !all.IsEOF(); all.MoveNext()) {
        const QString rowCode = FormatText(all(QStringLiteral("cod")).Value());
        if (!stored) firstCode = rowCode;
        stored = true;
        const bool self = m_mode == 2 && rowCode == code;
        if (!self && FormatText(all(QStringLiteral("Denumire")).Value()).compare(name, Qt::CaseInsensitive) == 0)
            taken = true;
    }
    all.Close();
    if (name.isEmpty()) {
        // Only the first stored user may go without a name and password: the
        // program then starts without the login.
        const bool firstUser = m_mode == 1 ? !stored : firstCode == code;
        if (firstUser && txtDate[2]->text().isEmpty()) return true;
        MsgBox(QStringLiteral("Completati numele utilizatorului."), vbExclamation, QStringLiteral("Utilizatori"));
        txtDate[1]->setFocus();
        return false;
    }
    if (taken) {
        MsgBox(QStringLiteral("Exista deja un utilizator cu numele \"%1\".").arg(name), vbExclamation,
               QStringLiteral("Utilizatori"));
        txtDate[1]->setFocus();
        return false;
    }
    return true;
}

bool frmDateUtilizatori::SaveUser()
{
    db::Recordset rs;
    bool refused = false;
    // A user deleted meanwhile on another workstation is said so in a box.
    const bool ran = GuardedWrite(objectName(), QStringLiteral("SaveUser()"),
                                  QStringLiteral("Utilizatorul ") + txtDate[1]->text(), [&]() -> long {
        if (!nameAccepted()) {
            refused = true; // said in its own box
            return 1;
        }
        rs = m_mode == 1 ? m_record.Add() : m_record.Place();
        try {
            if (m_mode == 1)
                rs.AddNew();
            else
                rs.Edit();
            rs(QStringLiteral("cod")).SetValue(Variant(txtDate[0]->text()));
            rs(QStringLiteral("Denumire")).SetValue(Variant(txtDate[1]->text()));
            rs(QStringLiteral("parola")).SetValue(Variant(txtDate[2]->text()));
            // The picture is encoded again at each save.
            Variant poza = Variant::Null();
            if (!m_picture.isNull()) {
                QByteArray bytes;
                QBuffer buffer(&bytes);
                if (buffer.open(QIODevice::WriteOnly) && m_picture.save(&buffer, "PNG"))
                    poza = Variant(bytes);
            }
            rs(QStringLiteral("Poza")).SetValue(poza);
            for (int i = 0; i < RightCount; ++i)
                rs(QStringLiteral("M%1").arg(i + 1)).SetValue(Variant(chkMenu[i]->isChecked()));
            rs.Update();
            rs.SetBookmark(rs.LastModified());
        } catch (...) {
            if (rs.EditMode() != db::dbEditNone) rs.CancelUpdate();
            throw;
        }
        return 1;
    });
    return ran && !refused;
}

void frmDateUtilizatori::ctToolBar1_ButtonClick(int position)
{
    if (position == btnSalvare) {
        if (!SaveUser()) return; // reported; the window stays open
        ui::LetEventsRun();
        close();
    } else if (position == btnReincarc) {
        if (m_mode == 1)
            newUser();
        else if (m_mode == 2)
            LoadUser();
    }
}

void frmDateUtilizatori::cmdLoad_Click()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Incarca o imagine");
    request.filter =
        QStringLiteral("Imagini (*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff)|"
                       "*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff|Toate fisierele (*.*)|*.*");
    const ui::FileDialogResult chosen = ui::ShowOpen(request);
    if (!chosen.ok()) return;
    QImageReader reader(chosen.path);
    const QImage image = reader.read();
    if (image.isNull()) {
        MsgBox(QStringLiteral("Fisierul nu poate fi citit ca imagine:") + u'\n' + chosen.path +
                   u'\n' + reader.errorString(),
               vbExclamation, QStringLiteral("Incarca o imagine"));
        return;
    }
    showPicture(image);
}

void frmDateUtilizatori::cmdDelete_Click()
{
    showPicture(QImage());
}

void frmDateUtilizatori::showPicture(const QImage& image)
{
    m_picture = image;
    if (image.isNull()) {
        ImageKit1->clear();
        return;
    }
    const QSize area = ImageKit1->contentsRect().size();
    ImageKit1->setPixmap(
        QPixmap::fromImage(image.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool frmDateUtilizatori::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (ui::IsEnterKey(k)) {
            SendKeysShell(QStringLiteral("{TAB}"), false, static_cast<QWidget*>(watched));
            return true;
        }
    }
    return KalvorForm::eventFilter(watched, e);
}

} // namespace kalvor
