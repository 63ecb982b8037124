// "Date Locatari": the editor of one tenant (NomLoca), opened by the
// browser's tenants tab to add a tenant or to change the one on its current
// row. 82 boxes and two date editors; the codes of the plant and of the
// association are checked when their boxes are left, the names beside them
// looked up; the save writes every column through the local database's link.
#pragma once

#include "platform/ui/heldrecord.h"
#include "platform/ui/kalvorform.h"

#include "platform/sys/variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QGroupBox;
class QLineEdit;

namespace kalvor::ui
{
class DateEdit;
class ToolBar;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

// Toolbar positions of the editor.
enum : int { btnSalvare = 1, btnReincarc = 2, btnImprimare = 4, btnIesire = 5 };

// The number a box's text begins with (blanks ignored; 0 without one).
double LeadingNumber(const QString& text);
// A code written plainly for a criterion: 12, 8000001.
QString PlainNumber(double value);
// The next tenant code after the largest one ("8" and six digits); nothing
// when the six digits are used up.
std::optional<QString> NextTenantCode(const Variant& largest);
// The table a customer code belongs to by its range: NomAsoc for an
// association, NomPriv for a private customer, empty for any other code.
QString CustomerTable(double code);

class frmDateNomLoca : public ui::KalvorForm
{
    Q_OBJECT
public:
    frmDateNomLoca();

    static constexpr int kBoxes = 82;
    std::array<QLineEdit*, kBoxes> txtDate{};
    std::array<ui::DateEdit*, 2> txtData{};
    ui::ToolBar* ctToolBar1;
    QGroupBox* ctFrame1;
    QGroupBox* ctFrame2;

    // The mode taken from EditMode when the window opened: 1 adds, 2 changes.
    std::int16_t Mode() const { return m_mode; }

    void GolesteCampuri();
    void ActiveazaDrepturi();
    void IncarcaLocatar();
    // The next code for a new tenant; raises when none can be formed.
    QString CodLocatarNou();
    // The checks made when the focus leaves box 0 or box 2: false keeps it there.
    bool txtDate_Validate(int index);
    // Writes the boxes into NomLoca; false (the user told, the focus on the
    // offending box) when nothing was written.
    bool SalveazaLocatar();

protected:
    void Form_Load() override;
    bool QueryUnload() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool checkCode(int index, bool fill);
    void LimitTextBoxes();
    void toolbarClicked(int button);
    void print();
    void focusFind();
    bool updateTenant(const QStringList& names, const db::Params& values);

    std::int16_t m_mode = 0;
    // The tenant being changed, as the browser listed it, and as a refused
    // save found it stored since: the values a save expects to write over.
    ui::HeldRecord m_record;
    db::Recordset m_stored;
    double m_savedCode = 0;
    bool m_closing = false;
    bool m_validating = false; // a code box's check and its focus return run
};

} // namespace kalvor::masterdata
