/*
 * Checks how a language chunk becomes the global language tables and how one language is made
 * current. Each test lays out texts and a word list in a LangImage, loads it, then reads
 * Language_Tables or asks for the current name and region. The body is a header of three words,
 * the second the language count and the third the entry count, then the entry names, then for each
 * language its name, region and one text per entry. The tables are shared by the whole process, so
 * the fixture frees them after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/ChunkImageBuilder.h"
#include "language/Language_Table.h"
#include "platform/MemoryManager.h"

namespace {

// An image with texts at the front and a "LANG" chunk body of 32-bit words after them.
struct LangImage {
  ChunkImageBuilder b;
  uint32_t bodyOffset = 0;
  LangImage() { b.Word(0); }  // offset 0 is never a text

  // Texts have to be added before SetBody, since the chunk is taken to run from bodyOffset to the
  // end of the image.
  uint32_t AddText(const char* t) { return b.Text(t); }
  void SetBody(const std::vector<uint32_t>& words) {
    bodyOffset = b.Here();
    for (uint32_t w : words) b.Word(w);
  }
  bool Load() {
    // The built image lives only for this call, while the tests read the tables after it has
    // returned.
    BuiltImage img(b.Bytes());
    return Language_Load(img.At(bodyOffset), uint32_t(b.Bytes().size() - bodyOffset), img.image);
  }
};

std::pair<std::string, std::string> Current() {
  char* name = nullptr;
  char* region = nullptr;
  Language_GetCurrent(&name, &region);
  // Copies both strings before they are freed, as the caller owns what Language_GetCurrent hands
  // out; a null becomes a visible marker.
  std::pair<std::string, std::string> r{name ? name : "<null>", region ? region : "<null>"};
  MEM_FREE(name);
  MEM_FREE(region);
  return r;
}

class Languages : public ::testing::Test {
 protected:
  void TearDown() override { Language_Free(); }
};

}  // namespace

TEST_F(Languages, ZeroEntriesLeaveNoLanguages) {
  LangImage img;
  // Two languages but no entries: the load succeeds without any language records and counts no
  // languages.
  img.SetBody({0, 2, 0});
  EXPECT_TRUE(img.Load());
  EXPECT_EQ(Language_Tables().languageCount, 0);
  EXPECT_EQ(Language_Tables().current, -1);
  EXPECT_EQ(Current().first, "<null>");
  Language_Set("en", "US");  // nothing to choose from
  EXPECT_EQ(Language_Tables().current, -1);
}

TEST_F(Languages, LoadsTextsAndChoosesByNameAndRegion) {
  LangImage img;
  uint32_t hello = img.AddText("hello"), en = img.AddText("en"), us = img.AddText("US"), empty = img.AddText(""),
           gb = img.AddText("GB"), hi = img.AddText("hi"), cheerio = img.AddText("cheerio");
  // Three languages with one entry: en/US with "hi", en with an empty region and no text, en/GB
  // with "cheerio".
  img.SetBody({0, 3, 1, hello, en, us, hi, en, empty, 0, en, gb, cheerio});
  ASSERT_TRUE(img.Load());
  const LanguageTables& t = Language_Tables();
  EXPECT_STREQ(t.entryNames[0], "hello");
  EXPECT_STREQ(t.languages[0].texts[0], "hi");
  EXPECT_EQ(t.languages[1].texts[0], nullptr);  // a reference of 0 is no text
  EXPECT_EQ(Current(), (std::pair<std::string, std::string>{"en", "US"}));

  struct Case {
    const char* name;
    const char* region;
    int expected;
  };
  // An exact match wins (en/GB gives 2), then the name with an empty region (en/AU gives 1), then
  // the first language (fr/FR gives 0).
  const Case cases[] = {{"en", "AU", 1}, {"en", "GB", 2}, {"fr", "FR", 0}, {"en", "US", 0}, {"EN", "US", 0}};
  for (const Case& c : cases) {
    // Starts from index 2, so a call that left the choice alone would not pass for a fallback to 0
    // or 1.
    Language_Set("en", "GB");
    Language_Set(c.name, c.region);
    EXPECT_EQ(t.current, c.expected) << c.name << "/" << c.region;
  }
  Language_Set(nullptr, "US");
  EXPECT_EQ(t.current, 0);
}

TEST_F(Languages, WithoutEmptyRegionTheFirstOfTheNameWins) {
  LangImage img;
  uint32_t e = img.AddText("e"), de = img.AddText("de"), at = img.AddText("AT"), ch = img.AddText("CH"),
           x = img.AddText("x");
  // Index 0 matches neither name nor region, so the expected 1 (de/AT) cannot come from the
  // fallback to the first language.
  img.SetBody({0, 3, 1, e, e, e, x, de, at, x, de, ch, x});
  ASSERT_TRUE(img.Load());
  Language_Set("de", "DE");
  EXPECT_EQ(Language_Tables().current, 1);
}

TEST_F(Languages, DamagedChunksAreRefused) {
  {
    LangImage img;
    img.SetBody({0, 2, 2, 0, 0});  // the records are missing
    EXPECT_FALSE(img.Load());
  }
  {
    LangImage img;
    // The word count is right for one language and one entry, so the bad reference alone must
    // cause the refusal.
    img.SetBody({0, 1, 1, 0, 0, 0, 0x7FFFFFF0});  // a text reference outside the image
    EXPECT_FALSE(img.Load());
  }
  {
    LangImage img;
    // Sizes worked out from these counts in 32 bits would overflow, so they must not pass as
    // small.
    img.SetBody({0, 0x7FFFFFFF, 0x7FFFFFFF});  // counts that could never fit
    EXPECT_FALSE(img.Load());
  }
  {
    LangImage img;
    img.SetBody({0, 1});  // shorter than the header
    EXPECT_FALSE(img.Load());
  }
  EXPECT_EQ(Language_Tables().languageCount, 0);
  EXPECT_EQ(Language_Tables().current, -1);
}
