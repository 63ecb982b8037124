#include "app/frmAbout.h"

#include "app/modGlobals.h"
#include "platform/sys/clock.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace kalvor {

frmAbout::frmAbout() : KalvorForm(7320, 4980)
{
    setObjectName(QStringLiteral("frmAbout"));
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(QIcon(QStringLiteral(":/kalvor/splash.svg")).pixmap(96, 96));
    lblAppName = new QLabel(this);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    lblAppName->setStyleSheet(QStringLiteral("font-size: 24pt; font-weight: bold; color: #1f4e8c;"));
    lblAppFull = new QLabel(this);
    lblAppFull->setObjectName(QStringLiteral("lblAppFull"));
    lblAppFull->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    lblAppVersion = new QLabel(this);
    lblAppVersion->setObjectName(QStringLiteral("lblAppVersion"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);

    auto* text = new QVBoxLayout;
    text->addWidget(lblAppName);
    text->addWidget(lblAppFull);
    text->addWidget(lblAppVersion);
    text->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(image, 0, Qt::AlignTop);
    top->addSpacing(16);
    top->addLayout(text, 1);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 20, 20, 16);
    l->addLayout(top, 1);
    l->addWidget(cmdOK, 0, Qt::AlignRight);
}

void frmAbout::Form_Load()
{
    lblAppName->setText(QStringLiteral("Kalvor"));
    lblAppFull->setText(QStringLiteral("Orvandel"));
    lblAppVersion->setText(AppVersion);
    setWindowTitle(QStringLiteral("Despre ") + QStringLiteral("Kalvor"));
    cmdOK->setFocus();
}

frmCalendar::frmCalendar() : KalvorForm(8550, 4980)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    ctDate1 = new QCalendarWidget(this);
    ctDate1->setObjectName(QStringLiteral("ctDate1"));
    ctDate1->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    ctDate1->setFirstDayOfWeek(Qt::Monday);
    ctDate1->setGridVisible(true);
    auto* today = new QPushButton(QStringLiteral("Azi"), this);
    today->setObjectName(QStringLiteral("cmdAzi"));
    connect(today, &QPushButton::clicked, ctDate1, [this] {
        ctDate1->setSelectedDate(Today());
        ctDate1->showSelectedDate();
    });
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(ctDate1, 1);
    l->addWidget(today, 0, Qt::AlignLeft);
}

void frmCalendar::Form_Load()
{
    ctDate1->setSelectedDate(Today());
    ctDate1->showSelectedDate();
}

} // namespace kalvor
