#include "masterdata/frmSelectNom.h"

#include "app/modGlobals.h"
#include "platform/db/connection.h"
#include "platform/db/engine.h"
#include "platform/sys/msgbox.h"
#include "platform/sys/programfolder.h"
#include "platform/sys/vbruntime.h"
#include "platform/ui/datacontrol.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/findbox.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kalvor::masterdata
{

namespace
{

// The associations with the dialog's marks; a temporary table lives on one
// connection only and goes with it.
const QString kCopy = QStringLiteral(
    "CREATE TEMP TABLE SelectieAsociatii (F BIT NOT NULL DEFAULT 0, Cod DOUBLE, "
    "Tip TEXT(12) COLLATE NOCASE, Denumire TEXT(40) COLLATE NOCASE)");
const QString kFill = QStringLiteral(
    "INSERT INTO SelectieAsociatii (F, Cod, Tip, Denumire) SELECT False, Cod, Tip, Denumire "
    "FROM NomAsoc");
const QString kSources[2] = {
    QStringLiteral("SELECT F AS Marcat,Cod,Tip,Denumire FROM SelectieAsociatii ORDER BY Denumire "),
    QStringLiteral("SELECT F AS Marcat,Cod,Tip,Denumire FROM SelectieAsociatii ORDER BY Cod "),
};

} // namespace

frmSelectNom::frmSelectNom() : KalvorForm(7035, 5640)
{
    setObjectName(QStringLiteral("frmSelectNom"));
    setWindowTitle(QStringLiteral("Selectare Asociatii"));

    dataNOM = new ui::DataControl(this);
    dataNOM->setObjectName(QStringLiteral("dataNOM"));
    Label1 = new QLabel(QStringLiteral("Cauta ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    Label1->setBuddy(txtInput);
    const char* captions[2] = {"Denumire", "Cod"};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) order(i);
        });
    }
    Check1 = new QCheckBox(QStringLiteral("Marcheaza / Demarcheaza"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    cmdOK = new QPushButton(QStringLiteral("&Selecteaza"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    gdBrowse = new ui::DataGrid(this);
    gdBrowse->setObjectName(QStringLiteral("gdBrowse"));
    gdBrowse->SetFixedCols(1);
    gdBrowse->SetRowNumbers(true);
    gdBrowse->SetDataSource(dataNOM);

    auto* find = new QHBoxLayout;
    find->addWidget(Label1);
    find->addWidget(txtInput, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(Option1[0]);
    options->addWidget(Option1[1]);
    options->addStretch(1);
    options->addWidget(Check1);
    options->addSpacing(12);
    options->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(find);
    layout->addLayout(options);
    layout->addWidget(gdBrowse, 1);

    m_find = new ui::FindBox(txtInput, gdBrowse, ColoanaCautare);
    connect(gdBrowse, &ui::DataGrid::AfterDataRefresh, this, &frmSelectNom::listLoaded);
    connect(txtInput, &QLineEdit::returnPressed, this, [this] {
        ui::Trap(objectName(), QStringLiteral("txtInput_KeyDown"), [this] { toggleMark(); });
    });
    connect(Check1, &QCheckBox::stateChanged, this, [this](int state) {
        ui::Trap(objectName(), QStringLiteral("Check1_Click"), [this, state] { markAll(state); });
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ui::Trap(objectName(), QStringLiteral("cmdOK_Click"), [this] { handOver(); });
    });
}

void frmSelectNom::Form_Load()
{
    ui::WaitCursor wait;
    IncarcareInCurs = true;
    ColoanaCautare = 4;
    dataNOM->SetConnect(QStringLiteral("Access 2000;PWD=") + LocalDbPassword);
    dataNOM->SetDatabaseName(QDir(sys::ProgramFolder()).filePath(QStringLiteral("BazeDate/DB.mdb")));
    dataNOM->SetRecordsetType(ui::vbRSTypeDynaset);
    m_db = db::DBEngine::OpenDatabase(dataNOM->DatabaseName(), false, false, dataNOM->Connect());
    m_db.connection().exec(kCopy);
    m_db.Execute(kFill, db::dbFailOnError);
    Option1[0]->setChecked(true);
}

void frmSelectNom::order(int option)
{
    ColoanaCautare = option == 0 ? 4 : 2;
    m_find->SetColumn(ColoanaCautare);
    db::Recordset old = dataNOM->Recordset();
    dataNOM->SetRecordset(m_db.OpenRecordset(kSources[option], db::dbOpenDynaset));
    if (old) old.Close();
    if (!IncarcareInCurs) txtInput->setFocus();
}

void frmSelectNom::listLoaded()
{
    gdBrowse->SetRedraw(false);
    gdBrowse->SetColWidth(0, 500);
    gdBrowse->SetExtendLastCol(true);
    gdBrowse->SetRedraw(true);
}

void frmSelectNom::toggleMark()
{
    if (!dataNOM->HasCurrentRecord()) return;
    db::Recordset rs = dataNOM->Recordset();
    rs.Edit();
    rs("Marcat").SetValue(Variant(!CBool(rs("Marcat").Value())));
    rs.Update();
    txtInput->setFocus();
}

void frmSelectNom::markAll(int state)
{
    if (state == Qt::PartiallyChecked || m_db.IsNothing()) return;
    ui::WaitCursor wait;
    gdBrowse->SetRedraw(false);
    m_db.Execute(state == Qt::Checked ? QStringLiteral("UPDATE SelectieAsociatii SET F=True")
                                      : QStringLiteral("UPDATE SelectieAsociatii SET F=False"));
    dataNOM->Refresh();
    gdBrowse->SetRedraw(true);
}

void frmSelectNom::handOver()
{
    ui::WaitCursor wait;
    ParamText1.clear();
    if (db::Recordset rs = dataNOM->Recordset(); rs && rs.RecordCount() > 0) {
        // A second cursor walks the list; the one on screen stays where it is.
        db::Recordset walk = rs.Clone();
        for (walk.MoveFirst(); !walk.IsEOF(); walk.MoveNext())
            if (CBool(walk("Marcat").Value())) ParamText1 += CStr(walk("Cod").Value()) + u',';
    }
    if (ParamText1.isEmpty()) {
        MsgBox(QStringLiteral("Nu s-a selectat nimic!"), vbOKOnly, ApplicationTitle());
        return;
    }
    if (frmApel) {
        if (QWidget* box = frmApel->findChild<QWidget*>(QStringLiteral("txtCod")))
            box->setProperty("text", ParamText1.chopped(1));
    }
    close();
}

void frmSelectNom::Form_Unload()
{
    db::Recordset rs = dataNOM->Recordset();
    dataNOM->SetRecordset({});
    if (rs) rs.Close();
    if (m_db) m_db.Close(); // the marks go with the connection
    m_db = db::Database();  // a second close (its frame's) finds nothing to close
}

bool frmSelectNom::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        IncarcareInCurs = false;
        txtInput->setFocus();
    }
    return KalvorForm::event(e);
}

} // namespace kalvor::masterdata
