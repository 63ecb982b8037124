// A form that closes on Escape, as the program's forms do, with a combo, a
// button that opens a menu and a field; it logs every key that reaches it
// and every command of its menu.
#pragma once

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace kalvor::test {

struct PopupForm : QWidget {
    PopupForm()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(combo);
        l->addWidget(menuButton);
        l->addWidget(field);
        combo->addItems({QStringLiteral("2024"), QStringLiteral("2025"), QStringLiteral("2026")});
        menu->addAction(QStringLiteral("Tipareste"), this, [this] { log << QStringLiteral("tipareste"); });
        menu->addAction(QStringLiteral("Exporta"), this, [this] { log << QStringLiteral("exporta"); });
        connect(menuButton, &QPushButton::clicked, this,
                [this] { menu->popup(menuButton->mapToGlobal(menuButton->rect().bottomLeft())); });
        setWindowTitle(QStringLiteral("Facturi"));
        resize(260, 180);
        show();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        log << QKeySequence(e->key()).toString();
        if (e->key() == Qt::Key_Escape) close();
    }
    QComboBox* combo = new QComboBox(this);
    QPushButton* menuButton = new QPushButton(QStringLiteral("Actiuni"), this);
    QMenu* menu = new QMenu(this);
    QLineEdit* field = new QLineEdit(this);
    QStringList log;
};

} // namespace kalvor::test
