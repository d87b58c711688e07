#include "web/http_routes.hpp"

#include <algorithm>
#include <cctype>

namespace web {

namespace {

// A request held in memory as the routes' input, and the answer collected as their
// output; the connections send it.
class BufferedExchange : public httplib::Stream {
public:
    BufferedExchange(std::string_view request, std::string& answer) : request_(request), answer_(answer) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const std::size_t n = std::min(size, request_.size() - read_);
        std::copy_n(request_.data() + read_, n, ptr);
        read_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        answer_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip.clear();
        port = 0;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip.clear();
        port = 0;
    }
    // No socket: the exchange is in memory (and so never beyond any descriptor limit).
    socket_t socket() const override { return INVALID_SOCKET; }

private:
    std::string_view request_;
    std::size_t read_ = 0;
    std::string& answer_;
};

constexpr std::string_view kAcceptEncoding = "accept-encoding:";
constexpr std::string_view kIgnoredHeader = "x-unused-coding:";  // the same length
static_assert(kAcceptEncoding.size() == kIgnoredHeader.size());

// Answers go out uncompressed: on a local connection compressing costs far more than it
// saves (brotli, which browsers ask for first, takes some 20 ms for one view state of
// 17 kB). cpp-httplib compresses whenever the request accepts it, so the request's
// Accept-Encoding is renamed before it is read; the rest of the request is untouched.
std::string withoutAcceptEncoding(std::string_view request) {
    std::string r(request);
    const std::size_t headEnd = r.find("\r\n\r\n");
    std::size_t line = r.find("\r\n");
    while (line != std::string::npos && line < headEnd) {
        const std::size_t start = line + 2;
        if (r.size() - start >= kAcceptEncoding.size() &&
            std::equal(kAcceptEncoding.begin(), kAcceptEncoding.end(), r.begin() + static_cast<std::ptrdiff_t>(start),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
            r.replace(start, kIgnoredHeader.size(), kIgnoredHeader);
        line = r.find("\r\n", start);
    }
    return r;
}

}  // namespace

Answer HttpRoutes::answer(std::string_view request, bool lastOnConnection) {
    Answer a;
    const std::string plain = withoutAcceptEncoding(request);
    BufferedExchange exchange(plain, a.bytes);
    bool clientCloses = false;
    const bool ok = process_request(exchange, lastOnConnection, clientCloses, {});
    a.close = lastOnConnection || clientCloses || !ok;
    return a;
}

}  // namespace web
