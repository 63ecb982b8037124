// What a window shows that the eye cannot read: a text wider or taller than
// the box that holds it, a grid value cut short, a control (a frame too,
// named or not) outside the window or past the inside of the frame, group
// box, page or pane that holds it, a group given less than its least width.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace kalvor::test {

struct Misfit {
    QString control; // object name (a spin box's edit counts as the box)
    QString text;
    int needed = 0;  // pixels the text takes
    int given = 0;   // pixels the box gives it
    QString what;    // "width", "height", "squeezed", "outside", "outside <holder> <edge>", "cell r,c"

    QString line(const QString& window) const;
};

// Every visible control of the window whose text does not fit.
std::vector<Misfit> Misfits(QWidget* window);

} // namespace kalvor::test
