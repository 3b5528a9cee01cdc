#include "bench/idle_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bench/report.h"

namespace {

// What the server does at once is its refusal at accept; later, a time limit.
constexpr int64_t kAtOnceUs = 1000000;
const char kRefusedAtAccept[] = "refused at accept (closed at once)";

}  // namespace

IdleSockets::IdleSockets(int count, int perAddress, int port)
    : perAddress_(perAddress), port_(port), epoll_(epoll_create1(0)), sockets_(count) {
    fates_.Expect(kRefusedAtAccept);
    thread_ = std::thread([this] { Run(); });
}

IdleSockets::~IdleSockets() {
    if (thread_.joinable()) Stop();
}

void IdleSockets::Run() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kAttackerNiceness);
    for (int i = 0; i < static_cast<int>(sockets_.size()) && !stop_; ++i)
        Open(i);
    epoll_event events[256];
    while (!stop_) {
        const int ready = epoll_wait(epoll_, events, 256, 50);
        for (int i = 0; i < ready; ++i) {
            Socket& socket = sockets_[events[i].data.u32];
            if (socket.fd < 0) continue;
            if (socket.connected) {
                Readable(socket);
            } else {
                Connected(socket);
            }
        }
    }
}

void IdleSockets::Open(int index) {
    Socket& socket = sockets_[index];
    socket.startUs = NowUs();
    socket.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (socket.fd < 0) return fates_.Count(std::string("not opened: ") + std::strerror(errno));
    // The port is chosen at connect, for the pair of addresses, not at bind for the source alone.
    const int on = 1;
    setsockopt(socket.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, LoopbackAddress(IDLE_SOCKETS, index / perAddress_).c_str(), &address.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port_));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (connect(socket.fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 && errno != EINPROGRESS))
        return Closed(socket, "refused at connect");
    epoll_event event{};
    event.events = EPOLLOUT;
    event.data.u32 = static_cast<uint32_t>(index);
    epoll_ctl(epoll_, EPOLL_CTL_ADD, socket.fd, &event);
}

void IdleSockets::Connected(Socket& socket) {
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error) return Closed(socket, "refused at connect");
    socket.connected = true;
    socket.startUs = NowUs();
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.u32 = static_cast<uint32_t>(&socket - sockets_.data());
    epoll_ctl(epoll_, EPOLL_CTL_MOD, socket.fd, &event);
}

// Whatever the server writes (an HTTP answer, say) is read and let be: only its close counts.
void IdleSockets::Readable(Socket& socket) {
    char bytes[4096];
    ssize_t got = 0;
    while ((got = recv(socket.fd, bytes, sizeof bytes, 0)) > 0) {
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    Closed(socket, NowUs() - socket.startUs < kAtOnceUs ? kRefusedAtAccept : "closed by the server");
}

void IdleSockets::Closed(Socket& socket, const char* what) {
    fates_.Count(what, SecondsSince(socket.startUs));
    close(socket.fd);
    socket.fd = -1;
}

std::string IdleSockets::Stop() {
    stop_ = true;
    thread_.join();
    for (Socket& socket : sockets_) {
        if (socket.fd < 0) continue;
        fates_.Count(socket.connected ? "still open at the end" : "still connecting at the end");
        close(socket.fd);
    }
    close(epoll_);
    return "plain TCP: " + fates_.Text();
}
