#include "web/view_server.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "standalone/fluid/fluid_package.hpp"
#include "standalone/json/bounded_json.hpp"
#include "web/assets.hpp"
#include "web/connection_server.hpp"
#include "web/http_routes.hpp"
#include "web/session.hpp"
#include "web/state_json.hpp"

namespace web {

using nlohmann::json;

namespace {

constexpr int kPlotWidth = 760;
constexpr int kPlotHeight = 560;
constexpr int kMaxPlotSide = 4000;
constexpr std::size_t kMaxCaseNameLength = 120;

// On every answer: the view is never shown inside another site's frame, a browser never
// guesses a content type, and the page takes scripts, styles and data from this server only.
const httplib::Headers& securityHeaders() {
    static const httplib::Headers headers = {
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Content-Security-Policy",
         "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; connect-src 'self'; "
         "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
        {"Referrer-Policy", "no-referrer"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"Cross-Origin-Opener-Policy", "same-origin"},
    };
    return headers;
}

std::string headerLines(const httplib::Headers& headers) {
    std::string lines;
    for (const auto& [name, value] : headers) lines += name + ": " + value + "\r\n";
    return lines;
}

// A state change is a JSON document, sent as one: a form or a text/plain body (what a
// page of another site can send without asking) is refused before it is read.
bool sentAsJson(const httplib::Request& req) {
    std::string type = req.get_header_value("Content-Type");
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type == "application/json";
}

void sendJson(httplib::Response& res, const json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& message, const std::string& field = {}) {
    json body{{"error", message}};
    if (!field.empty()) body["field"] = field;
    sendJson(res, body, status);
}

int sizeParam(const httplib::Request& req, const char* name, int fallback) {
    if (!req.has_param(name)) return fallback;
    try {
        const int v = std::stoi(req.get_param_value(name));
        return v >= render::kMinSide && v <= kMaxPlotSide ? v : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

struct ViewServer::Impl {
    ServerOptions options;
    HttpRoutes server;
    std::unique_ptr<ConnectionServer> transport;
    std::unique_ptr<Session> session;
    int port = 0;
    std::set<std::string> allowedHosts;

    void allowHosts() {
        const std::string p = std::to_string(port);
        allowedHosts = {options.address + ":" + p};
        if (options.address == "127.0.0.1" || options.address == "localhost" || options.address == "::1") {
            allowedHosts.insert("127.0.0.1:" + p);
            allowedHosts.insert("localhost:" + p);
            allowedHosts.insert("[::1]:" + p);
        }
    }

    // Requests whose Host or Origin is not this server's own are refused, so that a page
    // of another site cannot reach the host through DNS rebinding or a cross-site form.
    bool sameOrigin(const httplib::Request& req) const {
        const std::string host = req.get_header_value("Host");
        if (allowedHosts.count(host) == 0) return false;
        if (req.has_header("Origin")) {
            const std::string origin = req.get_header_value("Origin");
            if (origin != "http://" + host) return false;
        }
        return true;
    }

    void routes() {
        server.set_payload_max_length(options.maxBodyBytes);
        server.set_default_headers(securityHeaders());
        server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            if (!sameOrigin(req)) {
                sendError(res, 403, "This server answers only pages of its own address.");
                return httplib::Server::HandlerResponse::Handled;
            }
            if (req.method == "POST" && !sentAsJson(req)) {
                sendError(res, 415, "The server takes changes as application/json only.");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "Internal error";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {  // the server's last line: nothing may escape a request thread
            }
            sendError(res, 500, what);
        });

        for (const auto& asset : builtInAssets()) {
            const std::string path(asset.path);
            auto serve = [asset](const httplib::Request&, httplib::Response& res) {
                res.set_content(std::string(asset.content), std::string(contentTypeOf(asset.path)).c_str());
                res.set_header("Cache-Control", "no-cache");
            };
            server.Get(path, serve);
            if (path == "/index.html") server.Get("/", serve);
        }

        server.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
            sendJson(res, session->state());
        });
        // The package dialog's search over the whole component database (names, formula,
        // CAS number, ignoring case); no search text lists every component.
        server.Get("/api/components", [](const httplib::Request& req, httplib::Response& res) {
            const std::string text = req.has_param("search") ? req.get_param_value("search") : std::string();
            const auto found = standalone::searchComponents(text);
            sendJson(res, {{"search", text}, {"count", found.size()}, {"components", componentsToJson(found)}});
        });
        // What other tabs poll to see that the state changed; never waits for a request
        // in progress.
        server.Get("/api/revision", [this](const httplib::Request&, httplib::Response& res) {
            sendJson(res, json{{"revision", session->revision()}});
            res.set_header("Cache-Control", "no-store");
        });
        server.Post("/api/event", [this](const httplib::Request& req, httplib::Response& res) {
            withJson(req, res, [&](const json& body) { sendJson(res, session->event(body)); });
        });
        server.Get(R"(/api/plot/(BinPlot|TerPlot)\.(svg|png|pdf))", [this](const httplib::Request& req, httplib::Response& res) {
            const render::Size size{sizeParam(req, "w", kPlotWidth), sizeParam(req, "h", kPlotHeight)};
            const auto picture = session->plotPicture(req.matches[1], req.matches[2], size);
            if (!picture) return sendError(res, 404, "The plot has not been built yet.");
            res.set_content(picture->bytes, picture->contentType.c_str());
            res.set_header("Cache-Control", "no-store");
        });
        server.Post("/api/report", [this](const httplib::Request& req, httplib::Response& res) {
            withJson(req, res, [&](const json& body) {
                if (body.value("cancel", false)) return sendJson(res, session->saveReport(std::nullopt));
                const auto it = body.find("fileName");
                if (it == body.end() || !it->is_string()) throw BadRequest("Enter a file name for the report.");
                sendJson(res, session->saveReport(it->get<std::string>()));
            });
        });
        server.Get(R"(/api/download/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            const auto d = session->takeDownload(req.matches[1]);
            if (!d) return sendError(res, 404, "No such file (a report is downloaded once).");
            res.set_content(d->content, "text/plain; charset=utf-8");
            res.set_header("Content-Disposition", "attachment; filename=\"" + d->name + "\"");
            res.set_header("Cache-Control", "no-store");
        });
        // The host's analyses of the page's components: {"diagram": "azeotropes"|"residue"}.
        server.Post("/api/analysis", [this](const httplib::Request& req, httplib::Response& res) {
            withJson(req, res, [&](const json& body) {
                const auto it = body.find("diagram");
                if (it == body.end() || !it->is_string()) throw BadRequest("The request needs a text \"diagram\".");
                sendJson(res, json{{"analysis", session->analysis(it->get<std::string>())}});
            });
        });
        server.Get(R"(/api/analysis/(residue)\.(svg|png|pdf))", [this](const httplib::Request& req, httplib::Response& res) {
            try {
                const render::Size size{sizeParam(req, "w", kPlotWidth), sizeParam(req, "h", kPlotHeight)};
                const auto picture = session->analysisPicture(req.matches[1], req.matches[2], size);
                if (!picture) return sendError(res, 404, "The analysis has no picture.");
                res.set_content(picture->bytes, picture->contentType.c_str());
                res.set_header("Cache-Control", "no-store");
            } catch (const BadRequest& e) {
                sendError(res, 400, e.what());
            }
        });
        // The user's measured data: {"fileName", "text"} to draw it, {"clear": true} to take it away.
        server.Post("/api/measured", [this](const httplib::Request& req, httplib::Response& res) {
            withJson(req, res, [&](const json& body) {
                if (body.value("clear", false)) return sendJson(res, session->setMeasuredData(std::nullopt, ""));
                const auto text = body.find("text");
                if (text == body.end() || !text->is_string()) throw BadRequest("The request needs the file's \"text\".");
                sendJson(res, session->setMeasuredData(text->get<std::string>(), plainName(body.value("fileName", ""))));
            });
        });
        server.Get("/api/case", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(session->saveCase(), "application/json");
            res.set_header("Content-Disposition", "attachment; filename=\"dovrane-case.json\"");
            res.set_header("Cache-Control", "no-store");
        });
        server.Post("/api/case", [this](const httplib::Request& req, httplib::Response& res) {
            try {
                sendJson(res, session->openCase(req.body, caseName(req)));
            } catch (const BadRequest& e) {
                sendError(res, 400, e.what());
            }
        });
    }

    // A file as the user named it when the page says, never a path.
    static std::string plainName(const std::string& given) {
        std::string name = std::filesystem::path(given).filename().string();
        if (name.empty() || name.size() > kMaxCaseNameLength) return "sent by the page";
        for (char& c : name)
            if (static_cast<unsigned char>(c) < 0x20) c = '_';
        return name;
    }
    static std::string caseName(const httplib::Request& req) {
        return plainName(req.has_param("name") ? req.get_param_value("name") : "");
    }

    template <class Handler>
    void withJson(const httplib::Request& req, httplib::Response& res, Handler&& handle) {
        json body;
        try {
            body = standalone::parseBounded(req.body);
        } catch (const standalone::JsonInputError& e) {
            return sendError(res, 400, std::string("The request is not valid JSON (") + e.what() + ").");
        }
        try {
            handle(body);
        } catch (const BadRequest& e) {
            sendError(res, 400, e.what(), e.field());
        } catch (const ActionFailed& e) {
            sendJson(res, json{{"error", e.what()}, {"state", e.state()}}, 500);
        } catch (const json::exception&) {
            sendError(res, 400, "The request is malformed.");
        }
    }
};

ViewServer::ViewServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->session = std::make_unique<Session>(impl_->options.propertyPackage, impl_->options.components,
                                               impl_->options.caseFile, impl_->options.notice,
                                               impl_->options.parameterFiles);
    impl_->routes();
}

ViewServer::~ViewServer() = default;

int ViewServer::bind() {
    TransportOptions t;
    t.address = impl_->options.address;
    t.port = impl_->options.port;
    t.limits.maxBodyBytes = impl_->options.maxBodyBytes;
    t.requestDeadline = impl_->options.requestDeadline;
    t.refusalHeaders = headerLines(securityHeaders());
    impl_->server.set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(t.idleTimeout).count());
    impl_->server.set_keep_alive_max_count(t.maxRequestsPerConnection);
    impl_->transport = std::make_unique<ConnectionServer>(
        t, [this](std::string_view request, bool last) { return impl_->server.answer(request, last); });
    impl_->port = impl_->transport->bind();
    impl_->allowHosts();
    return impl_->port;
}

void ViewServer::serve() {
    if (!impl_->transport) throw std::logic_error("ViewServer::serve before bind");
    impl_->transport->serve();
}

void ViewServer::stop() {
    if (impl_->transport) impl_->transport->stop();
}

int ViewServer::port() const { return impl_->port; }

std::string ViewServer::url() const {
    const std::string host = impl_->options.address.find(':') != std::string::npos ? "[" + impl_->options.address + "]"
                                                                                   : impl_->options.address;
    return "http://" + host + ":" + std::to_string(impl_->port) + "/";
}

}  // namespace web
