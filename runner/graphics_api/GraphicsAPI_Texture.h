// The texture manager: every texture object of the renderer as a TextureRecord that keeps what is needed
// to make its OpenGL objects at any time (its encoded image or a copy of its pixels), makes the GL texture
// at the first bind, can drop the GL objects and make them again, and binds textures to the eight stages
// with each stage's sampler settings.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kTextureFormatRGBA = 6;       // 32-bit RGBA, 8 bits a channel
constexpr int kTextureFormatRGBA4444 = 11;  // 16-bit RGBA from a "RAW " image of kind 1
constexpr int kTextureFormatSpecial1 = 12;  // render targets of special surfaces, stored as RGBA
constexpr int kTextureFormatSpecial2 = 13;

// Record flags.
constexpr uint8_t kTextureFlagKeepFullSize = 1u << 1;  // the texture scale does not halve this image
constexpr uint8_t kTextureFlagNotPowerOfTwo = 1u << 2;
constexpr uint8_t kTextureFlagOpaqueWhite = 1u << 3;  // every texel opaque white: drawn, the vertex colours show

// Flags given to TextureRecord_Create.
constexpr uint32_t kTextureCreateRenderTarget = 1u << 1;
constexpr uint32_t kTextureCreateDepth = 1u << 3;

constexpr int kTextureMaxSize = 2048;
constexpr int kTextureIdLimit = 16384;  // texture ids are 0..16383

// Where the texels of a texture's image are clear (alpha 0), in square blocks of kClearTexelBlock texels
// a side: `shown` counts the blocks that hold a texel of alpha above 0 in every rectangle of blocks
// from the first, (columns + 1) x (rows + 1) counts; empty while the image is not known (a render
// target, a compressed or 16-bit image, or one written in part after its upload).
constexpr int kClearTexelBlock = 8;
struct ClearTexels {
  int width = 0, height = 0;
  int columns = 0, rows = 0;
  std::vector<uint32_t> shown;
  bool Known() const { return !shown.empty(); }
  // Whether a block of columns c0..c1 and rows r0..r1 (within the image) holds a texel of alpha above 0.
  bool AnyShown(int c0, int r0, int c1, int r1) const;
};

struct TextureRecord {
  int32_t format = kTextureFormatRGBA;
  uint32_t size = 0xFFFFFFFFu;  // bits 0-12 width - 1, 13-25 height - 1, 26-31 count - 1; all set: zero size
  uint8_t flags = 0;
  int32_t glTexture = -1;
  int32_t frameBuffer = -1;
  int32_t depthBuffer = -1;
  int32_t stencilBuffer = -1;
  uint8_t* pixels = nullptr;  // owned store, width x height x 4 bytes (+16)
  uint32_t pixelBytes = 0;
  const uint8_t* source = nullptr;  // encoded image, not owned
  uint32_t sourceSize = 0;
  bool renderTarget = false;
  int32_t id = -1;  // index in the texture table, -1 when the table was full
  TextureRecord* next = nullptr;
  ClearTexels clearTexels;  // of the image last uploaded whole

  bool IsZeroSize() const { return size == 0xFFFFFFFFu; }
  int Width() const { return IsZeroSize() ? 0 : static_cast<int>(size & 0x1FFF) + 1; }
  int Height() const { return IsZeroSize() ? 0 : static_cast<int>((size >> 13) & 0x1FFF) + 1; }
  // Rewrites width and height, keeping bits 26-31.
  void SetSize(int width, int height);
};

struct TextureInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int format = 0;
};

// Capabilities of the context, found at graphics start-up.
struct TextureCaps {
  bool npotRenderTargets = true;
  bool packedDepthStencil = true;
  bool depthStencilAttachment = true;
  bool depth24 = true;
  bool separateStencil = false;
};
void TexturesM_DetectCaps();
void TexturesM_SetCaps(const TextureCaps& caps);
const TextureCaps& TexturesM_GetCaps();

// New record for an encoded image (PNG, "RAW " or PVR), recognised by its first bytes. The data is not
// copied and must outlive the record. Answers null when the data is too short for its own header or
// describes an image the record cannot hold; the caller's info is filled on success.
TextureRecord* TextureRecord_CreateFromData(const uint8_t* data, uint32_t size, TextureInfo* info, int format,
                                            bool scaleAllowed);
// New record of a power-of-two size capped at the maximum texture size (a render target keeps its exact
// size when the context allows); a zero side gives a record of zero size.
TextureRecord* TextureRecord_Create(int width, int height, int count, uint32_t flags, int format);
// New record whose store receives the pixels; null when a side is 0 or above the maximum texture size.
TextureRecord* TextureRecord_CreateFromPixels(const uint8_t* pixels, int width, int height, TextureInfo* info);
// Copies an image into the top-left corner of the store and uploads the store when the GL texture exists.
// An image wider or taller than the store is refused (false, nothing copied).
bool TextureRecord_SetPixels(TextureRecord* record, int width, int height, const uint8_t* pixels);
bool TextureRecord_UpdateRect(TextureRecord* record, int x, int y, int width, int height);
// Uploads width x height RGBA pixels (rows end to end) into the top-left of the record's OpenGL
// texture, clipped to it; false when the record has no OpenGL texture.
bool TextureRecord_UploadPixels(TextureRecord* record, const uint8_t* pixels, int width, int height);
// The RGBA pixels of a record: its store, the decoded pixels of its PNG (*decoded set: release them with
// FreePNGImage), or the pixels after a 32-bit "RAW " header; null otherwise.
uint8_t* TextureRecord_GetPixels(TextureRecord* record, bool* decoded);
// Makes the record's GL texture (and the frame buffer of a render target) from its kept data.
bool TextureRecord_Restore(TextureRecord* record, bool bindDefaultFirst);

void Texture_Bind(int stage, TextureRecord* record);  // null binds the default texture
void Texture_BindDefault();
void Texture_Unbind(int stage);  // binds no texture on the stage
void Texture_ApplySampler(int stage);
// The binder's per-stage sampler table (stages 0..8): 0 mag filter, 1 min filter, 2 wrap S, 3 wrap T.
void Texture_SetStageSampler(int stage, int samplerState, uint32_t value);
// The record last bound on a stage (null for the default texture or nothing known).
TextureRecord* Texture_GetBound(int stage);

// Makes the frame buffer of a render target with its texture as the colour, cleared as
// TextureRecord_ClearTarget clears it (the colour clear waits). Its depth and stencil buffer is made
// by TextureRecord_MakeDepthStencil when something first needs it (a draw on it that tests either, a
// read of them or a clear of part of them), except where the context keeps the two apart, when it is
// made here.
void CreateTexture(TextureRecord* record);
// Makes and attaches the depth and stencil buffer of a render target whose frame buffer is bound for
// drawing, when it has none yet; its values are those of no clear (GRDevice's waiting clear sets
// them).
void TextureRecord_MakeDepthStencil(TextureRecord* record);
// Clears a made render target as CreateTexture leaves it: colour (0, 0, 0, 0), depth 1 and stencil 0
// in every texel, whatever the write masks; false (nothing done) for a record with no frame buffer.
// The colour of a target whose texture is attached to no other frame buffer is cleared only at its
// first later read or write that is not a clear of all of it (which takes its place): the runner
// calls TextureRecord_SettleClear before its texture is bound, uploaded to, read through another
// frame buffer, copied or attached, TextureRecord_SettleClearsForDraw before every draw,
// TextureRecord_SettleClearOfRead before every read of pixels and TextureRecord_NoteColourClear
// before every colour clear. Its depth and stencil clear waits as GRDevice_NoteFrameBuffer's does.
bool TextureRecord_ClearTarget(TextureRecord* record);
// Makes the record's waiting clear, if it has one (bindings, viewport, scissor and masks kept).
void TextureRecord_SettleClear(const TextureRecord* record);
// Whether every texel of a render target holds one colour: its colour clear still waits, or a clear
// of all of it to one colour was the last write to it; that colour in *colour (red in bits 0..7,
// alpha in 24..31).
bool TextureRecord_HoldsOneColour(const TextureRecord* record, uint32_t* colour);
// Makes the waiting clears a draw could read or write: of the records bound on a texture stage and of
// the bound frame buffer.
void TextureRecord_SettleClearsForDraw();
// Makes the waiting clear of the frame buffer bound for reading.
void TextureRecord_SettleClearOfRead();
// A colour clear of the bound frame buffer, under the scissor and colour mask now set, is about to
// be made: a waiting clear of its target is dropped when that reaches every texel with every
// channel, else made first.
void TextureRecord_NoteColourClear();
void FreeTextureRecord(TextureRecord* record);
void FlushTextureRecord(TextureRecord* record);

void Texture_CreateDefault();
void Texture_FreeDefault();
TextureRecord* Texture_GetDefault();
int Texture_GetMaxSize();

// Texture ids: the number scripts see for a texture record is its index in the texture table (below
// 16384), validated on the way back; an id that names no live record gives null.
TextureRecord* TexturesM_GetRecord(int id);
int TexturesM_GetId(const TextureRecord* record);

uint32_t TexturesM_BindCount();
void TexturesM_ResetBindCount();
TextureRecord* TexturesM_ListHead();
// Drops the GL objects of every record (they are made again at their next bind).
void TexturesM_FlushAll();
// Frees every record and the default texture (end of the game).
void TexturesM_FreeAll();
