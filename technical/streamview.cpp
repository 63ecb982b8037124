#include "technical/streamview.h"

#include "technical/multipartreader.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QUrl>

namespace kalvor::technical
{

namespace
{

// A still larger than this is no camera picture.
constexpr qsizetype kMaxStill = MultipartReader::kMaxPart;

} // namespace

StreamView::StreamView(QWidget* parent) : QWidget(parent), m_network(new QNetworkAccessManager(this))
{
    // Cameras stand on the local network: never through a proxy.
    m_network->setProxy(QNetworkProxy::NoProxy);
    m_timeout.setSingleShot(true);
    m_timeout.setTimerType(Qt::PreciseTimer); // never before the whole time-out
    m_timeout.setInterval(kTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &StreamView::timedOut);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

StreamView::~StreamView()
{
    endRequest();
}

void StreamView::SetName(const QString& name)
{
    m_name = name;
    update();
}

void StreamView::SetMode(const QString& mode)
{
    m_mode = mode;
}

void StreamView::Stop()
{
    endRequest();
    m_picture = QImage();
    m_message.clear();
    update();
}

void StreamView::Open(const QString& address)
{
    Stop();
    m_address = address;
    m_frames = 0;
    const QUrl url(address, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        m_shown.clear();
        fail(QStringLiteral("Adresa camerei nu este valida."));
        return;
    }
    const QUrl target = url.adjusted(QUrl::RemoveUserInfo);
    m_shown = target.toString();
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // The credentials go in the first request (cameras ask for Basic
    // authorisation) and never in the address the request carries.
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString password = url.password(QUrl::FullyDecoded);
    if (!user.isEmpty() || !password.isEmpty())
        request.setRawHeader("Authorization", "Basic " + (user + u':' + password).toUtf8().toBase64());
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &StreamView::headersIn);
    connect(m_reply, &QNetworkReply::readyRead, this, &StreamView::dataIn);
    connect(m_reply, &QNetworkReply::finished, this, &StreamView::finished);
    m_timeout.start();
}

void StreamView::endRequest()
{
    m_timeout.stop();
    m_reader.reset();
    m_still = false;
    m_stillBytes.clear();
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void StreamView::fail(const QString& message)
{
    endRequest();
    m_picture = QImage();
    m_message = message;
    update();
}

void StreamView::headersIn()
{
    if (!m_reply || m_reader || m_still) return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Other answers end in an error, told when the reply finishes.
    if (status < 200 || status > 299) return;
    const QByteArray type = m_reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QByteArray boundary = MultipartReader::BoundaryOf(type);
    if (!boundary.isEmpty())
        m_reader = std::make_unique<MultipartReader>(boundary);
    else if (type.trimmed().toLower().startsWith("image/"))
        m_still = true;
    else
        fail(QStringLiteral("Camera trimite un continut care nu poate fi afisat: ") + m_shown);
}

void StreamView::dataIn()
{
    if (!m_reply) return;
    if (!m_reader && !m_still) headersIn();
    if (!m_reply) return;
    m_timeout.start(); // the camera answers: the time-out counts again
    const QByteArray bytes = m_reply->readAll();
    if (m_still) {
        m_stillBytes += bytes;
        if (m_stillBytes.size() > kMaxStill) fail(QStringLiteral("Imaginea camerei este prea mare: ") + m_shown);
        return;
    }
    if (!m_reader) return; // the body of an error answer
    const QList<MultipartPart> parts = m_reader->Feed(bytes);
    if (m_reader->Failed()) {
        fail(QStringLiteral("Camera trimite un continut care nu poate fi afisat: ") + m_shown);
        return;
    }
    // Frames that came together: only the newest is worth drawing.
    if (!parts.isEmpty()) {
        if (!show(parts.last().body)) {
            fail(QStringLiteral("Camera trimite imagini care nu pot fi afisate: ") + m_shown);
            return;
        }
        m_frames += int(parts.size());
    }
}

void StreamView::finished()
{
    QNetworkReply* reply = m_reply.data();
    if (!reply) return;
    if (reply->error() == QNetworkReply::NoError) dataIn();
    if (!m_reply) return; // failed while reading the last bytes
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString message;
    if (error == QNetworkReply::ConnectionRefusedError)
        message = QStringLiteral("Camera refuza conexiunea: ");
    else if (error == QNetworkReply::HostNotFoundError)
        message = QStringLiteral("Camera nu a fost gasita in retea: ");
    else if (error == QNetworkReply::AuthenticationRequiredError || status == 401)
        message = QStringLiteral("Camera nu accepta utilizatorul si parola: ");
    else if (status >= 300 && status != 304)
        message = QStringLiteral("Camera a raspuns cu eroarea HTTP %1: ").arg(status);
    else if (error != QNetworkReply::NoError)
        message = QStringLiteral("Camera nu poate fi contactata: ");
    else if (m_still && !show(m_stillBytes))
        message = QStringLiteral("Imaginea camerei nu poate fi afisata: ");
    else if (!m_still && m_frames == 0)
        message = QStringLiteral("Camera nu a trimis nici o imagine: ");
    if (!message.isEmpty()) {
        fail(message + m_shown);
        return;
    }
    // The stream ended: its last picture stays.
    endRequest();
}

void StreamView::timedOut()
{
    fail(QStringLiteral("Camera nu raspunde (%1 s): ").arg(kTimeoutMs / 1000) + m_shown);
}

bool StreamView::show(const QByteArray& bytes)
{
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) return false;
    m_picture = picture;
    m_message.clear();
    update();
    return true;
}

void StreamView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_picture.isNull()) {
        const QSize size = m_picture.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_picture);
    }
    p.setPen(Qt::white);
    if (!m_message.isEmpty())
        p.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    if (!m_name.isEmpty()) {
        const QRect corner = p.fontMetrics().boundingRect(m_name).adjusted(-4, -2, 4, 2);
        const QRect label(QPoint(4, 4), corner.size());
        p.fillRect(label, QColor(0, 0, 0, 160));
        p.drawText(label, Qt::AlignCenter, m_name);
    }
}

} // namespace kalvor::technical
