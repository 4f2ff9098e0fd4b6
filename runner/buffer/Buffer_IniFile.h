// INI text: a list of named sections, each a list of key and value texts, read from a file or a
// text in memory and written back as one block of text. The parser is forgiving and never
// reports an error. Sections and keys are inserted at the head of their lists, both while
// parsing and while writing, so a list runs from the most recent to the oldest and a file read
// and written back lists its sections and keys in reverse order.
#pragma once
#include <cstddef>
#include <cstdint>

// A key, its name and its value in one block (the value moves to a block of its own only when a
// write makes it longer than the room it was read with). The parser's keys and sections lie in the
// object's parse blocks, one after another, and go with them; those that writes make are
// memory-manager blocks of their own.
struct IniKey {
  IniKey* next = nullptr;
  char* name = nullptr;    // in the key's block
  char* value = nullptr;   // never null
  uint32_t hash = 0;       // of the name
  uint32_t valueRoom = 0;  // bytes the key's block holds for its value (0: the value is apart)
  bool readsBack = true;   // the name and value read back as written (see IniFile::TextReadsBack)
  bool parsed = false;     // the block lies in the parse blocks
};

// A flat open-addressing table of named items (keys or sections) by name, holding for each name the
// item lookups find (the first of the list with that name), so that a lookup need not walk the list:
// reading every key of 1,000 takes a seventeenth of the time of the walks (bench_buffer
// BM_IniReadEveryKeyByWalkingTheLists). Items carry their name and its hash; the table owns only its
// slot array.
template <typename Item>
class IniNameTable {
 public:
  IniNameTable() = default;
  ~IniNameTable();
  IniNameTable(const IniNameTable&) = delete;
  IniNameTable& operator=(const IniNameTable&) = delete;

  Item* Find(const char* name, uint32_t hash) const;
  // Makes item the one found under its name; false only when no slot could be had.
  bool Put(Item* item);
  // Forgets item (when it is the one found under its name).
  void Erase(const Item* item);
  // How many names the table holds.
  uint32_t Count() const { return m_count; }

 private:
  bool Grow();

  Item** m_slots = nullptr;
  uint32_t m_mask = 0;  // slot count - 1 (slot count 0 while empty)
  uint32_t m_count = 0;
};

struct IniSection {
  IniSection* next = nullptr;
  IniSection* prev = nullptr;  // so that a section leaves the list without a walk
  IniKey* firstKey = nullptr;
  char* name = nullptr;  // in the section's block
  uint32_t hash = 0;
  bool readsBack = true;  // the name reads back as written
  bool parsed = false;    // the block lies in the parse blocks
  uint32_t keyCount = 0;  // keys in the list
  // The list runs the other way round while this differs from the model's note (see
  // IniFile::TakeOwnTextBack), until the section's keys are next added, deleted or written.
  bool keysReversed = false;
  // The first key of the list with each name (the one lookups find), so that reading every key
  // of a large section stays linear.
  IniNameTable<IniKey> index;
};

// The most bytes an INI file is read with and saved as: far more than the settings, layouts and
// texts INI files hold, so that a larger file is no INI text a game wrote (it is not read whole).
constexpr int64_t kIniFileMaxBytes = int64_t(16) << 20;

class IniFile {
 public:
  // An empty object with no name; OpenFromString fills it.
  IniFile();
  // Loads and parses the named file (the save area when the name exists there, else the program
  // directory). A missing file leaves an empty model that a later write creates; so does a file
  // larger than kIniFileMaxBytes, which is not read (LoadSave_ReadBounded names it and keeps one of
  // the save area aside). With the log flag the text goes to the console before parsing.
  IniFile(const char* name, bool log);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Parses a zero-terminated text (not kept). Such an object is never written to a file.
  void OpenFromString(const char* text);
  // Parses the text held (loading it by the read rule when none is held); false when no text.
  bool Parse();

  IniSection* GetSection(const char* section) const;
  // Looks only in the first section with that name.
  IniKey* GetKey(const char* section, const char* key) const;
  const char* ReadString(const char* section, const char* key, const char* def) const;
  int ReadInt(const char* section, const char* key, int def) const;
  float ReadFloat(const char* section, const char* key, float def) const;

  bool WriteString(const char* section, const char* key, const char* value);
  bool DeleteKey(const char* section, const char* key);
  bool DeleteSection(const char* section);

  // The text of the whole model as a new zero-terminated memory-manager block that the caller
  // frees. When the object is dirty and named, the text is first saved to its file (not when it is
  // larger than kIniFileMaxBytes: that save fails with a console line); dirty is cleared only when
  // that save succeeded.
  char* WriteText();
  // The length WriteText would produce.
  int64_t TextLength() const;

  // Whether the text the last WriteText made parses back into this very model, reversed: no
  // section name holds ']' or a line end, no key name starts with '[' or a blank or comment sign,
  // ends with a blank or comment sign, or holds '=' or a line end, and no value holds '"' or a line
  // end or ends with a blank.
  bool TextReadsBack() const { return m_textReadsBack; }
  // Makes the model what parsing its own text gives, without the text: the sections, and the keys
  // of each, in reverse order, lookups finding the later of two same names, nothing to save. Only
  // for a model unchanged since a WriteText whose text reads back.
  void TakeOwnTextBack();

  const char* FileName() const { return m_fileName; }
  // The sections in list order (each section's next), their keys too.
  IniSection* FirstSection();
  bool Dirty() const { return m_dirty; }
  // The outcome of the last save attempt by WriteText (true when nothing needed saving).
  bool LastSaveOk() const { return m_lastSaveOk; }

 private:
  void SkipWhitespace();
  IniSection* ReadSectionHeader();
  IniKey* ReadKey();
  bool LoadText();
  void FreeText();
  IniSection* AddSectionAtHead(const char* name, size_t length, bool parsed);
  // Room for a parsed key or section in the parse blocks (8-byte aligned); null when none can be had.
  void* ParseRoom(uint64_t size);
  void FreeParseBlocks();
  bool AddKeyAtHead(IniSection* s, IniKey* k);
  // Turns a section's key list, or the section list, the right way round when it runs the other way.
  void PutKeysInOrder(IniSection* s);
  void PutSectionsInOrder();
  // The section list in its order, whichever way round it runs.
  IniSection* First() const { return m_sectionsReversed ? m_lastSection : m_firstSection; }
  IniSection* Next(const IniSection* s) const { return m_sectionsReversed ? s->prev : s->next; }
  static void FreeSection(IniSection* s);

  // The blocks the parser's keys and sections lie in, newest first: the memory of a parsed text is
  // its items' bytes, with no header or size class per item, and it goes back to the system with the
  // object.
  struct ParseBlock {
    ParseBlock* next;
    uint64_t size;
    uint64_t used;
  };
  static constexpr uint64_t kFirstParseBlock = 16 * 1024, kLargestParseBlock = 1024 * 1024;
  ParseBlock* m_blocks = nullptr;

  char* m_fileName = nullptr;
  int32_t m_textLength = 0;
  IniSection* m_firstSection = nullptr;
  int32_t m_position = 0;
  uint8_t* m_text = nullptr;
  int32_t m_line = 0;
  bool m_textBorrowed = false;  // m_text is the caller's text, not a block of this object
  bool m_dirty = false;
  bool m_lastSaveOk = true;
  bool m_textReadsBack = false;
  IniNameTable<IniSection> m_sectionIndex;
  // Sections hidden behind a later one of the same name (a file that repeats a section): only
  // while there are any must a deletion look for the one it uncovers.
  int32_t m_hiddenSections = 0;
  // How many sections and keys of the model have a name or value that would not read back.
  int32_t m_unreadable = 0;
  // The length of the last text WriteText made (the size its next text starts from).
  int64_t m_lastTextLength = 0;
  // The far end of the section list; whether the list runs the other way round (the head of its
  // order at the far end, each section's prev its next); the note that a section's keys run the
  // other way round while its own differs; keys beyond the first of their name in their sections.
  IniSection* m_lastSection = nullptr;
  bool m_sectionsReversed = false;
  bool m_keysFlipped = false;
  int64_t m_repeatedKeys = 0;
  // Sections found lately by the address of the name text asked for (checked against the
  // section's name), forgotten whenever a name may come to find another section.
  struct RecentSection {
    const char* text = nullptr;
    IniSection* section = nullptr;
  };
  static constexpr size_t kRecentSections = 8;
  mutable RecentSection m_recent[kRecentSections];
  void ForgetRecentSections();
};

// The leading decimal number of a text (sign, digits, point, exponent; 0 when there is none).
double Ini_LeadingReal(const char* text);
