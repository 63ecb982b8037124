// "Selectare Asociatii": the associations multi-select dialog. The user marks
// any number of associations; "Selecteaza" hands their codes, in the order
// of the list, to the caller's txtCod ("12,15,31") and to ParamText1
// ("12,15,31,"). The marks are the dialog's own: a private copy of the
// associations on its own connection to the local database, gone when it
// closes, so another dialog (here or on another workstation) never sees
// them and the shared associations table is never written.
#pragma once

#include "platform/db/database.h"
#include "platform/ui/kalvorform.h"

#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

class frmSelectNom : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmSelectNom();

    QPointer<QWidget> frmApel;

    ui::DataControl* dataNOM;
    ui::DataGrid* gdBrowse;
    QLabel* Label1;
    QLineEdit* txtInput;
    QRadioButton* Option1[2];
    QCheckBox* Check1;
    QPushButton* cmdOK;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    void order(int option);
    void listLoaded();
    void toggleMark();
    void markAll(int state);
    void handOver();

    db::Database m_db; // the dialog's own connection, holding its marks
    ui::FindBox* m_find;
    int ColoanaCautare = 4;
    bool IncarcareInCurs = false;
};

} // namespace kalvor::masterdata
