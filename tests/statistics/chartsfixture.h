// The collections charts window on a small program folder: DB.mdb holding
// the receipts, penalty receipts, invoices and customers of the three
// classes as its own tables (the window reads them as it reads the links),
// the clock fixed on 15.03.2024, and the window open.
#pragma once

#include "app/modErrors.h"
#include "platform/chart/chart.h"
#include "platform/ui/combobox.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdate.h"
#include "platform/ui/listbar.h"
#include "statistics/frmGraficeIncasari.h"
#include "tests/collections/collectionsfixture.h"
#include "tests/common/errorreporter.h"

#include <QListWidget>
#include <QRadioButton>
#include <QTest>

namespace kalvor::test
{

class ChartsFixture : public CollectionsFolder
{
protected:
    void SetUp() override
    {
        CollectionsFolder::SetUp();
        for (const char* c : {"Asoc", "Priv", "Loca"}) {
            LocalDb.connection().exec(
                QStringLiteral("CREATE TABLE Rulaj%1 (codpart DOUBLE, data_doc DATETIME, s_deb DOUBLE,"
                               " Casier TEXT(20) COLLATE NOCASE);"
                               "CREATE TABLE ChitanteMajorari%1 (codpart DOUBLE, data_doc DATETIME, s_deb DOUBLE);"
                               "CREATE TABLE Nom%1 (Cod DOUBLE, Denumire TEXT(60) COLLATE NOCASE, Valabil BIT,"
                               " PTCT TEXT(1) COLLATE NOCASE);"
                               "CREATE TABLE Facturi%1 (data_fact DATETIME, total_rn DOUBLE);"
                               "CREATE TABLE Debit%1 (Cod_Abo_rn DOUBLE, RST DOUBLE);"
                               "CREATE TABLE Majorari%1 (Data_Fact DATETIME, Penalit DOUBLE, ramas DOUBLE);")
                    .arg(QLatin1String(c)));
        }
        for (const char* sql : {
                 "INSERT INTO NomAsoc VALUES (101, 'Primaverii 3', True, 'P')",
                 "INSERT INTO NomAsoc VALUES (102, 'Unirii 7', True, 'C')",
                 "INSERT INTO NomPriv VALUES (201, 'Termo Serv SRL', True, 'P')",
                 "INSERT INTO NomPriv VALUES (202, 'Lacto SA', True, 'C')",
                 "INSERT INTO NomLoca VALUES (301, 'Popescu Ion', True, 'P')",
                 // March 2024: a cash day, a bank-only day, a day of both, a note
                 "INSERT INTO RulajAsoc VALUES (101, #3/5/2024#, 100, 'POP MARIA')",
                 "INSERT INTO RulajAsoc VALUES (102, #3/5/2024#, 50.5, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (101, #3/6/2024#, 200, '-BANCA-')",
                 "INSERT INTO RulajAsoc VALUES (102, #3/7/2024#, 30, '-BANCA-')",
                 "INSERT INTO RulajAsoc VALUES (101, #3/7/2024#, 20, 'POP MARIA')",
                 "INSERT INTO RulajAsoc VALUES (101, #3/20/2024#, 15, Null)",
                 // the interval 15.11.2023 - 10.01.2024 and the years around it
                 "INSERT INTO RulajAsoc VALUES (102, #11/10/2023#, 11, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (102, #11/20/2023#, 40, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (101, #1/10/2024#, 60, '-BANCA-')",
                 "INSERT INTO RulajAsoc VALUES (101, #2/12/2022#, 70, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (101, #6/30/2005#, 1234567, 'RUS ANA')",
                 // agents: substations only in March 2024, a boiler plant in April
                 "INSERT INTO RulajPriv VALUES (201, #3/5/2024#, 999.99, 'POP MARIA')",
                 "INSERT INTO RulajPriv VALUES (202, #4/2/2024#, 80, '-BANCA-')",
                 // three cashiers on one day
                 "INSERT INTO RulajPriv VALUES (202, #4/2/2024#, 10, 'POP MARIA')",
                 "INSERT INTO RulajPriv VALUES (201, #4/2/2024#, 5, 'RUS ANA')",
                 // 2019, the payers: a code past 8000000 never counts as a payment
                 "INSERT INTO RulajAsoc VALUES (101, #6/1/2019#, 35, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (8000001, #6/2/2019#, 12, 'RUS ANA')",
                 "INSERT INTO RulajAsoc VALUES (103, #6/3/2019#, 8, 'RUS ANA')",
                 "INSERT INTO NomAsoc VALUES (103, 'Veche 1', False, 'P')",
                 "INSERT INTO NomAsoc VALUES (104, 'Noua 2', True, 'C')",
                 "INSERT INTO NomAsoc VALUES (8000001, 'Client Special', True, 'P')",
                 "INSERT INTO DebitAsoc VALUES (101, 100)",
                 "INSERT INTO DebitAsoc VALUES (101, 40)",
                 "INSERT INTO DebitAsoc VALUES (102, 50)",
                 "INSERT INTO DebitAsoc VALUES (103, 25)",
                 "INSERT INTO DebitAsoc VALUES (8000001, 10)",
                 "INSERT INTO MajorariAsoc VALUES (#1/31/2024#, 12, 7)",
                 "INSERT INTO MajorariAsoc VALUES (#2/29/2024#, 3, 0.5)",
                 "INSERT INTO RulajLoca VALUES (301, #3/7/2024#, 45, 'RUS ANA')",
                 // May 2024: substations' customers only
                 "INSERT INTO RulajAsoc VALUES (101, #5/10/2024#, 25, 'POP MARIA')",
                 "INSERT INTO RulajLoca VALUES (301, #5/11/2024#, 5, 'RUS ANA')",
                 "INSERT INTO ChitanteMajorariAsoc VALUES (102, #3/12/2024#, 12.3)",
                 "INSERT INTO ChitanteMajorariPriv VALUES (201, #3/12/2024#, 4)",
                 "INSERT INTO FacturiAsoc VALUES (#3/1/2024#, 500)",
                 "INSERT INTO FacturiAsoc VALUES (#2/1/2024#, 300)",
             })
            LocalDb.Execute(QString::fromLatin1(sql), db::dbFailOnError);
        InstallErrorReporter();
        form = new statistics::frmGraficeIncasari;
        form->Run();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete form;
        RemoveErrorReporter();
        LocalDb.Close();
        LocalDb = db::Database();
    }

public:
    // A click on an item of the chart list, as the user makes it.
    void click(int group, int item)
    {
        form->lstGrafice->SetCurrentGroup(group);
        QListWidget* list = form->lstGrafice->groupList(group);
        QListWidgetItem* it = list->item(item - 1);
        list->scrollToItem(it);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(it).center());
    }
    // The items the chart list shows chosen, each as "group/item".
    QStringList marked() const
    {
        QStringList out;
        for (int g = 1; g <= form->lstGrafice->GroupCount(); ++g) {
            QListWidget* list = form->lstGrafice->groupList(g);
            for (QListWidgetItem* it : list->selectedItems())
                out << QStringLiteral("%1/%2").arg(g).arg(list->row(it) + 1);
        }
        return out;
    }
    void choosePeriod(int kind) { form->optPerioada[kind]->click(); }
    void chooseMonth(int month, int year)
    {
        choosePeriod(statistics::pkMonth);
        form->cmbLuna->SetListIndex(month - 1);
        form->cmbAnul->SetListIndex(year - 2002);
    }
    void chooseYear(int year)
    {
        choosePeriod(statistics::pkYear);
        form->cmbAnul->SetListIndex(year - 2002);
    }
    void chooseInterval(const char* first, const char* last)
    {
        choosePeriod(statistics::pkInterval);
        form->cmbStart->SetText(QString::fromLatin1(first));
        form->cmbStop->SetText(QString::fromLatin1(last));
    }

    // The grid as "header|..." then each row "cell|...", subtotal rows
    // marked by a leading "*".
    QStringList gridText() const
    {
        ui::DataGrid* g = form->msGrid;
        QStringList out;
        for (int r = 0; r < g->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->Cols(); ++c)
                cells << g->TextMatrix(r, c);
            out << (r > 0 && g->IsSubtotal(r) ? QStringLiteral("*") : QString()) + cells.join(u'|');
        }
        return out;
    }
    // Each series as "title:" then "label=value" points ("label=-" a gap),
    // with the colour of points that carry one.
    QStringList seriesText() const
    {
        QStringList out;
        for (int s = 0; s < form->TChart1->SeriesCount(); ++s) {
            const chart::ChartSeries& series = form->TChart1->Series(s);
            QStringList points;
            for (const chart::ChartPoint& p : series.Points()) {
                QString text = p.label + u'=' + (p.isNull ? QStringLiteral("-") : QString::number(p.y, 'f', 2));
                if (p.color.isValid()) text += u'@' + p.color.name();
                points << text;
            }
            out << series.Title() + u':' + points.join(u' ');
        }
        return out;
    }

    FixedClock clock{QDate(2024, 3, 15)};
    MessageRecorder boxes;
    statistics::frmGraficeIncasari* form = nullptr;
};

} // namespace kalvor::test
