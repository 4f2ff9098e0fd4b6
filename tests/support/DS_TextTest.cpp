// Text forms of the data structures (exact hexadecimal texts, both layouts, the legacy flag, the
// colon form of maps, damaged texts) and the CSV loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "DS_TestSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "support/Support_Stream.h"

using TextTest = DSTest;
using CsvTest = DSTest;

namespace {
// Writes the four bytes lowest first, as the texts store them: 302 is 0x12E and gives "2E010000".
// Eight digits and the terminator fill the nine characters of b.
std::string Hex32(uint32_t v) {
  char b[9];
  std::snprintf(b, sizeof b, "%02X%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return b;
}
std::string HexReal(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return Hex32(uint32_t(bits)) + Hex32(uint32_t(bits >> 32));
}
}  // namespace

TEST_F(TextTest, WritersGiveTheDocumentedTexts) {
  CDS_List list;
  RValue one = DSReal(1);
  DSValue ab("ab");
  list.Add(&one);
  list.Add(&ab);
  // Version word 302, count 2, then each value as a kind word and its payload: kind 0 with the
  // eight bytes of 1.0, kind 1 with length 2 and the bytes 61 62.
  EXPECT_EQ(DSTake(list.WriteToString()), "2E0100000200000000000000000000000000F03F01000000020000006162");

  CDS_Stack stack;
  EXPECT_EQ(DSTake(stack.WriteToString()), "6600000000000000");

  CDS_Map map;
  DSValue k("k");
  RValue twoAndHalf = DSReal(2.5);
  map.Add(&k, &twoAndHalf);
  EXPECT_EQ(DSTake(map.WriteToString()), "920100000100000001000000010000006B000000000000000000000440");

  CDS_Priority p;
  EXPECT_EQ(DSTake(p.WriteToString()), "F601000000000000");

  CDS_Grid g(2, 1);
  RValue two = DSReal(2);
  DsGrid_SetCell(&g, 0, 0, &one);
  DsGrid_SetCell(&g, 1, 0, &two);
  EXPECT_EQ(DSTake(g.WriteToString()).substr(0, 24), "5A0200000200000001000000");
}

TEST_F(TextTest, EveryKindIsWrittenByItsLayout) {
  CDS_List list;
  RValue values[] = {DSKind(KIND_INT32, 0x11223344), DSKind(KIND_INT64, 0x0102030405060708LL), DSKind(KIND_BOOL),
                     DSKind(KIND_UNDEFINED),         DSKind(KIND_PTR, 0x1234567890LL),         DSKind(KIND_NULL)};
  values[2].val = 1.0;
  for (RValue& v : values) list.Add(&v);
  DSValue nullText(static_cast<const char*>(nullptr));
  list.Add(&nullText);
  DSValue array;
  RValue seven = DSReal(7);
  // The flat index is row * 32000 + column. Writing column 1 of a new array also creates column 0,
  // which holds the real 0.
  RValue_Assign(RValue_ArrayWriteSlot(&array, 1), &seven);      // row 0: [0, 7]
  RValue_Assign(RValue_ArrayWriteSlot(&array, 32000), &seven);  // row 1: [7]
  list.Add(&array);
  list.Mark(0, DS_MARK_LIST);  // an int32 carrying a mark: written as its kind word alone

  // The pointer is written as eight bytes but keeps only its low half: 0x1234567890 gives
  // 0x34567890 and then 0. Null text is kind 1 with length 0. The array is kind 2, its row count,
  // then each row's length and values.
  std::string expected = Hex32(302) + Hex32(8) + Hex32(0x40000007) + Hex32(10) + "0807060504030201" + Hex32(13) +
                         HexReal(1.0) + Hex32(5) + Hex32(3) + Hex32(0x34567890) + Hex32(0) + Hex32(12) + Hex32(1) +
                         Hex32(0) + Hex32(2) + Hex32(2) + Hex32(2) + Hex32(0) + HexReal(0) + Hex32(0) + HexReal(7) +
                         Hex32(1) + Hex32(0) + HexReal(7);
  EXPECT_EQ(DSTake(list.WriteToString()), expected);
  // An unsupported kind is logged and leaves just its kind word, and writing goes on with the next
  // value. 1073741831 is 0x40000007, the int32 kind 7 with the list mark.
  EXPECT_EQ(Console(),
            "Attempting to WriteValue for unsupported type 1073741831\n"
            "Attempting to WriteValue for unsupported type 12\n");
}

TEST_F(TextTest, ReadingBackKeepsValuesButNeverPointersOrMarks) {
  CDS_List list;
  RValue values[] = {DSReal(1.5), DSKind(KIND_INT32, 42), DSKind(KIND_INT64, -5), DSKind(KIND_UNDEFINED),
                     DSKind(KIND_PTR, 0x1234)};
  for (RValue& v : values) list.Add(&v);
  DSValue text("text"), array;
  list.Add(&text);
  RValue_Assign(RValue_ArrayWriteSlot(&array, 2), &text);
  list.Add(&array);
  RValue handle = DSReal(3);
  list.Add(&handle);
  // Entry 7 is the handle added last. Its marked kind is written with no payload and reads back as
  // undefined, so the count stays at 8.
  list.Mark(7, DS_MARK_MAP);

  CDS_List back;
  ASSERT_TRUE(back.ReadFromString(DSTake(list.WriteToString()).c_str(), false));
  ASSERT_EQ(back.Size(), 8);
  EXPECT_EQ(back.GetValue(0)->val, 1.5);
  EXPECT_EQ(back.GetValue(1)->kind, uint32_t(KIND_INT32));
  EXPECT_EQ(back.GetValue(1)->v32, 42);
  EXPECT_EQ(back.GetValue(2)->v64, -5);
  EXPECT_EQ(back.GetValue(3)->kind, uint32_t(KIND_UNDEFINED));
  EXPECT_EQ(back.GetValue(4)->kind, uint32_t(KIND_UNDEFINED));  // a pointer never reads back
  EXPECT_EQ(DSText(back.GetValue(5)), "text");
  const ArrayRecord* a = back.GetValue(6)->arr;
  ASSERT_EQ(back.GetValue(6)->kind, uint32_t(KIND_ARRAY));
  ASSERT_EQ(a->rowCount, 1);
  ASSERT_EQ(a->rows[0].length, 3);
  EXPECT_EQ(DSText(&a->rows[0].items[2]), "text");
  EXPECT_EQ(back.GetValue(7)->kind, uint32_t(KIND_UNDEFINED));  // the marked entry
  EXPECT_NE(Console().find("Attempting to ReadValue for unsupported type -2147483648\n"), std::string::npos);
}

TEST_F(TextTest, QueueTextHoldsEverySlot) {
  CDS_Queue q;
  RValue first = DSReal(1), second = DSReal(2);
  q.Enqueue(&first);
  q.Enqueue(&second);
  q.Dequeue();
  std::string text = DSTake(q.WriteToString());
  // The four words are version, tail, head and slot count. Dequeue only moved the head from 0 to
  // 1, so all 16 slots are written and the size read back is tail - head = 1.
  EXPECT_EQ(text.substr(0, 32), Hex32(202) + Hex32(2) + Hex32(1) + Hex32(16));
  CDS_Queue back;
  ASSERT_TRUE(back.ReadFromString(text.c_str(), false));
  EXPECT_EQ(back.Size(), 1);
  EXPECT_EQ(back.Head()->val, 2);
  EXPECT_EQ(back.m_capacity, 16);
}

TEST_F(TextTest, EveryStructureRoundTrips) {
  DSValue s("s");
  RValue one = DSReal(1), two = DSReal(2);

  CDS_Stack stack, stackBack;
  stack.Push(&one);
  stack.Push(&s);
  ASSERT_TRUE(stackBack.ReadFromString(DSTake(stack.WriteToString()).c_str(), false));
  EXPECT_EQ(DSText(stackBack.Pop()), "s");
  EXPECT_EQ(stackBack.Pop()->val, 1);

  CDS_Priority p, pBack;
  p.Add(&s, &two);
  p.Add(&one, &one);
  ASSERT_TRUE(pBack.ReadFromString(DSTake(p.WriteToString()).c_str(), false));
  EXPECT_EQ(pBack.FindMin()->val, 1);
  EXPECT_EQ(DSText(pBack.FindMax()), "s");

  CDS_Grid g(3, 2), gBack(1, 1);
  DsGrid_SetCell(&g, 2, 1, &s);
  DsGrid_SetCell(&g, 1, 0, &two);
  ASSERT_TRUE(gBack.ReadFromString(DSTake(g.WriteToString()).c_str(), false));
  EXPECT_EQ(gBack.m_width, 3);
  EXPECT_EQ(gBack.m_height, 2);
  EXPECT_EQ(DSText(gBack.Cell(2, 1)), "s");
  EXPECT_EQ(gBack.Cell(1, 0)->val, 2);

  CDS_Map m, mBack;
  for (int i = 0; i < 20; ++i) {
    RValue k = DSReal(i);
    m.Add(&k, &s);
  }
  ASSERT_TRUE(mBack.ReadFromString(DSTake(m.WriteToString()).c_str()));
  EXPECT_EQ(mBack.Size(), 20);
  EXPECT_EQ(DSTake(mBack.WriteToString()), DSTake(m.WriteToString()));
}

TEST_F(TextTest, FirstLayoutAndLegacyFlag) {
  // Version 301: the second value's kind is int32 with no payload in that layout, so the next
  // bytes read as the following value.
  std::string text = Hex32(301) + Hex32(3) + Hex32(0) + HexReal(5) + Hex32(7) + Hex32(1) + Hex32(2) + "6869" + Hex32(3);
  CDS_List list;
  ASSERT_TRUE(list.ReadFromString(text.c_str(), false));
  ASSERT_EQ(list.Size(), 3);
  EXPECT_EQ(list.GetValue(0)->val, 5);
  EXPECT_EQ(list.GetValue(1)->kind, uint32_t(KIND_INT32));
  EXPECT_EQ(list.GetValue(1)->v32, 0);
  EXPECT_EQ(DSText(list.GetValue(2)), "hi");

  // Legacy flag: kind, real and text for every value, whatever the version.
  std::string legacy =
      Hex32(302) + Hex32(2) + Hex32(1) + HexReal(9) + Hex32(1) + "7A" + Hex32(7) + HexReal(4) + Hex32(0);
  // Both records carry all three fields and the kind picks one: kind 1 takes the text "z" and
  // drops 9, kind 7 takes 4 and becomes a real although 7 is int32.
  ASSERT_TRUE(list.ReadFromString(legacy.c_str(), true));
  EXPECT_EQ(DSText(list.GetValue(0)), "z");
  EXPECT_EQ(list.GetValue(1)->kind, uint32_t(KIND_REAL));
  EXPECT_EQ(list.GetValue(1)->val, 4);
}

TEST_F(TextTest, ColonFormOfMaps) {
  CDS_Map map;
  // Entries are type:key:value, joined by commas. Type 1 is a text key with a real, 3 is text with
  // text and 0 is real with real. Reals are written highest byte first here, unlike in the other
  // form: 2.5 is 4004000000000000.
  ASSERT_TRUE(map.ReadFromString("1:6B6579:4004000000000000,3:61:62"));
  DSValue key("key"), a("a");
  EXPECT_EQ(map.Find(&key)->value.val, 2.5);
  EXPECT_EQ(DSText(&map.Find(&a)->value), "b");

  CDS_Map reals;
  ASSERT_TRUE(reals.ReadFromString("0:3FF0000000000000:4000000000000000"));
  RValue one = DSReal(1);
  EXPECT_EQ(reals.Find(&one)->value.val, 2);
  ASSERT_TRUE(reals.ReadFromString("0:40:00"));  // short real fields leave the low bytes 0
  RValue two = DSReal(2);
  // The colon form adds to the map instead of replacing it: key 1 from the read before is still
  // there beside key 2, whose digits 40 are filled up to 0x4000000000000000.
  EXPECT_EQ(reals.Size(), 2);
  EXPECT_EQ(reals.Find(&two)->value.val, 0);

  // In turn: an unknown type, a character that is not hexadecimal, a real key longer than eight
  // bytes, an odd digit with no value, and two entries without a value field.
  for (const char* bad : {"9:00:00", "1:6G:00", "0:00000000000000000000:00", "1:616", "0:00", "0:"}) {
    EXPECT_FALSE(reals.ReadFromString(bad)) << bad;
  }
  EXPECT_EQ(reals.Size(), 2);
  EXPECT_FALSE(reals.ReadFromString("x"));
  EXPECT_FALSE(reals.ReadFromString(nullptr));
}

TEST_F(TextTest, WrongVersionsChangeNothing) {
  CDS_List list;
  RValue one = DSReal(1);
  list.Add(&one);
  EXPECT_FALSE(list.ReadFromString((Hex32(999) + Hex32(0)).c_str(), false));
  CDS_Stack stack;
  EXPECT_FALSE(list.ReadFromString(DSTake(stack.WriteToString()).c_str(), false));
  EXPECT_EQ(list.Size(), 1);

  CDS_Map map;
  DSValue k("k");
  map.Add(&k, &one);
  EXPECT_FALSE(map.ReadFromString((Hex32(999) + Hex32(0)).c_str()));
  EXPECT_EQ(map.Size(), 1);
}

TEST_F(TextTest, DamagedTextsFailCleanlyAndLeaveTheStructure) {
  CDS_List source;
  DSValue s("some text"), array;
  RValue_Assign(RValue_ArrayWriteSlot(&array, 32001), &s);
  RValue one = DSReal(1);
  source.Add(&s);
  source.Add(&array);
  source.Add(&one);
  std::string text = DSTake(source.WriteToString());

  CDS_List target;
  RValue keep = DSReal(77);
  target.Add(&keep);
  // Two digits make a byte, so this cuts at each byte boundary from the empty text to one byte
  // short. The source ends with a real, so even the last cut loses payload. The old entry 77 must
  // survive, so the list may change only once reading has succeeded.
  for (size_t cut = 0; cut + 2 <= text.size(); cut += 2) {
    EXPECT_FALSE(target.ReadFromString(text.substr(0, cut).c_str(), false)) << cut;
    ASSERT_EQ(target.Size(), 1);
    EXPECT_EQ(target.GetValue(0)->val, 77);
  }
  // The full text replaces the old entry with three values, which is why the cases below expect a
  // size of 3.
  EXPECT_TRUE(target.ReadFromString(text.c_str(), false));

  struct Case {
    const char* what;
    std::string text;
  };
  // These are 200 nested arrays, each with one row of one item, around an undefined value. The
  // text is complete, so only a limit on depth can refuse it.
  std::string deep = Hex32(302) + Hex32(1);
  for (int i = 0; i < 200; ++i) deep += Hex32(2) + Hex32(1) + Hex32(1);
  deep += Hex32(5);
  const Case lists[] = {
      {"lying count", Hex32(302) + Hex32(0x7FFFFFFF) + Hex32(5)},
      {"negative count", Hex32(302) + Hex32(-1)},
      {"lying string length", Hex32(302) + Hex32(1) + Hex32(1) + Hex32(0x7FFFFFF0) + "6162"},
      {"lying row count", Hex32(302) + Hex32(1) + Hex32(2) + Hex32(0x10000000)},
      {"lying row length", Hex32(302) + Hex32(1) + Hex32(2) + Hex32(1) + Hex32(0x7FFFFFFF)},
      {"arrays nested too deeply", deep},
  };
  for (const Case& c : lists) {
    EXPECT_FALSE(target.ReadFromString(c.text.c_str(), false)) << c.what;
    EXPECT_EQ(target.Size(), 3) << c.what;
  }

  CDS_Queue q;
  // After the version come tail, head, slot count and the slots; 5 is the undefined kind and needs
  // no payload.
  const Case queues[] = {
      {"head after tail", Hex32(202) + Hex32(1) + Hex32(2) + Hex32(2) + Hex32(5) + Hex32(5)},
      {"tail beyond the slots", Hex32(202) + Hex32(3) + Hex32(0) + Hex32(2) + Hex32(5) + Hex32(5)},
      {"negative head", Hex32(202) + Hex32(1) + Hex32(-1) + Hex32(2) + Hex32(5) + Hex32(5)},
      {"slot count beyond the text", Hex32(202) + Hex32(0) + Hex32(0) + Hex32(1000000)},
  };
  for (const Case& c : queues) EXPECT_FALSE(q.ReadFromString(c.text.c_str(), false)) << c.what;
  // A tail equal to the slot count is valid: it stands one past the last used slot.
  EXPECT_TRUE(q.ReadFromString((Hex32(202) + Hex32(2) + Hex32(1) + Hex32(2) + Hex32(5) + Hex32(5)).c_str(), false));

  CDS_Grid g(1, 1);
  // Checking the product alone would miss these: 0x10000 * 0x10000 wraps to 0 in 32 bits, and -2 *
  // -2 is 4, the number of cells given. A huge size times 0 is 0 cells, which a text of any length
  // can hold, so each dimension needs its own check.
  const Case grids[] = {
      {"overflowing size", Hex32(602) + Hex32(0x10000) + Hex32(0x10000) + Hex32(5)},
      {"negative width", Hex32(602) + Hex32(-2) + Hex32(-2) + Hex32(5) + Hex32(5) + Hex32(5) + Hex32(5)},
      {"cells beyond the text", Hex32(602) + Hex32(100) + Hex32(100) + Hex32(5)},
      {"huge width without rows", Hex32(602) + Hex32(0x60000000) + Hex32(0)},
      {"huge height without columns", Hex32(602) + Hex32(0) + Hex32(0x60000000)},
  };
  for (const Case& c : grids) {
    EXPECT_FALSE(g.ReadFromString(c.text.c_str(), false)) << c.what;
    EXPECT_EQ(g.m_width, 1);
  }

  CDS_Priority p;
  EXPECT_FALSE(p.ReadFromString((Hex32(502) + Hex32(2) + Hex32(5) + Hex32(5) + Hex32(5)).c_str(), false));
  CDS_Map m;
  EXPECT_FALSE(m.ReadFromString((Hex32(402) + Hex32(1) + Hex32(5)).c_str()));
}

// ---- CSV ----

namespace {
int32_t LoadCsv(const std::string& text) {
  return CSV_LoadGridFromBytes(reinterpret_cast<const uint8_t*>(text.data()), int64_t(text.size()));
}
}  // namespace

TEST_F(CsvTest, LinesFieldsAndQuotes) {
  int32_t g = LoadCsv("x,y\r\n1,2\r\n");
  ASSERT_GE(g, 0);
  CDS_Grid* grid = DsGrid_Get(g);
  EXPECT_EQ(grid->m_width, 2);
  EXPECT_EQ(grid->m_height, 2);
  EXPECT_EQ(DSText(grid->Cell(0, 0)), "x");
  EXPECT_EQ(DSText(grid->Cell(1, 1)), "2");

  grid = DsGrid_Get(LoadCsv("a,b\nc\n"));
  EXPECT_EQ(grid->m_height, 2);
  EXPECT_EQ(DSText(grid->Cell(0, 1)), "c");
  EXPECT_EQ(grid->Cell(1, 1)->kind, uint32_t(KIND_REAL));

  // The first line sets the width to 3, with the quoted comma kept inside its field. A lone CR
  // ends a line, and two quotes inside a quoted field give one.
  grid = DsGrid_Get(LoadCsv("a,\"b,c\",d\r\"say \"\"hi\"\"\",e,f,g\n\nlast"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->m_width, 3);
  EXPECT_EQ(grid->m_height, 4);  // the last line has no line end and still counts
  EXPECT_EQ(DSText(grid->Cell(1, 0)), "b,c");
  EXPECT_EQ(DSText(grid->Cell(0, 1)), "say \"hi\"");
  EXPECT_EQ(DSText(grid->Cell(2, 1)), "f");  // g is beyond the width
  EXPECT_EQ(DSText(grid->Cell(0, 2)), "");   // an empty line is one empty field
  EXPECT_EQ(DSText(grid->Cell(0, 3)), "last");

  grid = DsGrid_Get(LoadCsv("only"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->m_height, 1);
  EXPECT_EQ(DSText(grid->Cell(0, 0)), "only");

  EXPECT_EQ(LoadCsv(""), -1);
  EXPECT_EQ(CSV_LoadGrid("missing.csv"), -1);
}

TEST_F(CsvTest, ReadsFromTheSaveAreaThenTheProgramDirectory) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // literal.
  char tmpl[] = "/tmp/quorrin_csv_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string top = tmpl, save = top + "/save/", game = top + "/game/";
  ASSERT_EQ(std::system(("mkdir -p '" + save + "' '" + game + "'").c_str()), 0);
  LoadSave_SetRoots(save.c_str(), game.c_str(), game.c_str());
  // The temporary stream is closed at the end of the statement, so the line is in the file before
  // CSV_LoadGrid opens it.
  std::ofstream(game + "table.csv") << "g1,g2\n";
  int32_t g = CSV_LoadGrid("table.csv");
  ASSERT_GE(g, 0);
  EXPECT_EQ(DSText(DsGrid_Get(g)->Cell(1, 0)), "g2");
  std::ofstream(save + "table.csv") << "s1\n";
  g = CSV_LoadGrid("table.csv");
  EXPECT_EQ(DSText(DsGrid_Get(g)->Cell(0, 0)), "s1");
  EXPECT_EQ(CSV_LoadGrid("../outside.csv"), -1);
  // The roots are shared state; they are reset so that later tests do not look in the directory
  // about to be removed.
  LoadSave_SetRoots(nullptr, nullptr, nullptr);
  ASSERT_EQ(std::system(("rm -rf '" + top + "'").c_str()), 0);
}
