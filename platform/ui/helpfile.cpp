#include "platform/ui/helpfile.h"

#include "platform/sys/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringConverter>
#include <QTextDocumentFragment>

#include <chm_lib.h>

namespace kalvor::ui {

namespace {

// A tag of a sitemap: its name, whether it closes, and its attributes.
struct Tag {
    QString name;
    bool closing = false;
    QString attributes;
};

// The character references of an attribute value.
QString DecodeEntities(const QString& value)
{
    if (!value.contains(u'&')) return value;
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|amp|lt|gt|quot|apos);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += value.mid(last, m.capturedStart() - last);
        const QString e = m.captured(1);
        uint code = 0;
        if (e.startsWith(u"#x", Qt::CaseInsensitive)) code = e.mid(2).toUInt(nullptr, 16);
        else if (e.startsWith(u'#')) code = e.mid(1).toUInt();
        else code = e == u"amp" ? '&' : e == u"lt" ? '<' : e == u"gt" ? '>' : e == u"quot" ? '"' : '\'';
        const char32_t c = char32_t(code);
        if (c > 0 && c <= 0x10FFFF && QChar::isPrint(c)) out += QString::fromUcs4(&c, 1);
        last = m.capturedEnd();
    }
    return out + value.mid(last);
}

QString Attribute(const QString& attributes, const QString& name)
{
    static const QRegularExpression attr(
        QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    for (auto it = attr.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0) continue;
        const QString value = !m.captured(2).isNull() ? m.captured(2) : !m.captured(3).isNull() ? m.captured(3)
                                                                                               : m.captured(4);
        return DecodeEntities(value);
    }
    return {};
}

int EnumerateObject(chmFile*, chmUnitInfo* ui, void* context)
{
    const QString path = QString::fromUtf8(ui->path);
    if (!path.endsWith(u'/')) static_cast<QStringList*>(context)->append(path);
    return CHM_ENUMERATOR_CONTINUE;
}

quint32 U32(const QByteArray& b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size()) return 0;
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8 | quint32(uchar(b[at + 2])) << 16 |
           quint32(uchar(b[at + 3])) << 24;
}

} // namespace

QList<HelpEntry> ParseSitemap(const QString& html)
{
    static const QRegularExpression tagPattern(QStringLiteral(R"(<(/?)([A-Za-z]+)([^>]*)>)"));
    QList<HelpEntry> root;
    // The lists open at each level; entries go into the innermost one, and a
    // nested list belongs to the last entry of its parent.
    QList<QList<HelpEntry>*> levels{&root};
    std::optional<HelpEntry> current;
    bool sitemapObject = false;
    int guard = 0;
    for (auto it = tagPattern.globalMatch(html); it.hasNext() && guard < 100000; ++guard) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        const QString attributes = m.captured(3);
        if (name == u"ul" && !closing) {
            QList<HelpEntry>* parent = levels.last();
            if (parent->isEmpty()) parent->append(HelpEntry{});
            levels.append(&parent->last().children);
        } else if (name == u"ul" && closing) {
            if (levels.size() > 1) levels.removeLast();
        } else if (name == u"object" && !closing) {
            sitemapObject = Attribute(attributes, QStringLiteral("type")).compare(u"text/sitemap", Qt::CaseInsensitive) == 0;
            if (sitemapObject) current = HelpEntry{};
        } else if (name == u"param" && sitemapObject && current) {
            const QString param = Attribute(attributes, QStringLiteral("name"));
            const QString value = Attribute(attributes, QStringLiteral("value"));
            if (param.compare(u"Name", Qt::CaseInsensitive) == 0 && current->name.isEmpty()) current->name = value;
            else if (param.compare(u"Local", Qt::CaseInsensitive) == 0 && !value.isEmpty()) current->locals << value;
        } else if (name == u"object" && closing) {
            if (sitemapObject && current) levels.last()->append(*current);
            current.reset();
            sitemapObject = false;
        }
    }
    // A list opened before any entry got a blank holder: lift its children.
    std::function<void(QList<HelpEntry>&)> lift = [&](QList<HelpEntry>& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].name.isEmpty() && list[i].locals.isEmpty()) {
                const QList<HelpEntry> children = list[i].children;
                list.removeAt(i);
                for (qsizetype j = 0; j < children.size(); ++j) list.insert(i + j, children[j]);
                --i;
                continue;
            }
            lift(list[i].children);
        }
    };
    lift(root);
    return root;
}

QString TopicText(const QString& html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

QString DecodeHelpText(const QByteArray& bytes)
{
    // A byte-order mark or a declared charset that Qt decodes itself (UTF-8,
    // UTF-16, Latin-1); any other declared page falls through to the checks below.
    const QByteArray head = bytes.left(1024).toLower();
    if (head.startsWith("\xef\xbb\xbf") || head.startsWith("\xff\xfe") || head.startsWith("\xfe\xff") ||
        head.contains("charset")) {
        const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForHtml(bytes);
        if (e && !(*e == QStringConverter::Latin1 && head.contains("1250"))) {
            QStringDecoder decoder(*e);
            return decoder.decode(bytes);
        }
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    return sys::Decode(bytes, sys::CodePage::Cp1250);
}

struct HelpFile::Impl {
    chmFile* chm = nullptr;
    QStringList objects;
    ~Impl()
    {
        if (chm) chm_close(chm);
    }
};

HelpFile::~HelpFile() = default;

std::unique_ptr<HelpFile> HelpFile::Open(const QString& hostPath)
{
    // libchm opens whatever it is given; check the signature first.
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly) || f.read(4) != "ITSF") return nullptr;
    f.close();
    chmFile* chm = chm_open(QFile::encodeName(hostPath).constData());
    if (!chm) return nullptr;
    std::unique_ptr<HelpFile> file(new HelpFile);
    file->d = std::make_unique<Impl>();
    file->d->chm = chm;
    file->m_path = hostPath;
    chm_enumerate(chm, CHM_ENUMERATE_ALL, EnumerateObject, &file->d->objects);
    file->readSystem();
    file->readContextMap();
    if (const auto hhc = file->read(file->m_contentsFile)) file->m_contents = ParseSitemap(DecodeHelpText(*hhc));
    if (const auto hhk = file->read(file->m_indexFile)) file->m_index = ParseSitemap(DecodeHelpText(*hhk));
    return file;
}

QStringList HelpFile::objects() const { return d->objects; }

QString HelpFile::find(const QString& path) const
{
    QString p = path;
    p.replace(u'\\', u'/');
    if (!p.startsWith(u'/')) p.prepend(u'/');
    if (d->objects.contains(p)) return p;
    for (const QString& o : d->objects)
        if (o.compare(p, Qt::CaseInsensitive) == 0) return o;
    return {};
}

std::optional<QByteArray> HelpFile::read(const QString& path) const
{
    const QString name = find(path);
    if (name.isEmpty()) return std::nullopt;
    chmUnitInfo ui;
    if (chm_resolve_object(d->chm, name.toUtf8().constData(), &ui) != CHM_RESOLVE_SUCCESS) return std::nullopt;
    // Topics and pictures of a help file are small; refuse a broken length.
    if (ui.length > (256u << 20)) return std::nullopt;
    QByteArray bytes(qsizetype(ui.length), '\0');
    const LONGINT64 got = chm_retrieve_object(d->chm, &ui, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                              LONGINT64(ui.length));
    if (got < 0) return std::nullopt;
    bytes.truncate(qsizetype(got));
    return bytes;
}

// "#SYSTEM": a version, then records of code, length and data. 0 names the
// contents file, 1 the index, 2 the default topic, 3 the title.
HelpSystemRecords ParseSystemRecords(const QByteArray& system)
{
    HelpSystemRecords out;
    for (qsizetype at = 4; at + 4 <= system.size();) {
        const quint32 code = U32(system, at) & 0xFFFF;
        const quint32 length = U32(system, at) >> 16;
        QByteArray data = system.mid(at + 4, length);
        if (data.indexOf('\0') >= 0) data.truncate(data.indexOf('\0'));
        const QString text = DecodeHelpText(data);
        if (code == 0) out.contentsFile = text;
        else if (code == 1) out.indexFile = text;
        else if (code == 2) out.defaultTopic = text;
        else if (code == 3) out.title = text;
        at += 4 + qsizetype(length);
    }
    return out;
}

// "#IVB": its length, then pairs of a context number and the offset in
// "#STRINGS" of the topic's name.
QList<std::pair<quint32, QString>> ParseContextNumbers(const QByteArray& ivb, const QByteArray& strings)
{
    QList<std::pair<quint32, QString>> out;
    const qsizetype end = std::min<qsizetype>(ivb.size(), 4 + qsizetype(U32(ivb, 0)));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        const quint32 offset = U32(ivb, at + 4);
        if (offset >= quint32(strings.size())) continue;
        const qsizetype stop = strings.indexOf('\0', offset);
        out.append({U32(ivb, at), DecodeHelpText(strings.mid(offset, stop < 0 ? -1 : stop - offset))});
    }
    return out;
}

void HelpFile::readSystem()
{
    const HelpSystemRecords records = ParseSystemRecords(read(QStringLiteral("/#SYSTEM")).value_or(QByteArray()));
    m_contentsFile = records.contentsFile;
    m_indexFile = records.indexFile;
    m_defaultTopic = records.defaultTopic;
    m_title = records.title;
    // A file without those records: its first sitemaps and topic.
    for (const QString& o : d->objects) {
        if (m_contentsFile.isEmpty() && o.endsWith(u".hhc", Qt::CaseInsensitive)) m_contentsFile = o;
        if (m_indexFile.isEmpty() && o.endsWith(u".hhk", Qt::CaseInsensitive)) m_indexFile = o;
    }
    if (m_defaultTopic.isEmpty() && !topics().isEmpty()) m_defaultTopic = topics().first();
    if (!find(m_defaultTopic).isEmpty()) m_defaultTopic = find(m_defaultTopic);
}

// Some compilers store a topic's name with the folder it was compiled in:
// the object whose path ends the name is taken.
void HelpFile::readContextMap()
{
    for (auto [number, name] : ParseContextNumbers(read(QStringLiteral("/#IVB")).value_or(QByteArray()),
                                                   read(QStringLiteral("/#STRINGS")).value_or(QByteArray()))) {
        name.replace(u'\\', u'/');
        QString topic = find(name);
        for (qsizetype cut = name.indexOf(u'/', 1); topic.isEmpty() && cut >= 0; cut = name.indexOf(u'/', cut + 1))
            topic = find(name.mid(cut));
        if (!topic.isEmpty()) m_contextMap.append({number, topic});
    }
}

QString HelpFile::topicForContext(quint32 id) const
{
    for (const auto& [number, topic] : m_contextMap)
        if (number == id) return topic;
    return {};
}

QStringList HelpFile::topics() const
{
    QStringList out;
    for (const QString& o : d->objects)
        if (!o.startsWith(u"/#") && !o.startsWith(u"/$") &&
            (o.endsWith(u".htm", Qt::CaseInsensitive) || o.endsWith(u".html", Qt::CaseInsensitive)))
            out << o;
    return out;
}

} // namespace kalvor::ui
