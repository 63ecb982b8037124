// What a window's controls show, read every few milliseconds, each change
// noted on the hand's clock (CLOCK_MONOTONIC ms): the same record for the
// program's window and for a plain Qt window beside it, so that what each
// input did can be compared.
#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QString>
#include <QTimer>

#include <ctime>
#include <functional>

namespace kalvor::test {

// Where a scroll bar's thumb stands on the screen, for a hand to drag it.
inline QRect ThumbOf(QScrollBar* sb)
{
    QStyleOptionSlider bar;
    bar.initFrom(sb);
    bar.minimum = sb->minimum();
    bar.maximum = sb->maximum();
    bar.sliderPosition = sb->sliderPosition();
    bar.sliderValue = sb->value();
    bar.pageStep = sb->pageStep();
    bar.singleStep = sb->singleStep();
    bar.orientation = sb->orientation();
    const QRect thumb = sb->style()->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, sb);
    return thumb.translated(sb->mapToGlobal(QPoint()));
}

class ActsSeen : public QObject
{
public:
    struct Change {
        double at = 0;
        QString field;
        QString value;
    };
    using Read = std::function<QMap<QString, QString>()>;

    explicit ActsSeen(Read read, std::function<void(const Change&)> noted = {})
        : m_read(std::move(read)), m_noted(std::move(noted))
    {
        m_last = m_read();
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { sample(); });
        m_timer.start(5);
    }

    static double Now()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

    const QList<Change>& changes() const { return m_changes; }
    void sample()
    {
        const QMap<QString, QString> now = m_read();
        const double at = Now();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (m_last.value(it.key()) == it.value()) continue;
            m_changes.append({at, it.key(), it.value()});
            if (m_noted) m_noted(m_changes.last());
        }
        m_last = now;
    }

private:
    Read m_read;
    std::function<void(const Change&)> m_noted;
    QMap<QString, QString> m_last;
    QList<Change> m_changes;
    QTimer m_timer;
};

} // namespace kalvor::test
