// The view of one surveillance camera: it reads the camera's address over
// HTTP and draws what comes, scaled to the view: the frames of an MJPEG
// stream (multipart/x-mixed-replace) one after the other, or a single
// picture as a still. A camera that cannot be shown leaves a message in the
// view instead (refused, unknown host, no answer within the time-out,
// credentials refused, an HTTP error, content that is no picture); the view
// never waits on the network. The user part of the address (the password)
// never reaches a message: messages name the address without it.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kalvor::technical
{

class MultipartReader;

class StreamView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 5000;

    explicit StreamView(QWidget* parent = nullptr);
    ~StreamView() override;

    // The four operations the window calls, in this order, for a camera.
    // The name is drawn in the view's top-left corner.
    void SetName(const QString& name);
    // Ends the stream and empties the view.
    void Stop();
    // Kept for the camera; the stream is read the same way in every mode.
    void SetMode(const QString& mode);
    // Connects to "http://user:password@host:port/path" and shows it.
    void Open(const QString& address);

    QString Name() const { return m_name; }
    QString Mode() const { return m_mode; }
    // The address last opened, as given.
    QString Address() const { return m_address; }
    // What the view shows: the last picture, or the message of a failure.
    QImage Picture() const { return m_picture; }
    QString Message() const { return m_message; }
    // A request is open.
    bool IsReading() const { return !m_reply.isNull(); }
    // Whole frames of the stream shown since it was opened.
    int FramesShown() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void headersIn();
    void dataIn();
    void finished();
    void timedOut();
    // Shows the picture in the bytes; false when they hold none.
    bool show(const QByteArray& bytes);
    // Ends the request and shows the message of the failure instead.
    void fail(const QString& message);
    void endRequest();

    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timeout;
    std::unique_ptr<MultipartReader> m_reader; // the stream's parts, once the answer says multipart
    bool m_still = false;                      // a single picture, read whole
    QByteArray m_stillBytes;
    QString m_name;
    QString m_mode;
    QString m_address;
    QString m_shown; // the address without its user part
    QImage m_picture;
    QString m_message;
    int m_frames = 0;
};

} // namespace kalvor::technical
