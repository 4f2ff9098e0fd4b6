// json_decode and json_encode: the wrapping rules, nested maps and lists, escapes, numbers, the
// first of a repeated name, and malformed texts that must leave no structure behind.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BuiltinCall.h"
#include "function/Function_Json.h"
#include "support/Support_Data_Structures.h"
#include "support/DebugConsoleCapture.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Runs JSON text through the decoder and encoder and compares the resulting structures as plain
// text. DescribeMap and Describe call each other to print a map with everything nested in it,
// following the marks that tell an index from an ordinary number. LiveStructures counts the maps
// and lists in use, so a test can compare the count before and after a call to find what was left
// behind. The fixture frees all structures after each test, so the tests don't destroy their own.
std::string Describe(const RValue* v);

// Each entry is followed by a comma, the last one too: one entry prints as {"a":1,} and an empty
// map as {}. A map that contains itself must not be passed in, since the recursion would never
// end.
std::string DescribeMap(int32_t index) {
  CDS_Map* map = DsMap_Get(index);
  if (!map) return "<no map>";
  std::vector<std::string> parts;
  for (BucketHash::Node* n = map->Hash().First(); n; n = map->Hash().Next(n)) {
    auto* e = static_cast<DSMapEntry*>(n->element);
    parts.push_back(Describe(&e->key) + ":" + Describe(&e->value));
  }
  // The walk follows the hash table's order, not the order of the text, so the parts are sorted to
  // make the expected strings stable.
  std::sort(parts.begin(), parts.end());
  std::string out = "{";
  for (const std::string& p : parts) out += p + ",";
  return out + "}";
}

std::string Describe(const RValue* v) {
  // A nested structure is a real holding an index, with the mark in extra bits of kind. The marks
  // must be tested before the switch, or a nested map would print as its index number.
  if (v->Kind() == KIND_REAL && (v->kind & DS_MARK_MAP)) return DescribeMap(int32_t(v->val));
  if (v->Kind() == KIND_REAL && (v->kind & DS_MARK_LIST)) {
    CDS_List* list = DsList_Get(int32_t(v->val));
    if (!list) return "<no list>";
    std::string out = "[";
    for (int32_t i = 0; i < list->Size(); ++i) out += Describe(list->GetValue(i)) + ",";
    return out + "]";
  }
  switch (v->Kind()) {
    case KIND_STRING:
      // Building a std::string from a null pointer is undefined, so null text prints as empty.
      // Quotes inside the text are not escaped: x"y prints as "x"y".
      return "\"" + std::string(RValue_StringText(v) ? RValue_StringText(v) : "") + "\"";
    case KIND_REAL: {
      char text[40];
      // Seventeen significant digits tell any two different doubles apart, and whole values stay
      // short: 1.5e3 prints as 1500.
      std::snprintf(text, sizeof text, "%.17g", v->val);
      return text;
    }
    case KIND_UNDEFINED:
      return "undefined";
    default:
      return "<kind " + std::to_string(v->Kind()) + ">";
  }
}

// Only differences between two calls mean anything, because structures a test has already made are
// counted too.
int32_t LiveStructures() {
  int32_t n = 0;
  for (int32_t i = 0; i < g_DsMaps.used; ++i) n += g_DsMaps.slots[i] != nullptr;
  for (int32_t i = 0; i < g_DsLists.used; ++i) n += g_DsLists.slots[i] != nullptr;
  return n;
}

class JsonTest : public BuiltinTest {
 protected:
  void TearDown() override {
    DS_FreeAll();
    BuiltinTest::TearDown();
  }
  std::string Decode(const Arg& text) {
    const double map = Call("json_decode", {text}).Real();
    return map < 0 ? "-1" : DescribeMap(int32_t(map));
  }
};

// The number 5 arrives as the string 5.00, and a bare list goes under "default". {a: 1} fails as
// an object and is kept whole as a string, but the quotes in say "hi" spoil the wrapped form as
// well, giving -1.
TEST_F(JsonTest, DecodeWrapsWhatIsNoObject) {
  struct Case {
    Arg input;
    const char* expected;
  } cases[] = {
      {5, "{\"default\":\"5.00\",}"},
      {"", "{\"default\":\"0.00\",}"},
      {"  [1, \"two\", [3]] ", "{\"default\":[1,\"two\",[3,],],}"},
      {"hello", "{\"default\":\"hello\",}"},
      {" {\"a\": 1} ", "{\"a\":1,}"},
      // Not JSON as it stands: wrapped as a string once more.
      {"say \"hi\"", "-1"},
      {"{a: 1}", "{\"default\":\"{a: 1}\",}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.input), c.expected) << Describe(&c.input.v);
}

TEST_F(JsonTest, DecodeBuildsNestedStructuresEscapesAndNumbers) {
  const char* text =
      "{\"m\": {\"inner\": {\"x\": true, \"y\": false, \"z\": null}},"
      " \"l\": [{\"k\": \"v\"}, [], [1.5e3, -0.25]],"
      " \"s\": \"q\\\"b\\\\s\\/n\\n\\u00e9\\u20ac\\ud83d\\ude00\\udc00\","
      " \"big\": 12345678901234567890, \"huge\": 1e400, \"tiny\": -1e-400, \"max\": 1.7976931348623157e308}";
  EXPECT_EQ(Decode(text),
            "{\"big\":1.2345678901234567e+19,\"huge\":inf,\"l\":[{\"k\":\"v\",},[],[1500,-0.25,],],"
            "\"m\":{\"inner\":{\"x\":1,\"y\":0,\"z\":undefined,},},\"max\":1.7976931348623157e+308,"
            "\"s\":\"q\"b\\s/n\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBD\",\"tiny\":-0,}");
}

// The repeated "a" carries a map with a list inside, so dropping it has to free two levels.
TEST_F(JsonTest, RepeatedNameKeepsTheFirstValueAndFreesTheRest) {
  const int32_t before = LiveStructures();
  const double map = Call("json_decode", {"{\"a\": 1, \"a\": {\"n\": [1]}, \"b\": [2], \"b\": 3}"}).Real();
  EXPECT_EQ(DescribeMap(int32_t(map)), "{\"a\":1,\"b\":[2,],}");
  // The map and its one list: the dropped map and list were destroyed.
  EXPECT_EQ(LiveStructures(), before + 2);
}

// The relaxed forms the JSON library's parser takes are taken too: single quotes, comments, words in
// any case, NaN and the infinities, one comma after the last element, leading zeros, a point or an
// exponent without digits, and text after the object.
TEST_F(JsonTest, DecodeTakesTheRelaxedFormsOfTheJsonLibrary) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{'a':'x\"y'}", "{\"a\":\"x\"y\",}"},
      {"{/* c */\"a\":1 // d\n}", "{\"a\":1,}"},
      {"{\"a\":TRUE,\"b\":False,\"c\":NULL}", "{\"a\":1,\"b\":0,\"c\":undefined,}"},
      {"{\"a\":Infinity,\"b\":-infinity}", "{\"a\":inf,\"b\":-inf,}"},
      {"{\"a\":[1,2,],}", "{\"a\":[1,2,],}"},
      {"{\"a\":01.5,\"b\":-01,\"c\":1.,\"d\":1e,\"e\":2E+2}", "{\"a\":1.5,\"b\":-1,\"c\":1,\"d\":1,\"e\":200,}"},
      {"{\"a\":1} x", "{\"a\":1,}"},
      {"{\"a\":1 /* open", "-1"},
  };
  for (const Case& c : cases) {
    // Calling the decoder directly with -1 builds a new map without the "default" wrapping of
    // json_decode, so a text that fails to parse shows up as -1.
    const int32_t map = JSON_DecodeToMap(c.text, std::strlen(c.text), -1);
    EXPECT_EQ(map < 0 ? "-1" : DescribeMap(map), c.expected) << c.text;
  }
  // NaN is tested apart with isnan, because its printed form differs between platforms.
  const double nan = Call("json_decode", {"{\"n\": NaN}"}).Real();
  ASSERT_GE(nan, 0);
  RValue key{};
  RValue_SetString(&key, "n");
  const DSMapEntry* entry = DsMap_Get(int32_t(nan))->Find(&key);
  RValue_Free(&key);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(std::isnan(entry->value.val));
}

TEST_F(JsonTest, MalformedTextsLeaveNothingBehind) {
  const std::string deep(100000, '[');
  const char* cases[] = {
      "{",
      "{\"a\":1,,}",
      "{\"a\" 1}",
      "{\"a\":[1,2}",
      "{\"a\":\"\\x\"}",
      "{\"a\":[,]}",
      "{,}",
      "{\"a\":.5}",
      "{\"a\":+1}",
      "{a:1}",
      "{\"a\":'it''s'}",
      "{\"a\":-nan}",
      "{\"a\":[1,,2]}",
      "{#c\n\"a\":1}",
      "{\"a\":{\"b\":[{}]}",
      "[1]",
      "{\"a\":\"open}",
      "{\"a\":-}",
      "{\"a\":tru}",
      "{1:2}",
      deep.c_str(),
  };
  // Several texts fail only after a nested structure has begun, such as the list in {"a":[1,2}.
  // The count is taken once, so a structure left by one text makes the later ones fail too.
  const int32_t before = LiveStructures();
  for (const char* text : cases) {
    EXPECT_EQ(JSON_DecodeToMap(text, std::strlen(text), -1), -1) << text;
    EXPECT_EQ(LiveStructures(), before) << text;
  }
}

TEST_F(JsonTest, EncodeNestsMarkedStructuresAndRoundTrips) {
  const int32_t map = DsMap_Create();
  const int32_t inner = DsMap_Create();
  DsMap_AddString(inner, "name", "\xC3\xA9t\xC3\xA9 \"q\"");
  const int32_t list = DsList_Create();
  DsList_AddInt64Checked(list, 7);
  DsList_AddMapChecked(list, DsMap_Create());
  DsMap_AddReal(map, "n", 2.5);
  RValue key{}, value{};
  RValue_SetString(&key, "inner");
  value.val = inner;
  value.kind = KIND_REAL;
  DsMap_AddNested(map, &key, &value, DS_MARK_MAP, false, nullptr);
  RValue_Free(&key);
  RValue_SetString(&key, "list");
  value.val = list;
  DsMap_AddNested(map, &key, &value, DS_MARK_LIST, false, nullptr);
  RValue_Free(&key);
  RValue_SetString(&key, "undef");
  // An undefined value is written as { }, so it comes back from the round trip as an empty map,
  // not as undefined.
  value.kind = KIND_UNDEFINED;
  DsMap_Get(map)->Add(&key, &value);
  RValue_Free(&key);

  std::string text;
  ASSERT_TRUE(JSON_EncodeMap(map, text));
  EXPECT_NE(text.find("\"undef\": { }"), std::string::npos) << text;
  EXPECT_NE(text.find("\"inner\": { \"name\""), std::string::npos) << text;
  const int32_t back = JSON_DecodeToMap(text.data(), text.size(), -1);
  EXPECT_EQ(DescribeMap(back),
            "{\"inner\":{\"name\":\"\xC3\xA9t\xC3\xA9 \"q\"\",},\"list\":[7,{},],\"n\":2.5,\"undef\":{},}");
  EXPECT_EQ(Call("json_encode", {map}).Text(), text);
  // No map has index 9999, and the result is empty text.
  EXPECT_EQ(Call("json_encode", {9999}).Text(), "");
}

// The inner reference to the map is written as null, which ends the recursion. The raw text is
// compared because DescribeMap would not return for this map.
TEST_F(JsonTest, EncodeOfAMapThatHoldsItselfEnds) {
  const int32_t map = DsMap_Create();
  RValue key{}, value{};
  RValue_SetString(&key, "self");
  value.val = map;
  value.kind = KIND_REAL;
  DsMap_Get(map)->AddMarked(&key, &value, DS_MARK_MAP);
  RValue_Free(&key);
  std::string text;
  ASSERT_TRUE(JSON_EncodeMap(map, text));
  EXPECT_EQ(text, "{ \"self\": null }");
}

TEST_F(JsonTest, DecodeIntoAGivenMapKeepsItsEntries) {
  const int32_t map = DsMap_Create();
  DsMap_AddString(map, "a", "old");
  const char* text = "{\"a\": \"new\", \"b\": 2}";
  // With a target map given, the result is -1 even though "b" was added, so it can't serve as a
  // sign of success. The entry already under "a" wins over the text's.
  EXPECT_EQ(JSON_DecodeToMap(text, std::strlen(text), map), -1);
  EXPECT_EQ(DescribeMap(map), "{\"a\":\"old\",\"b\":2,}");
}

// Nesting is bounded: a text nested beyond the limit (here a million levels, two megabytes) is
// refused with a console line and leaves nothing behind; nesting within it decodes.
TEST_F(JsonTest, NestingBeyondTheLimitIsRefusedWithAConsoleLine) {
  // nested(2) gives {"a":[[1]]}, so the object itself adds one level to the depth asked for.
  auto nested = [](int depth) {
    return "{\"a\":" + std::string(size_t(depth), '[') + "1" + std::string(size_t(depth), ']') + "}";
  };
  const int32_t before = LiveStructures();
  for (int depth : {1000, 1000000}) {
    // A new capture for each depth keeps the first refusal's line from satisfying the second
    // check.
    DebugConsoleCapture console;
    EXPECT_EQ(Call("json_decode", {nested(depth).c_str()}).Real(), -1) << depth;
    EXPECT_TRUE(console.Has("json_decode: nesting deeper than 1000 levels")) << console.Text();
    EXPECT_EQ(LiveStructures(), before) << depth;
  }
  const double map = Call("json_decode", {nested(998).c_str()}).Real();
  ASSERT_GE(map, 0);
  // 998 lists and the outer map make 999 structures.
  EXPECT_EQ(LiveStructures(), before + 999);
}

// JSON has no infinities, NaN or ill-formed UTF-8: non-finite reals print as null, and each byte
// that starts no well-formed character (in a key or a value) as U+FFFD.
TEST_F(JsonTest, EncodeWritesOnlyJson) {
  const int32_t map = DsMap_Create();
  DsMap_AddReal(map, "inf", INFINITY);
  DsMap_AddReal(map, "minus", -INFINITY);
  DsMap_AddReal(map, "nan", NAN);
  // Five bytes are replaced: FF, C3 because "(" cannot continue it, and all three of ED A0 80,
  // which would encode a surrogate. The literal is split after \xFF because the following b would
  // be read as another hex digit.
  DsMap_AddString(map, "bytes",
                  "a\xFF"
                  "b\xC3(\xED\xA0\x80z");
  DsMap_AddString(map, "k\x80", "\xE2\x82\xAC");
  const std::string text = Call("json_encode", {map}).Text();
  // Each part is searched for separately, so the order in which the map's entries are written
  // doesn't matter.
  for (const char* part : {"\"inf\": null", "\"minus\": null", "\"nan\": null",
                           "\"bytes\": \"a\xEF\xBF\xBD"
                           "b\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\"",
                           "\"k\xEF\xBF\xBD\": \"\xE2\x82\xAC\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  EXPECT_EQ(text.find("Infinity"), std::string::npos) << text;
  EXPECT_EQ(text.find("NaN"), std::string::npos) << text;
  // What it writes reads back.
  EXPECT_GE(Call("json_decode", {text.c_str()}).Real(), 0);
}

}  // namespace
