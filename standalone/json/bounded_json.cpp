#include "standalone/json/bounded_json.hpp"

namespace standalone {

using nlohmann::json;

namespace {

// Thrown from the parser's callback to stop at the first level too deep; turned into a
// JsonInputError with the position below.
struct TooDeep {};

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u; }

// The parser's own message without its class prefix ("[json.exception.parse_error.101] ")
// and without the text it last read, which may be long and is the user's, not ours.
std::string parseReason(const json::parse_error& e) {
    std::string what = e.what();
    const std::size_t prefix = what.find("] ");
    if (prefix != std::string::npos) what.erase(0, prefix + 2);
    const std::size_t lastRead = what.find("; last read");
    if (lastRead != std::string::npos) what.erase(lastRead);
    // "parse error at line 1, column 3: syntax error while parsing value - invalid literal"
    const std::size_t colon = what.find(": ");
    if (colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

}  // namespace

json parseBounded(std::string_view text, int maxDepth) {
    std::size_t deepestAt = 0;
    const json::parser_callback_t limit = [maxDepth](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), limit);
    } catch (const TooDeep&) {
        // The parser does not tell the callback where it is; the position of the first
        // bracket past the limit is found again here, in one pass that counts brackets
        // outside texts.
        int depth = 0;
        bool inText = false, escaped = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (inText) {
                if (escaped) escaped = false;
                else if (c == '\\') escaped = true;
                else if (c == '"') inText = false;
            } else if (c == '"') {
                inText = true;
            } else if (c == '[' || c == '{') {
                if (++depth > maxDepth) {
                    deepestAt = i;
                    break;
                }
            } else if (c == ']' || c == '}') {
                --depth;
            }
        }
        throw JsonInputError("it nests deeper than " + std::to_string(maxDepth) + " levels (at byte " +
                             std::to_string(deepestAt + 1) + ")");
    } catch (const json::parse_error& e) {
        throw JsonInputError("parse error at byte " + std::to_string(e.byte) + ": " + parseReason(e));
    }
}

std::string quotedExcerpt(std::string_view text) {
    std::size_t cut = text.size();
    if (cut > kMaxExcerptBytes) {
        cut = kMaxExcerptBytes;
        while (cut > 0 && continuationByte(text[cut])) --cut;
    }
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "\"" + std::string.
    std::string out(1, '"');
    out.append(text.substr(0, cut));
    if (cut < text.size()) out.append("…");
    out.push_back('"');
    return out;
}

std::string describeValue(const json& value) {
    switch (value.type()) {
        case json::value_t::string: return quotedExcerpt(value.get_ref<const std::string&>());
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
        default: {
            const std::string scalar = value.dump();  // a number, Boolean or null: short, not recursive
            return scalar.size() <= kMaxExcerptBytes ? scalar : quotedExcerpt(scalar);
        }
    }
}

}  // namespace standalone
