// One script resource.
#include "script/Script_Class.h"

#include "bytes/Bytes_Reader.h"
#include "code/Code_Entry.h"
#include "platform/MemoryManager.h"
#include "script/Script_Main.h"

// Reads a script's name and code index from the game image and binds it to runnable code.
// LoadFromChunk has to come first, since Compile looks up the code by the index it stored.
CScript::~CScript() = default;

bool CScript::LoadFromChunk(const GameImage& image, uint32_t recordOffset) {
  ChunkReader record(image, recordOffset, static_cast<uint64_t>(recordOffset) + 8);
  const char* name = record.Text();
  int32_t codeIndex = record.I32();
  // Both fields are checked before either is stored, so a failed read leaves no half-changed
  // script.
  if (!record.Ok()) return false;
  m_name = name ? name : "";
  m_codeIndex = codeIndex;
  return true;
}

bool CScript::Compile() {
  if (g_CompiledCodeMode) {
    m_compiled = Code_CompiledEntry(m_codeIndex);
    if (m_compiled && m_compiled->function) return true;
    // A code index without a compiled function runs the bytecode the game data holds for it.
    if (!m_code) m_code = std::make_unique<CCode>(m_codeIndex, 0);
    if (m_code->m_code) {
      m_compiled = nullptr;
      return true;
    }
    m_code.reset();
    // An entry without a function or bytecode still counts as success; only a missing entry fails.
    return m_compiled != nullptr;
  }
  if (!m_code) m_code = std::make_unique<CCode>(m_codeIndex, 0);
  return true;
}

char* CScript::GetText() const {
  char* text = static_cast<char*>(MEM_ALLOC(1, false));
  text[0] = '\0';
  return text;
}
