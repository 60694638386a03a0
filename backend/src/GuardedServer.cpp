#include "GuardedServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace zoz::server {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t kMaxHeaderBytes = 16 * 1024;
constexpr size_t kReadChunk = 16 * 1024;
// Requests on one connection before it is closed after its answer.
constexpr int kMaxRequestsPerConnection = 1000;
// A refused or finished connection is drained after the answer, so that the client reads the
// answer instead of a reset for the bytes it was still sending: while bytes keep coming (a pause
// of kLinger ends it), at most kLingerLongest and kLingerBytes.
constexpr auto kLinger = 5s;
constexpr auto kLingerLongest = 60s;
constexpr std::int64_t kLingerBytes = 64ll * 1024 * 1024;
constexpr size_t kMaxLingering = 256;
// Blocking waits are cut in slices so that stop() is seen.
constexpr auto kSlice = 200ms;

#ifdef _WIN32
int pollFds(pollfd *fds, size_t n, int ms)
{
    return WSAPoll(fds, ULONG(n), ms);
}
void closeSocket(socket_t s)
{
    closesocket(s);
}
constexpr int kSendFlags = 0;
constexpr int kShutWrite = SD_SEND;
#else
int pollFds(pollfd *fds, size_t n, int ms)
{
    return ::poll(fds, nfds_t(n), ms);
}
void closeSocket(socket_t s)
{
    ::close(s);
}
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr int kShutWrite = SHUT_WR;
#endif

int msUntil(Clock::time_point deadline, Clock::time_point now)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    return int(std::clamp<long long>(left, 0, std::chrono::milliseconds(kSlice).count()));
}

// Waits up to ms for the socket to be readable (or writable); true when it is.
bool waitFor(socket_t fd, short events, int ms)
{
    pollfd p{};
    p.fd = fd;
    p.events = events;
    return pollFds(&p, 1, ms) > 0;
}

// An answer of the connection layer itself; a refusal for load says when to come back.
std::string cannedAnswer(const char *statusLine, bool retryLater = false)
{
    return std::string("HTTP/1.1 ") + statusLine + "\r\nContent-Length: 0\r\nConnection: close\r\n" +
           (retryLater ? "Retry-After: 5\r\n\r\n" : "\r\n");
}

struct Connection
{
    socket_t fd = INVALID_SOCKET;
    std::string address;
    int port = 0;
    // Bytes read from the socket and not yet taken by a request.
    std::string buffer;
    size_t offset = 0;
    // While parked: whether a request has begun, and until when it, or the idleness, may last.
    bool requestStarted = false;
    // Accepted past its address's cap: it takes the place of one of that address's idle
    // connections, or is refused when none is idle.
    bool overCap = false;
    Clock::time_point deadline;
    int served = 0;

    size_t buffered() const { return buffer.size() - offset; }
    bool hasWholeHead() const { return buffer.find("\r\n\r\n", offset) != std::string::npos; }
    void compact()
    {
        if (offset > 0) {
            buffer.erase(0, offset);
            offset = 0;
        }
    }
};
using ConnectionPtr = std::unique_ptr<Connection>;

struct Lingering
{
    socket_t fd;
    Clock::time_point until;   // the next pause that ends it
    Clock::time_point longest; // the end, whatever comes
    std::int64_t drained = 0;
};

} // namespace

struct GuardedServer::Impl
{
    GuardedServer &server;
    const ConnectionLimits limits;
    const BodyCap bodyCap;

    std::mutex mutex;
    std::condition_variable workAvailable;
    bool stopping = false;
    std::atomic<bool> stopFlag{false};
    int open = 0;
    // Per address, only the connections the idle thread holds (waiting for their next request, or
    // for their header block): what one client keeps open at once. A request being served or
    // waiting for a worker is not counted, and past the cap an idle one makes room (settleOverCap),
    // so a school's teachers behind one address are not refused at a busy moment; the per-account
    // limits hold either way.
    std::map<std::string, int> heldPerAddress;
    std::vector<ConnectionPtr> incoming; // handed to the idle thread
    std::deque<ConnectionPtr> ready;     // whole header block, waiting for a worker
    std::vector<Lingering> toLinger;

    std::vector<std::thread> workers;
    std::thread idleThread;
#ifndef _WIN32
    int wakePipe[2] = {-1, -1};
#endif

    Impl(GuardedServer &s, ConnectionLimits l, BodyCap cap)
        : server(s)
        , limits(l)
        , bodyCap(std::move(cap))
    {
#ifndef _WIN32
        if (::pipe(wakePipe) == 0) {
            ::fcntl(wakePipe[0], F_SETFL, O_NONBLOCK);
            ::fcntl(wakePipe[1], F_SETFL, O_NONBLOCK);
        }
#endif
        idleThread = std::thread([this] { idleLoop(); });
        for (int i = 0; i < std::max(1, limits.workers); ++i)
            workers.emplace_back([this] { workerLoop(); });
    }

    ~Impl()
    {
        shutdown();
#ifndef _WIN32
        for (int fd : wakePipe) {
            if (fd >= 0)
                ::close(fd);
        }
#endif
    }

    void wake()
    {
#ifndef _WIN32
        const char byte = 1;
        if (wakePipe[1] >= 0) [[maybe_unused]]
            const auto n = ::write(wakePipe[1], &byte, 1);
#endif
    }

    void shutdown()
    {
        {
            std::lock_guard lock(mutex);
            if (stopping && workers.empty())
                return;
            stopping = true;
            stopFlag = true;
        }
        wake();
        workAvailable.notify_all();
        for (std::thread &t : workers)
            t.join();
        workers.clear();
        if (idleThread.joinable())
            idleThread.join();
        std::lock_guard lock(mutex);
        for (ConnectionPtr &c : ready)
            closeSocket(c->fd);
        ready.clear();
        for (ConnectionPtr &c : incoming)
            closeSocket(c->fd);
        incoming.clear();
        for (const Lingering &l : toLinger)
            closeSocket(l.fd);
        toLinger.clear();
    }

    // On the accepting thread: takes the connection, or refuses it past the caps.
    void accept(socket_t fd)
    {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        char host[NI_MAXHOST] = {};
        char service[NI_MAXSERV] = {};
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0 ||
            ::getnameinfo(reinterpret_cast<sockaddr *>(&peer), length, host, sizeof(host), service,
                          sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
            closeSocket(fd);
            return;
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->address = host;
        c->port = std::atoi(service);
        c->requestStarted = true;
        c->deadline = Clock::now() + std::chrono::seconds(limits.headerSeconds);
        const char *refusal = nullptr;
        {
            std::lock_guard lock(mutex);
            if (stopping)
                refusal = "503 Service Unavailable";
            else if (open >= limits.maxConnections)
                refusal = "503 Service Unavailable";
            if (!refusal) {
                c->overCap = heldPerAddress[c->address] >= limits.maxConnectionsPerAddress;
                ++open;
                ++heldPerAddress[c->address];
                incoming.push_back(std::move(c));
            } else if (heldPerAddress[c->address] == 0) {
                heldPerAddress.erase(c->address);
            }
        }
        if (refusal) {
            answerAndLinger(fd, cannedAnswer(refusal, true));
            return;
        }
        wake();
    }

    // Called with the mutex held: the idle thread no longer holds a connection of this address.
    void unhold(const std::string &address)
    {
        if (--heldPerAddress[address] <= 0)
            heldPerAddress.erase(address);
    }

    // The connection is no longer counted; its socket is closed, after a short drain when an
    // answer was sent on it. held: it was the idle thread's.
    void release(ConnectionPtr c, bool linger, bool held)
    {
        {
            std::lock_guard lock(mutex);
            --open;
            if (held)
                unhold(c->address);
        }
        if (linger)
            answerAndLinger(c->fd, {});
        else
            closeSocket(c->fd);
    }

    void answerAndLinger(socket_t fd, const std::string &answer)
    {
        if (!answer.empty() && waitFor(fd, POLLOUT, 0))
            ::send(fd, answer.data(), int(answer.size()), kSendFlags);
        ::shutdown(fd, kShutWrite);
        {
            std::lock_guard lock(mutex);
            if (!stopping && toLinger.size() < kMaxLingering) {
                const Clock::time_point now = Clock::now();
                toLinger.push_back({fd, now + kLinger, now + kLingerLongest});
                fd = INVALID_SOCKET;
            }
        }
        if (fd != INVALID_SOCKET)
            closeSocket(fd);
        else
            wake();
    }

    // A worker is done with the request: the connection waits for its next one, or ends.
    void park(ConnectionPtr c)
    {
        c->compact();
        c->requestStarted = c->buffered() > 0;
        c->deadline = Clock::now() +
                      std::chrono::seconds(c->requestStarted ? limits.headerSeconds : limits.idleSeconds);
        if (c->hasWholeHead()) {
            dispatch(std::move(c), false);
            return;
        }
        {
            std::lock_guard lock(mutex);
            // Past what one address may keep open, a kept-alive connection is closed instead.
            const auto held = heldPerAddress.find(c->address);
            if (held == heldPerAddress.end() || held->second < limits.maxConnectionsPerAddress) {
                ++heldPerAddress[c->address];
                incoming.push_back(std::move(c));
            }
        }
        if (c) {
            release(std::move(c), false, false);
            return;
        }
        wake();
    }

    void dispatch(ConnectionPtr c, bool held)
    {
        {
            std::lock_guard lock(mutex);
            if (held)
                unhold(c->address);
            ready.push_back(std::move(c));
        }
        workAvailable.notify_one();
    }

    // The one thread that watches idle connections, reads header blocks and drains closed ones.
    void idleLoop()
    {
        std::vector<ConnectionPtr> parked;
        std::vector<Lingering> lingering;
        std::vector<pollfd> fds;
        char scratch[kReadChunk];
        while (!stopFlag) {
            {
                std::lock_guard lock(mutex);
                for (ConnectionPtr &c : incoming)
                    parked.push_back(std::move(c));
                incoming.clear();
                lingering.insert(lingering.end(), toLinger.begin(), toLinger.end());
                toLinger.clear();
            }
            settleOverCap(parked);
            Clock::time_point now = Clock::now();
            Clock::time_point next = now + kSlice;
            fds.clear();
#ifndef _WIN32
            fds.push_back({wakePipe[0], POLLIN, 0});
#endif
            for (const ConnectionPtr &c : parked) {
                fds.push_back({c->fd, POLLIN, 0});
                next = std::min(next, c->deadline);
            }
            for (const Lingering &l : lingering) {
                fds.push_back({l.fd, POLLIN, 0});
                next = std::min({next, l.until, l.longest});
            }
#ifdef _WIN32
            const int waitMs = std::min(msUntil(next, now), 20);
#else
            const int waitMs = msUntil(next, now);
#endif
            if (fds.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            else
                pollFds(fds.data(), fds.size(), waitMs);
            now = Clock::now();
            size_t at = 0;
#ifndef _WIN32
            if (fds.at(at++).revents != 0) {
                while (::read(wakePipe[0], scratch, sizeof(scratch)) > 0) {
                }
            }
#endif
            std::vector<ConnectionPtr> stillParked;
            for (ConnectionPtr &c : parked) {
                const short revents = fds.at(at++).revents;
                if (revents != 0) {
                    const auto n = ::recv(c->fd, scratch, int(sizeof(scratch)), 0);
                    if (n <= 0) {
                        release(std::move(c), false, true);
                        continue;
                    }
                    if (!c->requestStarted) {
                        c->requestStarted = true;
                        c->deadline = now + std::chrono::seconds(limits.headerSeconds);
                    }
                    c->buffer.append(scratch, size_t(n));
                    if (c->hasWholeHead()) {
                        dispatch(std::move(c), true);
                        continue;
                    }
                    if (c->buffered() > kMaxHeaderBytes) {
                        sendCanned(*c, "431 Request Header Fields Too Large");
                        release(std::move(c), true, true);
                        continue;
                    }
                }
                if (now >= c->deadline) {
                    // A client that began a request and did not finish its header block in time
                    // is told so; an idle one is closed quietly.
                    if (c->requestStarted)
                        sendCanned(*c, "408 Request Timeout");
                    release(std::move(c), c->requestStarted, true);
                    continue;
                }
                stillParked.push_back(std::move(c));
            }
            parked.swap(stillParked);
            std::vector<Lingering> stillLingering;
            for (Lingering &l : lingering) {
                const short revents = fds.at(at++).revents;
                bool done = now >= l.until || now >= l.longest;
                if (!done && revents != 0) {
                    const auto got = ::recv(l.fd, scratch, int(sizeof(scratch)), 0);
                    l.drained += got > 0 ? std::int64_t(got) : 0;
                    l.until = now + kLinger;
                    done = got <= 0 || l.drained > kLingerBytes;
                }
                if (done)
                    closeSocket(l.fd);
                else
                    stillLingering.push_back(l);
            }
            lingering.swap(stillLingering);
        }
        for (ConnectionPtr &c : parked)
            release(std::move(c), false, true);
        for (const Lingering &l : lingering)
            closeSocket(l.fd);
    }

    // An address past its cap closes its oldest idle (kept-alive) connection for the new one, as
    // a client reopens one at will; only when all of them are sending a header block is the new
    // one refused.
    void settleOverCap(std::vector<ConnectionPtr> &parked)
    {
        bool changed = false;
        for (ConnectionPtr &late : parked) {
            if (!late || !late->overCap)
                continue;
            late->overCap = false;
            changed = true;
            const auto idle = std::find_if(parked.begin(), parked.end(), [&late](const ConnectionPtr &c) {
                return c && c != late && !c->overCap && !c->requestStarted && c->address == late->address;
            });
            if (idle != parked.end()) {
                release(std::move(*idle), false, true);
            } else {
                sendCanned(*late, "429 Too Many Requests", true);
                release(std::move(late), true, true);
            }
        }
        if (changed)
            std::erase_if(parked, [](const ConnectionPtr &c) { return !c; });
    }

    static void sendCanned(Connection &c, const char *statusLine, bool retryLater = false)
    {
        const std::string answer = cannedAnswer(statusLine, retryLater);
        if (waitFor(c.fd, POLLOUT, 0))
            ::send(c.fd, answer.data(), int(answer.size()), kSendFlags);
    }

    void workerLoop()
    {
        for (;;) {
            ConnectionPtr c;
            {
                std::unique_lock lock(mutex);
                workAvailable.wait(lock, [this] { return stopping || !ready.empty(); });
                if (stopping)
                    return;
                c = std::move(ready.front());
                ready.pop_front();
            }
            serve(std::move(c));
        }
    }

    void serve(ConnectionPtr c);
};

namespace {

// The socket of one connection as cpp-httplib reads and writes it: the bytes the idle thread read
// ahead come first, and every wait ends at the request's deadline.
class DeadlineStream : public httplib::Stream
{
public:
    DeadlineStream(Connection &c, const ConnectionLimits &limits, const std::atomic<bool> &stop)
        : m_c(c)
        , m_limits(limits)
        , m_stop(stop)
        , m_deadline(Clock::now() + std::chrono::seconds(limits.headerSeconds))
    {}

    // The header block is read: the body has until its own deadline.
    void startBody(size_t announcedBytes)
    {
        const auto seconds = double(m_limits.bodySeconds) +
                             double(announcedBytes) / double(std::max(1, m_limits.minBodyBytesPerSecond));
        m_deadline = Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
    }

    bool timedOut() const { return m_timedOut; }
    // No request can follow on the connection: its reading or its writing ended.
    bool broken() const { return m_readEnded || m_writeFailed; }
    bool closeRequested = false;

    bool is_readable() const override { return m_c.buffered() > 0 || (!m_readEnded && waitReadable()); }
    bool is_writable() const override { return !m_writeFailed && waitWritable(); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_c.buffered() > 0) {
            const size_t n = std::min(size, m_c.buffered());
            std::memcpy(ptr, m_c.buffer.data() + m_c.offset, n);
            m_c.offset += n;
            if (m_c.offset == m_c.buffer.size()) {
                m_c.buffer.clear();
                m_c.offset = 0;
            }
            return ssize_t(n);
        }
        if (m_readEnded || !waitReadable())
            return -1;
        if (size >= kReadChunk) {
            const auto n = ::recv(m_c.fd, ptr, int(size), 0);
            return n > 0 ? ssize_t(n) : ended(n);
        }
        m_c.buffer.resize(kReadChunk);
        const auto n = ::recv(m_c.fd, m_c.buffer.data(), int(kReadChunk), 0);
        if (n <= 0) {
            m_c.buffer.clear();
            return ended(n);
        }
        m_c.buffer.resize(size_t(n));
        m_c.offset = 0;
        return read(ptr, size);
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        size_t sent = 0;
        while (sent < size) {
            if (m_writeFailed || !waitWritable())
                return -1;
            const auto n = ::send(m_c.fd, ptr + sent, int(size - sent), kSendFlags);
            if (n <= 0) {
                m_writeFailed = true;
                return -1;
            }
            sent += size_t(n);
        }
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = m_c.address;
        port = m_c.port;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage local{};
        socklen_t length = sizeof(local);
        char host[NI_MAXHOST] = {};
        char service[NI_MAXSERV] = {};
        if (::getsockname(m_c.fd, reinterpret_cast<sockaddr *>(&local), &length) == 0 &&
            ::getnameinfo(reinterpret_cast<sockaddr *>(&local), length, host, sizeof(host), service,
                          sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            ip = host;
            port = std::atoi(service);
        }
    }
    socket_t socket() const override { return m_c.fd; }

private:
    // The client closed its side (0), or the socket failed: no request follows either way, but
    // an answer may still go out.
    ssize_t ended(ssize_t received)
    {
        m_readEnded = true;
        return received == 0 ? 0 : -1;
    }

    bool waitReadable() const
    {
        for (;;) {
            const auto now = Clock::now();
            if (m_stop || now >= m_deadline) {
                // The answer saying so still goes out.
                m_timedOut = !m_stop;
                m_readEnded = true;
                return false;
            }
            if (waitFor(m_c.fd, POLLIN, msUntil(m_deadline, now)))
                return true;
        }
    }

    bool waitWritable() const
    {
        const auto until = Clock::now() + std::chrono::seconds(m_limits.writeSeconds);
        for (;;) {
            const auto now = Clock::now();
            if (m_stop || now >= until) {
                m_writeFailed = true;
                return false;
            }
            if (waitFor(m_c.fd, POLLOUT, msUntil(until, now)))
                return true;
        }
    }

    Connection &m_c;
    const ConnectionLimits &m_limits;
    const std::atomic<bool> &m_stop;
    Clock::time_point m_deadline;
    mutable bool m_readEnded = false;
    mutable bool m_writeFailed = false;
    mutable bool m_timedOut = false;
};

thread_local DeadlineStream *t_current = nullptr;

class InlineQueue : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

} // namespace

void GuardedServer::Impl::serve(ConnectionPtr c)
{
    DeadlineStream stream(*c, limits, stopFlag);
    t_current = &stream;
    bool closed = false;
    const bool lastRequest = ++c->served >= kMaxRequestsPerConnection;
    const bool answered =
        server.process_request(stream, lastRequest, closed, [this, &stream](httplib::Request &req) {
            const size_t cap = bodyCap(req);
            const size_t announced =
                req.has_header("Content-Length") ? req.get_header_value<uint64_t>("Content-Length") : cap;
            stream.startBody(std::min(announced, cap));
        });
    t_current = nullptr;
    if (!answered || closed || lastRequest || stream.broken() || stream.closeRequested || stopFlag) {
        release(std::move(c), answered, false);
        return;
    }
    park(std::move(c));
}

GuardedServer::GuardedServer(ConnectionLimits limits, BodyCap bodyCap)
{
    new_task_queue = [] { return new InlineQueue; };
    set_keep_alive_timeout(limits.idleSeconds);
    set_keep_alive_max_count(kMaxRequestsPerConnection);
    d = std::make_unique<Impl>(*this, limits, std::move(bodyCap));
}

GuardedServer::~GuardedServer()
{
    d->shutdown();
}

bool GuardedServer::currentRequestTimedOut()
{
    return t_current && t_current->timedOut();
}

void GuardedServer::closeAfterAnswer(httplib::Response &res)
{
    res.set_header("Connection", "close");
    if (t_current)
        t_current->closeRequested = true;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    d->accept(sock);
    return true;
}

} // namespace zoz::server
