// The binary contract of libVexlor.so: the parameter and result records of
// its five C functions, the per-frame record of the analysis, the status
// codes, the progress stages and the progress callback.
//
// Callers (the program, the tests) include this header and bind the functions
// by name with dlopen/dlsym (see VexlorExports.h for their types). Every record
// is little-endian with fixed offsets, checked below at compile time; file
// names are NUL-terminated UTF-16 that the library only reads during a call.
// A caller clears a result record before the call: the library writes only
// the fields that the operation reaches.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

extern "C" {

// The Status field of every result record.
enum TVexlorStatus : std::int32_t {
  vstSuccess = 0,
  vstUnexpectedError = 1,   // initial value; stays when an unexpected failure ends the call
  vstSourceError = 2,       // source missing, not a regular file, unopenable or unreadable
  vstDestinationError = 3,  // destination cannot be created, opened or written, or is the source
  vstNoFrames = 4,          // no frame start behind the tag, or the frame range lies outside the file
  vstAborted = 5,           // stopped by Vexlor_Abort
  vstOutOfMemory = 6,       // the analysis array could not be allocated
};

// The Stage argument of the progress callback.
enum TVexlorProgressStage : std::int32_t {
  vpsCounting = 1,  // counting frames
  vpsScanning = 2,  // analysing frames, or stepping over the frames before the start frame
  vpsCopying = 3,   // copying frames
};

// Called on the caller's thread during a call; User is passed back unchanged.
using TVexlorProgressCallback = void (*)(double percentage, std::int32_t stage, std::uint64_t user);

// A 32-bit boolean: -1 true, 0 false.
using TVexlorBool = std::int32_t;
inline constexpr TVexlorBool kVexlorTrue = -1;
inline constexpr TVexlorBool kVexlorFalse = 0;

// One decoded frame header; also the element of the analysis array.
struct TVexlorFrameInfo {
  std::int64_t Position;      // file offset of the header's first byte
  std::uint32_t Header;       // the raw header, big-endian as read
  std::int32_t FrameLength;   // bytes
  std::int32_t Version;       // 0 reserved, 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
  std::int32_t Layer;         // 0 reserved, 1 Layer I, 2 Layer II, 3 Layer III
  TVexlorBool Protected;      // -1 when a CRC follows the header
  std::int32_t Bitrate;       // kbit/s; 65535 free format, 0 bad
  std::int32_t SampleRate;    // Hz; 0 for the reserved index
  TVexlorBool Padding;
  TVexlorBool Private;
  std::int32_t ChannelMode;   // 0 stereo; 1..4 joint stereo with mode extension 0..3; 5 dual; 6 single
  TVexlorBool Copyright;
  TVexlorBool Original;
  std::int32_t Emphasis;      // 0..3
  std::uint8_t Reserved[4];   // always 0
};

// Parameters of Vexlor_CountFrames and Vexlor_Analize.
struct TVexlorCountParams {
  const char16_t* FileName;
  TVexlorProgressCallback ProgressCallback;  // may be null
  std::uint64_t User;
};

// Parameters of Vexlor_CopyFrames.
struct TVexlorCopyParams {
  const char16_t* FileName;        // source
  const char16_t* OutputFileName;  // destination
  std::int64_t StartFrame;         // a negative value counts as 0
  std::int64_t FrameCount;         // 0: nothing to do; negative: every frame from StartFrame on
  TVexlorBool Append;              // nonzero: append to an existing destination
  std::uint8_t Unused[4];
  TVexlorProgressCallback ProgressCallback;  // may be null
  std::uint64_t User;
};

struct TVexlorCountResult {
  std::int64_t FrameCount;     // valid frames
  std::int64_t InvalidFrames;  // accepted frame starts with an invalid header, before the end of the file
  std::int32_t Status;         // TVexlorStatus
  std::uint8_t Unused[4];
};

struct TVexlorCopyResult {
  std::uint64_t FramesCopied;  // whole frames in the destination
  std::int64_t FramesSkipped;  // positions dropped at the end of the source
  std::int32_t Status;
  std::uint8_t Unused[4];
};

struct TVexlorAnalizeResult {
  std::int64_t FrameCount;    // entries written
  TVexlorFrameInfo* Frames;   // owned by the library until Vexlor_FreeAnalizeResult
  std::int32_t Status;
  std::uint8_t Unused[4];
};

}  // extern "C"

static_assert(sizeof(void*) == 8, "the records carry 64-bit pointers");
static_assert(std::endian::native == std::endian::little, "the records are little-endian");

static_assert(sizeof(TVexlorFrameInfo) == 64);
static_assert(offsetof(TVexlorFrameInfo, Position) == 0);
static_assert(offsetof(TVexlorFrameInfo, Header) == 8);
static_assert(offsetof(TVexlorFrameInfo, FrameLength) == 12);
static_assert(offsetof(TVexlorFrameInfo, Version) == 16);
static_assert(offsetof(TVexlorFrameInfo, Layer) == 20);
static_assert(offsetof(TVexlorFrameInfo, Protected) == 24);
static_assert(offsetof(TVexlorFrameInfo, Bitrate) == 28);
static_assert(offsetof(TVexlorFrameInfo, SampleRate) == 32);
static_assert(offsetof(TVexlorFrameInfo, Padding) == 36);
static_assert(offsetof(TVexlorFrameInfo, Private) == 40);
static_assert(offsetof(TVexlorFrameInfo, ChannelMode) == 44);
static_assert(offsetof(TVexlorFrameInfo, Copyright) == 48);
static_assert(offsetof(TVexlorFrameInfo, Original) == 52);
static_assert(offsetof(TVexlorFrameInfo, Emphasis) == 56);
static_assert(offsetof(TVexlorFrameInfo, Reserved) == 60);

static_assert(sizeof(TVexlorCountParams) == 24);
static_assert(offsetof(TVexlorCountParams, FileName) == 0);
static_assert(offsetof(TVexlorCountParams, ProgressCallback) == 8);
static_assert(offsetof(TVexlorCountParams, User) == 16);

static_assert(sizeof(TVexlorCopyParams) == 56);
static_assert(offsetof(TVexlorCopyParams, FileName) == 0);
static_assert(offsetof(TVexlorCopyParams, OutputFileName) == 8);
static_assert(offsetof(TVexlorCopyParams, StartFrame) == 16);
static_assert(offsetof(TVexlorCopyParams, FrameCount) == 24);
static_assert(offsetof(TVexlorCopyParams, Append) == 32);
static_assert(offsetof(TVexlorCopyParams, Unused) == 36);
static_assert(offsetof(TVexlorCopyParams, ProgressCallback) == 40);
static_assert(offsetof(TVexlorCopyParams, User) == 48);

static_assert(sizeof(TVexlorCountResult) == 24);
static_assert(offsetof(TVexlorCountResult, FrameCount) == 0);
static_assert(offsetof(TVexlorCountResult, InvalidFrames) == 8);
static_assert(offsetof(TVexlorCountResult, Status) == 16);
static_assert(offsetof(TVexlorCountResult, Unused) == 20);

static_assert(sizeof(TVexlorCopyResult) == 24);
static_assert(offsetof(TVexlorCopyResult, FramesCopied) == 0);
static_assert(offsetof(TVexlorCopyResult, FramesSkipped) == 8);
static_assert(offsetof(TVexlorCopyResult, Status) == 16);
static_assert(offsetof(TVexlorCopyResult, Unused) == 20);

static_assert(sizeof(TVexlorAnalizeResult) == 24);
static_assert(offsetof(TVexlorAnalizeResult, FrameCount) == 0);
static_assert(offsetof(TVexlorAnalizeResult, Frames) == 8);
static_assert(offsetof(TVexlorAnalizeResult, Status) == 16);
static_assert(offsetof(TVexlorAnalizeResult, Unused) == 20);
