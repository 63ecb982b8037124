// "Extrase cont abonati": one customer's account statements, either those
// archived on the main server (listed by one procedure, printed one at a
// time through another) or the billing system's current ones read through
// the dBase links, printed as the statement letter.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLabel;
class QRadioButton;
class QToolButton;

namespace kalvor
{
class cMsgBox;
}

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::collections
{

class CustomerSelection;
class rapExtraseCont;

class frmExtrasCont : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmExtrasCont();
    ~frmExtrasCont() override;

    QRadioButton* optPerioada[2];
    CustomerSelection* Selection;
    QToolButton* cmdCod;
    QLabel* lblNume;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlInfo;
    ui::DataGrid* msGrid;
    ui::ToolBar* ctToolBar1;
    cMsgBox* MsgBoxEx1;
    QIcon imgIco;

    // 0 archive, 1 real time.
    std::int16_t SursaExtras() const { return m_sursa; }
    QString TabelExtras() const { return m_tabel; }
    QString NumeAbonat() const { return m_nume; }

    // The run button (and Enter in txtCod).
    void RunStatements();
    void Print();
    void Export();

    // The letter last opened by Print (nothing before).
    rapExtraseCont* Report() const;

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool event(QEvent* e) override;

private:
    void chooseSource(int sursa);
    void layoutGrid();
    bool loadRealTime(double code, int clasa);

    std::int16_t m_sursa = 0;
    QString m_tabel;
    QString m_nume;
    // The customer and class of the last run, and the source of the rows shown
    // (-1 none).
    double m_code = 0;
    int m_runClass = 0;
    int m_gridSource = -1;
    QPointer<QObject> m_report;
};

} // namespace kalvor::collections
