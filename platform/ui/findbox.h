// The find box over a data-bound grid, as the list windows have it:
// - typing finds, with the grid's own row search, the first row from the top
//   whose cell in the search column begins with the text (letter case
//   aside) and makes it the current and the top row; nothing moves when no
//   row matches; an emptied box returns to the first row;
// - Down and Up move one record, Page Down and Page Up empty the box and move
//   15, Home and End empty the box and go to the first or last record, never
//   past either end; the moves act on the data control's recordset (the grid
//   follows it) and only while it stands on a record; the six keys never
//   reach the box's text;
// - a click or a typed character in the grid sends the focus back to the box
//   (the character with it), when the box is enabled.
// Escape closing the window is the form's own key handling.
#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;

namespace kalvor::ui
{

class DataGrid;

class FindBox : public QObject
{
    Q_OBJECT
public:
    // Lives as long as the box; column is the grid column searched.
    FindBox(QLineEdit* box, DataGrid* grid, int column = 0);

    int Column() const { return m_column; }
    void SetColumn(int column) { m_column = column; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text);
    bool moveKey(int key);
    // The grid while it is one: null once it is gone or while it is being
    // destroyed (its own destructor has run; ~QWidget still sends events).
    DataGrid* grid() const;

    QLineEdit* m_box;
    QPointer<QObject> m_grid;
    QPointer<QObject> m_viewport;
    int m_column;
};

} // namespace kalvor::ui
