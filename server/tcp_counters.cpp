#include "server/tcp_counters.h"

#include <linux/sockios.h>
#include <netinet/in.h>
// The kernel's own tcp_info: the C library's lacks the byte counts.
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

std::optional<TcpCounters> ReadTcpCounters(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    int unsent = 0;
    int unread = 0;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || ioctl(fd, SIOCOUTQ, &unsent) != 0 ||
        ioctl(fd, SIOCINQ, &unread) != 0)
        return std::nullopt;
    return TcpCounters{.acked = info.tcpi_bytes_acked,
                       .received = info.tcpi_bytes_received,
                       .unsent = static_cast<uint32_t>(unsent),
                       .unread = static_cast<uint32_t>(unread)};
}
