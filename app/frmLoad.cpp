#include "app/frmLoad.h"

#include "platform/ui/eventpump.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace kalvor {

frmLoad::frmLoad() : KalvorForm(12600, 8385)
{
    setObjectName(QStringLiteral("frmLoad"));
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString());

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    lblAntet = new QLabel(QStringLiteral("Informatii "), frame);
    lblAntet->setObjectName(QStringLiteral("lblAntet"));
    lblAntet->setStyleSheet(QStringLiteral(
        "background:#1f4e8c; color:white; font-weight:bold; font-size:14pt; padding:8px;"));
    lblTitlu = new QLabel(QStringLiteral("ASTEPTATI !"), frame);
    lblTitlu->setObjectName(QStringLiteral("lblTitlu"));
    lblTitlu->setAlignment(Qt::AlignCenter);
    lblTitlu->setStyleSheet(QStringLiteral("font-weight:bold; font-size:28pt; color:#1f4e8c;"));
    lblMesaj = new QLabel(QStringLiteral("Se prelucreaza datele ........."), frame);
    lblMesaj->setObjectName(QStringLiteral("lblMesaj"));
    lblMesaj->setAlignment(Qt::AlignCenter);
    lblMesaj->setStyleSheet(QStringLiteral("font-size:13pt;"));
    auto* image = new QLabel(frame);
    image->setObjectName(QStringLiteral("Image2"));
    image->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(128, 128));
    image->setAlignment(Qt::AlignCenter);

    auto* l = new QVBoxLayout(frame);
    l->setContentsMargins(0, 0, 0, 16);
    l->addWidget(lblAntet);
    l->addStretch(1);
    l->addWidget(lblTitlu);
    l->addWidget(image);
    l->addWidget(lblMesaj);
    l->addStretch(2);
}

void AfiseazaMesaj(const QString& Antet, const QString& Titlu, const QString& Mesaj)
{
    // A wait window closed a moment ago is only waiting to be deleted: the
    // next work gets a new one, which that deletion cannot take away.
    if (frmLoad* closed = ui::ExistingForm<frmLoad>(); closed && closed->isLoaded() && !closed->isVisible())
        ui::SharedFormSlot<frmLoad>() = nullptr;
    frmLoad* f = ui::SharedForm<frmLoad>();
    if (!Antet.isEmpty()) f->lblAntet->setText(Antet);
    if (!Titlu.isEmpty()) f->lblTitlu->setText(Titlu);
    if (!Mesaj.isEmpty()) f->lblMesaj->setText(Mesaj);
    f->Run();
    f->repaint();
    ui::LetEventsRun();
}

void UnloadWaitWindow()
{
    if (frmLoad* f = ui::ExistingForm<frmLoad>()) f->close();
}

bool TrapUnderWaitWindow(const QString& module, const QString& procedure, const std::function<void()>& step)
{
    return ui::Trap(module, procedure, [&] {
        try {
            step();
        } catch (...) {
            UnloadWaitWindow();
            throw;
        }
    });
}

} // namespace kalvor
