// "Introducere repartitoare + regularizari": the billing office's monthly
// register of what goes to the billing system. A month and one of six kinds
// (three of regularisations, three of allocator consumption, one table each
// in "DateFact.mdb") show that month's rows with two totals; rows are added
// and changed through the entry form, deleted here, printed from the third
// menu group and handed over as DBF files. Editing needs the right M7.
#pragma once

#include "platform/ui/kalvorform.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
class ListBar;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::invoicing
{

// The kinds of SelectedType: 10 + item of the first menu group, 20 + item
// of the second.
enum RegisterKind : std::int16_t {
    rkRegAsoc = 11,
    rkRegPriv = 12,
    rkRegLoca = 13,
    rkRepAsoc = 21,
    rkRepPriv = 22,
    rkRepLoca = 23,
};

// What a kind shows. Column n of the grid (n >= 1) is the n-th field of the
// table in its stored order, as "DateFact.mdb" keeps it:
//   RegularizariAsoc, RegularizariPriv: Luna An pt cod nume dif_i dif_a pret
//     lunareg ziv ag sector calculator dataoperare
//   RegularizariLoca: Luna An pt cod dif_i dif_a nume pret lunareg ziv ag
//     sector calculator dataoperare
//   RepartitoareAsoc, Repartitoare: Luna An pt cod nume coda consum_apa codi
//     consum_inc sector calculator dataoperare
//   ConsumuriLocatari: Luna An cod denumire consum_inc consum_apa calculator
//     dataoperare
// Columns 0 (the fixed one), 1 and 2 (the month key) are always hidden.
struct KindLayout {
    std::int16_t kind;
    const char* table;
    const char* caption; // lblNume
    const char* monthLink; // the month table linked on choice, or nullptr
    bool ordered;          // ORDER BY PT,Cod
    std::array<int, 4> hidden; // further hidden columns (0 ends the list)
    int stampColumn;           // dataoperare, shown "dd.mm.YYYY HH:MM"
    int wideColumn;            // 4000 twips wide, or 0
    int incColumn;             // summed under "Total INC", or 0 (hidden)
    int apaColumn;             // summed under "Total APA", or 0 (hidden)
};

// The kind's layout, nullptr for a value that is no kind.
const KindLayout* FindKind(int kind);

// The hand-over file's name for a kind and month ("rgAMar24.dbf"), empty
// for a value that is no kind.
QString HandOverFileName(int kind, int month, int year);

// For tests: called after each record of a hand-over is written (from 0);
// false makes that write fail. Empty: no seam.
using ExportWriteSeam = std::function<bool(int record)>;
void SetExportWriteSeam(ExportWriteSeam seam);

// The format of the two totals.
inline const QString kTotalFormat = QStringLiteral("### ##0.#####0");

class frmRegularizariFacturare : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmRegularizariFacturare();

    ui::ListBar* lstMeniu;
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    QLabel* lblData;
    QLabel* lblNume;
    ui::DataGrid* grid;
    // The grid's rows (a dynaset): also the entry form's and the hand-over's.
    ui::DataControl* Data;
    // A snapshot for the reports and the print selection.
    ui::DataControl* DataRaport;
    std::array<QLabel*, 2> lblInfoTotal; // "Total INC", "Total APA"
    std::array<QLabel*, 2> lblTotal;
    ui::ToolBar* ctToolBar2;

    enum Button { btnAdauga = 1, btnModifica = 2, btnSterge = 3, btnExport = 4 };

    std::int16_t Month() const { return m_month; }
    std::int16_t Year() const { return m_year; }
    // The billing month folder of the chosen month, ending with "\".
    QString MonthFolder() const { return m_folder; }
    // The table the grid shows (empty before a kind is chosen).
    QString TableName() const { return m_table; }
    // The kind chosen (0 before one is), as this register keeps it: other
    // windows set SelectedType too.
    std::int16_t Kind() const { return m_kind; }

    // Lays the grid out for the current kind (after every refresh of Data).
    void Grid_AfterDataRefresh();
    // The toolbar's states from the right M7 and the rows shown.
    void ActiveazaButoane();
    // Recomputes the two totals of the rows shown.
    void Insumeaza();
    // The user's right M7.
    bool verificaLOG();
    // Links the month table `numeDBF` of the chosen month ("Eroare" when the
    // month has no such file).
    bool ConecteazaDBF(const QString& numeDBF);
    // Removes the link named exactly `numeDBF`.
    bool StergeDBFconectat(const QString& numeDBF);
    // Writes the rows shown to the hand-over file at that path.
    void exportDBF(const QString& numeDBF);

    // A click on the side menu (groups and items from 1).
    void MenuClick(int group, int item);
    void ToolbarClick(int button);
    // What an activation does: selects the previous month the first time,
    // then reads the month and year chosen.
    void Form_Activate() override;

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void chooseKind(std::int16_t kind);
    void monthChanged();
    void yearChanged();
    void periodChanged();
    void modify();
    void remove();
    void exportClick();
    // Opens a window of the module with what this register hands over: the
    // mode (0 leaves it), the kind, the month and the year.
    void handOver(int mode, const char* form);
    void printAllocators(int item);
    bool hasRows() const;

    std::int16_t m_month = 0;
    std::int16_t m_year = 0;
    std::int16_t m_kind = 0;
    QString m_folder;
    QString m_table;
    bool m_loading = false;
};

} // namespace kalvor::invoicing
