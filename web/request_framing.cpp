#include "web/request_framing.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace web {

namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::size_t kMaxChunkLineBytes = 1024;  // a size in hex and extensions the server ignores
constexpr int kBadRequest = 400;
constexpr int kPayloadTooLarge = 413;
constexpr int kUnsupportedMediaType = 415;
constexpr int kHeadersTooLarge = 431;
constexpr int kNotImplemented = 501;

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool isTokenChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 32 && u < 127 && std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

}  // namespace

Framing RequestFramer::refuse(int status, std::string reason) {
    phase_ = Phase::Refused;
    refusal_ = Framing{Framing::State::Refused, 0, false, status, std::move(reason)};
    return refusal_;
}

std::size_t RequestFramer::lineEnd(std::string_view received) const { return received.find(kCrlf, pos_); }

Framing RequestFramer::readHead(std::string_view head) {
    // head: from the request line to the last header line, without the closing CRLF CRLF.
    bool sawLength = false, chunked = false;
    std::size_t length = 0;
    std::size_t lineStart = head.find(kCrlf);
    if (lineStart == std::string_view::npos) lineStart = head.size();  // a request line alone
    else lineStart += kCrlf.size();
    while (lineStart < head.size()) {
        std::size_t end = head.find(kCrlf, lineStart);
        if (end == std::string_view::npos) end = head.size();
        const std::string_view line = head.substr(lineStart, end - lineStart);
        lineStart = end + kCrlf.size();
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            return refuse(kBadRequest, "Folded header lines are not accepted.");
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), isTokenChar))
            return refuse(kBadRequest, "A header line is malformed.");
        const std::string name = lower(line.substr(0, colon));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            if (sawLength) return refuse(kBadRequest, "Content-Length is given twice.");
            sawLength = true;
            const auto [end2, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (value.empty() || ec != std::errc() || end2 != value.data() + value.size())
                return refuse(kBadRequest, "Content-Length is not a number of bytes.");
        } else if (name == "transfer-encoding") {
            if (chunked || lower(value) != "chunked")
                return refuse(kNotImplemented, "The server takes request bodies as sent or chunked, nothing else.");
            chunked = true;
        } else if (name == "content-encoding") {
            if (!value.empty() && lower(value) != "identity")
                return refuse(kUnsupportedMediaType, "The server takes request bodies without a content encoding.");
        } else if (name == "expect") {
            continueWanted_ = lower(value) == "100-continue";
        }
    }
    if (sawLength && chunked) return refuse(kBadRequest, "A request cannot give both Content-Length and chunked framing.");
    if (sawLength && length > limits_.maxBodyBytes)
        return refuse(kPayloadTooLarge, "The request is larger than the server takes (" +
                                            std::to_string(limits_.maxBodyBytes) + " bytes).");
    phase_ = chunked ? Phase::ChunkSize : sawLength && length > 0 ? Phase::FixedBody : Phase::Done;
    fixedLength_ = length;
    return {};
}

Framing RequestFramer::advance(std::string_view received) {
    if (phase_ == Phase::Refused) return refusal_;
    const auto tooLarge = [&] {
        return refuse(kPayloadTooLarge,
                      "The request is larger than the server takes (" + std::to_string(limits_.maxBodyBytes) + " bytes).");
    };
    for (;;) {
        switch (phase_) {
            case Phase::Head: {
                const std::size_t from = headSearchedTo_ >= kHeadEnd.size() ? headSearchedTo_ - (kHeadEnd.size() - 1) : 0;
                const std::size_t end = received.find(kHeadEnd, from);
                if (end == std::string_view::npos) {
                    headSearchedTo_ = received.size();
                    if (received.size() > limits_.maxHeadBytes)
                        return refuse(kHeadersTooLarge, "The request's headers are larger than the server takes.");
                    return {};
                }
                if (end + kHeadEnd.size() > limits_.maxHeadBytes)
                    return refuse(kHeadersTooLarge, "The request's headers are larger than the server takes.");
                const Framing head = readHead(received.substr(0, end));
                if (head.state == Framing::State::Refused) return head;
                bodyStart_ = pos_ = end + kHeadEnd.size();
                break;
            }
            case Phase::FixedBody:
                if (received.size() - bodyStart_ < fixedLength_) {
                    Framing more;
                    more.continueWanted = continueWanted_ && received.size() == bodyStart_;
                    return more;
                }
                pos_ = bodyStart_ + fixedLength_;
                phase_ = Phase::Done;
                break;
            case Phase::ChunkSize: {
                const std::size_t end = lineEnd(received);
                if (end == std::string_view::npos) {
                    if (received.size() - pos_ > kMaxChunkLineBytes) return refuse(kBadRequest, "A chunk size line is malformed.");
                    if (received.size() - bodyStart_ > limits_.maxBodyOnWireBytes()) return tooLarge();
                    Framing more;
                    more.continueWanted = continueWanted_ && received.size() == bodyStart_;
                    return more;
                }
                std::string_view line = received.substr(pos_, end - pos_);
                if (line.size() > kMaxChunkLineBytes) return refuse(kBadRequest, "A chunk size line is malformed.");
                line = line.substr(0, line.find(';'));  // chunk extensions are ignored
                line = trimmed(line);
                std::size_t size = 0;
                const auto [p, ec] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
                if (line.empty() || ec != std::errc() || p != line.data() + line.size())
                    return refuse(kBadRequest, "A chunk size line is malformed.");
                if (size > limits_.maxBodyBytes - decoded_) return tooLarge();
                decoded_ += size;
                pos_ = end + kCrlf.size();
                chunkLeft_ = size;
                phase_ = size == 0 ? Phase::Trailer : Phase::ChunkData;
                break;
            }
            case Phase::ChunkData:
                if (received.size() - pos_ < chunkLeft_) {
                    if (received.size() - bodyStart_ > limits_.maxBodyOnWireBytes()) return tooLarge();
                    return {};
                }
                pos_ += chunkLeft_;
                phase_ = Phase::ChunkEnd;
                break;
            case Phase::ChunkEnd:
                if (received.size() - pos_ < kCrlf.size()) return {};
                if (received.substr(pos_, kCrlf.size()) != kCrlf) return refuse(kBadRequest, "A chunk does not end where its size says.");
                pos_ += kCrlf.size();
                if (pos_ - bodyStart_ > limits_.maxBodyOnWireBytes()) return tooLarge();
                phase_ = Phase::ChunkSize;
                break;
            case Phase::Trailer: {
                const std::size_t end = lineEnd(received);
                if (end == std::string_view::npos) {
                    if (received.size() - pos_ > limits_.maxHeadBytes) return refuse(kHeadersTooLarge, "The request's trailer is too large.");
                    return {};
                }
                const bool last = end == pos_;
                pos_ = end + kCrlf.size();
                if (pos_ - bodyStart_ > limits_.maxBodyOnWireBytes()) return tooLarge();
                if (last) phase_ = Phase::Done;
                break;
            }
            case Phase::Done: {
                Framing done;
                done.state = Framing::State::Complete;
                done.length = pos_;
                return done;
            }
            case Phase::Refused: return refusal_;
        }
    }
}

}  // namespace web
