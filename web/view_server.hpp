#pragma once
// The extension's view in a web browser: an HTTP server of the standalone host that
// serves the page and a small JSON API. The host stays single-threaded towards the
// extension: every request that touches it takes one lock, so each user action is one
// host event handled to completion before the next, whichever browser tab sent it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

struct ServerOptions {
    // Loopback unless the user names another address explicitly.
    std::string address = "127.0.0.1";
    int port = 8080;  // 0: any free port
    std::optional<std::filesystem::path> caseFile;
    std::string propertyPackage;          // empty: the default package
    std::vector<std::string> components;  // empty: the default package's
    std::size_t maxBodyBytes = 1 << 20;
    // A request's first byte to its last; a client slower than that gets 408.
    std::chrono::milliseconds requestDeadline{10000};
    std::function<void(const std::string&)> notice;  // the host's one-time messages
    // The user's parameter files, in place of DOVRANE_PARAMETERS (standalone::HostOptions).
    std::optional<std::vector<std::string>> parameterFiles;
};

class ViewServer {
public:
    explicit ViewServer(ServerOptions options);
    ~ViewServer();
    ViewServer(const ViewServer&) = delete;
    ViewServer& operator=(const ViewServer&) = delete;

    // Binds the socket; returns the port (useful with port 0). Throws std::runtime_error:
    // "port N is already in use", or why the address cannot be listened on. (The host, with
    // its case or package, is set up by the constructor, which throws why it could not be.)
    int bind();
    // Serves until stop() is called (from another thread or a signal handler).
    void serve();
    void stop();
    int port() const;
    std::string url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace web
