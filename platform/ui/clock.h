// The clock of the control pack: an analogue face with hour, minute and
// second hands, redrawn every second, in a colour the window gives it.
#pragma once

#include <QWidget>

namespace kalvor::ui {

class Clock : public QWidget {
    Q_OBJECT
public:
    explicit Clock(QWidget* parent = nullptr);

    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    QSize sizeHint() const override { return {110, 110}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

} // namespace kalvor::ui
