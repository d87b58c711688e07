#pragma once
// The routes of the view server, in cpp-httplib's terms (handlers by method and path,
// the pre-routing check, headers on every answer), fed complete requests by the
// server's own connections (connection_server.hpp) instead of by cpp-httplib's fixed pool
// of threads, each of which a slow client could hold.
#include <httplib.h>

#include <string_view>

#include "web/connection_server.hpp"

namespace web {

class HttpRoutes : public httplib::Server {
public:
    // Parses one complete request (head and body as sent), runs its route and gives the
    // answer's bytes. Thread-safe as cpp-httplib's handlers are: the routes must be set
    // before the first request.
    Answer answer(std::string_view request, bool lastOnConnection);
};

}  // namespace web
