// The view's server as the outside world reaches it: garbage must be refused without
// harm, requests from other origins refused, and events from two clients at once must
// each reach the extension exactly once.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "web/view_server.hpp"

namespace {

using nlohmann::json;

class ViewServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_ = std::filesystem::temp_directory_path() / ("dovrane-web-test-" + std::to_string(::getpid()) + ".json");
        ::setenv("DOVRANE_REGISTRY", registry_.c_str(), 1);
        web::ServerOptions options;
        options.port = 0;
        server_ = std::make_unique<web::ViewServer>(options);
        port_ = server_->bind();
        thread_ = std::thread([this] { server_->serve(); });
    }
    void TearDown() override {
        server_->stop();
        thread_.join();
        std::filesystem::remove(registry_);
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_connection_timeout(5);
        c.set_read_timeout(60);
        return c;
    }
    json state() {
        auto res = client().Get("/api/state");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        return json::parse(res->body);
    }

    std::filesystem::path registry_;
    std::unique_ptr<web::ViewServer> server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(ViewServerTest, ServesThePageAndItsState) {
    auto c = client();
    auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Dovrane"), std::string::npos);
    const json s = state();
    // The view opens on its first page, and the extension's readiness check writes the bar.
    EXPECT_EQ(s["infoBar"]["text"], "Not enough components selected");
    EXPECT_EQ(s["infoBar"]["colour"], 42);
    EXPECT_EQ(s["package"]["propertyPackage"], "NRTL");
}

// Compressing costs more than it saves on a local connection (brotli took some 20 ms for
// one view state), so no answer is compressed, whatever the browser accepts.
TEST_F(ViewServerTest, AnswersAreNotCompressed) {
    auto c = client();
    for (const char* path : {"/", "/chart.umd.js", "/api/state"}) {
        auto r = c.Get(path, httplib::Headers{{"Accept-Encoding", "gzip, deflate, br, zstd"}});
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 200) << path;
        EXPECT_FALSE(r->has_header("Content-Encoding")) << path << ": " << r->get_header_value("Content-Encoding");
    }
}

TEST_F(ViewServerTest, RefusesOtherOriginsAndPaths) {
    auto c = client();
    httplib::Headers foreignHost{{"Host", "evil.example:80"}};
    auto r1 = c.Get("/api/state", foreignHost);
    ASSERT_TRUE(r1);
    EXPECT_EQ(r1->status, 403);
    httplib::Headers foreignOrigin{{"Origin", "http://evil.example"}};
    auto r2 = c.Post("/api/event", foreignOrigin, R"({"action":"solve"})", "application/json");
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->status, 403);
    for (const char* path : {"/../../etc/passwd", "/etc/passwd", "/index.html/../x", "/api/plot/../../x.svg"}) {
        auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 404) << path;
    }
}

TEST_F(ViewServerTest, BadJsonAndUnknownTagsChangeNothing) {
    const json before = state();
    auto c = client();
    struct Case { const char* body; const char* needle; };
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"action":"set","tag":"NoSuchTag","value":1})", "NoSuchTag"},
        {R"({"action":"set","tag":"Pbin","value":"abc"})", "number"},
        {R"({"action":"press","tag":"NoButton"})", "NoButton"},
        {R"({"action":"fly"})", "Unknown action"},
        {R"([1,2,3])", "JSON object"},
        {R"({"action":"package","propertyPackage":"NRTL","components":["Unobtainium"]})", "Unobtainium"},
    };
    for (const auto& k : cases) {
        auto r = c.Post("/api/event", k.body, "application/json");
        ASSERT_TRUE(r) << k.body;
        EXPECT_EQ(r->status, 400) << k.body;
        EXPECT_NE(json::parse(r->body)["error"].get<std::string>().find(k.needle), std::string::npos) << r->body;
    }
    const json after = state();
    EXPECT_EQ(after["revision"], before["revision"]);
    EXPECT_EQ(after["variables"], before["variables"]);
}

// Requests for the host's analyses and for measured data are judged before anything runs:
// what the page does not give yet, or a file that is no measured data, is refused with
// its reason and changes nothing.
TEST_F(ViewServerTest, AnalysesAndMeasuredDataThePageCannotHaveAreRefused) {
    auto c = client();
    const auto post = [&](const char* path, const json& body) {
        auto r = c.Post(path, body.dump(), "application/json");
        return r ? std::make_pair(r->status, json::parse(r->body)) : std::make_pair(0, json());
    };
    const json before = state();
    struct Case {
        const char* path;
        json body;
        const char* says;
    };
    const Case cases[] = {
        {"/api/analysis", {{"diagram", "azeotropes"}}, "Choose 2 components on this page first."},
        {"/api/analysis", {{"diagram", "residue"}}, "A residue-curve map is drawn on the Ternary page."},
        {"/api/analysis", {{"diagram", "fortune"}}, "Unknown analysis \"fortune\"."},
        {"/api/analysis", {{"kind", "residue"}}, "The request needs a text \"diagram\"."},
        {"/api/measured", {{"fileName", "m.csv"}}, "The request needs the file's \"text\"."},
        {"/api/measured", {{"fileName", "m.csv"}, {"text", "x1,T\n0.5,abc\n"}}, "m.csv"},
    };
    for (const Case& k : cases) {
        const auto [status, body] = post(k.path, k.body);
        EXPECT_EQ(status, 400) << k.path << " " << k.body.dump();
        EXPECT_NE(body["error"].get<std::string>().find(k.says), std::string::npos) << body["error"];
    }
    const json after = state();
    EXPECT_EQ(after["revision"], before["revision"]);
    EXPECT_EQ(after["measured"], nullptr);
    for (const char* name : {"Ethanol", "Water"}) {
        post("/api/event", {{"action", "text"}, {"tag", "selectedComp"}, {"text", name}});
        post("/api/event", {{"action", "press"}, {"tag", "msgaddcomp"}});
    }
    post("/api/event", {{"action", "set"}, {"tag", "BinOptions"}, {"value", 1}});
    EXPECT_EQ(post("/api/analysis", {{"diagram", "azeotropes"}}).second["error"], "Give the pressure first.");
    post("/api/event", {{"action", "set"}, {"tag", "Pbin"}, {"value", 101.325}});
    const auto [status, found] = post("/api/analysis", {{"diagram", "azeotropes"}});
    ASSERT_EQ(status, 200) << found.dump();
    ASSERT_EQ(found["analysis"]["lines"].size(), 1u) << found.dump();
    EXPECT_EQ(found["analysis"]["lines"][0].get<std::string>().rfind("Azeotrope of Ethanol", 0), 0u);
}

TEST_F(ViewServerTest, SurvivesGarbage) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 3000);
    const char* paths[] = {"/api/event", "/api/report", "/api/case", "/api/state", "/nope", "/api/plot/BinPlot.svg"};
    auto c = client();
    for (int i = 0; i < 1000; ++i) {
        std::string body(static_cast<std::size_t>(length(random)), '\0');
        for (auto& ch : body) ch = static_cast<char>(byte(random));
        const char* path = paths[i % 6];
        auto r = (i % 3 == 0) ? c.Get(path) : c.Post(path, body, "application/json");
        ASSERT_TRUE(r) << "request " << i << " got no answer";
        EXPECT_LT(r->status, 500) << path << " " << r->body;
    }
    std::string huge(2u << 20, 'x');
    auto r = c.Post("/api/event", huge, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 413);
    EXPECT_EQ(state()["infoBar"]["text"], "Not enough components selected");
}

TEST_F(ViewServerTest, EventsFromTwoClientsAllArriveInOrder) {
    const auto start = state()["revision"].get<std::uint64_t>();
    constexpr int kEventsEach = 500;
    std::atomic<int> failures{0};
    auto run = [&](const char* tag, double base) {
        auto c = client();
        for (int i = 0; i < kEventsEach; ++i) {
            const json e{{"action", "set"}, {"tag", tag}, {"value", base + i}};
            auto r = c.Post("/api/event", e.dump(), "application/json");
            if (!r || r->status != 200) ++failures;
        }
    };
    std::thread a(run, "Nsteps", 10.0), b(run, "DeltaX", 0.01);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    const json s = state();
    EXPECT_EQ(s["revision"].get<std::uint64_t>(), start + 2 * kEventsEach);
    EXPECT_DOUBLE_EQ(s["variables"]["Nsteps"]["value"].get<double>(), 10.0 + kEventsEach - 1);
    EXPECT_DOUBLE_EQ(s["variables"]["DeltaX"]["value"].get<double>(), 0.01 + kEventsEach - 1);
}

}  // namespace
