// Writes a whole game-data file in the usual chunk order.
#include "Iospack_Game.h"

namespace iospack {

void WriteGame(DataFile& file, const Game& game) {
  WriteGeneral(file, game.general);
  WriteOptions(file, game.options);
  WriteScripts(file, game.scripts);
  WriteGlobalInitialisers(file, game.globalInitialisers);
  WriteTimelines(file, game.timelines);
  if (!game.objects.empty()) WriteObjects(file, game.objects, game.general.version);
  if (!game.rooms.empty()) WriteRooms(file, game.rooms);
  WriteTexturePages(file, game.texturePages);
  Code code = game.code;
  code.newFormat = game.general.version > 14;
  CodeLayout layout = WriteCode(file, code);
  WriteVariables(file, code, layout);
  WriteFunctions(file, code, layout);
  file.AddStrings();
  WriteTextures(file, game.textures);
}

std::vector<uint8_t> BuildGame(const Game& game) {
  DataFile file;
  WriteGame(file, game);
  return file.Build();
}

}  // namespace iospack
