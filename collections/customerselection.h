// The customer choice the account windows share: the class options
// (optTip), the code box txtCod with its search button cmdCaut and F12
// opening the customer search dialog, and the check of the typed code
// against the class's names table, with the two "Eroare" boxes.
#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace kalvor::collections
{

// A customer class as a window offers it: the option's caption, the list of
// the search dialog (TipAbonat) and the names table of its codes.
struct CustomerClass {
    QString caption;
    int tipAbonat;
    QString names;
};

// The three classes of most windows; the balances window adds "Bugetari".
const std::vector<CustomerClass>& ThreeClasses();

// The number the leading characters of a text form (blanks skipped; 0 when
// it does not begin with one) and that number as SQL text: no blank, no
// thousands separator, a fraction only when typed. Typed text reaches the
// SQL only this way.
double CodeValue(const QString& text);
QString PlainNumber(double value);

struct ChosenCustomer {
    double code = 0;
    QString name;
    // code & " - " & name, as lblNume shows it
    QString caption() const;
};

class CustomerSelection : public QObject
{
    Q_OBJECT
public:
    // Makes the options (optTip_0 ...), txtCod and cmdCaut as children of
    // form, which places them; F12 anywhere in form opens the search dialog,
    // which writes into the box named by tipText (0 txtCod, 1 txtNumar).
    // searchKey replaces F12 where the window keeps F12 for another box.
    CustomerSelection(QWidget* form, std::vector<CustomerClass> classes, int tipText = 0,
                      int searchKey = Qt::Key_F12);

    std::vector<QRadioButton*> optTip;
    QLineEdit* txtCod;
    QToolButton* cmdCaut;

    // ClasaAbonat: the index of the option last clicked.
    int Clasa() const { return m_clasa; }
    const CustomerClass& Class(int clasa) const { return m_classes[std::size_t(clasa)]; }
    const CustomerClass& Current() const { return Class(m_clasa); }
    void SetClasa(int clasa);

    // Opens a new search dialog on the current class; does not wait.
    void OpenSearch();
    // The same dialog writing into the box tipText names.
    void OpenSearchFor(int tipText);

    // The name of a code in a class's names table; nothing when none.
    std::optional<QString> NameOf(int clasa, double code) const;

    // Checks txtCod: empty gives "Nu ati introdus codul abonatului" and the
    // focus; a code without a name "Codul tastat nu exista" with the text
    // selected. Answers the customer when it exists.
    std::optional<ChosenCustomer> Check();

Q_SIGNALS:
    // A class option was clicked (txtCod has been emptied).
    void ClassChosen(int clasa);

private:
    QWidget* m_form;
    std::vector<CustomerClass> m_classes;
    int m_tipText;
    int m_clasa = 0;
};

} // namespace kalvor::collections
