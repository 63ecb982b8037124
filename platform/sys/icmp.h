// One ICMP echo to one host, and a host name's IPv4 address. Synchronous:
// a call blocks for the name resolution plus at most 500 ms of echo wait.
#pragma once

#include <QString>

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

} // namespace kalvor
