// The offscreen platform's screen at the size of a user's display, for the
// walks that check the program on small and large screens.
#pragma once

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QSize>
#include <QString>
#include <qpa/qplatformnativeinterface.h>

namespace kalvor::test {

inline QString SizeName(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Gives the offscreen platform's screen that size, its free area the whole
// of it, as a display of that size gives the program.
inline bool SetScreenSize(QSize size)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) return false;
    using Get = QJsonObject (*)(QPlatformNativeInterface*);
    using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    const auto get = reinterpret_cast<Get>(native->nativeResourceForIntegration("configuration"));
    const auto set = reinterpret_cast<Set>(native->nativeResourceForIntegration("setConfiguration"));
    if (!get || !set) return false;
    QJsonObject config = get(native);
    QJsonArray screens = config.value(QStringLiteral("screens")).toArray();
    if (screens.isEmpty()) return false;
    QJsonObject first = screens.at(0).toObject();
    first.insert(QStringLiteral("width"), size.width());
    first.insert(QStringLiteral("height"), size.height());
    screens.replace(0, first);
    config.insert(QStringLiteral("screens"), screens);
    set(config, native);
    QApplication::processEvents();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->size() == size && screen->availableGeometry().size() == size;
}

} // namespace kalvor::test
