// Placeholder until the yearly report lands: the register's print button.
#include <QWidget>

namespace kalvor::disconnections
{

QWidget* ShowSelectDebransari()
{
    return nullptr;
}

} // namespace kalvor::disconnections
