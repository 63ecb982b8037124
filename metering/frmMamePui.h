// "Consumuri abonati mame/pui": the accounts of one customer code, or of a
// main account's range, in one billing month, with the chosen account's
// detail and its two meters; the "ACM" and "INC" buttons list every account
// billed on that meter, associations and private customers together, with
// a TOTAL row, and the meter's index readings with their marks.
//
// Server mode ("Foloseste SQLServer") reads the month through a month
// linked server of the second server; local mode through the month links of
// the local database. Whatever the mode of the rows shown, the detail and the
// meter lists read the same month the same way.
#pragma once

#include "platform/db/recordset.h"
#include "platform/ui/kalvorform.h"
#include "platform/ui/rowload.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kalvor::ui
{
class ComboBox;
class DataControl;
class DataGrid;
} // namespace kalvor::ui

namespace kalvor::metering
{

// The accounts a typed code stands for: a main account (ending in 01) its
// range of the first five digits followed by 01 to 99, any other code
// itself. Nothing for a text that is not exactly seven digits.
struct AccountRange {
    qint64 from = 0;
    qint64 to = 0;
    bool range() const { return from != to; }
    // "cod_abon BETWEEN 5000101 AND 5000199" or "cod_abon = 5000123".
    QString condition() const;
};
std::optional<AccountRange> AccountRangeOf(const QString& code);

// The meter lists' columns by meter (0 hot water, 1 heating) and class
// (0 associations, 1 private customers).
QString MeterColumns(int meter, int customerClass);

// The meter label's text for a meter code and the month linked server.
QString MeterLabel(int meter, const QString& meterCode, const QString& server);

inline const QColor kAcmText(0x00, 0x00, 0xC0);
inline const QColor kIncText(0xC0, 0x00, 0x00);
inline const QColor kAcmTotal(72, 113, 247);
inline const QColor kIncTotal(247, 92, 70);
inline const QColor kMarkBack(0xFF, 0xC0, 0xC0);

class frmMamePui : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmMamePui();

    QLabel* lblInfo;
    ui::DataControl* DataControl;
    ui::DataControl* DataControlInfo;
    ui::DataControl* DataControlIndex;
    ui::DataGrid* msDataGrid;
    ui::DataGrid* msGridInfo;
    ui::DataGrid* msGridIndex;
    QLineEdit* txtCod;
    QPushButton* cmdCod;
    QPushButton* cmdCaut;
    QRadioButton* optTip[2]; // "Asociatii", "Agenti"
    QCheckBox* chkSQL;
    ui::ComboBox* cmbLuna;
    ui::ComboBox* cmbAnul;
    QLineEdit* txtDate[31];
    QLabel* lblDate[31];
    QPushButton* cmdAbonati[2]; // "ACM", "INC"
    QLabel* lblContor;

    std::int16_t Month() const { return m_month; }
    std::int16_t Year() const { return m_year; }
    std::int16_t CustomerClass() const { return m_class; }
    QString LinkedServerName() const { return m_server; }

    void Form_Activate() override;
    // The run button and Enter in the code box.
    void cmdCod_Click();
    void cmdCaut_Click();
    void cmdAbonati_Click(int meter);
    // Prepares the month linked server of the chosen month.
    bool LinkedServer();
    void UpdateTotals();

protected:
    void Form_Load() override;
    bool QueryUnload() override;

private:
    void classClicked(int customerClass);
    void formatAccounts();
    void accountChanged();
    void formatIndex();
    void ClearDetail();
    // Empties the meter's customers, its readings and its label.
    void clearMeterLists();
    void showRows(ui::DataControl* control, const db::Recordset& rs);
    // The meter's name and consumption in the month shown.
    QString meterValue(bool name, const Variant& code) const;
    QString accountsTable() const { return m_class == 0 ? QStringLiteral("asoc") : QStringLiteral("privat"); }

    std::int16_t m_month = 0;
    std::int16_t m_year = 0;
    std::int16_t m_class = 0;
    std::int16_t m_lastMeter = 0;
    // Loads of a meter's customers; a new account shown ends them.
    ui::RowLoads m_meterLoads;
    bool m_loading = false;
    QString m_server;       // the month linked server of the last server-mode run
    QString m_serverFolder;
    // How the rows shown were read: the detail and meter lists follow them.
    bool m_shownLocal = false;
    QString m_shownMonth; // the month of the rows read locally, as "Oct2026"

    QString m_coefTable = QStringLiteral("coef");
    QString m_folder;
};

} // namespace kalvor::metering
