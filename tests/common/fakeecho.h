// A network of a test's own behind the parallel echo engine, so that runs
// are exact and fast: nothing is sent anywhere.
#pragma once

#include "platform/sys/icmp.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kalvor::test
{

// A network of the test's own behind the engine: each address answers after
// so many ms, sends an error back, or never answers (its echo then times out
// as the system's would); its tick count moves only while the engine waits.
struct FakeNet {
    struct Host {
        int answerAfter = -1; // -1: never
        bool errorReply = false;
        bool waitFails = false;
    };
    QHash<QString, Host> hosts;
    Host otherwise; // the addresses not in hosts
    quint32 now = 0;
    std::vector<std::string> log; // "open 3", "send 1", "done 1", "close"
    QList<QByteArray> payloads;
    QList<int> timeouts;
    QList<QString> sentTo;

    size_t position(const std::string& entry) const
    {
        return size_t(std::find(log.begin(), log.end(), entry) - log.begin());
    }
};

class FakeEcho final : public AsyncEcho {
public:
    explicit FakeEcho(FakeNet& net) : m_net(net) {}

    void Open(int count) override
    {
        m_net.log.push_back("open " + std::to_string(count));
        m_slots.assign(size_t(count), Slot{});
    }
    void Send(int slot, const QString& address, const QByteArray& payload, int timeoutMs) override
    {
        m_net.log.push_back("send " + std::to_string(slot));
        m_net.payloads << payload;
        m_net.timeouts << timeoutMs;
        m_net.sentTo << address;
        const FakeNet::Host h = m_net.hosts.value(address, m_net.otherwise);
        Slot& s = m_slots.at(size_t(slot));
        s.fails = h.waitFails;
        if (h.answerAfter >= 0 && h.answerAfter <= timeoutMs) {
            s.due = m_net.now + quint32(h.answerAfter);
            s.status = h.errorReply ? StatusUnreachable : StatusAnswered;
            s.rtt = h.answerAfter;
        } else {
            s.due = m_net.now + quint32(timeoutMs);
        }
    }
    WaitResult Wait(int slot, int ms) override
    {
        const Slot& s = m_slots.at(size_t(slot));
        if (s.fails) return WaitFailed;
        const qint32 left = qint32(s.due - m_net.now);
        if (left <= ms) {
            m_net.now += quint32(std::max(0, left));
            m_net.log.push_back("done " + std::to_string(slot));
            return WaitSignalled;
        }
        m_net.now += quint32(ms);
        return WaitTimedOut;
    }
    long SlotStatus(int slot) const override { return m_slots.at(size_t(slot)).status; }
    long RoundTrip(int slot) const override { return m_slots.at(size_t(slot)).rtt; }
    void Close() override { m_net.log.push_back("close"); }
    quint32 TickCount() const override { return m_net.now; }

private:
    struct Slot {
        quint32 due = 0;
        long status = StatusTimedOut;
        long rtt = 0;
        bool fails = false;
    };
    FakeNet& m_net;
    std::vector<Slot> m_slots;
};

// Puts the fake behind every engine while it lives.
struct FakeNetwork : FakeNet {
    explicit FakeNetwork(quint32 startTick = 0)
    {
        now = startTick;
        m_previous = SetEchoFactory([this] { return std::make_unique<FakeEcho>(*this); });
    }
    ~FakeNetwork() { SetEchoFactory(m_previous); }
    EchoFactory m_previous;
};

} // namespace kalvor::test
