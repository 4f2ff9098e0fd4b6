// One script resource: a named entry of the game data whose body is one entry of the code table.
#pragma once
#include <cstdint>
#include <memory>

#include "code/Code_CompiledCode.h"

class CCode;
struct GameImage;

class CScript {
 public:
  CScript() = default;
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Reads the record at a file offset: {name offset, code index}. False when the record or its
  // name lies outside the image; the script is then unchanged.
  bool LoadFromChunk(const GameImage& image, uint32_t recordOffset);
  // Binds the script to its code: the compiled entry of its code index in compiled mode, a code
  // entry otherwise. False for a code index outside the compiled code table.
  bool Compile();
  CCode* GetCode() const { return m_code.get(); }
  // The script's source text as a new memory-manager text; scripts from the chunk keep none.
  char* GetText() const;

  std::unique_ptr<CCode> m_code;               // made only when the code is bytecode
  const CodeTableEntry* m_compiled = nullptr;  // set by Compile in compiled mode
  int32_t m_codeIndex = -1;
  const char* m_name = "";  // inside the loaded image, not owned
};
