// ICMP echo. PingHost: one echo to one host, synchronous (it blocks for the
// name resolution plus at most 500 ms of echo wait); HostToIP: a host name's
// IPv4 address. ClassPingBase: a whole list of hosts at once, the window's
// events running while the answers come.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// What one received ICMP datagram says about an echo of ours: its answer, or
// an error about it, with the echo's sequence number and the address it
// concerns (network byte order: the sender of an answer, the destination of
// the echo an error quotes); None for anything else. withIpHeader: the
// datagram begins with its IP header, as a raw socket reads it, and only
// echoes that carry id are ours.
struct EchoDatagram {
    enum Kind { None, Answer, Error } kind = None;
    quint16 seq = 0;
    quint32 address = 0;
};
EchoDatagram ParseEchoDatagram(const QByteArray& datagram, bool withIpHeader, quint16 id, quint32 sender);

// The system's side of a list run: echoes sent at once and waited for one by
// one, each host in a slot of its own that completes when its answer comes or
// its time-out passes, and a 32-bit millisecond tick count. The engine takes
// a new one for each run from NewAsyncEcho; tests install their own.
class AsyncEcho {
public:
    enum WaitResult { WaitSignalled, WaitFailed, WaitTimedOut };
    // Status of a completed slot: 0 answered; otherwise why not.
    enum Status : long {
        StatusAnswered = 0,
        StatusUnreachable = 11003,
        StatusTimedOut = 11010,
        StatusNotSent = 11050,
    };

    virtual ~AsyncEcho() = default;
    // Makes count slots ready, none sent.
    virtual void Open(int count) = 0;
    // Sends slot's echo to a dotted IPv4 address. A send the system refuses
    // completes the slot at once, not answered.
    virtual void Send(int slot, const QString& address, const QByteArray& payload, int timeoutMs) = 0;
    // Waits at most ms for slot to complete.
    virtual WaitResult Wait(int slot, int ms) = 0;
    // A completed slot's status and round-trip time in ms.
    virtual long SlotStatus(int slot) const = 0;
    virtual long RoundTrip(int slot) const = 0;
    // Lets go of every slot; answers still due are dropped.
    virtual void Close() = 0;
    // Milliseconds, wrapping at 2^32: differences of two readings are what
    // count.
    virtual quint32 TickCount() const = 0;
};

// Echoes through this machine's ICMP socket.
std::unique_ptr<AsyncEcho> NewSystemEcho();

using EchoFactory = std::function<std::unique_ptr<AsyncEcho>()>;
// Installs a replacement (an empty function restores the system's echo) and
// answers the previous one.
EchoFactory SetEchoFactory(EchoFactory factory);
std::unique_ptr<AsyncEcho> NewAsyncEcho();

// Echoes a list of hosts, up to NumParalellActions at once, and reports each
// host as it finishes through PingSuccess (with its round-trip time in ms) or
// PingFail (-1). PingHostList returns when every host has finished or the
// overall time-out has passed; meanwhile it lets the window's events run
// after every host it looks at, so the window stays responsive and a handler
// may even call it again (that nested call returns at once, reporting
// nothing).
//
// The list: elements 0 to size - 2 are dotted IPv4 addresses; the last
// element is not probed (callers pass one element more than they have hosts).
// An element that is empty or no dotted address is reported failed without
// an echo. Hosts go out in batches of NumParalellActions, the next batch only
// once every host of the one before has finished; each sweep over a batch
// waits at most 5 ms for each host still out. Every host gets exactly one
// event: those that finish in time as they finish, the others (no answer
// before the overall time-out, a failed wait, or never sent) at the end in
// list order.
class ClassPingBase : public QObject {
    Q_OBJECT
public:
    explicit ClassPingBase(QObject* parent = nullptr);
    ~ClassPingBase() override;

    int NumParalellActions() const { return m_parallel; }
    void SetNumParalellActions(int n) { m_parallel = n; }
    bool ListPingRunning() const { return m_running; }

    // TimeOutHost: how long one echo may wait for its answer; TimeOutAll:
    // the whole run (checked between sweeps).
    void PingHostList(const QStringList& saIpAdresses, int TimeOutHost, int TimeOutAll);
    // Ends the run under way before it looks at another host: its echoes are
    // let go and no further event is raised. Nothing when no run is under way.
    void Cancel();
    // One echo, payload "TESTMESSAGE", waited for up to 1000 ms whatever
    // TimeOut says, with the events running: the round-trip time, -1 without
    // an answer, -2 when the wait failed or no echo could be sent.
    int PingHostSingle(const QString& sHostIP, int TimeOut = 1000);

Q_SIGNALS:
    void PingSuccess(const QString& sIPAdress, long lNewStatus, int ArrayIndex);
    void PingFail(const QString& sIPAdress, long lNewStatus, int ArrayIndex);

private:
    int m_parallel = 500;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace kalvor
