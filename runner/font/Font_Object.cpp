// The plain font description.
#include "font/Font_Object.h"

#include "base/RValue.h"
#include "font/Font_Class.h"
#include "platform/MemoryManager.h"

// Keeps font descriptions as plain values: the setters store a field and call Changed, and
// CreateTFont fills a new description from a font resource through them. Each description owns its
// name as a separate copy.
TFont::~TFont() { MEM_FREE(m_name); }

void TFont::SetTag(int32_t tag) {
  m_tag = tag;
  Changed();
}

void TFont::SetName(const char* name) {
  char* copy = String_Dup(name);  // before the free: the text may be the font's own name
  MEM_FREE(m_name);
  m_name = copy;
  Changed();
}

void TFont::SetSize(int32_t size) {
  m_size = size;
  Changed();
}

void TFont::SetStyle(int32_t style) {
  m_style = style;
  Changed();
}

void TFont::Assign(const IKxFont& source) {
  m_tag = source.GetTag();
  SetName(source.GetName());
  m_size = source.GetSize();
  m_style = source.GetStyle();
  m_attributes = source.GetAttributes();
  Changed();
}

TFont* CFontTL::CreateTFont() const {
  auto* font = new TFont();
  font->SetName(name);
  font->SetSize(size);
  font->SetStyle(0);
  // The style bits are combined one by one, so a font that is both bold and italic ends with style
  // 3.
  if (bold) font->SetStyle(font->GetStyle() | 1);
  if (italic) font->SetStyle(font->GetStyle() | 2);
  return font;
}
