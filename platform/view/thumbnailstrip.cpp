#include "platform/view/thumbnailstrip.h"

#include "platform/sys/winpath.h"
#include "platform/ui/kalvorform.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

namespace kalvor::view {

namespace {
constexpr int FileRole = Qt::UserRole + 1;

// Kinds no reader of this machine decodes: their tile names the kind.
bool IsUndecodedKind(const QString& suffix)
{
    static const QStringList kinds = {QStringLiteral("fpx"), QStringLiteral("emf"), QStringLiteral("dxf"),
                                      QStringLiteral("p21"), QStringLiteral("sfc")};
    return kinds.contains(suffix.toLower());
}
}

ThumbnailStrip::ThumbnailStrip(QWidget* parent) : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setSpacing(4);
    SetThumbnailSize(m_box);
    connect(this, &QListWidget::itemClicked, this, &ThumbnailStrip::report);
    connect(this, &QListWidget::itemActivated, this, &ThumbnailStrip::report);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item) Q_EMIT ThumbnailDoubleClicked(m_folder, item->data(FileRole).toString(), row(item) + 1);
    });
}

void ThumbnailStrip::SetFilter(const QString& extensions)
{
    m_extensions.clear();
    for (const QString& e : extensions.split(u';', Qt::SkipEmptyParts))
        m_extensions << e.trimmed().toLower();
}

void ThumbnailStrip::SetThumbnailSize(QSize size)
{
    m_box = size;
    setIconSize(size);
}

void ThumbnailStrip::Clear()
{
    clear();
}

int ThumbnailStrip::Load()
{
    ui::WaitCursor wait;
    clear();
    const QDir dir(sys::MapPath(m_folder));
    if (m_folder.isEmpty() || !dir.exists()) return 0;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!m_extensions.isEmpty() && !m_extensions.contains(file.suffix().toLower())) continue;
        addThumbnail(ReadThumbnail(file.filePath(), m_box), file.fileName(), file.fileName());
    }
    return count();
}

int ThumbnailStrip::LoadPages(const PicturePages& pages, const QString& path)
{
    clear();
    const QFileInfo file(path);
    if (!path.isEmpty()) m_folder = file.path();
    for (int i = 0; i < pages.pages.size(); ++i) {
        const QImage small = pages.pages[i].scaled(m_box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        addThumbnail(small, QString::number(i + 1), file.fileName());
    }
    return count();
}

void ThumbnailStrip::addThumbnail(const QImage& picture, const QString& caption, const QString& fileName)
{
    // Every thumbnail in a frame of the same size, so the strip lines up and
    // an unreadable file still has its place and number.
    QPixmap frame(m_box);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    if (!picture.isNull()) {
        const QSize s = picture.size().scaled(m_box, Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((m_box.width() - s.width()) / 2, (m_box.height() - s.height()) / 2), s), picture);
    } else {
        const QString suffix = QFileInfo(fileName).suffix();
        painter.drawText(frame.rect(), Qt::AlignCenter,
                         IsUndecodedKind(suffix) ? suffix.toUpper() : QStringLiteral("?"));
    }
    painter.setPen(Qt::gray);
    painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    painter.end();
    auto* item = new QListWidgetItem(QIcon(frame), caption, this);
    item->setData(FileRole, fileName);
    item->setToolTip(caption);
}

QString ThumbnailStrip::FileName(int number) const
{
    const QListWidgetItem* it = item(number - 1);
    return it ? it->data(FileRole).toString() : QString();
}

void ThumbnailStrip::Select(int number)
{
    QListWidgetItem* it = item(number - 1);
    if (!it) return;
    scrollToItem(it, QAbstractItemView::PositionAtCenter);
    setCurrentItem(it);
    report(it);
}

void ThumbnailStrip::report(QListWidgetItem* item)
{
    if (!item) return;
    Q_EMIT ThumbnailChosen(m_folder, item->data(FileRole).toString(), row(item) + 1);
}

} // namespace kalvor::view
