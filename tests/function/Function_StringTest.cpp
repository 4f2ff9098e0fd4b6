// String builtins and the UTF-8 helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "function/Function_Math.h"
#include "support/Support_UTF8.h"
#include "platform/MemoryManager.h"
#include "support/BuiltinHarness.h"

namespace {

// One row of a table: a builtin, its arguments and the result it must give. The text pointer
// decides which result is checked, so the number in a row with a text is filler and isn't
// compared.
struct Case {
  const char* name;
  std::vector<BuiltinArg> args;
  const char* text;  // expected text, or null for a number
  double number;
};

// Turns the row's arguments into the list of value pointers that this form of call takes.
BuiltinCall Run(const Case& c) {
  std::vector<RValue*> pointers;
  for (const BuiltinArg& a : c.args) pointers.push_back(a.Value());
  return call(c.name, pointers);
}

// Runs every row and checks the kind of the result as well as its value; numbers must match
// exactly. Each call must also be quiet, so a case that is meant to report an error doesn't belong
// in these tables.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    BuiltinCall r = Run(c);
    // The row number comes from the address of c inside the vector, which works only because c is
    // a reference. It tells apart rows that name the same builtin.
    std::string where = std::string(c.name) + " #" + std::to_string(&c - cases.data());
    if (c.text) {
      EXPECT_EQ(r.Kind(), KIND_STRING) << where;
      EXPECT_EQ(r.Text(), c.text) << where;
    } else {
      EXPECT_EQ(r.Kind(), KIND_REAL) << where;
      EXPECT_EQ(r.Real(), c.number) << where;
    }
    EXPECT_TRUE(r.Quiet()) << where << ": " << r.Describe();
  }
}

// Lengths and ord work on characters: the accented letter takes two bytes, so the word has 5
// characters and 6 bytes. ord reads only the first character and gives 0 for an empty text.
TEST(FunctionString, CharactersAndBytes) {
  // Byte positions count from 1. string_byte_at clamps them, so 99 reads the last byte, 111, and 0
  // the first, 104. Bytes are signed: 0xC3 is 195 and comes back as -61. string_set_byte_at and
  // ansi_char keep the low 8 bits, so 0x161 writes 0x61, an "a", and writing 0 ends the text at
  // that place.
  Check({
      {"string_length", {"h\xC3\xA9llo"}, nullptr, 5},
      {"string_length", {""}, nullptr, 0},
      {"string_byte_length", {"h\xC3\xA9llo"}, nullptr, 6},
      {"ord", {"\xC3\xA9"}, nullptr, 233},
      {"ord", {""}, nullptr, 0},
      {"ord", {"\xE2\x82\xAC!"}, nullptr, 8364},
      {"chr", {233}, "\xC3\xA9", 0},
      {"chr", {8364}, "\xE2\x82\xAC", 0},
      {"chr", {65}, "A", 0},
      {"chr", {0}, "", 0},
      {"chr", {-1}, "\x7F", 0},               // n mod 128
      {"chr", {0x10041}, "\xE0\x81\x81", 0},  // three bytes of the low 16 bits
      {"ansi_char", {0x1E9}, "\xE9", 0},
      {"ansi_char", {256}, "", 0},
      {"string_byte_at", {"hello", 99}, nullptr, 111},
      {"string_byte_at", {"hello", 0}, nullptr, 104},
      {"string_byte_at", {"\xC3\xA9", 1}, nullptr, -61},
      {"string_byte_at", {"", 1}, nullptr, 0},
      {"string_set_byte_at", {"abc", 1, 65}, "Abc", 0},
      {"string_set_byte_at", {"abc", 3, 0x161}, "aba", 0},
      {"string_set_byte_at", {"abc", 2, 0}, "a", 0},
  });
  // The typed function gives the same signed reading: the byte 255 becomes -1.
  EXPECT_EQ(F_StringByteAt("\xFF", 1), -1.0);
}

TEST(FunctionString, PositionsCopiesAndCharacterReads) {
  // Positions count characters from 1, and string_pos answers 0 both for no match and for an empty
  // pattern. string_copy and the two readers take a start below 1 as 1. Past the end, string_copy
  // and string_char_at give an empty text but string_ord_at gives -1. A count that runs over the
  // end is cut: 10 characters from position 4 of "hello" are "lo".
  Check({
      {"string_pos", {"lo", "hello"}, nullptr, 4},
      {"string_pos", {"", "hello"}, nullptr, 0},
      {"string_pos", {"x", "hello"}, nullptr, 0},
      {"string_pos", {"l", ""}, nullptr, 0},
      {"string_pos", {"\xC3\xA9l", "h\xC3\xA9llo"}, nullptr, 2},
      {"string_pos", {"L", "hello"}, nullptr, 0},
      {"string_copy", {"hello", 2, 3}, "ell", 0},
      {"string_copy", {"hello", 0, 2}, "he", 0},
      {"string_copy", {"hello", 4, 10}, "lo", 0},
      {"string_copy", {"hello", 9, 2}, "", 0},
      {"string_copy", {"hello", 2, -1}, "", 0},
      {"string_copy", {"h\xC3\xA9llo", 2, 2}, "\xC3\xA9l", 0},
      {"string_char_at", {"hello", 0}, "h", 0},
      {"string_char_at", {"hello", 6}, "", 0},
      {"string_char_at", {"", 1}, "", 0},
      {"string_char_at", {"h\xC3\xA9", 2}, "\xC3\xA9", 0},
      {"string_ord_at", {"hello", 6}, nullptr, -1},
      {"string_ord_at", {"h\xC3\xA9", 2}, nullptr, 233},
      {"string_ord_at", {"hello", -4}, nullptr, 104},
  });
}

TEST(FunctionString, DeleteInsertRepeatAndFilters) {
  // string_delete doesn't clamp its start: position 0 removes nothing. string_insert does, so 0
  // puts the text in front and 99 at the end. The filters keep ASCII only and drop accented
  // letters and the Arabic digit. That digit and the "4" are separate literals because a hex
  // escape would swallow the 4 as another hex digit.
  Check({
      {"string_delete", {"abcdef", 2, 2}, "adef", 0},
      {"string_delete", {"abcdef", 5, 10}, "abcd", 0},
      {"string_delete", {"abcdef", 3, 0}, "abcdef", 0},
      {"string_delete", {"abc", 4, 1}, "abc", 0},
      {"string_delete", {"abc", 0, 1}, "abc", 0},
      {"string_delete", {"\xC3\xA9t\xC3\xA9", 1, 1}, "t\xC3\xA9", 0},
      {"string_insert", {"XY", "abc", 2}, "aXYbc", 0},
      {"string_insert", {"XY", "abc", 0}, "XYabc", 0},
      {"string_insert", {"XY", "abc", 99}, "abcXY", 0},
      {"string_insert", {"XY", "", 1}, "XY", 0},
      {"string_repeat", {"ab", 3}, "ababab", 0},
      {"string_repeat", {"ab", 0}, "", 0},
      {"string_repeat", {"ab", -2}, "", 0},
      {"string_letters", {"a1-B2_\xC3\xA9"}, "aB", 0},
      {"string_digits",
       {"\xD9\xA3"
        "4"},
       "4",
       0},
      {"string_lettersdigits", {"a1-B2_\xC3\xA9"}, "a1B2", 0},
  });
}

TEST(FunctionString, ReplaceAndCount) {
  // Replacing goes left to right without overlap and never searches the text it has put in: "aaa"
  // with "aa" to "b" gives "ba", and "aXa" with "a" doubled stops at "aaXaa". Counting does
  // overlap: "aa" lies in "aaaa" at positions 1, 2 and 3. An empty pattern replaces nothing but
  // counts once for each character.
  Check({
      {"string_replace", {"a-b-c", "-", "+"}, "a+b-c", 0},
      {"string_replace_all", {"a-b-c", "-", "+"}, "a+b+c", 0},
      {"string_replace_all", {"aaa", "aa", "b"}, "ba", 0},
      {"string_replace_all", {"abc", "", "x"}, "abc", 0},
      {"string_replace", {"abc", "z", "x"}, "abc", 0},
      {"string_replace", {"", "a", "x"}, "", 0},
      {"string_replace_all", {"x\xC3\xA9x\xC3\xA9", "\xC3\xA9", "e"}, "xexe", 0},
      {"string_replace_all", {"aXa", "a", "aa"}, "aaXaa", 0},
      {"string_count", {"aa", "aaaa"}, nullptr, 3},
      {"string_count", {"", "abc"}, nullptr, 3},
      {"string_count", {"a", ""}, nullptr, 0},
      {"string_count", {"b", "abcb"}, nullptr, 2},
      {"string_count", {"\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, nullptr, 2},
  });
}

// The searches as a character-by-character scan with UTF8_CompareN finds them: the occurrences'
// offsets, each search resuming `resume` characters after the start of the last one found.
std::vector<int64_t> ScannedOccurrences(const char* str, const char* sub) {
  std::vector<int64_t> found;
  const int32_t n = UTF8_Length(sub);
  int64_t offset = 0;
  // Offsets are in characters from 0, and overlapping matches are all kept. The compare comes
  // before the end test, so the place of the terminator is tried too; the step of 0 there ends the
  // loop.
  for (const char* p = str;; ++offset) {
    if (UTF8_CompareN(p, sub, n) == 0) found.push_back(offset);
    const int step = UTF8_CharBytes(p);
    if (step == 0) break;
    p += step;
  }
  return found;
}

// Texts cut short, lead bytes without their continuation bytes, characters that decode to 0 and
// repeats that make a naive search slow: every search finds what the scan finds.
TEST(FunctionString, SearchesFindWhatACharacterScanFinds) {
  // In the fourth text the letter b is written as \x62, because a plain b after \x80 would be read
  // as one more hex digit of the escape.
  const char* texts[] = {"abababab",
                         "aaXaaXaa",
                         "\xC3\xA9\xC3\xA9x\xC3\xA9",
                         "a\xC0\x80\x62\xC0\x80",
                         "\xE2\x82",
                         "ab\xE2",
                         "\xC3\x80\xC3",
                         "x\xE0\x80\x80y",
                         "a"};
  const char* subs[] = {"ab", "aba", "a", "\xC3\xA9", "\xC0\x80", "\xC0\x80zz", "\xE2", "\xE0\x80\x80", "aaX", "b"};
  for (const char* str : texts) {
    for (const char* sub : subs) {
      // One scan serves all three builtins. Each expected result below picks from the same offsets
      // by that builtin's own rule for where to resume.
      const std::vector<int64_t> scan = ScannedOccurrences(str, sub);
      const std::string where = std::string("\"") + sub + "\" in \"" + str + "\"";
      EXPECT_EQ(call("string_pos", {sub, str}).Real(), scan.empty() ? 0.0 : double(scan[0] + 1)) << where;
      int32_t count = 0, length = UTF8_Length(str);
      // Counting resumes one character after the start of the last match, so matches may overlap.
      // For "aba" in "abababab" the scan gives 0, 2 and 4, and all three count.
      for (int64_t at = 0;;) {
        auto next = std::find_if(scan.begin(), scan.end(), [&](int64_t o) { return o >= at; });
        if (next == scan.end()) break;
        ++count;
        at = *next + 1;
        if (at >= length) break;
      }
      EXPECT_EQ(call("string_count", {sub, str}).Real(), double(count)) << where;
      std::string replaced;
      const char* p = str;
      // Builds the expected replacement by hand. Characters are decoded and encoded again rather
      // than copied as bytes, since a character cut short at the end comes out completed. A match
      // is then skipped over its whole length, so unlike the count the next one can't overlap it.
      for (int64_t at = 0; *p;) {
        auto next = std::find_if(scan.begin(), scan.end(), [&](int64_t o) { return o >= at; });
        if (next == scan.end()) break;
        for (int64_t k = at; k < *next && *p; ++k) UTF8_AppendCodePoint(replaced, UTF8_DecodeChar(&p));
        replaced += "+";
        for (int32_t k = 0; k < UTF8_Length(sub) && *p; ++k) UTF8_DecodeChar(&p);
        at = *next + UTF8_Length(sub);
      }
      while (*p) UTF8_AppendCodePoint(replaced, UTF8_DecodeChar(&p));
      // c_str() ends the expected text at its first zero byte, so anything after such a byte plays
      // no part in the comparison.
      EXPECT_EQ(call("string_replace_all", {str, sub, "+"}).Text(), replaced.c_str()) << where;
    }
  }
}

// A search of a long text costs a pass over it however often the pattern nearly occurs: a text
// found in itself, and a pattern that fails only at its last character at every position.
TEST(FunctionString, SearchesOfLongRepetitiveTextsAnswer) {
  // About a million equal letters. No time is measured: a search that starts over at every
  // position would show up as a test that hardly ends.
  const std::string same(1 << 20, 'a');
  EXPECT_EQ(call("string_count", {same.c_str(), same.c_str()}).Real(), 1);
  EXPECT_EQ(call("string_pos", {same.c_str(), same.c_str()}).Real(), 1);
  EXPECT_EQ(call("string_replace_all", {same.c_str(), same.c_str(), "b"}).Text(), "b");
  // Half a million letters and then a "b". At each of roughly half a million starts a plain search
  // would match all but the last character, about 2 to the power 38 comparisons in all.
  const std::string nearly = std::string(1 << 19, 'a') + "b";
  EXPECT_EQ(call("string_count", {nearly.c_str(), same.c_str()}).Real(), 0);
  // The pair begins at every position but the last, so overlapping matches give the length less
  // one.
  EXPECT_EQ(call("string_count", {"aa", same.c_str()}).Real(), double(same.size() - 1));
}

TEST(FunctionString, CaseMappingFollowsTheLocaleWithoutChangingIt) {
  const char* before = setlocale(LC_ALL, nullptr);
  // A null second argument only asks for the current locale. The answer is copied because a later
  // setlocale call may overwrite the string it points to.
  std::string processLocale = before ? before : "";
  Check({
      {"string_upper", {"abc\xC3\xA9z1"}, "ABC\xC3\x89Z1", 0},
      {"string_lower", {"ABC\xC3\x89Z1"}, "abc\xC3\xA9z1", 0},
      {"string_upper", {""}, "", 0},
  });
  const char* after = setlocale(LC_ALL, nullptr);
  EXPECT_EQ(processLocale, after ? after : "");
}

TEST(FunctionString, ErrorsAndWrongKinds) {
  // Position 4 is one past the three bytes and 0 is one before them. Both are errors here, where
  // string_byte_at would clamp, and the text comes back unchanged.
  BuiltinCall past = call("string_set_byte_at", {"abc", 4, 65});
  EXPECT_EQ(past.Text(), "abc");
  EXPECT_TRUE(past.Reported("string_set_byte_at : index beyond end of string")) << past.Describe();
  BuiltinCall before = call("string_set_byte_at", {"abc", 0, 65});
  EXPECT_TRUE(before.Reported("string_set_byte_at : index beyond end of string"));

  // A text argument of another kind is reported and read as the empty text.
  BuiltinCall wrong = call("string_length", {UndefinedValue()});
  EXPECT_EQ(wrong.Real(), 0.0);
  // A wrong argument kind lands in the errors list, not in reports. The ASSERT guards the read of
  // errors[0].
  ASSERT_EQ(wrong.errors.size(), 1u);
  EXPECT_EQ(wrong.errors[0], "string_length argument 1 incorrect type (5) expecting a String (KXRS)");
}

// A lead byte promises more bytes than the text has, and reading must not run past the terminator.
// The byte \xC3 with its missing partner taken as 0 decodes to 3 * 64 = 192, which string_copy
// writes back in full as \xC3\x80.
TEST(FunctionString, CutShortCharactersStopAtTheTerminator) {
  // A lead byte whose character the end of the text cuts short.
  Check({
      {"string_length", {"ab\xE2"}, nullptr, 3},
      {"string_length", {"\xE2\x82"}, nullptr, 1},
      {"string_copy", {"a\xC3", 1, 5}, "a\xC3\x80", 0},  // decoded with the missing byte as 0
      {"string_pos", {"\xE2", "x\xE2"}, nullptr, 2},
      {"string_length", {"\xE2\xE2"}, nullptr, 1},  // the first lead byte takes the second along
  });
}

TEST(UTF8Helpers, EncodeDecodeAndCompare) {
  char buffer[8];
  // The values sit on both sides of the size steps: 0x7FF is the last two-byte character and 0x800
  // the first of three bytes.
  for (uint16_t c :
       {uint16_t(0x41), uint16_t(0xE9), uint16_t(0x7FF), uint16_t(0x800), uint16_t(0x20AC), uint16_t(0xFFFF)}) {
    // The encoder moves w past what it wrote, so w - buffer is the size. Peeking leaves the read
    // pointer alone, while decoding must bring it to the same end.
    char* w = buffer;
    UTF8_EncodeChar(&w, c);
    *w = 0;
    EXPECT_EQ(w - buffer, UTF8_CharSize(c)) << c;
    const char* r = buffer;
    EXPECT_EQ(UTF8_PeekChar(r), c);
    EXPECT_EQ(UTF8_DecodeChar(&r), c);
    EXPECT_EQ(r, w);
  }
  // A four-byte lead is taken as a three-byte character.
  const char* four = "\xF0\x9F\x98\x80";
  // The lead byte takes two followers along, and the fourth byte then counts as a character of its
  // own, hence 2.
  EXPECT_EQ(UTF8_Length(four), 2);
  EXPECT_EQ(UTF8_Ord(nullptr), 0);
  EXPECT_EQ(UTF8_Length(nullptr), 0);

  // The result is the difference of the first two characters that differ, with the end of a text
  // counting as 0. That makes "ab" against "abc" give minus the code of "c", and callers can rely
  // on the sign, not on 1 or -1.
  EXPECT_EQ(UTF8_Compare("abc", "abc"), 0);
  EXPECT_EQ(UTF8_Compare("abd", "abc"), 1);
  EXPECT_EQ(UTF8_Compare("ab", "abc"), -'c');
  EXPECT_EQ(UTF8_Compare("\xC3\xA9", "e"), 233 - 'e');
  EXPECT_EQ(UTF8_CompareNoCase("\xC3\x89T\xC3\xA9", "\xC3\xA9t\xC3\x89"), 0);
  // The limit counts characters. A limit of 9 on two short equal texts stops at their ends, and a
  // limit of 0 makes any two texts equal.
  EXPECT_EQ(UTF8_CompareN("abcX", "abcY", 3), 0);
  EXPECT_EQ(UTF8_CompareN("ab", "ab", 9), 0);
  EXPECT_EQ(UTF8_CompareN("a", "b", 0), 0);

  const char* text = "x\xC3\xA9yz";
  // The result points into the searched text: one byte for "x" and two for the accented letter
  // give 3. An empty pattern is found at the start here, although string_pos answers 0 for it.
  EXPECT_EQ(UTF8_Find(text, "yz"), text + 3);
  EXPECT_EQ(UTF8_Find(text, ""), text);
  EXPECT_EQ(UTF8_Find(text, "zz"), nullptr);

  char copy[16];
  UTF8_Copy(copy, text);
  EXPECT_STREQ(copy, text);
  // Characters outside ASCII are dropped. The result is newly allocated and the caller must
  // release it with MEM_FREE; for an empty or null text there is nothing to release, as the result
  // is null.
  char* ascii = UTF8_ToASCII(text);
  EXPECT_STREQ(ascii, "xyz");
  MEM_FREE(ascii);
  EXPECT_EQ(UTF8_ToASCII(""), nullptr);
  EXPECT_EQ(UTF8_ToASCII(nullptr), nullptr);
}

// The one encoder of code points: four bytes beyond 16 bits, surrogates as they are, nothing above
// the last code point asked for (Unicode's for keyboard_lastchar, the four-byte form's otherwise).
TEST(UTF8Helpers, CodePointsEncodeUpToTheirLast) {
  // The third column is empty where the code lies above the given last one. 0x110000 appears under
  // both limits: refused under Unicode's, and four bytes under the wider one, which ends at
  // 0x1FFFFF.
  struct Case {
    uint32_t code, last;
    const char* bytes;
  } cases[] = {
      {0x41, kUTF8LastFourByte, "A"},
      {0x7FF, kUTF8LastFourByte, "\xDF\xBF"},
      {0xD800, kUTF8LastFourByte, "\xED\xA0\x80"},
      {0xFFFF, kUTF8LastFourByte, "\xEF\xBF\xBF"},
      {0x1F600, kUTF8LastUnicode, "\xF0\x9F\x98\x80"},
      {0x10FFFF, kUTF8LastUnicode, "\xF4\x8F\xBF\xBF"},
      {0x110000, kUTF8LastUnicode, ""},
      {0x110000, kUTF8LastFourByte, "\xF4\x90\x80\x80"},
      {0x1FFFFF, kUTF8LastFourByte, "\xF7\xBF\xBF\xBF"},
      {0x200000, kUTF8LastFourByte, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " up to " << c.last);
    // Four bytes hold the longest form with no room for a terminator, so the text is built from
    // the returned length, which is 0 for a refused code.
    char bytes[4];
    const int n = UTF8_EncodeCodePoint(c.code, bytes, c.last);
    EXPECT_EQ(std::string(bytes, size_t(n)), c.bytes);
    // Starting from "x" shows that the helper adds to the text, and that a refused code leaves it
    // as it was.
    std::string appended = "x";
    UTF8_AppendCodePoint(appended, c.code, c.last);
    EXPECT_EQ(appended, std::string("x") + c.bytes);
    // The 16-bit encoder must agree byte for byte, surrogates included. Larger codes are left out,
    // as the cast would cut them down to another character.
    if (c.code <= 0xFFFF) {
      char* w = bytes;
      UTF8_EncodeChar(&w, uint16_t(c.code));
      EXPECT_EQ(std::string(bytes, size_t(w - bytes)), c.bytes);
    }
  }
}

}  // namespace
