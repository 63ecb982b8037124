// A compiled help file (".chm") read through libchm: its topics and
// pictures, its title and default topic, the contents tree and the index
// (the sitemap files it names), the context-number map, and the plain text
// of its topics for the full-text search.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kalvor::ui {

// One entry of a contents tree or an index: a caption, the topics it points
// at (none for a heading) and the entries below it.
struct HelpEntry {
    QString name;
    QStringList locals;
    QList<HelpEntry> children;
};

// The entries of a sitemap file (contents or index), nested as its lists are.
QList<HelpEntry> ParseSitemap(const QString& html);
// The text of a topic without its markup, entities decoded.
QString TopicText(const QString& html);
// Text of a file's bytes: the charset its page declares, else UTF-8 when the
// bytes are valid UTF-8, else Windows-1250.
QString DecodeHelpText(const QByteArray& bytes);

// The records of a file's "#SYSTEM" object that the viewer uses.
struct HelpSystemRecords {
    QString contentsFile; // record 0
    QString indexFile;    // record 1
    QString defaultTopic; // record 2
    QString title;        // record 3
};
HelpSystemRecords ParseSystemRecords(const QByteArray& system);
// The context numbers of "#IVB" with the topic names "#STRINGS" holds for them.
QList<std::pair<quint32, QString>> ParseContextNumbers(const QByteArray& ivb, const QByteArray& strings);

class HelpFile {
public:
    // Opens a file (a host path); nullptr when it is not a compiled help file.
    static std::unique_ptr<HelpFile> Open(const QString& hostPath);
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    QString path() const { return m_path; }
    // Every object of the file ("/bun_venit.htm", "/imagini/kalvor.png", ...).
    QStringList objects() const;
    // The bytes of one object, by its path inside the file ("/" optional,
    // letter case ignored when the exact name is missing).
    std::optional<QByteArray> read(const QString& path) const;
    // The canonical path of an object as stored ("/x.htm"), empty when absent.
    QString find(const QString& path) const;

    QString title() const { return m_title; }
    QString defaultTopic() const { return m_defaultTopic; }
    const QList<HelpEntry>& contents() const { return m_contents; }
    const QList<HelpEntry>& index() const { return m_index; }
    // The topic mapped to a context number, empty when none.
    QString topicForContext(quint32 id) const;
    // The HTML topics of the file.
    QStringList topics() const;

private:
    HelpFile() = default;
    void readSystem();
    void readContextMap();

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QString m_title;
    QString m_defaultTopic;
    QString m_contentsFile;
    QString m_indexFile;
    QList<HelpEntry> m_contents;
    QList<HelpEntry> m_index;
    QList<std::pair<quint32, QString>> m_contextMap;
};

} // namespace kalvor::ui
