#pragma once
// Where one HTTP/1.1 request ends in the bytes a connection has received, judged before
// anything is handed on: the head must end within its limit, the body is measured as sent
// (Content-Length, or chunked framing decoded as it arrives) against the body limit, and
// what the server never takes is refused at the head already: a content coding (the page
// never sends one, and unpacking one is how a small body becomes a large one), a transfer
// coding other than chunked, both Content-Length and chunked, a length given twice or
// malformed, folded header lines. Only a request found complete here reaches the routes.
#include <cstddef>
#include <string>
#include <string_view>

namespace web {

struct RequestLimits {
    std::size_t maxHeadBytes = 16 << 10;  // request line and headers, up to the empty line
    std::size_t maxBodyBytes = 1 << 20;   // the body as the routes read it
    // The body as sent may be larger than the body read: chunked framing adds a size line
    // and an end of line to every chunk. Beyond this many bytes a body is refused however
    // it is framed.
    std::size_t maxBodyOnWireBytes() const { return 2 * maxBodyBytes + (4 << 10); }
};

struct Framing {
    enum class State { NeedMore, Complete, Refused };
    State state = State::NeedMore;
    std::size_t length = 0;        // Complete: the request's bytes, head and body as sent
    bool continueWanted = false;   // NeedMore: the head asked for "100 Continue" before its body
    int status = 0;                // Refused: the HTTP status to answer (400, 413, 415, 431, 501)
    std::string reason;            // Refused: why, in words for the user
};

// One request at a time; reset() before the next one on the same connection.
class RequestFramer {
public:
    explicit RequestFramer(RequestLimits limits = {}) : limits_(limits) {}

    // `received`: every byte received since this request began (each call the same bytes
    // and possibly more after them; bytes after the request's end belong to the next one).
    // Looks only at what it has not looked at before.
    Framing advance(std::string_view received);
    void reset() { *this = RequestFramer(limits_); }

private:
    enum class Phase { Head, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailer, Done, Refused };

    Framing refuse(int status, std::string reason);
    Framing readHead(std::string_view head);
    // Finds the end of the line that starts at pos_ (CRLF); npos when not there yet.
    std::size_t lineEnd(std::string_view received) const;

    RequestLimits limits_;
    Phase phase_ = Phase::Head;
    std::size_t pos_ = 0;             // where the next unread part starts
    std::size_t headSearchedTo_ = 0;  // the head's end was not found before this
    std::size_t bodyStart_ = 0;
    std::size_t fixedLength_ = 0;     // FixedBody
    std::size_t chunkLeft_ = 0;       // ChunkData
    std::size_t decoded_ = 0;         // body bytes so far (chunked)
    bool continueWanted_ = false;
    Framing refusal_;
};

}  // namespace web
