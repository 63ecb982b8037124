/*
 * Turns a message request into a modal QMessageBox and maps the pressed button back to the
 * request's result id. InstallMessageBoxes registers ExecMessageBox as the message handler, and
 * FormMsgBox fills a request from a form and sends it through ShowMessage instead of opening a box
 * itself. The style bits steer icon, direction and window flags, while the request supplies the
 * button ids, their captions, and the default and escape results.
 */
#include "platform/ui/messagebox.h"

#include "platform/sys/beep.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

namespace kalvor::ui {

namespace {

constexpr int kPictureSize = 32; // the size of the standard icons

// A pixmap up to 64 by 64 keeps its size. A larger one is fitted into 32 by 32 with its
// proportions kept, so 128 by 64 becomes 32 by 16. A variant with neither pixmap nor icon gives a
// null pixmap, which the caller skips.
QPixmap pictureOf(const QVariant& v)
{
    if (v.canConvert<QPixmap>() && v.metaType() == QMetaType::fromType<QPixmap>()) {
        const QPixmap pm = v.value<QPixmap>();
        return pm.width() > 2 * kPictureSize || pm.height() > 2 * kPictureSize
                   ? pm.scaled(kPictureSize, kPictureSize, Qt::KeepAspectRatio,
                               Qt::SmoothTransformation)
                   : pm;
    }
    const QIcon icon = qvariant_cast<QIcon>(v);
    return icon.isNull() ? QPixmap() : icon.pixmap(kPictureSize, kPictureSize);
}

} // namespace

int ExecMessageBox(const MessageBoxRequest& request, QWidget* owner)
{
    // The request's own owner comes first, then the handler's, then the active window. With
    // noOwner the parent stays null.
    QWidget* parent = nullptr;
    if (!request.noOwner) {
        parent = qobject_cast<QWidget*>(request.owner);
        if (!parent) parent = owner ? owner : QApplication::activeWindow();
    }
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setText(request.text);
    box.setTextFormat(Qt::PlainText);
    if (const QIcon icon = qvariant_cast<QIcon>(request.windowIcon); !icon.isNull())
        box.setWindowIcon(icon);
    if (request.style & vbMsgBoxRtlReading) box.setLayoutDirection(Qt::RightToLeft);
    // The label is found by Qt's internal object name; if it is not there, the alignment is left
    // alone.
    if (request.style & vbMsgBoxRight)
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (request.style & vbMsgBoxTopMost) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (request.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // Must follow setIcon, since the later call decides which picture the box shows.
    if (const QPixmap picture = pictureOf(request.picture); !picture.isNull())
        box.setIconPixmap(picture);
    const QList<int> ids = request.buttons();
    const int defaultId = request.defaultResult();
    const int escapeId = request.escapeResult();
    QList<QPair<QAbstractButton*, int>> made;
    for (int id : ids) {
        // The role only guides the button's placement; the answer comes from comparing button
        // pointers after exec.
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (id == vbCancel || id == vbNo || id == vbAbort) role = QMessageBox::RejectRole;
        QPushButton* b = box.addButton(request.caption(id), role);
        made.append({b, id});
        if (id == defaultId) box.setDefaultButton(b);
        if (id == escapeId) box.setEscapeButton(b);
    }
    if (request.style & vbMsgBoxSetForeground) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [b, id] : made)
        if (b == clicked) return id;
    // The box's loop ended without an answer (hidden, or the application
    // quitting ends every loop, even one not yet started): never a Yes or an
    // OK nobody gave.
    return escapeId;
}

int FormMsgBox(QWidget* form, const QString& prompt, int style, const QString& title,
               const QIcon& picture)
{
    MessageBoxRequest r;
    r.owner = form;
    r.text = prompt;
    r.title = title;
    r.style = style;
    const QIcon own = !picture.isNull() ? picture : form ? form->windowIcon() : QIcon();
    if (!own.isNull()) {
        r.picture = QVariant::fromValue(own);
        r.windowIcon = QVariant::fromValue(own);
    }
    return ShowMessage(r);
}

void InstallMessageBoxes(QWidget* owner)
{
    // The handler can outlive the owner. The pointer then reads null and ExecMessageBox falls back
    // to the active window.
    QPointer<QWidget> o(owner);
    SetMessageHandler([o](const MessageBoxRequest& r) { return ExecMessageBox(r, o.data()); });
    SetBeepHandler([] { QApplication::beep(); });
}

} // namespace kalvor::ui
