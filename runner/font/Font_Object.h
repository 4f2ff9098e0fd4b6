// A plain font description behind the font interface: a face name, a size, style bits (1 bold,
// 2 italic), a tag and attributes. It carries no glyphs and draws nothing; the font resources
// describe themselves through it (CFontTL::CreateTFont).
#pragma once
#include <cstdint>

class IKxFont {
 public:
  virtual ~IKxFont() = default;
  virtual int32_t GetTag() const = 0;
  virtual void SetTag(int32_t tag) = 0;
  virtual const char* GetName() const = 0;
  virtual void SetName(const char* name) = 0;
  virtual int32_t GetSize() const = 0;
  virtual void SetSize(int32_t size) = 0;
  virtual void SetStyle(int32_t style) = 0;
  virtual int32_t GetStyle() const = 0;
  virtual void Assign(const IKxFont& source) = 0;
  virtual int32_t GetAttributes() const = 0;
};

class TFont : public IKxFont {
 public:
  TFont() = default;
  ~TFont() override;
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  int32_t GetTag() const override { return m_tag; }
  void SetTag(int32_t tag) override;
  // The font's own copy of the name (null when none).
  const char* GetName() const override { return m_name; }
  // Keeps a copy of the text (a null text leaves no name).
  void SetName(const char* name) override;
  int32_t GetSize() const override { return m_size; }
  void SetSize(int32_t size) override;
  void SetStyle(int32_t style) override;
  int32_t GetStyle() const override { return m_style; }
  // Tag, a copy of the name, size, style and attributes of the source.
  void Assign(const IKxFont& source) override;
  int32_t GetAttributes() const override { return m_attributes; }

 private:
  void Changed() {}  // the change notification: nothing listens

  int32_t m_tag = 0;
  char* m_name = nullptr;
  int32_t m_size = 0;
  int32_t m_style = 0;
  int32_t m_attributes = 0;
};
