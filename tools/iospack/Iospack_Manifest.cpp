// Reads the manifest and turns it into the game-data model.
#include "Iospack_Manifest.h"

#include "Iospack_Placeholder.h"
#include "Iospack_SkeletonSource.h"
#include "Iospack_VectorSource.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>

namespace iospack {

// Splits at the last underscore and answers the event's type and number: "Step_2" gives type 3 and
// number 2. The outputs are written only when the answer is true, so a caller must not read them
// after false unless it set them itself.
bool EventFromName(const std::string& event, int32_t* type, int32_t* number) {
  // The position in this list is the event type number, so the order must not change: "Create" is
  // 0, "Collision" is 4 and "Trigger" is 11.
  static const char* const kinds[] = {"Create", "Destroy", "Alarm", "Step",     "Collision",  "Keyboard",
                                      "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease", "Trigger"};
  const size_t underscore = event.rfind('_');
  if (underscore == std::string::npos || underscore + 1 >= event.size()) return false;
  const std::string kind = event.substr(0, underscore), sub = event.substr(underscore + 1);
  for (char c : sub)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  // At most six digits, so the number is 999999 at most and std::stoi cannot overflow.
  if (sub.size() > 6) return false;
  for (int32_t t = 0; t < 12; ++t)
    if (kind == kinds[t]) {
      *type = t;
      *number = std::stoi(sub);
      return true;
    }
  return false;
}

namespace {

// The kind of a section decides which method of Parser reads its lines.
enum class SectionKind { KeyValue, List, Resources, Records };

// Every section the manifest knows: the key-value and list sections, and the resource and record
// sections of the resource kinds (kResourceKinds below, each with its reader).
const std::map<std::string, SectionKind>& Sections();

// Does not return, so a function that answers a value, such as CodeIndex or IndexOf, may end with
// this call.
[[noreturn]] void Fail(const std::string& where, const std::string& message) {
  throw ManifestError(where + ": " + message);
}

// A text of blanks alone gives an empty string, which is how Parser::Line knows a line with
// nothing on it.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A '#' at the start of a line or after a blank starts a comment.
std::string StripComment(const std::string& line) {
  // A '#' inside a word stays: "a#b" is kept whole, while "a #b" becomes "a ", whose blank the
  // caller trims.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
  return line;
}

// Names that pass are built into code entry names such as "pvl_Script_<name>". C++ keywords are
// refused along with names of the wrong characters, so "class" fails and "class_a" passes.
bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  static const std::set<std::string> keywords = {
      "alignas",  "alignof",  "and",       "asm",      "auto",     "bool",      "break",    "case",   "catch",
      "char",     "class",    "const",     "continue", "default",  "delete",    "do",       "double", "else",
      "enum",     "explicit", "export",    "extern",   "false",    "float",     "for",      "friend", "goto",
      "if",       "inline",   "int",       "long",     "mutable",  "namespace", "new",      "not",    "operator",
      "or",       "private",  "protected", "public",   "register", "return",    "short",    "signed", "sizeof",
      "static",   "struct",   "switch",    "template", "this",     "throw",     "true",     "try",    "typedef",
      "typename", "union",    "unsigned",  "using",    "virtual",  "void",      "volatile", "while",  "xor"};
  return !keywords.count(s);
}

int64_t ToInteger(const std::string& text, const std::string& where) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise count against this number.
  errno = 0;
  // Base 0 lets the prefix choose: "0x10" is 16, "010" is octal and gives 8, "10" is 10.
  long long v = std::strtoll(text.c_str(), &end, 0);
  // Empty text needs its own test, since strtoll then stops at the terminator just as it does
  // after a whole number. Any character left over, as in "12px", is an error.
  if (text.empty() || *end != '\0' || errno) Fail(where, "\"" + text + "\" is not a whole number");
  return v;
}

double ToNumber(const std::string& text, const std::string& where) {
  char* end = nullptr;
  // Takes fractions and exponents, such as "1.5" or "2e3"; as in ToInteger, the whole text must be
  // used up.
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') Fail(where, "\"" + text + "\" is not a number");
  return v;
}

// The creation code of an instance placed in `room`: pvl_RoomCC_<room>_<n>_Create, where n is the
// number its `unit` attribute gives (the number the game's code names it by), else its id.
std::string InstanceCodeName(const std::string& room, const std::map<std::string, std::string>& attributes, int64_t id,
                             const std::string& where) {
  auto unit = attributes.find("unit");
  // In room rm_a, an instance with id 100001 gives "pvl_RoomCC_rm_a_100001_Create", and with
  // unit=3 "pvl_RoomCC_rm_a_3_Create". DeriveCode lists the name and PlaceInstances looks it up
  // again, so both must build it here.
  const int64_t n = unit == attributes.end() ? id : ToInteger(unit->second, where);
  return "pvl_RoomCC_" + room + "_" + std::to_string(n) + "_Create";
}

std::string ReadText(const std::string& path) {
  // Binary mode keeps every byte as it is; the image page of a skeleton's atlas is read through
  // here as well as text.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ManifestError("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads the manifest line by line into m. Text may run nested for included files, and all of them
// share this state, so duplicates are found across files. Finish must run once after the last
// line, because indices, instance ids and the derived code entries are settled there.
struct Parser {
  Manifest m;
  // The section in force; it is not reset at the start of an included file.
  std::string section;
  // One set for all resource sections: a sprite and an object cannot have the same name.
  std::set<std::string> resourceNames;
  // The indices taken so far, by section; the same index may be used in two different sections.
  std::map<std::string, std::set<int32_t>> resourceIndices;
  // The names listed so far, by section. The "code" set also keeps AddCode from adding an entry
  // that was listed by hand.
  std::map<std::string, std::set<std::string>> listNames;
  int depth = 0;

  void Text(const std::string& text, const std::string& name) {
    // The manifest itself counts as level 1, so includes can go seven levels below it. The limit
    // also ends a file that includes itself.
    if (++depth > 8) throw ManifestError(name + ": includes nest too deeply");
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
      ++number;
      // The name and line number go along as the place that error messages show; lines are counted
      // before blank and comment lines are dropped.
      Line(Trim(StripComment(raw)), name + ":" + std::to_string(number));
    }
    --depth;
  }

  void Line(const std::string& line, const std::string& where) {
    if (line.empty()) return;
    if (line.front() == '[') {
      if (line.back() != ']') Fail(where, "a section header ends with ']'");
      // "[ rooms ]" and "[rooms]" name the same section. The name is checked here, so the lookup
      // by Sections().at further down always finds it.
      section = Trim(line.substr(1, line.size() - 2));
      if (!Sections().count(section)) Fail(where, "unknown section [" + section + "]");
      return;
    }
    // The test includes the blank after the word, so "include_all" and "include " cannot be
    // mistaken for each other.
    if (line.rfind("include_all ", 0) == 0) {
      IncludeAll(Trim(line.substr(12)), where);
      return;
    }
    if (line.rfind("include ", 0) == 0) {
      std::string file = Trim(line.substr(8));
      // The path is relative to the manifest's folder, even when the including file lies in a
      // subfolder. The file is recorded for the dependency list of DepfileText.
      m.files.push_back(m.folder + "/" + file);
      // A section header inside the included file stays in force after it; include_all, in
      // contrast, puts the earlier section back.
      Text(ReadText(m.folder + "/" + file), file);
      return;
    }
    if (section.empty()) Fail(where, "a line before the first section");
    switch (Sections().at(section)) {
      case SectionKind::KeyValue:
        KeyValue(line, where);
        break;
      case SectionKind::List:
        List(line, where);
        break;
      case SectionKind::Resources:
        Resource(line, where);
        break;
      case SectionKind::Records:
        Record(line, where);
        break;
    }
  }

  // "include_all <folder> <extension>": every file of the folder and its subfolders whose name
  // ends in the extension, in path order; the section in force carries over into each file and
  // back.
  void IncludeAll(const std::string& rest, const std::string& where) {
    std::istringstream words(rest);
    std::string folder, extension;
    words >> folder >> extension;
    if (folder.empty() || extension.empty()) Fail(where, "include_all names a folder and an extension");
    namespace fs = std::filesystem;
    const fs::path root = fs::path(m.folder) / folder;
    // With an error code the directory calls report failure here instead of throwing, so that the
    // message can name the manifest line.
    std::error_code error;
    if (!fs::is_directory(root, error)) Fail(where, "no folder " + root.string());
    std::vector<fs::path> files;
    // The folders are recorded as well as the files, since a file added to a folder changes the
    // result without changing any file read so far.
    m.files.push_back(root.string());
    // A failed step also ends the walk, so the error has to be tested again after the loop;
    // without that a partial list would pass for a whole one.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
      if (it->is_directory())
        m.files.push_back(it->path().string());
      else if (it->path().extension() == extension)
        files.push_back(it->path());
    }
    if (error) Fail(where, "cannot list " + root.string());
    // The order of a directory walk is unspecified. Sorting gives the same order on each run, on
    // which the indices given for "*" and the order of listed names depend.
    std::sort(files.begin(), files.end());
    const std::string saved = section;
    for (const fs::path& f : files) {
      m.files.push_back(f.string());
      // Each file starts in the section of the include_all line, whatever section the file before
      // it ended in.
      section = saved;
      Text(ReadText(f.string()), fs::relative(f, m.folder, error).string());
    }
    section = saved;
  }

  // Words, then key=value attributes.
  void Words(std::istringstream& words, ResourceLine& r, const std::string& where) {
    std::string word;
    while (words >> word) {
      // Splits at the first '=', so "a=b=c" is the key a with the value "b=c". A value cannot hold
      // a blank, because the line was already cut at blanks.
      size_t eq = word.find('=');
      if (eq == std::string::npos) {
        // Plain words are positional and must all come before the first attribute: "rm_a obj_b 10
        // 20 angle=90" is allowed, a word after "angle=90" is not.
        if (!r.attributes.empty()) Fail(where, "expected key=value, not \"" + word + "\"");
        r.words.push_back(word);
        continue;
      }
      if (eq == 0) Fail(where, "expected key=value, not \"" + word + "\"");
      if (!r.attributes.emplace(word.substr(0, eq), word.substr(eq + 1)).second)
        Fail(where, "\"" + word.substr(0, eq) + "\" is given twice");
    }
  }

  // Keeps the record as words and attributes without checking their number; DeriveCode does that
  // for instances and PlaceViews for views.
  void Record(const std::string& line, const std::string& where) {
    std::istringstream words(line);
    ResourceLine r;
    r.where = where;
    Words(words, r, where);
    m.records[section].push_back(r);
  }

  void KeyValue(const std::string& line, const std::string& where) {
    // Splits at the first '=', so the value may contain more of them, and blanks inside it are
    // kept. An empty value is accepted, an empty key is not.
    size_t eq = line.find('=');
    if (eq == std::string::npos) Fail(where, "expected key = value");
    std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key.empty()) Fail(where, "a key is missing");
    if (m.where.count(section + "." + key)) Fail(where, "\"" + key + "\" is given twice in [" + section + "]");
    // Keys are filed as "section.key" and listed names as "section:name"; the callers of Where
    // must use the same forms, or a message loses its line.
    m.where[section + "." + key] = where;
    if (section == "general")
      m.general[key] = value;
    else if (section == "options")
      m.options[key] = value;
    else
      m.constants.push_back({key, value});
  }

  void List(const std::string& line, const std::string& where) {
    if (!IsIdentifier(line)) Fail(where, "\"" + line + "\" is not a name");
    // A code entry is listed once; a variable or builtin that several groups of the game use may
    // be listed by each of them (the first place counts).
    if (!listNames[section].insert(line).second) {
      if (section == "code" || section == "global_init")
        Fail(where, "\"" + line + "\" is listed twice in [" + section + "]");
      return;
    }
    m.where[section + ":" + line] = where;
    // What matches none of the names is [global_init]. A new list section needs its own branch
    // here, or its names would land in that list.
    std::vector<std::string>* list = section == "code"                ? &m.code
                                     : section == "globals"           ? &m.globals
                                     : section == "instance"          ? &m.instance
                                     : section == "builtins"          ? &m.builtins
                                     : section == "builtin_variables" ? &m.builtinVariables
                                                                      : &m.globalInit;
    list->push_back(line);
  }

  // One resource: "<index or *> <name> [key=value ...]". The attributes are only split here; the
  // reader of the section checks their names and values when the game is made.
  void Resource(const std::string& line, const std::string& where) {
    std::istringstream words(line);
    std::string index, name, attribute;
    words >> index >> name;
    ResourceLine r;
    r.where = where;
    // "*": the lowest index the section leaves free, given once the whole manifest is read.
    if (index == "*") {
      // -1 marks an index still to be given; Finish replaces it before anything uses the index.
      r.index = -1;
    } else {
      int64_t i = ToInteger(index, where);
      // Table makes one slot for each index up to the highest, so the bound also limits the size
      // of a table. The range is tested in 64 bits, before the value is narrowed.
      if (i < 0 || i > 0xFFFFFF) Fail(where, "a resource index from 0 to 16777215");
      r.index = int32_t(i);
    }
    if (!IsIdentifier(name)) Fail(where, "\"" + name + "\" is not a name");
    r.name = name;
    while (words >> attribute) {
      size_t eq = attribute.find('=');
      if (eq == std::string::npos || eq == 0) Fail(where, "expected key=value, not \"" + attribute + "\"");
      if (!r.attributes.emplace(attribute.substr(0, eq), attribute.substr(eq + 1)).second)
        Fail(where, "\"" + attribute.substr(0, eq) + "\" is given twice");
    }
    // Only written indices are checked and noted here; those for "*" come from Finish, which picks
    // from what is left.
    if (r.index >= 0 && !resourceIndices[section].insert(r.index).second)
      Fail(where, "index " + index + " is used twice in [" + section + "]");
    if (!resourceNames.insert(r.name).second) Fail(where, "the resource name \"" + name + "\" is used twice");
    m.resources[section].push_back(r);
  }

  // Gives the resources written with "*" the free indices of their section in file order, then
  // derives the code list.
  void Finish() {
    for (auto& [name, lines] : m.resources) {
      std::set<int32_t>& used = resourceIndices[name];
      // Never has to go back within a section: indices are only added to the used set, so all
      // below it are taken.
      int32_t next = 0;
      for (ResourceLine& r : lines) {
        if (r.index >= 0) continue;
        while (used.count(next)) ++next;
        r.index = next;
        used.insert(next);
      }
      // Lines stood in file order until now. From here on they go by index, which is also the
      // order in which DeriveCode adds their code entries.
      std::stable_sort(lines.begin(), lines.end(),
                       [](const ResourceLine& a, const ResourceLine& b) { return a.index < b.index; });
    }
    // Must follow the sorting above, since a code entry's position in the list is its code index.
    DeriveCode();
  }

  // Adds a derived entry at the end of the code list unless it is there already. An entry listed
  // by hand in [code] thus keeps its earlier position, and its code index with it.
  void AddCode(const std::string& name, const std::string& where) {
    if (!listNames["code"].insert(name).second) return;  // listed by hand already
    m.where["code:" + name] = where;
    m.code.push_back(name);
  }

  const std::vector<ResourceLine>& Lines(const char* name) {
    // An empty list that outlives the call, so that a section with no lines can be answered by
    // reference without adding it to the map.
    static const std::vector<ResourceLine> none;
    auto it = m.resources.find(name);
    return it == m.resources.end() ? none : it->second;
  }

  // Adds the entries that the resources imply, in a fixed order: scripts, object events, rooms
  // with their placed instances, timelines. It also gives the instances their ids. The readers
  // later rebuild the same names to find the code indices, so a name changed here must change
  // there too.
  void DeriveCode() {
    for (const ResourceLine& r : Lines("scripts")) AddCode("pvl_Script_" + r.name, r.where);
    for (const ResourceLine& r : Lines("objects")) {
      auto it = r.attributes.find("events");
      if (it == r.attributes.end()) continue;
      // Sorted as tuples, events go by type and then by number, so "Alarm_2" comes before
      // "Alarm_10", which sorting by text would turn round.
      std::vector<std::tuple<int32_t, int32_t, std::string>> events;
      std::istringstream list(it->second);
      std::string event;
      while (std::getline(list, event, ',')) {
        int32_t type = 0, number = 0;
        if (!EventFromName(event, &type, &number)) Fail(r.where, "\"" + event + "\" is not an event");
        events.emplace_back(type, number, event);
      }
      std::sort(events.begin(), events.end());
      // Equal events are neighbours after the sort. Numbers are compared, not the text, so
      // "Step_0" and "Step_00" count as the same event.
      for (size_t i = 1; i < events.size(); ++i)
        if (std::get<0>(events[i]) == std::get<0>(events[i - 1]) &&
            std::get<1>(events[i]) == std::get<1>(events[i - 1]))
          Fail(r.where, "the event " + std::get<2>(events[i]) + " is given twice");
      // The event's text goes into the name as written; ObjectFrom takes it from the same
      // attribute and so finds the entry.
      for (auto& e : events) AddCode("pvl_Object_" + r.name + "_" + std::get<2>(e), r.where);
    }
    const std::vector<ResourceLine>& rooms = Lines("rooms");
    // Creation code of placed instances by room name, gathered first so that each room's entries
    // can follow the room's own creation code.
    std::map<std::string, std::vector<std::string>> instanceCode;
    // The highest id so far. Without the key it starts at 100000, so the first instance gets
    // 100001.
    int64_t nextId =
        m.general.count("last_instance_id") ? ToInteger(m.general.at("last_instance_id"), "manifest") : 100000;
    std::set<int64_t> ids;
    for (ResourceLine& i : m.records["instances"]) {
      if (i.words.size() != 4) Fail(i.where, "an instance is <room> <object> <x> <y> [key=value ...]");
      // Instance ids: given, or the next after the highest so far.
      int64_t id = i.attributes.count("id") ? ToInteger(i.attributes.at("id"), i.where) : ++nextId;
      if (id < 100001 || id > INT32_MAX) Fail(i.where, "an instance id from 100001");
      if (!ids.insert(id).second) Fail(i.where, "the instance id " + std::to_string(id) + " is used twice");
      nextId = std::max(nextId, id);
      // Writes the id back into the record, where PlaceInstances reads it, so that both work with
      // the same number.
      i.attributes["id"] = std::to_string(id);
      if (i.attributes.count("code") && i.attributes.at("code") != "0") {
        std::vector<std::string>& names = instanceCode[i.words[0]];
        const std::string name = InstanceCodeName(i.words[0], i.attributes, id, i.where);
        // Ids are unique, so a clash comes from `unit` numbers: two instances of a room with the
        // same unit, or a unit equal to another's id.
        if (std::find(names.begin(), names.end(), name) != names.end())
          Fail(i.where, "the creation code " + name + " is given twice");
        names.push_back(name);
      }
    }
    // The general chunk must carry the highest id in use, so the key is replaced even if the
    // manifest gave a lower one.
    m.general["last_instance_id"] = std::to_string(nextId);
    for (const ResourceLine& r : rooms) {
      auto it = r.attributes.find("creation");
      if (it != r.attributes.end() && it->second != "0") AddCode("pvl_Room_" + r.name + "_Create", r.where);
      // A room's instances follow in the order of their records, directly after the room's own
      // entry.
      for (const std::string& c : instanceCode[r.name]) AddCode(c, r.where);
    }
    for (const ResourceLine& r : Lines("timelines")) {
      auto it = r.attributes.find("moments");
      if (it == r.attributes.end()) continue;
      // The times are used as text: "0,30" on timeline t gives "Timeline_t_0" and "Timeline_t_30".
      // That they are rising numbers is checked later, in TimelineFrom.
      std::istringstream times(it->second);
      std::string time;
      while (std::getline(times, time, ',')) AddCode("Timeline_" + r.name + "_" + time, r.where);
    }
  }
};

// The code index of a code entry name.
int32_t CodeIndex(const Manifest& m, const std::string& name, const std::string& where) {
  // The position in m.code is the code index; GameFromManifest fills the code entries in the same
  // order. A missing name is an error, so the answer is never negative.
  for (size_t i = 0; i < m.code.size(); ++i)
    if (m.code[i] == name) return int32_t(i);
  Fail(where, "no code entry " + name + " in [code]");
}

std::string Where(const Manifest& m, const std::string& key) {
  // Keys that no line gave, such as those left at a default, have no place of their own and are
  // reported against "manifest".
  auto it = m.where.find(key);
  return it == m.where.end() ? "manifest" : it->second;
}

// Resources of one section as a table by index (null for holes).
template <typename T, typename Make>
std::vector<std::optional<T>> Table(const Manifest& m, const std::string& section, Make make) {
  std::vector<std::optional<T>> table;
  auto it = m.resources.find(section);
  if (it == m.resources.end()) return table;
  for (const ResourceLine& r : it->second) {
    // Indices 0 and 2 give three slots, with slot 1 empty. The indices must be final here: a -1
    // left from "*" would turn into a huge size.
    if (size_t(r.index) >= table.size()) table.resize(size_t(r.index) + 1);
    table[size_t(r.index)] = make(r);
  }
  return table;
}

// The index of a named resource of a section; a whole number is taken as it is; "" and "-1" give -1.
int32_t IndexOf(const Manifest& m, const std::string& section, const std::string& name, const std::string& where) {
  // No resource is an allowed answer, so callers that need one must test for a negative index.
  if (name.empty() || name == "-1") return -1;
  // A number is not checked against the section, so a caller that follows it into a table has to
  // do that, as RoomOf and ReadObjects do. It cannot be confused with a name, because names do not
  // start with a digit.
  if (std::isdigit(static_cast<unsigned char>(name[0]))) return int32_t(ToInteger(name, where));
  auto it = m.resources.find(section);
  if (it != m.resources.end())
    for (const ResourceLine& r : it->second)
      if (r.name == name) return r.index;
  Fail(where, "no " + name + " in [" + section + "]");
}

// The fallback serves only an attribute that is absent; one that is present but empty or malformed
// fails with the line it stands on. RealAttribute works the same way.
int64_t Attribute(const ResourceLine& r, const char* key, int64_t fallback) {
  auto it = r.attributes.find(key);
  return it == r.attributes.end() ? fallback : ToInteger(it->second, r.where);
}

double RealAttribute(const ResourceLine& r, const char* key, double fallback) {
  auto it = r.attributes.find(key);
  return it == r.attributes.end() ? fallback : ToNumber(it->second, r.where);
}

std::string TextAttribute(const ResourceLine& r, const char* key, const std::string& fallback) {
  auto it = r.attributes.find(key);
  return it == r.attributes.end() ? fallback : it->second;
}

// Without this check a misspelt attribute would go unnoticed and its default would be used. Each
// reader lists the attributes it understands, so a new one must be added to that list as well.
void CheckAttributes(const ResourceLine& r, std::initializer_list<const char*> known) {
  for (auto& [key, value] : r.attributes) {
    bool ok = false;
    for (const char* k : known) ok |= key == k;
    if (!ok) Fail(r.where, "unknown attribute \"" + key + "\"");
  }
}

// Shaders: "<index> <name> [vertex=<file>] [fragment=<file>] [attributes=<name>,...]", the files
// relative to the manifest's folder (by default shaders/<name>.vsh and shaders/<name>.fsh). The
// indices run from 0 without holes, since the runner numbers shaders in chunk order.
std::vector<Shader> ShadersFromManifest(const Manifest& m) {
  std::vector<Shader> shaders;
  auto it = m.resources.find("shaders");
  if (it == m.resources.end()) return shaders;
  // One slot for each line. If every index fits below the number of lines and no slot is taken
  // twice, there can be no hole: three lines with 0, 1 and 3 fail at 3.
  std::vector<const ResourceLine*> lines(it->second.size(), nullptr);
  for (const ResourceLine& r : it->second) {
    if (r.index < 0 || size_t(r.index) >= lines.size() || lines[size_t(r.index)])
      Fail(r.where, "shader indices run from 0 without holes");
    lines[size_t(r.index)] = &r;
  }
  for (const ResourceLine* r : lines) {
    CheckAttributes(*r, {"vertex", "fragment", "attributes"});
    auto attribute = [&](const char* key, const std::string& fallback) {
      auto a = r->attributes.find(key);
      return a == r->attributes.end() ? fallback : a->second;
    };
    Shader s;
    s.name = r->name;
    const std::string vertex = attribute("vertex", "shaders/" + r->name + ".vsh");
    const std::string fragment = attribute("fragment", "shaders/" + r->name + ".fsh");
    // ReadText names only the file it could not read; catching the error here puts the shader's
    // manifest line in front of it.
    try {
      s.SetDesktopPair(ReadText(m.folder + "/" + vertex), ReadText(m.folder + "/" + fragment));
    } catch (const std::exception& e) {
      Fail(r->where, e.what());
    }
    if (r->attributes.count("attributes")) {
      // A list given in the manifest replaces the attributes a Shader starts with instead of
      // adding to them.
      s.attributes.clear();
      std::istringstream names(r->attributes.at("attributes"));
      std::string name;
      while (std::getline(names, name, ',')) s.attributes.push_back(name);
    }
    shaders.push_back(std::move(s));
  }
  return shaders;
}

// A sprite of authored art: `vector=<file>` tessellated from a vector source (kind 1, its size and
// box from the art's bounds), or `skeleton=<file>.json` with the atlas beside it and the atlas's
// page (kind 2, `width` and `height` give its box, 32 each by default). Files are relative to the
// manifest; `xorigin` and `yorigin` default to the centre of a vector sprite and to 0 for a skeleton.
Sprite AuthoredSprite(const Manifest& m, const ResourceLine& r) {
  CheckAttributes(r, {"vector", "skeleton", "width", "height", "xorigin", "yorigin"});
  Sprite s;
  s.name = r.name;
  s.extended = true;
  // Also tested here because the vector branch comes first and would otherwise win.
  if (r.attributes.count("vector") && r.attributes.count("skeleton"))
    Fail(r.where, "a sprite is vector or skeleton art, not both");
  try {
    if (r.attributes.count("vector")) {
      if (r.attributes.count("width") || r.attributes.count("height"))
        Fail(r.where, "a vector sprite's size comes from its art");
      const std::string file = r.attributes.at("vector");
      const VectorArt art = ReadVectorSource(ReadText(m.folder + "/" + file), file);
      const std::array<float, 4> b = VectorArtPixelBounds(art);
      s.kind = 1;
      s.payload = WriteVectorBlock(art);
      // The bounds are used as left, right, top and bottom. A right edge of 31.2 gives a width of
      // 32 and a box edge of 31. The minimum of 1 keeps art without extent from giving a sprite of
      // size zero.
      s.width = std::max(1, int32_t(std::ceil(b[1])));
      s.height = std::max(1, int32_t(std::ceil(b[3])));
      s.left = int32_t(b[0]);
      s.right = int32_t(b[1]);
      s.top = int32_t(b[2]);
      s.bottom = int32_t(b[3]);
      s.xOrigin = int32_t(Attribute(r, "xorigin", s.width / 2));
      s.yOrigin = int32_t(Attribute(r, "yorigin", s.height / 2));
      return s;
    }
    // The atlas has the skeleton's base name; its page lies in the skeleton's folder.
    const std::string file = r.attributes.at("skeleton");
    // A dot counts as the start of an extension only after the last slash. "art/hero.json" gives
    // the base "art/hero" and the atlas "art/hero.atlas"; "art.v2/hero" has no extension and stays
    // whole.
    const size_t dot = file.rfind('.'), slash = file.find_last_of('/');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string base = extension ? file.substr(0, dot) : file;
    // Keeps its trailing slash, so the page name can follow directly; it is empty for a file in
    // the manifest's own folder.
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string atlas = ReadText(m.folder + "/" + base + ".atlas");
    // The atlas text names its page, so the atlas must be read first.
    const std::string page = ReadText(m.folder + "/" + folder + SkeletonAtlasPage(atlas, base + ".atlas"));
    s.kind = 2;
    s.payload = SkeletonSourcePayload(ReadText(m.folder + "/" + file), atlas,
                                      std::vector<uint8_t>(page.begin(), page.end()), file);
    s.width = int32_t(Attribute(r, "width", 32));
    s.height = int32_t(Attribute(r, "height", 32));
    if (s.width < 1 || s.height < 1 || s.width > 4096 || s.height > 4096)
      Fail(r.where, "a skeleton sprite's width and height are 1 to 4096");
    // The box edges are inclusive: a width of 32 gives a right edge of 31.
    s.right = s.width - 1;
    s.bottom = s.height - 1;
    s.xOrigin = int32_t(Attribute(r, "xorigin", 0));
    s.yOrigin = int32_t(Attribute(r, "yorigin", 0));
    return s;
  } catch (const ManifestError&) {
    // Errors that already name their manifest line go on unchanged; the handler below adds the
    // line to the others.
    throw;
  } catch (const std::runtime_error& e) {
    Fail(r.where, e.what());
  }
}

}  // namespace

Manifest ParseManifest(const std::string& text, const std::string& name, const std::string& folder) {
  Parser p;
  // Must be set before Text runs, because includes are looked up from this folder.
  p.m.folder = folder;
  p.Text(text, name);
  p.Finish();
  // A member of a local object is copied on return unless it is moved explicitly.
  return std::move(p.m);
}

Manifest ReadManifest(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // "content/game.txt" gives the folder "content" and the name "game.txt"; a path without a slash
  // gives the folder ".".
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  Manifest m = ParseManifest(ReadText(path), name, folder);
  // The parser records only what it includes, so the manifest itself is added here, at the front.
  m.files.insert(m.files.begin(), path);
  return m;
}

namespace {

// ---- From the manifest to the game-data model ----

int64_t Integer(const Manifest& m, const std::map<std::string, std::string>& keys, const char* section, const char* key,
                int64_t fallback) {
  // The section name is not used for the lookup, only to find the line an error message should
  // show.
  auto it = keys.find(key);
  return it == keys.end() ? fallback : ToInteger(it->second, Where(m, std::string(section) + "." + key));
}

std::string Value(const std::map<std::string, std::string>& keys, const char* key, const std::string& fallback) {
  auto it = keys.find(key);
  return it == keys.end() ? fallback : it->second;
}

// Turns a misspelt key into an error at its line, where it would otherwise leave the default in
// place. A key read below must therefore also be in the list passed here.
void CheckKeys(const Manifest& m, const std::map<std::string, std::string>& keys, const char* section,
               const std::set<std::string>& known) {
  for (auto& [key, value] : keys)
    if (!known.count(key)) Fail(Where(m, std::string(section) + "." + key), "unknown key \"" + key + "\"");
}

// [general]: the general-information chunk; `room_order` names rooms of [rooms].
General GeneralFromManifest(const Manifest& m) {
  CheckKeys(
      m, m.general, "general",
      {"name", "display_name", "config", "game_id", "version", "major", "window_width", "window_height", "info_flags",
       "last_instance_id", "last_tile_id", "game_speed", "debugger_port", "store_app_id", "room_order"});
  General g;
  g.projectName = Value(m.general, "name", "Game");
  // Follows the project name when left out, so this line has to come after the one that sets it.
  g.displayName = Value(m.general, "display_name", g.projectName);
  g.configName = Value(m.general, "config", "Default");
  g.gameId = int32_t(Integer(m, m.general, "general", "game_id", 0));
  int64_t version = Integer(m, m.general, "general", "version", 14);
  // The version is stored in one byte, so it is checked before it is narrowed.
  if (version < 1 || version > 255) Fail(Where(m, "general.version"), "the format version is 1 to 255");
  g.version = uint8_t(version);
  g.majorVersion = int32_t(Integer(m, m.general, "general", "major", 1));
  g.windowWidth = int32_t(Integer(m, m.general, "general", "window_width", 800));
  g.windowHeight = int32_t(Integer(m, m.general, "general", "window_height", 480));
  g.infoFlags = uint32_t(Integer(m, m.general, "general", "info_flags", 2));
  // DeriveCode has set this key to the highest instance id, so the fallback is not reached for a
  // manifest that went through Finish.
  g.lastInstanceId = int32_t(Integer(m, m.general, "general", "last_instance_id", 100000));
  g.lastTileId = int32_t(Integer(m, m.general, "general", "last_tile_id", 10000000));
  g.debuggerPort = uint32_t(Integer(m, m.general, "general", "debugger_port", 6502));
  g.storeAppId = uint32_t(Integer(m, m.general, "general", "store_app_id", 0));
  if (m.general.count("game_speed"))
    g.gameSpeed = float(ToNumber(m.general.at("game_speed"), Where(m, "general.game_speed")));
  if (m.general.count("room_order")) {
    std::istringstream rooms(m.general.at("room_order"));
    std::string room;
    // Room names are separated by blanks, and their order here is the order written to the chunk.
    // Only names are accepted, not indices, and an unknown one is an error.
    while (rooms >> room) {
      int32_t index = -1;
      auto it = m.resources.find("rooms");
      if (it != m.resources.end())
        for (const ResourceLine& r : it->second)
          if (r.name == room) index = r.index;
      if (index < 0) Fail(Where(m, "general.room_order"), "no room " + room + " in [rooms]");
      g.roomOrder.push_back(index);
    }
  }
  return g;
}

// [options] and [constants]: the options chunk.
Options OptionsFromManifest(const Manifest& m) {
  CheckKeys(m, m.options, "options",
            {"layout", "full_screen", "new_audio", "cursor", "window_colour", "set_display_mode", "errors_fatal",
             "unset_variable_error", "collision_tree"});
  Options o;
  std::string layout = Value(m.options, "layout", "flags");
  // An unknown word is refused instead of being taken for the second layout.
  if (layout != "flags" && layout != "words") Fail(Where(m, "options.layout"), "layout is flags or words");
  o.flagLayout = layout == "flags";
  o.fullScreen = Integer(m, m.options, "options", "full_screen", 0) != 0;
  o.newAudio = Integer(m, m.options, "options", "new_audio", 1) != 0;
  o.showCursor = Integer(m, m.options, "options", "cursor", 1) != 0;
  o.windowColour = uint32_t(Integer(m, m.options, "options", "window_colour", 0xFFFFFF));
  o.setDisplayMode = Integer(m, m.options, "options", "set_display_mode", 0) != 0;
  o.errorsFatal = Integer(m, m.options, "options", "errors_fatal", 0) != 0;
  o.unsetVariableError = Integer(m, m.options, "options", "unset_variable_error", 0) != 0;
  o.collisionTree = Integer(m, m.options, "options", "collision_tree", 0) != 0;
  o.constants = m.constants;
  return o;
}

// What the readers of the resource sections share while the game is made: the manifest, the game
// (sprites and fonts add their texture pages to it, in the order they are read) and the audio
// groups the sounds fill.
struct Packing {
  const Manifest& m;
  Game& game;
  // Starts with one empty group, so group 0 exists even when the manifest has no sounds;
  // ReadSounds relies on that.
  std::vector<std::vector<AudioEntry>> groups = std::vector<std::vector<AudioEntry>>(1);
};

// Scripts: each runs its derived code entry "pvl_Script_<script>".
Script ScriptFrom(Packing& p, const ResourceLine& r) {
  CheckAttributes(r, {});
  // The name must match the one DeriveCode built; the lookup fails with the script's line if it
  // does not.
  return Script{r.name, CodeIndex(p.m, "pvl_Script_" + r.name, r.where)};
}

// Timelines: `moments` lists the rising step times, each running "Timeline_<timeline>_<time>".
Timeline TimelineFrom(Packing& p, const ResourceLine& r) {
  CheckAttributes(r, {"moments"});
  Timeline t{r.name, {}};
  std::string moments = r.attributes.count("moments") ? r.attributes.at("moments") : "";
  std::istringstream times(moments);
  std::string time;
  // One below the lowest time allowed, so a first moment at step 0 passes. "0,30" is accepted;
  // "30,30" and "30,0" are not.
  int64_t last = -1;
  while (std::getline(times, time, ',')) {
    int64_t step = ToInteger(time, r.where);
    if (step <= last || step > INT32_MAX) Fail(r.where, "moment times rise and fit 32 bits");
    last = step;
    // The code name takes the time as it was written, not the parsed number, to match the name
    // DeriveCode added.
    t.moments.push_back({int32_t(step), CodeIndex(p.m, "Timeline_" + r.name + "_" + time, r.where)});
  }
  return t;
}

// A caption sprite's pictures: its text in the bundled font, each picture as large as its lines
// (and the key frame of `box`). An underscore stands for a blank, '|' ends a line and ';' a frame's
// text (the last one serves the frames after it); a backslash takes the next character as it is.
std::vector<Image> TextPictures(const ResourceLine& r, int64_t frames, uint32_t colour) {
  // Texts by frame, each a list of lines. There is always at least one text with one line, so
  // back().back() is valid throughout the loop. "Hi_you|there;Bye" becomes the lines "Hi you" and
  // "there", then the single line "Bye".
  std::vector<std::vector<std::string>> texts(1, std::vector<std::string>(1));
  const std::string text = TextAttribute(r, "text", "");
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // A backslash at the very end has nothing to protect and is kept as a character.
    if (ch == '\\' && i + 1 < text.size())
      texts.back().back() += text[++i];
    else if (ch == '_')
      texts.back().back() += ' ';
    else if (ch == '|')
      texts.back().emplace_back();
    else if (ch == ';')
      texts.emplace_back(1);
    else
      texts.back().back() += ch;
  }
  // Fewer texts than frames are allowed: SpriteFrom lets the last picture serve the remaining
  // frames.
  if (int64_t(texts.size()) > frames) Fail(r.where, "a text picture has one text per frame at most");
  std::vector<Image> images;
  for (const std::vector<std::string>& lines : texts)
    images.push_back(RenderTextPicture(TextAttribute(r, "file", kDefaultFontFile), int32_t(Attribute(r, "size", 48)),
                                       lines, colour, int32_t(Attribute(r, "box", 0))));
  return images;
}

// A grid sprite's pictures, one a frame: a grid of cells whose walls have doors; `closed` lists per
// frame (separated by ';') the cells without doors, each as column:row, separated by ','.
std::vector<Image> GridPictures(const ResourceLine& r, int64_t frames, uint32_t colour) {
  GridShape grid;
  grid.cells = int32_t(Attribute(r, "cells", 1));
  grid.pitch = int32_t(Attribute(r, "pitch", 32));
  grid.line = int32_t(Attribute(r, "line", 2));
  grid.door = int32_t(Attribute(r, "door", 0));
  std::istringstream perFrame(TextAttribute(r, "closed", ""));
  std::string closed;
  std::vector<Image> images;
  for (int64_t f = 0; f < frames; ++f) {
    // The grid is shared by all frames, so the closed cells of the frame before must go first.
    grid.closed.clear();
    // When the list has run out, getline can leave the old string in place, and the frame would
    // repeat the cells before it. With "0:0,1:2;;2:1" the first frame closes two cells, the second
    // none, the third one, and later frames none.
    if (!std::getline(perFrame, closed, ';')) closed.clear();
    std::istringstream cells(closed);
    for (std::string cell; std::getline(cells, cell, ',');) {
      const size_t colon = cell.find(':');
      if (colon == std::string::npos) Fail(r.where, "a closed cell is column:row");
      grid.closed.emplace_back(int32_t(ToInteger(cell.substr(0, colon), r.where)),
                               int32_t(ToInteger(cell.substr(colon + 1), r.where)));
    }
    images.push_back(RenderGrid(grid, colour));
  }
  return images;
}

// A placeholder sprite's pictures: one for every frame, or one that every frame shows; a drawing
// error names the sprite's line.
std::vector<Image> ShapePictures(const ResourceLine& r, int64_t frames) {
  const std::string shape = TextAttribute(r, "shape", "rect");
  const uint32_t colour = uint32_t(Attribute(r, "colour", 0xFFFFFF));
  try {
    if (shape == "text") return TextPictures(r, frames, colour);
    if (shape == "grid") return GridPictures(r, frames, colour);
    // A single picture whatever the number of frames; SpriteFrom points every frame at it.
    return {RenderPlaceholder(shape, int32_t(Attribute(r, "width", 32)), int32_t(Attribute(r, "height", 32)), colour)};
  } catch (const ManifestError&) {
    // Messages from the attribute readers already name the line; only drawing errors get it added
    // below.
    throw;
  } catch (const std::runtime_error& e) {
    Fail(r.where, e.what());
  }
}

// Frames of different sizes stand centred in the largest one.
void CentreInLargest(std::vector<Image>& images) {
  int32_t width = 0, height = 0;
  for (const Image& image : images) {
    width = std::max(width, image.width);
    height = std::max(height, image.height);
  }
  for (Image& image : images) {
    if (image.width == width && image.height == height) continue;
    // A new image is all zeros, so the border around the centred picture is transparent and stays
    // out of the mask.
    Image framed(width, height);
    // An odd remainder goes to the right and bottom: a picture 10 wide in a frame 15 wide has 2
    // pixels on its left and 3 on its right.
    const int32_t left = (width - image.width) / 2, top = (height - image.height) / 2;
    // Copied row by row, because a row of the larger image is longer than one of the picture.
    for (int32_t y = 0; y < image.height; ++y)
      std::copy_n(&image.rgba[size_t(y) * size_t(image.width) * 4], size_t(image.width) * 4,
                  &framed.rgba[(size_t(top + y) * size_t(width) + size_t(left)) * 4]);
    image = std::move(framed);
  }
}

// Sprites: placeholder art drawn from a shape (one frame per frame), the mask from its pixels.
// A sprite with `vector` or `skeleton` is art from a source file instead (see AuthoredSprite).
Sprite SpriteFrom(Packing& p, const ResourceLine& r) {
  if (r.attributes.count("vector") || r.attributes.count("skeleton")) return AuthoredSprite(p.m, r);
  CheckAttributes(r, {"shape", "width", "height", "xorigin", "yorigin", "colour", "frames", "precise", "text", "size",
                      "box", "file", "cells", "pitch", "line", "door", "closed"});
  Sprite s;
  s.name = r.name;
  const int64_t frames = Attribute(r, "frames", 1);
  if (frames < 1 || frames > 256) Fail(r.where, "a sprite has 1 to 256 frames");
  std::vector<Image> images = ShapePictures(r, frames);
  CentreInLargest(images);
  // After CentreInLargest all pictures have one size, so the first one speaks for them all.
  s.width = images.front().width;
  s.height = images.front().height;
  s.xOrigin = int32_t(Attribute(r, "xorigin", s.width / 2));
  s.yOrigin = int32_t(Attribute(r, "yorigin", s.height / 2));
  s.precise = Attribute(r, "precise", 0) != 0;
  // Left and top start just past the last pixel, so that the first opaque pixel pulls them in. The
  // box then grows over all pictures, not only the first.
  s.left = s.width;
  s.top = s.height;
  std::vector<int32_t> entries;
  std::vector<std::vector<uint8_t>> masks;
  for (const Image& image : images) {
    std::vector<uint8_t> mask(size_t(s.width) * size_t(s.height), 0);
    for (int32_t y = 0; y < s.height; ++y)
      for (int32_t x = 0; x < s.width; ++x)
        if (image.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4 + 3]) {
          // The fourth byte of a pixel is its alpha; any value above zero counts as part of the
          // mask.
          mask[size_t(y) * size_t(s.width) + size_t(x)] = 1;
          s.left = std::min(s.left, x);
          s.top = std::min(s.top, y);
          s.right = std::max(s.right, x);
          s.bottom = std::max(s.bottom, y);
        }
    masks.push_back(std::move(mask));
    // One texture page entry for each distinct picture, not for each frame.
    entries.push_back(AddImagePage(p.game, image));
  }
  // No opaque pixel was found, so left still lies beyond right; the box then starts at the corner.
  if (s.left > s.right) s.left = s.top = 0;
  for (size_t f = 0; f < size_t(frames); ++f) {
    // With four frames and two pictures the frames use pictures 0, 1, 1 and 1.
    const size_t own = std::min(f, images.size() - 1);
    s.frames.push_back(entries[own]);
    // A precise sprite gets one mask for each frame, any other only that of its first frame.
    if (s.precise || f == 0) s.masks.push_back(masks[own]);
  }
  return s;
}

// Fonts: rasterised from a TrueType file (the Debian default face unless `file` names another).
// The character ranges of a font: `first` to `last`, then each "<first>-<last>" of `more`
// (separated by commas).
std::vector<CharacterRange> FontRanges(const ResourceLine& r) {
  // The main range is always there, 32 to 127 by default; "more=160-255" adds a second one after
  // it.
  std::vector<std::pair<int64_t, int64_t>> pairs{{Attribute(r, "first", 32), Attribute(r, "last", 127)}};
  std::istringstream more(TextAttribute(r, "more", ""));
  std::string range;
  while (std::getline(more, range, ',')) {
    const size_t dash = range.find('-');
    if (dash == std::string::npos) Fail(r.where, "a range of `more` is <first>-<last>");
    pairs.push_back({ToInteger(range.substr(0, dash), r.where), ToInteger(range.substr(dash + 1), r.where)});
  }
  std::vector<CharacterRange> ranges;
  for (const auto& [first, last] : pairs) {
    // Checked for all ranges, the main one included, and while still in 64 bits, so the narrowing
    // below cannot lose anything.
    if (first < 0 || last < first || last > 0xFFFF) Fail(r.where, "a character range first <= last <= 65535");
    ranges.push_back({int32_t(first), int32_t(last)});
  }
  return ranges;
}

Font FontFrom(Packing& p, const ResourceLine& r) {
  CheckAttributes(r, {"size", "first", "last", "more", "file", "bold", "italic", "line_height", "fallback"});
  Font f;
  f.name = r.name;
  const int64_t size = Attribute(r, "size", 16);
  if (size < 4 || size > 256) Fail(r.where, "a font size from 4 to 256");
  const int64_t lineSpacing = Attribute(r, "line_height", 0);
  // A size of 16 allows a line height up to 64.
  if (lineSpacing < 0 || lineSpacing > 4 * size) Fail(r.where, "a font's line height from 0 to four times its size");
  const std::vector<CharacterRange> ranges = FontRanges(r);
  f.bold = Attribute(r, "bold", 0) != 0;
  f.italic = Attribute(r, "italic", 0) != 0;
  Image image;
  try {
    // RasteriseFont is handed the font itself, so its name and style are set before this call.
    image = RasteriseFont(TextAttribute(r, "file", kDefaultFontFile), int32_t(size), ranges, &f, int32_t(lineSpacing),
                          Attribute(r, "fallback", 1) != 0);
  } catch (const std::runtime_error& e) {
    Fail(r.where, e.what());
  }
  // The glyph image becomes a texture page of its own. Its entry number depends on what was added
  // before, which is why the order of sections in kResourceKinds matters.
  f.entry = AddImagePage(p.game, image);
  return f;
}

// Objects: properties by attribute (parent, sprite and mask by name or index), one event per
// name of `events`, each running its derived code entry.
Object ObjectFrom(Packing& p, const ResourceLine& r) {
  CheckAttributes(r, {"parent", "sprite", "mask", "depth", "visible", "solid", "persistent", "events"});
  Object o;
  o.name = r.name;
  // A name may refer to an object further down, since all indices were settled in Finish before
  // any object is read. An attribute left out gives -1.
  o.parent = IndexOf(p.m, "objects", TextAttribute(r, "parent", ""), r.where);
  o.sprite = IndexOf(p.m, "sprites", TextAttribute(r, "sprite", ""), r.where);
  o.mask = IndexOf(p.m, "sprites", TextAttribute(r, "mask", ""), r.where);
  o.depth = int32_t(Attribute(r, "depth", 0));
  o.visible = Attribute(r, "visible", 1) != 0;
  o.solid = Attribute(r, "solid", 0) != 0;
  o.persistent = Attribute(r, "persistent", 0) != 0;
  // Catches only the direct case; longer loops need the whole table and are found in ReadObjects.
  if (o.parent == r.index) Fail(r.where, "an object is not its own parent");
  std::istringstream events(TextAttribute(r, "events", ""));
  std::string event;
  while (std::getline(events, event, ',')) {
    ObjectEvent e;
    // The answer is not tested, because DeriveCode has already refused any name in this attribute
    // that is not an event.
    EventFromName(event, &e.type, &e.subNumber);
    e.codeIndex = CodeIndex(p.m, "pvl_Object_" + r.name + "_" + event, r.where);
    o.events.push_back(e);
  }
  // The same order DeriveCode uses, by type and then by number, whatever the order in the
  // attribute.
  std::sort(o.events.begin(), o.events.end(), [](const ObjectEvent& a, const ObjectEvent& b) {
    return a.type != b.type ? a.type < b.type : a.subNumber < b.subNumber;
  });
  return o;
}

// Rooms: size, speed, colour and flags by attribute; creation code "pvl_Room_<room>_Create" when
// [code] lists it.
Room RoomFrom(Packing& p, const ResourceLine& r) {
  CheckAttributes(r,
                  {"width", "height", "speed", "colour", "persistent", "creation", "views", "clearviews", "caption"});
  Room room;
  room.name = r.name;
  // The room's own initial values serve as fallbacks, so the defaults are kept in one place, the
  // Room type.
  room.width = int32_t(Attribute(r, "width", room.width));
  room.height = int32_t(Attribute(r, "height", room.height));
  room.speed = int32_t(Attribute(r, "speed", room.speed));
  room.colour = uint32_t(Attribute(r, "colour", room.colour));
  room.persistent = Attribute(r, "persistent", 0) != 0;
  room.viewsEnabled = Attribute(r, "views", 0) != 0;
  room.clearViewsWithWindowColour = Attribute(r, "clearviews", 0) != 0;
  room.caption = TextAttribute(r, "caption", "");
  const std::string create = "pvl_Room_" + r.name + "_Create";
  // Searched by hand and not with CodeIndex, because a room without creation code is no error and
  // keeps its initial value.
  for (size_t i = 0; i < p.m.code.size(); ++i)
    if (p.m.code[i] == create) room.creationCode = int32_t(i);
  return room;
}

// Paths: points=x,y[,speed];... (speed 100 when left out), smooth, closed, precision.
Path PathFrom(Packing&, const ResourceLine& r) {
  CheckAttributes(r, {"points", "smooth", "closed", "precision"});
  Path path;
  path.name = r.name;
  path.kind = Attribute(r, "smooth", 0) != 0 ? 1 : 0;
  path.closed = Attribute(r, "closed", 0) != 0;
  const int64_t precision = Attribute(r, "precision", 4);
  // A path's precision is limited here, before it is narrowed to 32 bits.
  if (precision < 0 || precision > 8) Fail(r.where, "precision is 0 to 8");
  path.precision = int32_t(precision);
  std::istringstream points(r.attributes.count("points") ? r.attributes.at("points") : "");
  std::string point;
  while (std::getline(points, point, ';')) {
    std::istringstream fields(point);
    std::vector<float> values;
    // "0,0;100,50,80" gives two points, the first with the default speed of 100 and the second
    // with 80.
    for (std::string field; std::getline(fields, field, ',');) values.push_back(float(ToNumber(field, r.where)));
    if (values.size() != 2 && values.size() != 3) Fail(r.where, "a path point is x,y or x,y,speed");
    path.points.push_back({values[0], values[1], values.size() == 3 ? values[2] : 100.0f});
  }
  return path;
}

// Sounds: the record and its sample data (synthesised placeholders or files of the folder).
Sound SoundFrom(Packing& p, const ResourceLine& r) {
  try {
    // The sample data goes into p.groups and not into the game; ReadSounds moves it there once all
    // sounds are read.
    return SoundFromAttributes(r.name, r.attributes, p.m.folder, &p.groups);
  } catch (const std::runtime_error& e) {
    Fail(r.where, e.what());
  }
}

// A resource section as the table of the game that Field names, each line made by From.
template <auto Field, auto From>
void ReadTable(Packing& p, const char* section) {
  using T = typename std::remove_reference_t<decltype(p.game.*Field)>::value_type::value_type;
  // T is the type inside the optional of the table Field names, so ReadTable<&Game::paths,
  // PathFrom> fills a table of Path. Being a template on both, each use is a plain function that
  // fits the read pointer of ResourceKind.
  p.game.*Field = Table<T>(p.m, section, [&p](const ResourceLine& r) { return From(p, r); });
}

// Shaders have a reader of their own because their list is a plain vector without holes, not a
// table of optionals.
void ReadShaders(Packing& p, const char*) { p.game.shaders = ShadersFromManifest(p.m); }

// Objects, then the check that every parent chain ends (no object is its own ancestor).
void ReadObjects(Packing& p, const char* section) {
  ReadTable<&Game::objects, ObjectFrom>(p, section);
  std::vector<std::optional<Object>>& objects = p.game.objects;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    int32_t parent = objects[i]->parent;
    // Follows the parents upwards until one is negative, which ends the chain.
    for (size_t steps = 0; parent >= 0; ++steps) {
      // Tested before the parent is followed, because a parent given as a number may lie past the
      // table or on a hole.
      if (size_t(parent) >= objects.size() || !objects[size_t(parent)])
        Fail(Where(p.m, ""), "object " + objects[i]->name + " has no parent object " + std::to_string(parent));
      // A chain without a loop cannot have more steps than there are objects, so a longer one must
      // be going round.
      if (steps > objects.size()) Fail(Where(p.m, ""), "object " + objects[i]->name + " is its own ancestor");
      parent = objects[size_t(parent)]->parent;
    }
  }
}

// Sounds; a sound of a group other than 0 keeps its data in that group's file, and the group
// table then names every group up to the highest.
void ReadSounds(Packing& p, const char* section) {
  ReadTable<&Game::sounds, SoundFrom>(p, section);
  // Group 0 travels inside the data file itself, so its entries go to game.audio.
  p.game.audio = std::move(p.groups[0]);
  if (p.groups.size() > 1) {
    // Names are needed only when some sound uses another group; otherwise the group table stays
    // empty. Group 0 is named too, so that positions match group numbers.
    for (size_t g = 0; g < p.groups.size(); ++g) p.game.audioGroups.push_back(AudioGroupName(int32_t(g)));
    // A moved-from vector has no guaranteed contents. Slot 0 must be empty but present, so that
    // groupAudio[1] is group 1.
    p.groups[0].clear();
    p.game.groupAudio = std::move(p.groups);
  }
}

// As Parser::Lines does for resources, answers a shared empty list when the section has no
// records.
const std::vector<ResourceLine>& Records(const Manifest& m, const char* section) {
  static const std::vector<ResourceLine> none;
  auto it = m.records.find(section);
  return it == m.records.end() ? none : it->second;
}

// The room a record's first word names.
Room& RoomOf(Packing& p, const ResourceLine& line) {
  const int32_t index = IndexOf(p.m, "rooms", line.words.empty() ? "" : line.words[0], line.where);
  // Needed although IndexOf has answered: "-1" and an empty word give a negative index, and a
  // plain number may name a room that does not exist.
  if (index < 0 || size_t(index) >= p.game.rooms.size() || !p.game.rooms[size_t(index)]) Fail(line.where, "no room");
  // The reference points into the rooms table, which must not grow while it is held; rooms are all
  // read before the records that use this.
  return *p.game.rooms[size_t(index)];
}

// Placed instances: "<room> <object> <x> <y>" with id, creation code, scale, angle and colour.
void PlaceInstances(Packing& p, const char* section) {
  for (const ResourceLine& line : Records(p.m, section)) {
    CheckAttributes(line, {"id", "code", "unit", "xscale", "yscale", "angle", "colour"});
    Room& room = RoomOf(p, line);
    RoomInstance i;
    // The four words are there, because DeriveCode has already refused an instance with any other
    // number of them.
    i.object = IndexOf(p.m, "objects", line.words[1], line.where);
    if (i.object < 0) Fail(line.where, "an instance names its object");
    i.x = int32_t(ToInteger(line.words[2], line.where));
    i.y = int32_t(ToInteger(line.words[3], line.where));
    // DeriveCode wrote an id into every instance record, so the fallback of 0 is not used for a
    // parsed manifest.
    i.id = int32_t(Attribute(line, "id", 0));
    if (Attribute(line, "code", 0) != 0)
      i.creationCode = CodeIndex(p.m, InstanceCodeName(line.words[0], line.attributes, i.id, line.where), line.where);
    i.xscale = float(RealAttribute(line, "xscale", 1));
    i.yscale = float(RealAttribute(line, "yscale", 1));
    i.angle = float(RealAttribute(line, "angle", 0));
    i.colour = uint32_t(Attribute(line, "colour", 0xFFFFFFFF));
    room.instances.push_back(i);
  }
}

// Views: "<room> <view number>" with the view, port, borders, speeds and followed object.
void PlaceViews(Packing& p, const char* section) {
  for (const ResourceLine& line : Records(p.m, section)) {
    CheckAttributes(line, {"visible", "xview", "yview", "wview", "hview", "xport", "yport", "wport", "hport", "hborder",
                           "vborder", "hspeed", "vspeed", "object"});
    Room& room = RoomOf(p, line);
    if (line.words.size() != 2) Fail(line.where, "a view is <room> <number> [key=value ...]");
    const int64_t n = ToInteger(line.words[1], line.where);
    if (n < 0 || n > 7) Fail(line.where, "views are numbered 0 to 7");
    // View 3 given first makes four views, 0 to 3; those no record names keep the defaults of
    // RoomView. The list does not shrink when a lower number follows.
    if (room.views.size() <= size_t(n)) room.views.resize(size_t(n) + 1);
    // Taken only after the resize, which may move the views in memory.
    RoomView& v = room.views[size_t(n)];
    // A view that has a record is visible unless the record says otherwise.
    v.visible = Attribute(line, "visible", 1) != 0;
    // The present value is the fallback, so a second record for the same view changes only the
    // numbers it gives. Visibility and the followed object are set anew by each record.
    v.xview = int32_t(Attribute(line, "xview", v.xview));
    v.yview = int32_t(Attribute(line, "yview", v.yview));
    v.wview = int32_t(Attribute(line, "wview", v.wview));
    v.hview = int32_t(Attribute(line, "hview", v.hview));
    v.xport = int32_t(Attribute(line, "xport", v.xport));
    v.yport = int32_t(Attribute(line, "yport", v.yport));
    v.wport = int32_t(Attribute(line, "wport", v.wport));
    v.hport = int32_t(Attribute(line, "hport", v.hport));
    v.hborder = int32_t(Attribute(line, "hborder", v.hborder));
    v.vborder = int32_t(Attribute(line, "vborder", v.vborder));
    v.hspeed = int32_t(Attribute(line, "hspeed", v.hspeed));
    v.vspeed = int32_t(Attribute(line, "vspeed", v.vspeed));
    v.object = IndexOf(p.m, "objects", TextAttribute(line, "object", ""), line.where);
  }
}

// The manifest's resource and record sections, each with its reader, in the order the game is made
// from them: sprites before fonts (their texture pages are numbered in that order), rooms before
// the instances and views placed in them.
struct ResourceKind {
  // The name in brackets in the manifest, also passed to the reader so that one function can serve
  // as a template for several sections.
  const char* section;
  SectionKind kind;
  // Called for each kind, even when the manifest has no such section, so a reader must cope with
  // an empty one.
  void (*read)(Packing& p, const char* section);
};
// A new resource or record section is one more row here: Sections takes its name and kind from
// this table, and GameFromManifest calls its reader at the row's position.
constexpr ResourceKind kResourceKinds[] = {
    {"scripts", SectionKind::Resources, ReadTable<&Game::scripts, ScriptFrom>},
    {"timelines", SectionKind::Resources, ReadTable<&Game::timelines, TimelineFrom>},
    {"shaders", SectionKind::Resources, ReadShaders},
    {"sprites", SectionKind::Resources, ReadTable<&Game::sprites, SpriteFrom>},
    {"fonts", SectionKind::Resources, ReadTable<&Game::fonts, FontFrom>},
    {"objects", SectionKind::Resources, ReadObjects},
    {"rooms", SectionKind::Resources, ReadTable<&Game::rooms, RoomFrom>},
    {"instances", SectionKind::Records, PlaceInstances},
    {"views", SectionKind::Records, PlaceViews},
    {"paths", SectionKind::Resources, ReadTable<&Game::paths, PathFrom>},
    {"sounds", SectionKind::Resources, ReadSounds},
};

const std::map<std::string, SectionKind>& Sections() {
  // Built on first use and then kept; Parser asks for it on nearly every line.
  static const std::map<std::string, SectionKind> sections = [] {
    std::map<std::string, SectionKind> all = {
        {"general", SectionKind::KeyValue},   {"options", SectionKind::KeyValue},
        {"constants", SectionKind::KeyValue}, {"code", SectionKind::List},
        {"globals", SectionKind::List},       {"instance", SectionKind::List},
        {"builtins", SectionKind::List},      {"builtin_variables", SectionKind::List},
        {"global_init", SectionKind::List},
    };
    // The names above and those of the table must differ, since emplace leaves an existing entry
    // as it is.
    for (const ResourceKind& kind : kResourceKinds) all.emplace(kind.section, kind.kind);
    return all;
  }();
  return sections;
}

}  // namespace

// Expects a manifest that has been through Finish. The code entries come first, then the resources
// that refer to them by index, and last the variables.
Game GameFromManifest(const Manifest& m) {
  Game game;
  game.general = GeneralFromManifest(m);
  game.options = OptionsFromManifest(m);
  // Code entries: the names only; the compiled code table serves them in the same order.
  for (const std::string& name : m.code) game.code.entries.push_back({name, {}});
  // Each name must also be in the code list, by hand or derived; otherwise CodeIndex fails at the
  // line that listed it in [global_init].
  for (const std::string& name : m.globalInit)
    game.globalInitialisers.push_back(CodeIndex(m, name, Where(m, "global_init:" + name)));
  Packing packing{m, game};
  // Runs the readers in table order on the same Packing, through which later ones see what earlier
  // ones have added to the game.
  for (const ResourceKind& kind : kResourceKinds) kind.read(packing, kind.section);
  // Variables: global and instance slots by name (new format), or the names (old format).
  game.code.globalCount = int32_t(m.globals.size());
  game.code.instanceCount = int32_t(m.instance.size());
  // A variable's slot is its position in its own list. Globals a and b with the instance variable
  // c give the slots 0, 1 and 0, as the two kinds count separately.
  for (size_t i = 0; i < m.globals.size(); ++i)
    game.code.variables.push_back({m.globals[i], TARGET_GLOBAL, int32_t(i), {}});
  for (size_t i = 0; i < m.instance.size(); ++i)
    game.code.variables.push_back({m.instance[i], TARGET_SELF, int32_t(i), {}});
  return game;
}

}  // namespace iospack

namespace iospack {

// One rule with the target first and each file and folder read as a dependency.
std::string DepfileText(const Manifest& m, const std::string& target) {
  // Make's rules: a blank, '#' and '$' in a name are escaped.
  auto escape = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string text = escape(target) + ":";
  // A backslash before the line end carries the rule on, so each dependency stands on its own
  // line.
  for (const std::string& f : m.files) text += " \\\n  " + escape(f);
  return text + "\n";
}

}  // namespace iospack
