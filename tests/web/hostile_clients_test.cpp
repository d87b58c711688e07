// The view server against clients that are slow, greedy or hostile, on 127.0.0.1 only:
// slow senders must not hold up the page, oversized and encoded bodies are refused on
// the bytes received, hostile cases are refused without harm and leave the served state
// as it was, a second server cannot share the port, and every answer carries the frame
// and sniffing headers. Every loop is bounded in count and time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "web/view_server.hpp"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A bound for requests that a free server answers in a few milliseconds: generous, so
// that a loaded test machine does not fail it, and far below what a blocked one takes.
constexpr milliseconds kAnsweredWithin{1000};

class Served {
public:
    explicit Served(web::ServerOptions options = {}) {
        registry_ = std::filesystem::temp_directory_path() / ("dovrane-hostile-" + std::to_string(::getpid()) + ".json");
        ::setenv("DOVRANE_REGISTRY", registry_.c_str(), 1);
        options.port = 0;  // any free port: tests run side by side
        server_ = std::make_unique<web::ViewServer>(options);
        port_ = server_->bind();
        thread_ = std::thread([this] { server_->serve(); });
    }
    ~Served() {
        server_->stop();
        thread_.join();
    }
    int port() const { return port_; }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(30);
        return c;
    }
    json state() const {
        auto r = client().Get("/api/state");
        if (!r || r->status != 200) return nullptr;
        return json::parse(r->body);
    }
    json event(const json& e) const {
        auto r = client().Post("/api/event", e.dump(), "application/json");
        return r ? json::parse(r->body) : json(nullptr);
    }

private:
    std::filesystem::path registry_;
    std::unique_ptr<web::ViewServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// A raw connection, to send what no well-behaved client sends.
class RawClient {
public:
    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval timeout{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // Sends all of it unless the server closes first; false then.
    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Everything until the server closes or the read times out.
    std::string receive() {
        std::string all;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) return all;
            all.append(buffer, static_cast<std::size_t>(n));
        }
    }
    int status() {
        const std::string answer = receive();
        return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

std::string post(int port, const std::string& path, const std::string& headers, std::string_view body = {}) {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\nContent-Type: application/json\r\n" +
           headers + "\r\n" + std::string(body);
}

const json kEthanolWaterTxy[] = {
    {{"action", "text"}, {"tag", "selectedComp"}, {"text", "Ethanol"}},
    {{"action", "press"}, {"tag", "msgaddcomp"}},
    {{"action", "text"}, {"tag", "selectedComp"}, {"text", "Water"}},
    {{"action", "press"}, {"tag", "msgaddcomp"}},
    {{"action", "set"}, {"tag", "BinOptions"}, {"value", 1}},
    {{"action", "set"}, {"tag", "Pbin"}, {"value", 101.325}},
};

TEST(HostileClients, ThePageIsAnsweredWithinASecondWhileFiftySlowClientsWait) {
    Served served;
    constexpr int kSlowClients = 50;
    constexpr int kPageRequests = 20;
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawClient>(served.port()));
        ASSERT_TRUE(slow.back()->connected());
        // Half of them send the start of a request, the others nothing at all.
        if (i % 2 == 0) {
            ASSERT_TRUE(slow.back()->send("GET /api/state HTTP/1.1\r\nHo"));
        }
    }
    for (const json& e : kEthanolWaterTxy) ASSERT_EQ(served.event(e)["infoBar"].is_object(), true);
    for (int i = 0; i < kPageRequests; ++i) {
        for (auto& s : slow) s->send("x");  // one more byte each, never a whole request
        const auto started = Clock::now();
        const json plotted = served.event({{"action", i % 2 ? "press" : "set"},
                                           {"tag", i % 2 ? "MsgPlot" : "Pbin"},
                                           {"value", 101.325 - (i % 4)}});
        const auto page = served.client().Get("/app.js");
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        ASSERT_TRUE(plotted.is_object()) << "request " << i << " got no answer";
        ASSERT_TRUE(page && page->status == 200) << "request " << i;
        EXPECT_LT(took, kAnsweredWithin) << "request " << i;
    }
    EXPECT_EQ(served.state()["infoBar"]["text"], "OK");
}

TEST(HostileClients, ARequestTooSlowToArriveIsAnsweredWith408AndClosed) {
    web::ServerOptions options;
    options.requestDeadline = milliseconds(300);
    Served served(options);
    RawClient slow(served.port());
    ASSERT_TRUE(slow.send("GET /api/state HTTP/1.1\r\n"));
    const auto started = Clock::now();
    EXPECT_EQ(slow.status(), 408);  // receive() returns when the server closes
    EXPECT_LT(Clock::now() - started, milliseconds(300) + kAnsweredWithin);
}

TEST(HostileClients, OversizedAndEncodedBodiesAreRefusedOnTheBytesReceived) {
    Served served;
    const int port = served.port();
    const std::string event = R"({"action":"set","tag":"Nsteps","value":20})";
    struct Case {
        const char* name;
        std::string head;
        std::string body;
        std::size_t repeatBody;  // the body is sent this many times (a stream of chunks)
        int status;
    };
    std::string bigChunk = "100000\r\n" + std::string(0x100000, ' ') + "\r\n";
    char smallSize[16];
    std::snprintf(smallSize, sizeof smallSize, "%zx", event.size());
    const Case cases[] = {
        {"a chunked body of 64 MiB", "Transfer-Encoding: chunked\r\n", bigChunk, 64, 413},
        {"a Content-Length of 2 GiB", "Content-Length: 2147483648\r\n", "", 0, 413},
        {"a gzip body", "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(event.size()) + "\r\n", event, 1, 415},
        {"a brotli body", "Content-Encoding: br\r\nContent-Length: " + std::to_string(event.size()) + "\r\n", event, 1, 415},
        {"a small chunked event", "Transfer-Encoding: chunked\r\nConnection: close\r\n", std::string(smallSize) + "\r\n" + event + "\r\n0\r\n\r\n",
         1, 200},
    };
    for (const Case& c : cases) {
        RawClient raw(port);
        bool sending = raw.send(post(port, "/api/event", c.head));
        for (std::size_t i = 0; sending && i < c.repeatBody; ++i) sending = raw.send(c.body);
        EXPECT_EQ(raw.status(), c.status) << c.name;
    }
    EXPECT_EQ(served.state()["variables"]["Nsteps"]["value"], 20);
}

TEST(HostileClients, HostileCasesAreRefusedAndThePreviousStateKeepsServing) {
    Served served;
    served.event({{"action", "set"}, {"tag", "Pbin"}, {"value", 55}});
    auto c = served.client();
    const json good = json::parse(c.Get("/api/case")->body);
    json noExtension = good;
    noExtension["extensions"] = json::array();
    json noPackage = good;
    noPackage["fluidPackage"] = nullptr;
    json hugeList = good;
    for (auto& v : hugeList["extensions"][0]["variables"])
        if (v["tag"] == "componentnames") v["bounds"] = json::parse("[[-16777216, 16777216]]");
    json hugeTable = good;
    for (auto& v : hugeTable["extensions"][0]["variables"])
        if (v["tag"] == "Datatab") v["bounds"] = json::parse("[[-16777216, 16777216], [0, 15]]");
    const std::string deep =
        R"({"format":"Dovrane case","version":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    struct Case {
        const char* name;
        std::string document;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"nested 100,000 deep", deep, 400, "it nests deeper than 64 levels"},
        {"a list of 2^25 values", hugeList.dump(), 400, "the bounds declare 33554433 values"},
        {"a table of 2^29 values", hugeTable.dump(), 400, "the bounds declare 536870928 values"},
        {"no fluid package", noPackage.dump(), 400, "Cannot open the case my-case.json: "},
    };
    const auto before = served.state();
    for (const Case& k : cases) {
        auto r = c.Post("/api/case?name=my-case.json", k.document, "application/json");
        ASSERT_TRUE(r) << k.name << ": the server gave no answer";
        EXPECT_EQ(r->status, k.status) << k.name << ": " << r->body.substr(0, 300);
        const std::string error = json::parse(r->body)["error"];
        EXPECT_NE(error.find(k.says), std::string::npos) << k.name << ": " << error;
        EXPECT_EQ(error.find("/tmp"), std::string::npos) << k.name << ": names a file of the server: " << error;
        const json after = served.state();
        ASSERT_TRUE(after.is_object()) << k.name << ": the server stopped serving";
        EXPECT_EQ(after["variables"], before["variables"]) << k.name;
        EXPECT_EQ(after["revision"], before["revision"]) << k.name;
    }
    // A case without an extension opens as `dovrane serve --case` does: with a newly
    // placed one, and the server goes on serving it.
    auto r = c.Post("/api/case?name=empty.json", noExtension.dump(), "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body.substr(0, 300);
    const json s = served.state();
    ASSERT_TRUE(s.is_object());
    EXPECT_EQ(s["infoBar"]["text"], "Not enough components selected");
    EXPECT_EQ(served.event({{"action", "set"}, {"tag", "Pbin"}, {"value", 70}})["variables"]["Pbin"]["value"], 70);
}

TEST(HostileClients, ASecondServerCannotShareThePort) {
    Served first;
    web::ServerOptions options;
    options.port = first.port();
    web::ViewServer second(options);
    try {
        second.bind();
        ADD_FAILURE() << "a second server listens on the port";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "port " + std::to_string(first.port()) + " is already in use");
    }
    EXPECT_TRUE(first.state().is_object());
}

TEST(HostileClients, EveryAnswerForbidsFramingAndSniffingAndChangesComeAsJsonOnly) {
    Served served;
    auto c = served.client();
    const int port = served.port();
    std::vector<std::pair<std::string, httplib::Headers>> answers;
    for (const char* path : {"/", "/app.js", "/api/state", "/nope"}) {
        auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        answers.emplace_back(path, r->headers);
    }
    auto refused = c.Post("/api/event", "{", "application/json");
    ASSERT_TRUE(refused);
    answers.emplace_back("a refused event", refused->headers);
    for (const auto& [what, headers] : answers) {
        const auto value = [&](const char* name) {
            const auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        };
        EXPECT_EQ(value("X-Frame-Options"), "DENY") << what;
        EXPECT_EQ(value("X-Content-Type-Options"), "nosniff") << what;
        EXPECT_NE(value("Content-Security-Policy").find("frame-ancestors 'none'"), std::string::npos) << what;
    }
    // The transport's own refusals carry them too.
    RawClient raw(port);
    raw.send(post(port, "/api/event", "Content-Encoding: gzip\r\nContent-Length: 1\r\n", "x"));
    const std::string answer = raw.receive();
    EXPECT_NE(answer.find("X-Frame-Options: DENY"), std::string::npos) << answer;

    const json before = served.state();
    const std::string body = R"({"action":"set","tag":"Pbin","value":42})";
    for (const char* type : {"text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x", ""}) {
        RawClient plain(port);
        plain.send("POST /api/event HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                   (*type ? std::string("Content-Type: ") + type + "\r\n" : std::string()) +
                   "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        EXPECT_EQ(plain.status(), 415) << type;
    }
    EXPECT_EQ(served.state()["variables"], before["variables"]);
    auto json1 = c.Post("/api/event", body, "application/json; charset=utf-8");
    ASSERT_TRUE(json1);
    EXPECT_EQ(json1->status, 200);
}

TEST(HostileClients, ADownloadedReportIsRemovedFromTheServer) {
    Served served;
    for (const json& e : kEthanolWaterTxy) served.event(e);
    served.event({{"action", "press"}, {"tag", "MsgPlot"}});
    auto c = served.client();
    auto saved = c.Post("/api/report", R"({"fileName":"table"})", "application/json");
    ASSERT_TRUE(saved && saved->status == 200);
    const std::string url = json::parse(saved->body)["download"]["url"];
    auto first = c.Get(url);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_NE(first->body.find("Property Package Selected"), std::string::npos);
    auto again = c.Get(url);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 404);
}

}  // namespace
