// A list window in plain Qt, for the fast user's walk to play beside the
// program's: a filter of radios that enable a year and two dates, a list, a
// command that asks, each as Qt's own widgets with no hold of any kind. It
// prints where its controls stand on the screen, then each change they show
// ("fx <ms> <field> <value>", CLOCK_MONOTONIC ms), and "closed" as it goes.
//
// Arguments: the rows of the list at first, and after each Filtreaza.
#include "tests/screens/actsseen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

void Fill(QStandardItemModel* model, int rows, const QString& tag)
{
    model->clear();
    model->setColumnCount(5);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 5; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("%1 %2-%3").arg(tag).arg(r + 1).arg(c)));
}

void Say(const char* name, QRect r)
{
    std::printf("at %s %d %d %d %d\n", name, r.x(), r.y(), r.width(), r.height());
}

QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint()), w->size()); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    QList<int> filtered;
    for (int i = 2; i < argc; ++i) filtered << QByteArray(argv[i]).toInt();

    QDialog window;
    window.setWindowTitle(QStringLiteral("Lista simpla"));
    auto* filter = new QGridLayout;
    const char* periods[] = {"Toate datele", "Numai anul", "Perioada"};
    auto* group = new QButtonGroup(&window);
    QRadioButton* radio[3];
    for (int i = 0; i < 3; ++i) {
        radio[i] = new QRadioButton(QString::fromLatin1(periods[i]));
        group->addButton(radio[i], i);
        filter->addWidget(radio[i], 0, i == 2 ? 3 : i);
    }
    auto* year = new QComboBox;
    for (int y = 2026; y >= 2018; --y) year->addItem(QString::number(y));
    filter->addWidget(year, 0, 2);
    auto* start = new QDateEdit(QDate(2026, 1, 1));
    auto* stop = new QDateEdit(QDate(2026, 11, 20));
    for (QDateEdit* d : {start, stop}) d->setCalendarPopup(true);
    filter->addWidget(start, 0, 4);
    filter->addWidget(stop, 0, 5);
    auto* run = new QPushButton(QStringLiteral("Filtreaza"));
    // Return picks a day in the calendar; nothing else takes it.
    run->setAutoDefault(false);
    filter->addWidget(run, 0, 6);
    auto* remove = new QToolButton;
    remove->setText(QStringLiteral("Sterge"));
    filter->addWidget(remove, 0, 7);
    filter->setColumnStretch(8, 1);
    radio[0]->setChecked(true);
    const auto periodChosen = [=](int id) {
        year->setEnabled(id == 1);
        start->setEnabled(id == 2);
        stop->setEnabled(id == 2);
    };
    periodChosen(0);
    QObject::connect(group, &QButtonGroup::idClicked, periodChosen);

    auto* model = new QStandardItemModel(&window);
    Fill(model, rows, QStringLiteral("R"));
    auto* list = new QTableView;
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Its rows reach across, as the program's lists do.
    list->horizontalHeader()->setStretchLastSection(true);
    int loads = 0;
    QObject::connect(run, &QPushButton::clicked, [&] {
        const int n = loads < filtered.size() ? filtered[loads] : rows;
        Fill(model, n, QStringLiteral("F%1").arg(++loads));
    });
    QObject::connect(remove, &QToolButton::clicked, [&] {
        QMessageBox::question(&window, QStringLiteral("Intrebare"), QStringLiteral("Sterg randul ales?"));
    });

    auto* layout = new QVBoxLayout(&window);
    layout->addLayout(filter);
    layout->addWidget(list, 1);
    QObject::connect(&window, &QDialog::finished, [] {
        std::printf("fx %.3f window closed\nclosed\n", kalvor::test::ActsSeen::Now());
        std::fflush(stdout);
        QTimer::singleShot(100, qApp, &QCoreApplication::quit);
    });

    const kalvor::test::ActsSeen seen(
        [&] {
            QMap<QString, QString> now;
            now[QStringLiteral("row")] = QString::number(list->currentIndex().row());
            now[QStringLiteral("scroll")] = QString::number(list->verticalScrollBar()->value());
            now[QStringLiteral("radio")] = QString::number(group->checkedId());
            now[QStringLiteral("year")] = year->isEnabled() ? year->currentText() : QString();
            now[QStringLiteral("date")] = start->isEnabled() ? start->date().toString(Qt::ISODate) : QString();
            const auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            now[QStringLiteral("box")] = box && box->isVisible() ? QStringLiteral("open") : QStringLiteral("none");
            now[QStringLiteral("window")] = window.isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
            return now;
        },
        [](const kalvor::test::ActsSeen::Change& c) {
            std::printf("fx %.3f %s %s\n", c.at, qPrintable(c.field), qPrintable(c.value));
            std::fflush(stdout);
        });

    window.showMaximized();
    // Where the controls stand once the window manager placed the window.
    QTimer::singleShot(1000, [&] {
        Say("rows", Global(list->viewport()));
        std::printf("rowheight %d\n", list->rowHeight(0));
        Say("thumb", kalvor::test::ThumbOf(list->verticalScrollBar()));
        for (int i = 0; i < 3; ++i) Say(i == 0 ? "radio0" : i == 1 ? "radio1" : "radio2", Global(radio[i]));
        Say("year", Global(year));
        Say("start", Global(start));
        Say("filter", Global(run));
        Say("delete", Global(remove));
        Say("window", window.frameGeometry());
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}
