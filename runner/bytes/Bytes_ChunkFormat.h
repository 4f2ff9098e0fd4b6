// The chunks of the game-data file, the fixed record layouts and the variable scopes that the
// runner's readers and the authoring tool's writers share. A chunk tag, a record size or a scope
// lives here only: the runner's dispatch table is checked against the list below when it compiles,
// and a test writes every kind with the tool and reads it back with the runner.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// A chunk tag as the 32-bit little-endian value of its four characters in reading order.
constexpr uint32_t ChunkTag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

namespace chunk {

// The frame: "FORM", the size of the rest, then the chunks, each a tag, a size and its data.
inline constexpr char kForm[] = "FORM";
inline constexpr uint32_t kHeaderSize = 8;

// The chunks of the game-data file.
inline constexpr char kGeneral[] = "GEN8";
inline constexpr char kGeneral7[] = "GEN7";  // an older general chunk with the same layout
inline constexpr char kGeneralL[] = "GENL";  // an older general chunk with the same layout
inline constexpr char kOptions[] = "OPTN";
inline constexpr char kExtensions[] = "EXTN";
inline constexpr char kSounds[] = "SOND";
inline constexpr char kAudioGroups[] = "AGRP";
inline constexpr char kSprites[] = "SPRT";
inline constexpr char kBackgrounds[] = "BGND";
inline constexpr char kPaths[] = "PATH";
inline constexpr char kScripts[] = "SCPT";
inline constexpr char kGlobalInits[] = "GLOB";
inline constexpr char kShaders[] = "SHDR";
inline constexpr char kFonts[] = "FONT";
inline constexpr char kTimelines[] = "TMLN";
inline constexpr char kObjects[] = "OBJT";
inline constexpr char kRooms[] = "ROOM";
inline constexpr char kTexturePages[] = "TPAG";
inline constexpr char kCode[] = "CODE";
inline constexpr char kFunctions[] = "FUNC";
inline constexpr char kLanguages[] = "LANG";
inline constexpr char kTextures[] = "TXTR";
inline constexpr char kAudio[] = "AUDO";
inline constexpr char kVariables[] = "VARI";
inline constexpr char kStrings[] = "STRG";
inline constexpr char kDataFiles[] = "DAFL";
inline constexpr char kHelp[] = "HELP";
inline constexpr char kStatistics[] = "STAT";
inline constexpr char kParticleSystems[] = "PSPS";
inline constexpr char kRasterPages[] = "RASP";

// Every chunk tag of the game-data file; the runner's dispatch table has exactly these.
inline constexpr const char (*kGameData[])[5] = {
    &kGeneral,     &kGeneral7,  &kGeneralL,    &kOptions,    &kExtensions,      &kSounds,
    &kAudioGroups, &kSprites,   &kBackgrounds, &kPaths,      &kScripts,         &kGlobalInits,
    &kShaders,     &kFonts,     &kTimelines,   &kObjects,    &kRooms,           &kTexturePages,
    &kCode,        &kFunctions, &kLanguages,   &kTextures,   &kAudio,           &kVariables,
    &kStrings,     &kDataFiles, &kHelp,        &kStatistics, &kParticleSystems, &kRasterPages,
};

// The chunks of the debug side file (its "SCPT" lists the scripts' debug records).
inline constexpr char kDebugInfo[] = "DBGI";
inline constexpr char kInstanceNames[] = "INST";
inline constexpr char kDebugScripts[] = "SCPT";

// True when a tag is one of the game-data file's chunks.
constexpr bool IsGameDataTag(uint32_t tag) {
  for (const char(*name)[5] : kGameData)
    if (ChunkTag(*name) == tag) return true;
  return false;
}

}  // namespace chunk

namespace record {

// A texture-page entry: eleven 16-bit fields, the eleventh the index of its texture (replaced by
// the texture id when the texture chunk loads); the writer pads each entry to 4 bytes.
inline constexpr uint32_t kTexturePageEntrySize = 22;
inline constexpr uint32_t kTexturePageEntryPageOffset = 20;
inline constexpr uint32_t kTexturePageEntryAlign = 4;

// A font glyph: the character, six 16-bit fields and the kerning-pair count.
inline constexpr uint32_t kGlyphSize = 16;

// A new-format code entry: name, length, counts word, the distance from this field to the
// instructions and the not-walked word; the writer puts the instructions right after the entry.
inline constexpr int32_t kCodeEntryInstructionsDistance = 8;

}  // namespace record

// The scopes of a variable: the instance targets of a compiled variable reference and its further
// scopes, and the slot space of a variable record (TARGET_SELF for instance variables,
// TARGET_GLOBAL, TARGET_LOCAL, TARGET_BUILTIN).
enum : int32_t {
  TARGET_SELF = -1,
  TARGET_OTHER = -2,
  TARGET_ALL = -3,
  TARGET_NOONE = -4,
  TARGET_GLOBAL = -5,
  TARGET_BUILTIN = -6,  // an unqualified name: global when declared global, else self
  TARGET_LOCAL = -7,
  TARGET_LOCAL_OR_SELF = -8,      // read: a slot of the locals, else self; written as TARGET_BUILTIN
  TARGET_MEMBER = -9,             // a member of the object value on the stack, named by the id
  TARGET_MEMBER_BY_KEY = -10,     // a member of the object value on the stack, named by the key below it
  TARGET_SCOPE_CHAIN = -11,       // the scope chain of the script object model's global environment
  TARGET_ENCLOSING_LOCALS = -12,  // the locals, then each enclosing function's locals
  TARGET_CAPTURED = -13,          // a variable captured from an enclosing function
  TARGET_UNSET = -14,             // reads give the unset value
};
