// Writes a whole game-data file in the usual chunk order.
#include "Iospack_Game.h"

namespace iospack {

// The page labels are made up front and handed both to the chunks that refer to pages and to
// WriteTexturePages. Some chunks are left out when their list is empty; others, such as scripts
// and timelines, are written regardless.
void WriteGame(DataFile& file, const Game& game) {
  // Sprites, backgrounds and fonts come before the texture-page entries they name.
  const std::vector<Label> pages = file.NewLabels(game.texturePages.size());
  WriteGeneral(file, game.general);
  WriteOptions(file, game.options);
  if (!game.sounds.empty()) WriteSounds(file, game.sounds);
  if (!game.audioGroups.empty()) WriteAudioGroups(file, game.audioGroups);
  if (!game.sprites.empty()) WriteSprites(file, game.sprites, pages, game.general.majorVersion > 1);
  if (!game.backgrounds.empty()) WriteBackgrounds(file, game.backgrounds, pages);
  if (!game.paths.empty()) WritePaths(file, game.paths);
  WriteScripts(file, game.scripts);
  WriteGlobalInitialisers(file, game.globalInitialisers);
  if (!game.shaders.empty()) WriteShaders(file, game.shaders);
  if (!game.fonts.empty()) WriteFonts(file, game.fonts, pages, game.fontMap);
  WriteTimelines(file, game.timelines);
  if (!game.objects.empty()) WriteObjects(file, game.objects, game.general.version);
  if (!game.rooms.empty()) WriteRooms(file, game.rooms);
  WriteTexturePages(file, game.texturePages, pages);
  // Works on a copy because the game is const; the format follows the general version, whatever
  // flag the code carried: 14 gives the old format, 15 the new.
  Code code = game.code;
  code.newFormat = game.general.version > 14;
  // Must run before the next two calls, which need the instruction positions it returns.
  CodeLayout layout = WriteCode(file, code);
  WriteVariables(file, code, layout);
  WriteFunctions(file, code, layout);
  file.AddStrings();
  WriteTextures(file, game.textures);
  if (!game.audio.empty()) WriteAudio(file, game.audio);
}

std::vector<uint8_t> BuildGame(const Game& game) {
  DataFile file;
  WriteGame(file, game);
  return file.Build();
}

}  // namespace iospack
