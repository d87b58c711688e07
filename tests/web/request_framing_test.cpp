// Where a request ends, judged on the bytes as they arrive: every request is fed whole,
// byte by byte and in two halves, and must give the same verdict each way, so a client
// that trickles its request is judged exactly as one that sends it at once.
#include <gtest/gtest.h>

#include <string>

#include "web/request_framing.hpp"

namespace web {
namespace {

using State = Framing::State;

struct FramingCase {
    const char* name;
    std::string bytes;
    State state;
    std::size_t length = 0;  // Complete: the request's length; 0 = all of bytes
    int status = 0;          // Refused
};

const RequestLimits kLimits{1024, 4096};

std::string chunked(const std::string& body, std::size_t chunk) {
    std::string out;
    for (std::size_t i = 0; i < body.size(); i += chunk) {
        const std::string part = body.substr(i, chunk);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", part.size());
        out += std::string(size) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

const std::string kPost = "POST /api/event HTTP/1.1\r\nHost: x\r\n";

std::vector<FramingCase> cases() {
    return {
        {"a request without a body", "GET / HTTP/1.1\r\nHost: x\r\n\r\n", State::Complete},
        {"a head still arriving", "GET / HTTP/1.1\r\nHost: x\r\n", State::NeedMore},
        {"a body of its Content-Length", kPost + "Content-Length: 5\r\n\r\nhello", State::Complete},
        {"the next request after it", kPost + "Content-Length: 5\r\n\r\nhelloGET / HTTP/1.1\r\n", State::Complete,
         kPost.size() + 26},
        {"a body still arriving", kPost + "Content-Length: 9\r\n\r\nhello", State::NeedMore},
        {"a chunked body", kPost + "Transfer-Encoding: chunked\r\n\r\n" + chunked(std::string(3000, 'a'), 700),
         State::Complete},
        {"a chunked body with extensions and a trailer",
         kPost + "Transfer-Encoding: chunked\r\n\r\n5;name=v\r\nhello\r\n0\r\nX-Sum: 1\r\n\r\n", State::Complete},
        {"a chunked body still arriving", kPost + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", State::NeedMore},
        {"headers beyond the limit", "GET / HTTP/1.1\r\nX: " + std::string(2000, 'a') + "\r\n\r\n", State::Refused, 0, 431},
        {"headers that never end", "GET / HTTP/1.1\r\nX: " + std::string(2000, 'a'), State::Refused, 0, 431},
        {"a Content-Length beyond the limit", kPost + "Content-Length: 4097\r\n\r\n", State::Refused, 0, 413},
        {"a huge Content-Length", kPost + "Content-Length: 99999999999999999999999\r\n\r\n", State::Refused, 0, 400},
        {"chunks adding up beyond the limit",
         kPost + "Transfer-Encoding: chunked\r\n\r\n" + chunked(std::string(5000, 'a'), 1000), State::Refused, 0, 413},
        {"a chunk size beyond the limit", kPost + "Transfer-Encoding: chunked\r\n\r\nffffffffffff\r\n", State::Refused, 0,
         413},
        {"tiny chunks whose framing exceeds the limit",
         kPost + "Transfer-Encoding: chunked\r\n\r\n" + chunked(std::string(4000, 'a'), 1).substr(0, 14000), State::Refused,
         0, 413},
        {"a chunk that does not end where its size says", kPost + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n",
         State::Refused, 0, 400},
        {"a chunk size that is no number", kPost + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", State::Refused, 0, 400},
        {"a gzip body", kPost + "Content-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc", State::Refused, 0, 415},
        {"an identity content coding", kPost + "Content-Encoding: identity\r\nContent-Length: 3\r\n\r\nabc",
         State::Complete},
        {"another transfer coding", kPost + "Transfer-Encoding: gzip, chunked\r\n\r\n", State::Refused, 0, 501},
        {"both Content-Length and chunked", kPost + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
         State::Refused, 0, 400},
        {"Content-Length twice", kPost + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc", State::Refused, 0, 400},
        {"a folded header line", kPost + "Content-Length: 3\r\n  folded\r\n\r\nabc", State::Refused, 0, 400},
        {"a blank before the colon", kPost + "Content-Length : 3\r\n\r\nabc", State::Refused, 0, 400},
        {"header names in any letter case", kPost + "content-LENGTH: 3\r\n\r\nabc", State::Complete},
    };
}

Framing judgeAtOnce(const std::string& bytes) { return RequestFramer(kLimits).advance(bytes); }

Framing judgeByteByByte(const std::string& bytes) {
    RequestFramer framer(kLimits);
    Framing f;
    for (std::size_t n = 1; n <= bytes.size(); ++n) {
        f = framer.advance(std::string_view(bytes).substr(0, n));
        if (f.state != State::NeedMore) return f;
    }
    return f;
}

Framing judgeInHalves(const std::string& bytes) {
    RequestFramer framer(kLimits);
    const Framing first = framer.advance(std::string_view(bytes).substr(0, bytes.size() / 2));
    if (first.state != State::NeedMore) return first;
    return framer.advance(bytes);
}

TEST(RequestFraming, JudgesEveryRequestAlikeHoweverItArrives) {
    for (const auto& c : cases()) {
        const std::size_t length = c.length ? c.length : c.bytes.size();
        for (const auto& [how, judge] : {std::pair{"at once", &judgeAtOnce}, std::pair{"byte by byte", &judgeByteByByte},
                                         std::pair{"in halves", &judgeInHalves}}) {
            const Framing f = judge(c.bytes);
            EXPECT_EQ(f.state, c.state) << c.name << ", " << how << ": " << f.reason;
            if (c.state == State::Complete) {
                EXPECT_EQ(f.length, length) << c.name << ", " << how;
            }
            if (c.state == State::Refused) {
                EXPECT_EQ(f.status, c.status) << c.name << ", " << how << ": " << f.reason;
                EXPECT_FALSE(f.reason.empty()) << c.name;
            }
        }
    }
}

TEST(RequestFraming, AsksForContinueOnlyBeforeTheBody) {
    RequestFramer framer(kLimits);
    const std::string head = kPost + "Expect: 100-continue\r\nContent-Length: 5\r\n\r\n";
    EXPECT_TRUE(framer.advance(head).continueWanted);
    EXPECT_FALSE(framer.advance(head + "he").continueWanted);
    EXPECT_EQ(framer.advance(head + "hello").state, State::Complete);
}

TEST(RequestFraming, StartsAfreshAfterReset) {
    RequestFramer framer(kLimits);
    EXPECT_EQ(framer.advance(kPost + "Content-Encoding: br\r\n\r\n").state, State::Refused);
    framer.reset();
    EXPECT_EQ(framer.advance("GET / HTTP/1.1\r\n\r\n").state, State::Complete);
}

}  // namespace
}  // namespace web
