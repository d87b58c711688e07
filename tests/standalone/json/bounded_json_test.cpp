// JSON from outside the host: a document nested deeper than the limit is refused while it
// is parsed (however deep it goes), one at the limit is read, and messages quote short
// excerpts that never split a character.
#include <gtest/gtest.h>

#include <string>

#include "standalone/json/bounded_json.hpp"

namespace standalone {
namespace {

std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

struct DepthCase {
    const char* name;
    std::string text;
    const char* says;  // nullptr: read
};

TEST(BoundedJson, RefusesDocumentsNestedDeeperThanTheLimitAndReadsTheRest) {
    const DepthCase cases[] = {
        {"at the limit", nested(kMaxJsonDepth), nullptr},
        {"one past the limit", nested(kMaxJsonDepth + 1), "it nests deeper than 64 levels (at byte 65)"},
        {"a million deep", nested(1000000), "it nests deeper than 64 levels (at byte 65)"},
        {"objects count as levels", std::string(R"({"a":)") + nested(kMaxJsonDepth - 1) + "}", nullptr},
        {"objects past the limit", std::string(R"({"a":)") + nested(kMaxJsonDepth) + "}",
         "it nests deeper than 64 levels (at byte 69)"},
        {"brackets inside texts are text", "[\"" + std::string(1000, '[') + "\\\"[\"]", nullptr},
        {"not JSON", "[1, 2", "parse error at byte 6: syntax error while parsing array - unexpected end of input; expected ']'"},
        {"a long bad literal is not quoted", "[" + std::string(100000, 'x') + "]",
         "parse error at byte 2: syntax error while parsing value - invalid literal"},
    };
    for (const auto& c : cases) {
        if (!c.says) {
            EXPECT_NO_THROW((void)parseBounded(c.text)) << c.name;
            continue;
        }
        try {
            (void)parseBounded(c.text);
            ADD_FAILURE() << c.name << ": read";
        } catch (const JsonInputError& e) {
            EXPECT_EQ(std::string(e.what()), c.says) << c.name;
        }
    }
}

TEST(BoundedJson, ExcerptsAreShortAndWholeCharacters) {
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"Pbin", "\"Pbin\""},
        {std::string(kMaxExcerptBytes, 'a'), "\"" + std::string(kMaxExcerptBytes, 'a') + "\""},
        {std::string(kMaxExcerptBytes + 1, 'a'), "\"" + std::string(kMaxExcerptBytes, 'a') + "…\""},
        // "é" is two bytes: a cut in its middle moves before it.
        {std::string(kMaxExcerptBytes - 1, 'a') + "é", "\"" + std::string(kMaxExcerptBytes - 1, 'a') + "…\""},
    };
    for (const auto& c : cases) EXPECT_EQ(quotedExcerpt(c.text), c.quoted);
    EXPECT_EQ(describeValue(nlohmann::json::parse("[[1]]")), "a list");
    EXPECT_EQ(describeValue(nlohmann::json::parse(R"({"a":1})")), "an object");
    EXPECT_EQ(describeValue(2), "2");
    EXPECT_EQ(describeValue(nullptr), "null");
}

}  // namespace
}  // namespace standalone
