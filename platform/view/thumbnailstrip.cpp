/*
 * Shows pictures as equal framed tiles in a list widget, for a folder or for the pages of one
 * picture. Load lists the files with blank tiles and queues the items in m_pending; a timer then
 * reads them in slices on the GUI thread, while LoadPages makes its finished tiles at once. Each
 * item carries its file name, and its row plus one is the number reported. The queue holds bare
 * pointers to items the list owns, so both must be emptied together.
 */
#include "platform/view/thumbnailstrip.h"

#include "platform/sys/winpath.h"
#include "platform/ui/kalvorform.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

namespace kalvor::view {

namespace {
// File name at this role; the next role up holds the full path, set only on items that Load makes,
// since only those are read later.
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
    m_reader = new QTimer(this);
    // An interval of 0 fires whenever the event loop has no other events waiting, so input is
    // handled between slices.
    m_reader->setInterval(0);
    connect(m_reader, &QTimer::timeout, this, &ThumbnailStrip::readSome);
    connect(this, &QListWidget::itemClicked, this, &ThumbnailStrip::report);
    connect(this, &QListWidget::itemActivated, this, &ThumbnailStrip::report);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item) Q_EMIT ThumbnailDoubleClicked(m_folder, item->data(FileRole).toString(), row(item) + 1);
    });
}

void ThumbnailStrip::SetFilter(const QString& extensions)
{
    // With no extension left after the split, Load accepts every file.
    m_extensions.clear();
    for (const QString& e : extensions.split(u';', Qt::SkipEmptyParts))
        m_extensions << e.trimmed().toLower();
}

void ThumbnailStrip::SetThumbnailSize(QSize size)
{
    // Used both for reading and for drawing the tiles made from here on.
    m_box = size;
    setIconSize(size);
}

void ThumbnailStrip::Clear()
{
    // The queue goes first: clear() deletes the items, and a later slice would otherwise touch
    // dead pointers.
    m_pending.clear();
    m_reader->stop();
    clear();
}

int ThumbnailStrip::Load()
{
    Clear();
    const QDir dir(sys::MapPath(m_folder));
    // QDir takes an empty path as the current folder, so an empty folder name is ruled out
    // separately.
    if (m_folder.isEmpty() || !dir.exists()) return 0;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!m_extensions.isEmpty() && !m_extensions.contains(file.suffix().toLower())) continue;
        auto* item = new QListWidgetItem(QIcon(), file.fileName(), this);
        item->setData(FileRole, file.fileName());
        item->setData(FileRole + 1, file.filePath());
        item->setToolTip(file.fileName());
        // An empty frame holds the place until the picture is read.
        QPixmap frame(m_box);
        frame.fill(Qt::white);
        item->setIcon(QIcon(frame));
        m_pending << item;
    }
    if (!m_pending.isEmpty()) m_reader->start();
    return count();
}

int ThumbnailStrip::LoadPages(const PicturePages& pages, const QString& path)
{
    Clear();
    const QFileInfo file(path);
    // Without a path the earlier folder stays and is the one reported.
    if (!path.isEmpty()) m_folder = file.path();
    for (int i = 0; i < pages.pages.size(); ++i) {
        const QImage small = pages.pages[i].scaled(m_box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The page number is the caption, while the file name stored is the same for all the
        // pages.
        addThumbnail(small, QString::number(i + 1), file.fileName());
    }
    return count();
}

void ThumbnailStrip::FinishThumbnails()
{
    // Each item leaves the queue before it is read, so it is never read twice.
    while (!m_pending.isEmpty())
        readOne(m_pending.takeFirst());
    m_reader->stop();
}

void ThumbnailStrip::readSome()
{
    QElapsedTimer spent;
    spent.start();
    // A slice ends before a read that would hold input past its budget; one
    // picture is read at the least.
    constexpr qint64 kBudget = 15;
    // The time of the last read predicts the next one. If reads take 6 ms, a second starts at 6 (6
    // + 6 < 15) but a third does not at 12 (12 + 6 = 18).
    for (bool first = true; !m_pending.isEmpty() && (first || spent.elapsed() + m_lastRead < kBudget); first = false) {
        // With nothing waiting in view, the first in list order is taken.
        int next = 0;
        // Looked up again for every picture, so that scrolling changes what is read next.
        const QRect shown = viewport()->rect();
        for (int i = 0; i < m_pending.size(); ++i)
            if (visualItemRect(m_pending[i]).intersects(shown)) {
                next = i;
                break;
            }
        const qint64 before = spent.elapsed();
        readOne(m_pending.takeAt(next));
        m_lastRead = spent.elapsed() - before;
    }
    if (m_pending.isEmpty()) m_reader->stop();
}

void ThumbnailStrip::readOne(QListWidgetItem* item)
{
    const QString path = item->data(FileRole + 1).toString();
    item->setIcon(tile(ReadThumbnail(path, m_box), item->data(FileRole).toString()));
}

void ThumbnailStrip::addThumbnail(const QImage& picture, const QString& caption, const QString& fileName)
{
    auto* item = new QListWidgetItem(tile(picture, fileName), caption, this);
    item->setData(FileRole, fileName);
    item->setToolTip(caption);
}

QIcon ThumbnailStrip::tile(const QImage& picture, const QString& fileName) const
{
    // Every thumbnail in a frame of the same size, so the strip lines up and
    // an unreadable file still has its place and number.
    QPixmap frame(m_box);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    if (!picture.isNull()) {
        // Scaled to fit and centred: 400 x 200 in a 96 x 128 box becomes 96 x 48, drawn at (0,
        // 40).
        const QSize s = picture.size().scaled(m_box, Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((m_box.width() - s.width()) / 2, (m_box.height() - s.height()) / 2), s), picture);
    } else {
        const QString suffix = QFileInfo(fileName).suffix();
        painter.drawText(frame.rect(), Qt::AlignCenter,
                         IsUndecodedKind(suffix) ? suffix.toUpper() : QStringLiteral("?"));
    }
    painter.setPen(Qt::gray);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // -1 the right and bottom edges would fall outside the frame.
    painter.drawRect(frame.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return QIcon(frame);
}

QString ThumbnailStrip::FileName(int number) const
{
    // item() answers null for a row outside the list, which covers 0 and numbers past the end.
    const QListWidgetItem* it = item(number - 1);
    return it ? it->data(FileRole).toString() : QString();
}

void ThumbnailStrip::Select(int number)
{
    QListWidgetItem* it = item(number - 1);
    if (!it) return;
    scrollToItem(it, QAbstractItemView::PositionAtCenter);
    setCurrentItem(it);
    // Setting the current item emits no click, so the choice is reported here directly.
    report(it);
}

void ThumbnailStrip::report(QListWidgetItem* item)
{
    if (!item) return;
    Q_EMIT ThumbnailChosen(m_folder, item->data(FileRole).toString(), row(item) + 1);
}

} // namespace kalvor::view
