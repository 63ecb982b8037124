// The customer choice of the contract and notice registers: the customer
// type (associations, agents, tenants), the customers of that type by name
// with the find box and the name filter. The owner reacts to a new type and
// to a new current customer.
#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace kalvor::ui
{
class DataControl;
class DataGrid;
class FindBox;
} // namespace kalvor::ui

namespace kalvor::documents
{

// The master table of a customer type (0 "nomasoc", 1 "nompriv", 2
// "nomloca"); empty for another value.
QString CustomerTable(int type);

class CustomerChoice : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerChoice(QWidget* parent = nullptr);

    QLabel* lblCaption;
    // Index 0 "Asociatii", 1 "Agenti", 2 "Locatari".
    std::array<QRadioButton*, 3> optTip{};
    QLabel* lblFind;
    QLineEdit* txtFind;
    QLineEdit* txtInput;
    QToolButton* cmdCaut;
    ui::DataGrid* msGrid;
    // The customers shown, a read-only snapshot of cod and denumire.
    ui::DataControl* DataControl;

    // The master table of the chosen type.
    QString TabelAbonati;
    // The chosen type (0, 1, 2), as this list keeps it: other windows set
    // SelectedType too.
    int Type() const { return m_type; }

    // Sets the data controls' connection; call once from the form's load.
    void Open();
    // Every customer of the table, by name; answers whether any was listed.
    bool IncarcaAbonati(const QString& table);
    // The customers whose name holds the filter box's text.
    bool FiltreazaAbonati(const QString& table);
    // The current customer's code and name; false before the first or after the last.
    bool Current(double* code, QString* name) const;

Q_SIGNALS:
    // A type was chosen (SelectedType is set, TabelAbonati too), before its
    // customers are listed.
    void TypeChosen(int type);
    // The list stands on another customer (or was loaded again).
    void CustomerMoved();

private:
    void chooseType(int type);
    bool load(const QString& sql);

    ui::FindBox* m_find = nullptr;
    int m_type = 0;
};

} // namespace kalvor::documents
