#include "web/connection_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace web {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kListenBacklog = 128;
constexpr int kAcceptBatch = 64;                        // connections taken per wake-up
constexpr std::size_t kReadChunk = 64 << 10;
constexpr auto kLongestWait = std::chrono::milliseconds(1000);  // the loop looks at the clock at least this often
constexpr auto kAcceptPause = std::chrono::milliseconds(100);   // when the process is out of descriptors
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
constexpr int kRequestTimeout = 408;
constexpr int kYes = 1;
constexpr int kInternalError = 500;

const char* statusText(int status) {
    switch (status) {
        case 400: return "Bad Request";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 415: return "Unsupported Media Type";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        default: return "Error";
    }
}

std::string jsonText(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') out.push_back('\\');
        if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
    }
    return out;
}

std::string systemError(int error) { return std::strerror(error); }

}  // namespace

struct ConnectionServer::Impl {
    enum class State { Reading, Processing, Writing, Lingering };

    struct Connection {
        int fd = -1;
        std::uint64_t id = 0;
        State state = State::Reading;
        std::string in;  // received, the current request first
        RequestFramer framer;
        bool requestStarted = false;
        bool continueSent = false;
        Clock::time_point deadline;
        Clock::time_point waitingSince;  // eviction order: longest waiting first
        std::string out;
        std::size_t sent = 0;
        bool closeAfter = false;
        std::size_t answered = 0;
    };

    struct Job {
        std::uint64_t id;
        std::string request;
        bool last;
    };
    struct Done {
        std::uint64_t id;
        Answer answer;
    };

    TransportOptions options;
    RequestHandler handler;
    int listenFd = -1;
    int wakeFd = -1;
    int port = 0;
    std::atomic<bool> stopping{false};

    std::vector<std::unique_ptr<Connection>> connections;
    std::unordered_map<std::uint64_t, Connection*> byId;
    std::uint64_t nextId = 1;
    std::atomic<std::size_t> open{0};
    Clock::time_point acceptPausedUntil{};

    std::mutex jobsMutex;
    std::condition_variable jobsReady;
    std::deque<Job> jobs;
    bool workersQuit = false;
    std::vector<std::thread> workers;
    std::mutex doneMutex;
    std::vector<Done> done;

    void wake() const {
        const std::uint64_t one = 1;
        // Nothing to do when it fails: the counter is already non-zero, so the loop wakes anyway.
        [[maybe_unused]] const ssize_t n = ::write(wakeFd, &one, sizeof one);
    }

    std::string refusal(int status, std::string_view reason) const {
        const std::string body = "{\"error\":\"" + jsonText(reason) + "\"}";
        std::string head = "HTTP/1.1 " + std::to_string(status) + " " + statusText(status) + "\r\n";
        head += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        head += "Connection: close\r\n" + options.refusalHeaders + "\r\n";
        return head + body;
    }

    // ----- workers -----

    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobsMutex);
                jobsReady.wait(lock, [&] { return workersQuit || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Answer answer;
            try {
                answer = handler(job.request, job.last);
            } catch (...) {  // the handler must not throw; should it, the client still gets an answer
                answer = Answer{refusal(kInternalError, "The server failed to answer."), true};
            }
            {
                std::lock_guard lock(doneMutex);
                done.push_back(Done{job.id, std::move(answer)});
            }
            wake();
        }
    }

    // ----- connections -----

    void close(Connection& c) {
        if (c.fd >= 0) ::close(c.fd);
        c.fd = -1;
    }

    void startWriting(Connection& c, std::string bytes, bool closeAfter, Clock::time_point now) {
        c.state = State::Writing;
        c.out = std::move(bytes);
        c.sent = 0;
        c.closeAfter = closeAfter;
        c.deadline = now + options.writeDeadline;
        onWritable(c, now);
    }

    void answered(Connection& c, Clock::time_point now) {
        c.out.clear();
        if (c.closeAfter) {
            // The client may still be sending (a refused upload): read and drop it for a
            // moment, so the answer is not lost to a reset.
            ::shutdown(c.fd, SHUT_WR);
            c.state = State::Lingering;
            c.in.clear();
            c.deadline = now + options.closeLinger;
            return;
        }
        c.state = State::Reading;
        c.framer.reset();
        c.requestStarted = false;
        c.continueSent = false;
        c.deadline = now + options.idleTimeout;
        c.waitingSince = now;
        if (!c.in.empty()) frame(c, now);  // the next request came with this one
    }

    void onWritable(Connection& c, Clock::time_point now) {
        while (c.sent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (n > 0) {
                c.sent += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            close(c);
            return;
        }
        answered(c, now);
    }

    // Looks at what the connection has received: a whole request goes to a worker.
    void frame(Connection& c, Clock::time_point now) {
        if (!c.requestStarted) {
            std::size_t blank = 0;  // empty lines before a request are allowed and ignored
            while (c.in.size() >= blank + 2 && c.in.compare(blank, 2, "\r\n") == 0) blank += 2;
            c.in.erase(0, blank);
            if (c.in.empty()) return;
            c.requestStarted = true;
            c.deadline = now + options.requestDeadline;
            c.waitingSince = now;
        }
        const Framing f = c.framer.advance(c.in);
        switch (f.state) {
            case Framing::State::NeedMore:
                if (f.continueWanted && !c.continueSent) {
                    c.continueSent = true;
                    // Best effort: nothing has been sent on this request, so the socket takes it.
                    [[maybe_unused]] const ssize_t n = ::send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL);
                }
                return;
            case Framing::State::Refused: startWriting(c, refusal(f.status, f.reason), true, now); return;
            case Framing::State::Complete: {
                c.state = State::Processing;
                ++c.answered;
                Job job{c.id, c.in.substr(0, f.length),
                        c.answered >= options.maxRequestsPerConnection || stopping.load()};
                c.in.erase(0, f.length);
                {
                    std::lock_guard lock(jobsMutex);
                    jobs.push_back(std::move(job));
                }
                jobsReady.notify_one();
                return;
            }
        }
    }

    void onReadable(Connection& c, Clock::time_point now) {
        char buffer[kReadChunk];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                if (c.state == State::Lingering) continue;  // dropped
                c.in.append(buffer, static_cast<std::size_t>(n));
                frame(c, now);
                if (c.state != State::Reading) return;  // the rest waits for the answer
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            close(c);  // the client closed, or the connection failed
            return;
        }
    }

    void checkDeadline(Connection& c, Clock::time_point now) {
        if (c.fd < 0 || c.state == State::Processing || now < c.deadline) return;
        if (c.state == State::Reading && c.requestStarted)
            startWriting(c, refusal(kRequestTimeout, "The request did not arrive in time."), true, now);
        else
            close(c);
    }

    // Makes room for a new connection: the one waiting longest without a request in
    // hand gives way. False when every connection is being answered.
    bool evictOne() {
        Connection* oldest = nullptr;
        for (auto& c : connections) {
            if (c->fd < 0) return true;  // already closing: its place is free
            if (c->state != State::Reading && c->state != State::Lingering) continue;
            if (!oldest || c->waitingSince < oldest->waitingSince) oldest = c.get();
        }
        if (!oldest) return false;
        close(*oldest);
        return true;
    }

    std::size_t liveConnections() const {
        return static_cast<std::size_t>(
            std::count_if(connections.begin(), connections.end(), [](const auto& c) { return c->fd >= 0; }));
    }

    void acceptAll(Clock::time_point now) {
        for (int i = 0; i < kAcceptBatch; ++i) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    evictOne();
                    acceptPausedUntil = now + kAcceptPause;
                }
                return;
            }
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &kYes, sizeof kYes);
            if (liveConnections() >= options.maxConnections && !evictOne()) {
                ::close(fd);
                continue;
            }
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->id = nextId++;
            c->framer = RequestFramer(options.limits);
            c->deadline = now + options.idleTimeout;
            c->waitingSince = now;
            Connection& added = *c;
            byId[c->id] = c.get();
            connections.push_back(std::move(c));
            onReadable(added, now);  // a small request is usually there already
        }
    }

    void collectAnswers(Clock::time_point now) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wakeFd, &count, sizeof count);
        std::vector<Done> finished;
        {
            std::lock_guard lock(doneMutex);
            finished.swap(done);
        }
        for (Done& d : finished) {
            const auto it = byId.find(d.id);
            if (it == byId.end() || it->second->fd < 0) continue;
            Connection& c = *it->second;
            startWriting(c, std::move(d.answer.bytes), d.answer.close || c.answered >= options.maxRequestsPerConnection, now);
        }
    }

    void removeClosed() {
        for (auto& c : connections)
            if (c->fd < 0) byId.erase(c->id);
        connections.erase(std::remove_if(connections.begin(), connections.end(), [](const auto& c) { return c->fd < 0; }),
                          connections.end());
        open.store(connections.size());
    }

    void loop() {
        std::vector<pollfd> polled;
        std::vector<Connection*> owners;
        while (!stopping.load()) {
            Clock::time_point now = Clock::now();
            polled.clear();
            owners.clear();
            polled.push_back({wakeFd, POLLIN, 0});
            owners.push_back(nullptr);
            const bool accepting = now >= acceptPausedUntil;
            if (accepting) {
                polled.push_back({listenFd, POLLIN, 0});
                owners.push_back(nullptr);
            }
            auto wait = kLongestWait;
            for (auto& c : connections) {
                if (c->fd < 0 || c->state == State::Processing) continue;
                polled.push_back({c->fd, static_cast<short>(c->state == State::Writing ? POLLOUT : POLLIN), 0});
                owners.push_back(c.get());
                wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now) +
                                          std::chrono::milliseconds(1));
            }
            if (!accepting) wait = std::min(wait, kAcceptPause);
            const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(0, wait.count())));
            if (ready < 0 && errno != EINTR) throw std::runtime_error("the server cannot wait for its connections: " + systemError(errno));
            now = Clock::now();
            for (std::size_t i = 0; i < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                if (polled[i].fd == wakeFd) collectAnswers(now);
                else if (polled[i].fd == listenFd && !owners[i]) acceptAll(now);
                else if (Connection* c = owners[i]; c && c->fd >= 0) {
                    if (c->state == State::Writing) onWritable(*c, now);
                    else if (c->state == State::Reading || c->state == State::Lingering) onReadable(*c, now);
                }
            }
            for (auto& c : connections) checkDeadline(*c, now);
            removeClosed();
        }
    }
};

ConnectionServer::ConnectionServer(TransportOptions options, RequestHandler handler) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->handler = std::move(handler);
    impl_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl_->wakeFd < 0) throw std::runtime_error("the server cannot make its wake-up event: " + systemError(errno));
}

ConnectionServer::~ConnectionServer() {
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    ::close(impl_->wakeFd);
}

int ConnectionServer::bind() {
    const TransportOptions& o = impl_->options;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(o.port);
    const std::string where = o.address + ":" + service;
    if (const int rc = ::getaddrinfo(o.address.c_str(), service.c_str(), &hints, &found); rc != 0)
        throw std::runtime_error("cannot listen on " + where + ": " + ::gai_strerror(rc));
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    int lastError = 0;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // Restarting at once after a stop must work (connections in TIME_WAIT), but two
        // listeners on one port must not: address reuse only, never port sharing.
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, kListenBacklog) != 0) {
            lastError = errno;
            ::close(fd);
            if (lastError == EADDRINUSE) throw PortInUse(o.port);
            continue;
        }
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        impl_->port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                        : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        impl_->listenFd = fd;
        return impl_->port;
    }
    throw std::runtime_error("cannot listen on " + where + ": " + systemError(lastError));
}

void ConnectionServer::serve() {
    if (impl_->listenFd < 0) throw std::logic_error("ConnectionServer::serve before bind");
    Impl& s = *impl_;
    s.workersQuit = false;
    for (std::size_t i = 0; i < std::max<std::size_t>(1, s.options.workers); ++i) s.workers.emplace_back([&s] { s.work(); });
    struct Finish {
        Impl& s;
        ~Finish() {
            {
                std::lock_guard lock(s.jobsMutex);
                s.workersQuit = true;
            }
            s.jobsReady.notify_all();
            for (auto& t : s.workers) t.join();
            s.workers.clear();
            for (auto& c : s.connections) s.close(*c);
            s.connections.clear();
            s.byId.clear();
            s.open.store(0);
            s.done.clear();
        }
    } finish{s};
    s.loop();
}

void ConnectionServer::stop() {
    impl_->stopping.store(true);
    impl_->wake();
}

int ConnectionServer::port() const { return impl_->port; }

std::size_t ConnectionServer::openConnections() const { return impl_->open.load(); }

}  // namespace web
