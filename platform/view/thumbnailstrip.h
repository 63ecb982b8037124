// A strip of numbered thumbnails: the picture files of a folder (filtered
// by extension) or the pages of one multi-page picture. A click or Select
// reports the chosen thumbnail with its folder, file name and number.
#pragma once

#include "platform/view/picturepages.h"

#include <QListWidget>

class QTimer;

namespace kalvor::view {

class ThumbnailStrip : public QListWidget {
    Q_OBJECT
public:
    explicit ThumbnailStrip(QWidget* parent = nullptr);

    // Extensions separated by ";", without dots, any case: "BMP;JPG;TIF".
    void SetFilter(const QString& extensions);
    // A Windows path or one of this machine.
    void SetFolder(const QString& folder) { m_folder = folder; }
    QString Folder() const { return m_folder; }
    void SetThumbnailSize(QSize size);

    // Lists the folder's files of the accepted kinds, by name, one
    // thumbnail each; answers how many. A missing folder lists none. The
    // list is there at once; the pictures are read afterwards in short
    // slices, those in view first, so that input is never held up.
    int Load();
    // Whether some listed files still wait for their picture.
    bool ThumbnailsPending() const { return !m_pending.isEmpty(); }
    // Reads every picture still waiting, now.
    void FinishThumbnails();
    // One thumbnail for each page of a picture already read.
    int LoadPages(const PicturePages& pages, const QString& path = {});
    void Clear();

    int Count() const { return count(); }
    // 1-based; empty outside 1..Count.
    QString FileName(int number) const;
    // Scrolls the thumbnail into view, selects it and reports it; numbers
    // outside 1..Count are ignored.
    void Select(int number);
    int SelectedNumber() const { return currentRow() + 1; }

Q_SIGNALS:
    // The chosen thumbnail: its folder and file name (the file's own for a
    // page of a multi-page picture) and its number from 1.
    void ThumbnailChosen(const QString& folder, const QString& fileName, int number);
    // A thumbnail was double-clicked (after its click was reported).
    void ThumbnailDoubleClicked(const QString& folder, const QString& fileName, int number);

private:
    void addThumbnail(const QImage& picture, const QString& caption, const QString& fileName);
    QIcon tile(const QImage& picture, const QString& fileName) const;
    // Reads pending pictures for a few milliseconds, those in view first.
    void readSome();
    void readOne(QListWidgetItem* item);
    void report(QListWidgetItem* item);

    QStringList m_extensions;
    QString m_folder;
    QSize m_box{96, 128};
    QList<QListWidgetItem*> m_pending;
    QTimer* m_reader = nullptr;
    qint64 m_lastRead = 0; // ms the last picture took, to end a slice before it runs long
};

} // namespace kalvor::view
