// Reads the manifest and turns it into the game-data model.
#include "Iospack_Manifest.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace iospack {
namespace {

enum class SectionKind { KeyValue, List, Resources };

// Every section the manifest knows. A resource kind adds its section here and its chunk to
// GameFromManifest.
const std::map<std::string, SectionKind>& Sections() {
  static const std::map<std::string, SectionKind> sections = {
      {"general", SectionKind::KeyValue},     {"options", SectionKind::KeyValue},
      {"constants", SectionKind::KeyValue},   {"code", SectionKind::List},
      {"globals", SectionKind::List},         {"instance", SectionKind::List},
      {"builtins", SectionKind::List},        {"builtin_variables", SectionKind::List},
      {"global_init", SectionKind::List},     {"scripts", SectionKind::Resources},
      {"timelines", SectionKind::Resources},  {"rooms", SectionKind::Resources},
      {"shaders", SectionKind::Resources},
  };
  return sections;
}

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
  throw ManifestError(where + ": " + message);
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// A '#' at the start of a line or after a blank starts a comment.
std::string StripComment(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
      return line.substr(0, i);
  return line;
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  static const std::set<std::string> keywords = {
      "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
      "const", "continue", "default", "delete", "do", "double", "else", "enum", "explicit", "export",
      "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable",
      "namespace", "new", "not", "operator", "or", "private", "protected", "public", "register",
      "return", "short", "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw",
      "true", "try", "typedef", "typename", "union", "unsigned", "using", "virtual", "void",
      "volatile", "while", "xor"};
  return !keywords.count(s);
}

int64_t ToInteger(const std::string& text, const std::string& where) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || errno) Fail(where, "\"" + text + "\" is not a whole number");
  return v;
}

double ToNumber(const std::string& text, const std::string& where) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') Fail(where, "\"" + text + "\" is not a number");
  return v;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ManifestError("cannot read " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Parser {
  Manifest m;
  std::string section;
  std::set<std::string> resourceNames;
  std::map<std::string, std::set<int32_t>> resourceIndices;
  std::map<std::string, std::set<std::string>> listNames;
  int depth = 0;

  void Text(const std::string& text, const std::string& name) {
    if (++depth > 8) throw ManifestError(name + ": includes nest too deeply");
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
      ++number;
      Line(Trim(StripComment(raw)), name + ":" + std::to_string(number));
    }
    --depth;
  }

  void Line(const std::string& line, const std::string& where) {
    if (line.empty()) return;
    if (line.front() == '[') {
      if (line.back() != ']') Fail(where, "a section header ends with ']'");
      section = Trim(line.substr(1, line.size() - 2));
      if (!Sections().count(section)) Fail(where, "unknown section [" + section + "]");
      return;
    }
    if (line.rfind("include ", 0) == 0) {
      std::string file = Trim(line.substr(8));
      Text(ReadText(m.folder + "/" + file), file);
      return;
    }
    if (section.empty()) Fail(where, "a line before the first section");
    switch (Sections().at(section)) {
      case SectionKind::KeyValue: KeyValue(line, where); break;
      case SectionKind::List: List(line, where); break;
      case SectionKind::Resources: Resource(line, where); break;
    }
  }

  void KeyValue(const std::string& line, const std::string& where) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) Fail(where, "expected key = value");
    std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key.empty()) Fail(where, "a key is missing");
    if (m.where.count(section + "." + key)) Fail(where, "\"" + key + "\" is given twice in [" + section + "]");
    m.where[section + "." + key] = where;
    if (section == "general") m.general[key] = value;
    else if (section == "options") m.options[key] = value;
    else m.constants.push_back({key, value});
  }

  void List(const std::string& line, const std::string& where) {
    if (!IsIdentifier(line)) Fail(where, "\"" + line + "\" is not a name");
    if (!listNames[section].insert(line).second) Fail(where, "\"" + line + "\" is listed twice in [" + section + "]");
    m.where[section + ":" + line] = where;
    std::vector<std::string>* list = section == "code"                ? &m.code
                                     : section == "globals"           ? &m.globals
                                     : section == "instance"          ? &m.instance
                                     : section == "builtins"          ? &m.builtins
                                     : section == "builtin_variables" ? &m.builtinVariables
                                                                      : &m.globalInit;
    list->push_back(line);
  }

  void Resource(const std::string& line, const std::string& where) {
    std::istringstream words(line);
    std::string index, name, attribute;
    words >> index >> name;
    ResourceLine r;
    r.where = where;
    int64_t i = ToInteger(index, where);
    if (i < 0 || i > 0xFFFFFF) Fail(where, "a resource index from 0 to 16777215");
    r.index = int32_t(i);
    if (!IsIdentifier(name)) Fail(where, "\"" + name + "\" is not a name");
    r.name = name;
    while (words >> attribute) {
      size_t eq = attribute.find('=');
      if (eq == std::string::npos || eq == 0) Fail(where, "expected key=value, not \"" + attribute + "\"");
      if (!r.attributes.emplace(attribute.substr(0, eq), attribute.substr(eq + 1)).second)
        Fail(where, "\"" + attribute.substr(0, eq) + "\" is given twice");
    }
    if (!resourceIndices[section].insert(r.index).second)
      Fail(where, "index " + index + " is used twice in [" + section + "]");
    if (!resourceNames.insert(r.name).second) Fail(where, "the resource name \"" + name + "\" is used twice");
    m.resources[section].push_back(r);
  }
};

// The code index of a code entry name.
int32_t CodeIndex(const Manifest& m, const std::string& name, const std::string& where) {
  for (size_t i = 0; i < m.code.size(); ++i)
    if (m.code[i] == name) return int32_t(i);
  Fail(where, "no code entry " + name + " in [code]");
}

std::string Where(const Manifest& m, const std::string& key) {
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
    if (size_t(r.index) >= table.size()) table.resize(size_t(r.index) + 1);
    table[size_t(r.index)] = make(r);
  }
  return table;
}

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
    try {
      s.SetDesktopPair(ReadText(m.folder + "/" + vertex), ReadText(m.folder + "/" + fragment));
    } catch (const std::exception& e) {
      Fail(r->where, e.what());
    }
    if (r->attributes.count("attributes")) {
      s.attributes.clear();
      std::istringstream names(r->attributes.at("attributes"));
      std::string name;
      while (std::getline(names, name, ',')) s.attributes.push_back(name);
    }
    shaders.push_back(std::move(s));
  }
  return shaders;
}

}  // namespace

Manifest ParseManifest(const std::string& text, const std::string& name, const std::string& folder) {
  Parser p;
  p.m.folder = folder;
  p.Text(text, name);
  return std::move(p.m);
}

Manifest ReadManifest(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return ParseManifest(ReadText(path), name, folder);
}

Game GameFromManifest(const Manifest& m) {
  Game game;
  General& g = game.general;
  auto integer = [&](const std::map<std::string, std::string>& map, const char* section, const char* key,
                     int64_t fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : ToInteger(it->second, Where(m, std::string(section) + "." + key));
  };
  auto text = [&](const std::map<std::string, std::string>& map, const char* key, const std::string& fallback) {
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
  };
  static const std::set<std::string> generalKeys = {
      "name", "display_name", "config", "game_id", "version", "major", "window_width", "window_height",
      "info_flags", "last_instance_id", "last_tile_id", "game_speed", "debugger_port", "store_app_id",
      "room_order"};
  for (auto& [key, value] : m.general)
    if (!generalKeys.count(key)) Fail(Where(m, "general." + key), "unknown key \"" + key + "\"");
  g.projectName = text(m.general, "name", "Game");
  g.displayName = text(m.general, "display_name", g.projectName);
  g.configName = text(m.general, "config", "Default");
  g.gameId = int32_t(integer(m.general, "general", "game_id", 0));
  int64_t version = integer(m.general, "general", "version", 14);
  if (version < 1 || version > 255) Fail(Where(m, "general.version"), "the format version is 1 to 255");
  g.version = uint8_t(version);
  g.majorVersion = int32_t(integer(m.general, "general", "major", 1));
  g.windowWidth = int32_t(integer(m.general, "general", "window_width", 800));
  g.windowHeight = int32_t(integer(m.general, "general", "window_height", 480));
  g.infoFlags = uint32_t(integer(m.general, "general", "info_flags", 2));
  g.lastInstanceId = int32_t(integer(m.general, "general", "last_instance_id", 100000));
  g.lastTileId = int32_t(integer(m.general, "general", "last_tile_id", 10000000));
  g.debuggerPort = uint32_t(integer(m.general, "general", "debugger_port", 6502));
  g.storeAppId = uint32_t(integer(m.general, "general", "store_app_id", 0));
  if (m.general.count("game_speed"))
    g.gameSpeed = float(ToNumber(m.general.at("game_speed"), Where(m, "general.game_speed")));
  if (m.general.count("room_order")) {
    std::istringstream rooms(m.general.at("room_order"));
    std::string room;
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

  Options& o = game.options;
  static const std::set<std::string> optionKeys = {"layout", "full_screen", "new_audio", "cursor", "window_colour",
                                                   "set_display_mode", "errors_fatal", "unset_variable_error",
                                                   "collision_tree"};
  for (auto& [key, value] : m.options)
    if (!optionKeys.count(key)) Fail(Where(m, "options." + key), "unknown key \"" + key + "\"");
  std::string layout = text(m.options, "layout", "flags");
  if (layout != "flags" && layout != "words") Fail(Where(m, "options.layout"), "layout is flags or words");
  o.flagLayout = layout == "flags";
  o.fullScreen = integer(m.options, "options", "full_screen", 0) != 0;
  o.newAudio = integer(m.options, "options", "new_audio", 1) != 0;
  o.showCursor = integer(m.options, "options", "cursor", 1) != 0;
  o.windowColour = uint32_t(integer(m.options, "options", "window_colour", 0xFFFFFF));
  o.setDisplayMode = integer(m.options, "options", "set_display_mode", 0) != 0;
  o.errorsFatal = integer(m.options, "options", "errors_fatal", 0) != 0;
  o.unsetVariableError = integer(m.options, "options", "unset_variable_error", 0) != 0;
  o.collisionTree = integer(m.options, "options", "collision_tree", 0) != 0;
  o.constants = m.constants;

  // Code entries: the names only; the compiled code table serves them in the same order.
  for (const std::string& name : m.code) game.code.entries.push_back({name, {}});
  for (const std::string& name : m.globalInit) game.globalInitialisers.push_back(CodeIndex(m, name, Where(m, "global_init:" + name)));

  game.scripts = Table<Script>(m, "scripts", [&](const ResourceLine& r) {
    CheckAttributes(r, {});
    return Script{r.name, CodeIndex(m, "pvl_Script_" + r.name, r.where)};
  });
  game.timelines = Table<Timeline>(m, "timelines", [&](const ResourceLine& r) {
    CheckAttributes(r, {"moments"});
    Timeline t{r.name, {}};
    std::string moments = r.attributes.count("moments") ? r.attributes.at("moments") : "";
    std::istringstream times(moments);
    std::string time;
    int64_t last = -1;
    while (std::getline(times, time, ',')) {
      int64_t step = ToInteger(time, r.where);
      if (step <= last || step > INT32_MAX) Fail(r.where, "moment times rise and fit 32 bits");
      last = step;
      t.moments.push_back({int32_t(step), CodeIndex(m, "Timeline_" + r.name + "_" + time, r.where)});
    }
    return t;
  });

  game.shaders = ShadersFromManifest(m);

  // Rooms: size, speed and colour by attribute; creation code "pvl_Room_<room>_Create" when
  // [code] lists it.
  game.rooms = Table<Room>(m, "rooms", [&](const ResourceLine& r) {
    CheckAttributes(r, {"width", "height", "speed", "colour", "persistent"});
    auto attribute = [&](const char* key, int64_t fallback) {
      auto it = r.attributes.find(key);
      return it == r.attributes.end() ? fallback : ToInteger(it->second, r.where);
    };
    Room room;
    room.name = r.name;
    room.width = int32_t(attribute("width", room.width));
    room.height = int32_t(attribute("height", room.height));
    room.speed = int32_t(attribute("speed", room.speed));
    room.colour = uint32_t(attribute("colour", room.colour));
    room.persistent = attribute("persistent", 0) != 0;
    const std::string create = "pvl_Room_" + r.name + "_Create";
    for (size_t i = 0; i < m.code.size(); ++i)
      if (m.code[i] == create) room.creationCode = int32_t(i);
    return room;
  });

  // Variables: global and instance slots by name (new format), or the names (old format).
  game.code.globalCount = int32_t(m.globals.size());
  game.code.instanceCount = int32_t(m.instance.size());
  for (size_t i = 0; i < m.globals.size(); ++i) game.code.variables.push_back({m.globals[i], -5, int32_t(i), {}});
  for (size_t i = 0; i < m.instance.size(); ++i) game.code.variables.push_back({m.instance[i], -1, int32_t(i), {}});
  return game;
}

}  // namespace iospack
