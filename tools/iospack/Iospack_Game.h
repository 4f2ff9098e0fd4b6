// A whole game-data file as a model: the chunks of every resource kind, written in the usual
// order. Each resource kind has its own header and writer; this is where they meet.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "Iospack_Code.h"
#include "Iospack_Fonts.h"
#include "Iospack_General.h"
#include "Iospack_Objects.h"
#include "Iospack_Options.h"
#include "Iospack_Paths.h"
#include "Iospack_Resources.h"
#include "Iospack_Rooms.h"
#include "Iospack_Sounds.h"
#include "Iospack_Shaders.h"
#include "Iospack_Sprites.h"
#include "Iospack_Texture.h"
#include "Iospack_Writer.h"

namespace iospack {

struct Game {
  General general;
  Options options;
  std::vector<std::optional<Sound>> sounds;             // no "SOND" chunk when empty
  std::vector<std::optional<std::string>> audioGroups;  // no "AGRP" chunk when empty
  std::vector<AudioEntry> audio;                        // no "AUDO" chunk when empty
  // The entries of the groups from 1 on, each written into its own "audiogroup<n>.dat" beside the
  // data file (index 0 stays empty: group 0's entries are `audio`).
  std::vector<std::vector<AudioEntry>> groupAudio;
  std::vector<std::optional<Script>> scripts;
  std::vector<int32_t> globalInitialisers;
  std::vector<std::optional<Sprite>> sprites;          // no "SPRT" chunk when empty
  std::vector<std::optional<Background>> backgrounds;  // no "BGND" chunk when empty
  std::vector<std::optional<Path>> paths;              // no "PATH" chunk when empty
  std::vector<Shader> shaders;                         // no "SHDR" chunk when empty
  std::vector<std::optional<Font>> fonts;              // no "FONT" chunk when empty
  std::array<uint16_t, 256> fontMap = DefaultCharacterMap();
  std::vector<std::optional<Timeline>> timelines;
  std::vector<std::optional<Object>> objects;  // no "OBJT" chunk when empty
  std::vector<std::optional<Room>> rooms;      // no "ROOM" chunk when empty
  std::vector<TexturePageEntry> texturePages;
  std::vector<Texture> textures;
  Code code;  // code.newFormat follows general.version (above 14)
};

// Writes every chunk of the model into the file, in file order.
void WriteGame(DataFile& file, const Game& game);
// The bytes of the whole file.
std::vector<uint8_t> BuildGame(const Game& game);

}  // namespace iospack
