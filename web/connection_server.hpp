#pragma once
// The view server's connections: accepting them, receiving each request whole, and
// sending each answer, all in one thread that waits on every socket at once; only a
// complete request reaches a worker thread. A client that is slow to send (or sends
// nothing) therefore costs a socket and its buffer, never a worker, and the page's own
// requests are answered while any number of such clients wait; each request has a time
// limit from its first byte to its last, and a connection one between requests. When
// every connection is taken, the one that has waited longest without a complete request
// gives way to the newcomer.
//
// Memory: at most maxConnections buffers of at most one request each
// (RequestLimits::maxHeadBytes + maxBodyOnWireBytes()), plus the answers being sent.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "web/request_framing.hpp"

namespace web {

struct TransportOptions {
    std::string address = "127.0.0.1";
    int port = 0;  // 0: any free port
    RequestLimits limits;
    std::chrono::milliseconds requestDeadline{10000};  // a request's first byte to its last
    std::chrono::milliseconds idleTimeout{5000};       // after connecting, and between requests
    std::chrono::milliseconds writeDeadline{15000};    // to send one answer
    std::chrono::milliseconds closeLinger{1000};       // reading what a refused client still sends
    std::size_t maxConnections = 128;
    std::size_t workers = 6;
    std::size_t maxRequestsPerConnection = 100;
    // Header lines ("Name: value\r\n" each) added to the answers the connections give
    // themselves (a request refused before it reaches the routes, a request too slow).
    std::string refusalHeaders;
};

// What a worker gives back for one request: the answer's bytes and whether the
// connection closes after it.
struct Answer {
    std::string bytes;
    bool close = false;
};

// Called on a worker thread with one complete request (head and body as sent);
// `lastOnConnection`: the connection closes after this answer whatever it says. Must not
// throw.
using RequestHandler = std::function<Answer(std::string_view request, bool lastOnConnection)>;

// The port is taken by another program (or another server of ours).
class PortInUse : public std::runtime_error {
public:
    explicit PortInUse(int port) : std::runtime_error("port " + std::to_string(port) + " is already in use") {}
};

class ConnectionServer {
public:
    ConnectionServer(TransportOptions options, RequestHandler handler);
    ~ConnectionServer();
    ConnectionServer(const ConnectionServer&) = delete;
    ConnectionServer& operator=(const ConnectionServer&) = delete;

    // Opens the listening socket (no port sharing: a second server on the port fails with
    // PortInUse). Returns the port. Throws std::runtime_error naming the address otherwise.
    int bind();
    // Serves until stop(); returns after the workers have finished their requests.
    void serve();
    // Safe from any thread and from a signal handler.
    void stop();
    int port() const;

    // Connections open now (for tests and measurements).
    std::size_t openConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace web
