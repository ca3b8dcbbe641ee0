/*
 * Compares the writer's string escaping and layout with exact JSON text. Strings are tested alone
 * through a table, and containers through one sequence of calls on a single writer, where each key
 * comes before its value and each begin has its end.
 */
#include "tool/json_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// The text is a std::string because one case holds a NUL byte, where a C string would end.
struct string_case {
  std::string text;
  const char* expected;
};

// Literals are split after some hex escapes because a following hex digit, such as the 'e' of
// "esc", would be read as part of the escape. The length 17 counts the embedded NUL.
const string_case STRING_CASES[] = {
    {"plain", R"("plain")"},
    {"quote\" back\\slash", R"("quote\" back\\slash")"},
    {"line\nfeed\ttab\rreturn", R"("line\nfeed\ttab\rreturn")"},
    {std::string("nul\0bell\x07" "esc\x1b" "del\x7f", 17), "\"nul\\u0000bell\\u0007esc\\u001bdel\x7f\""},
    {"日本語 ü €", "\"日本語 ü €\""},
    {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},
    // What is no UTF-8: each byte as U+DC00 plus the byte.
    {"raw\xff\xfe", R"("raw\udcff\udcfe")"},
    {"\xe6\x97", R"("\udce6\udc97")"},              // cut short
    {"\xc0\xaf", R"("\udcc0\udcaf")"},              // overlong
    {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},    // a surrogate
    {"\xf4\x90\x80\x80", R"("\udcf4\udc90\udc80\udc80")"},  // past U+10FFFF
    {"\x80" "a", R"("\udc80a")"},
};

TEST(JsonString, EscapesWhatJsonNeedsAndEveryByteThatIsNoUtf8) {
  for (const string_case& test : STRING_CASES) EXPECT_EQ(json_string(test.text), test.expected);
}

TEST(JsonWriter, WritesNestedContainersOnLinesOrOnOneLine) {
  json_writer json;
  json.begin_object();
  json.key("name").string("x");
  json.key("count").number(-3);
  json.key("empty").begin_array();
  json.end_array();
  json.key("items").begin_array();
  // The layout carries inward: array "b" asks for none of its own and still stays on the line of
  // its object.
  json.begin_object(json_writer::layout::one_line);
  json.key("a").boolean(true);
  json.key("b").begin_array();
  json.number(1);
  json.number(2);
  json.end_array();
  json.end_object();
  json.begin_object(json_writer::layout::one_line);
  json.end_object();
  json.end_array();
  json.end_object();
  EXPECT_EQ(json.text(),
            "{\n"
            "  \"name\": \"x\",\n"
            "  \"count\": -3,\n"
            "  \"empty\": [],\n"
            "  \"items\": [\n"
            "    {\"a\": true, \"b\": [1, 2]},\n"
            "    {}\n"
            "  ]\n"
            "}\n");
}

}  // namespace
}  // namespace vorn
