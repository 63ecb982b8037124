// ICMP echo. PingHost: one echo to one host, synchronous (it blocks for the
// name resolution plus at most 500 ms of echo wait); HostToIP: a host name's
// IPv4 address. ClassPingBase: a whole list of hosts at once, the window's
// events running while the answers come.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kalvor {

// True when the host (a name or dotted IPv4 text) answered one echo request,
// payload "Vorm", within the time-out. An empty or unresolvable host is
// simply false.
bool PingHost(const QString& host, int timeoutMs = 500);

// The dotted IPv4 text of the first address the resolver lists for the host,
// or an empty text.
QString HostToIP(const QString& host);

// The sockets layer needs no start here; kept for the start-up's call.
bool SocketsStartup();

// Echoes a list of hosts, up to NumParalellActions at once, and reports each
// host as it finishes through PingSuccess (with its round-trip time in ms) or
// PingFail (-1). PingHostList returns when every host has finished or the
// overall time-out has passed; meanwhile it lets the window's events run, so
// the window stays responsive and a handler may even call it again (that
// nested call returns at once, reporting nothing).
//
// The list: elements 0 to size - 2 are dotted IPv4 addresses; the last
// element is not probed (callers pass one element more than they have hosts).
// An element that is no dotted address is reported failed without an echo.
// Every host gets exactly one event: those that finish in time as they finish,
// the others (no answer before the overall time-out, or never sent) at the
// end in list order.
class ClassPingBase : public QObject {
    Q_OBJECT
public:
    explicit ClassPingBase(QObject* parent = nullptr);
    ~ClassPingBase() override;

    int NumParalellActions() const { return m_parallel; }
    void SetNumParalellActions(int n) { m_parallel = n; }
    bool ListPingRunning() const { return m_running; }

    // TimeOutHost: how long one echo may wait for its answer; TimeOutAll:
    // the whole run (checked between sweeps over the hosts in flight).
    void PingHostList(const QStringList& saIpAdresses, int TimeOutHost, int TimeOutAll);
    // One echo, waited for up to 1000 ms with the events running: the
    // round-trip time, -1 without an answer, -2 when no echo could be sent.
    int PingHostSingle(const QString& sHostIP, int TimeOut = 1000);

Q_SIGNALS:
    void PingSuccess(const QString& sIPAdress, long lNewStatus, int ArrayIndex);
    void PingFail(const QString& sIPAdress, long lNewStatus, int ArrayIndex);

private:
    int m_parallel = 500;
    bool m_running = false;
};

} // namespace kalvor
