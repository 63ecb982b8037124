// "Informatii asociatie" and "Informatii PT/ CT": one association or one
// plant of the browser's current row, with the blocks assigned to it as the
// server's procBlocuriArondat lists them and a TOTAL row below. Read-only.
#pragma once

#include "platform/ui/kalvorform.h"

#include "platform/sys/variant.h"

#include <QColor>

#include <vector>

class QLineEdit;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
} // namespace kalvor::ui

namespace kalvor::masterdata
{

inline const QColor kTotalRowBack(247, 92, 70);

class frmBlocuriArondate : public ui::KalvorForm
{
    Q_OBJECT
public:
    std::vector<QLineEdit*> txtDate;
    ui::DataGrid* msGrid;
    ui::DataControl* DataControl;

    // Rebuilds the grand-total row under the blocks.
    void UpdateTotals();

protected:
    struct Box {
        const char* label; // nullptr: none; "" the same row as the previous box
        int row;
        int column; // of the detail grid: label at 2*column, box after it
        int span;
    };
    frmBlocuriArondate(const QString& name, const QString& caption, int heightTwips, const QString& codeColumn,
                       const std::vector<Box>& boxes);

    // Fills the boxes from the browser's current row.
    virtual void AfiseazaDetalii() = 0;
    // The name looked up on the server for a code ("Cod=" and the code), empty when there is none.
    static QString NameOf(const QString& table, const Variant& code);

    void Form_Load() override;
    void Form_Unload() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_name;
    QString m_codeColumn;
};

class frmAsoc : public frmBlocuriArondate
{
    Q_OBJECT
public:
    frmAsoc();

protected:
    void AfiseazaDetalii() override;
};

class frmPTCT : public frmBlocuriArondate
{
    Q_OBJECT
public:
    frmPTCT();

protected:
    void AfiseazaDetalii() override;
};

} // namespace kalvor::masterdata
