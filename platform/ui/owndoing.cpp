/*
 * Decides whether input given to a widget acted on a given list or window, by ancestry or by a
 * registered link. SteersList fills the table that GivenToList reads once GivenInside has said no.
 */
#include "platform/ui/owndoing.h"

#include <QAbstractItemView>
#include <QHash>
#include <QPointer>

namespace kalvor::ui
{

namespace
{

QHash<const QWidget*, QPointer<QAbstractItemView>>& Steered()
{
    static QHash<const QWidget*, QPointer<QAbstractItemView>> steered;
    return steered;
}

} // namespace

void SteersList(QWidget* control, QAbstractItemView* list)
{
    if (!control || !list) return;
    // Registering a control again replaces its list without connecting to destroyed a second time.
    const bool known = Steered().contains(control);
    Steered().insert(control, list);
    if (!known)
        QObject::connect(control, &QObject::destroyed, [control] { Steered().remove(control); });
}

bool GivenInside(const QWidget* reached, const QWidget* window)
{
    return reached && window && (reached == window || window->isAncestorOf(reached));
}

bool GivenToList(const QWidget* reached, const QAbstractItemView* list)
{
    if (!reached || !list) return false;
    if (GivenInside(reached, list)) return true;
    // A list that has been destroyed reads as null here and matches nothing.
    const auto it = Steered().constFind(reached);
    return it != Steered().cend() && it.value() == list;
}

} // namespace kalvor::ui
