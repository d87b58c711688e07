#pragma once
// Reading JSON that comes from outside the host: a saved case, a request of the web view.
// Such a document may be hostile. Its nesting depth is bounded while it is parsed, before
// anything recursive (a dump, a copy, a comparison) can meet it, and messages about it
// quote at most a short excerpt, never the document or a whole value.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace standalone {

// Far beyond any document of ours (a case nests 7 deep, a request 3), far below what
// would exhaust a thread's stack in the recursive operations of the JSON library.
inline constexpr int kMaxJsonDepth = 64;
// The longest piece of a document a message quotes, in bytes.
inline constexpr std::size_t kMaxExcerptBytes = 40;

// A document that is not valid JSON or nests too deep. what() says why and where, in
// words, with no excerpt longer than kMaxExcerptBytes ("parse error at byte 12: ...",
// "it nests deeper than 64 levels (at byte 65)").
class JsonInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses `text` as one JSON document, refusing any nesting deeper than `maxDepth`
// (arrays and objects; the top-level value is depth 1). Throws JsonInputError.
nlohmann::json parseBounded(std::string_view text, int maxDepth = kMaxJsonDepth);

// `text` cut to at most kMaxExcerptBytes (at a UTF-8 character boundary), with "…" when
// cut, in double quotes.
std::string quotedExcerpt(std::string_view text);

// A value as a message shows it: a number, Boolean or null as written, a text as a quoted
// excerpt, a list or an object by its kind only ("a list", "an object"). Never recursive.
std::string describeValue(const nlohmann::json& value);

}  // namespace standalone
