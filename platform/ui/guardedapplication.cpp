/*
 * Wraps the delivery of events so that an exception from a handler ends in an error report instead
 * of passing through Qt's event loop, which does not support that. The report's module comes from
 * walking up the receiver's parents, and its procedure from the receiver's name and the event
 * type.
 */
#include "platform/ui/guardedapplication.h"

#include "platform/sys/vberror.h"
#include "platform/ui/eventpump.h"
#include "platform/ui/kalvorform.h"

#include <QEvent>
#include <QMetaEnum>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace kalvor::ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    WatchInput();
}

namespace {
QString NameOf(const QObject* o)
{
    if (!o) return {};
    return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
}
} // namespace

QString GuardModule(const QObject* receiver)
{
    const QObject* o = receiver;
    // The nearest form of the program, else the top window.
    for (const QObject* p = receiver; p; p = p->parent()) {
        if (qobject_cast<const KalvorForm*>(p)) return NameOf(p);
        o = p;
    }
    // With no form among the parents, a widget answers for its window; an object that is no widget
    // keeps the topmost parent found by the loop.
    if (auto* w = qobject_cast<const QWidget*>(receiver)) o = w->window();
    return NameOf(o);
}

QString GuardProcedure(const QObject* receiver, const QEvent* event)
{
    // valueToKey gives null for a type without a name in the enum, such as a registered one; its
    // number is used then.
    const char* kind = event ? QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()) : nullptr;
    return NameOf(receiver) + u'_' +
           (kind ? QString::fromLatin1(kind) : QString::number(event ? int(event->type()) : 0));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // Declared outside the try, so it still lives while an error is being reported.
    const Delivery delivery(receiver, event);
    // The handler may delete the receiver before it raises.
    const QPointer<QObject> alive(receiver);
    const QEvent::Type type = event->type();
    auto report = [&](int number, const QString& description) {
        QEvent probe(type);
        // If the receiver is gone the name is empty, and a timer event is reported as "_Timer"
        // with no module.
        const QString procedure = GuardProcedure(alive.data(), &probe);
        ReportFormError(alive ? GuardModule(alive.data()) : QString(), procedure, number, description);
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const VbError& e) {
        report(e.number(), e.description());
    } catch (const std::exception& e) {
        report(0, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(0, QStringLiteral("Eroare necunoscuta"));
    }
    // The event counts as handled after an error.
    return true;
}

} // namespace kalvor::ui
