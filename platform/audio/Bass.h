// The audio layer: the operations of the BASS audio library that Stellbrook
// decodes and plays through, under their names and with their flags and
// results, implemented over libmpg123 (decoding) and PortAudio (output).
//
// Streams are MPEG audio files (MPEG-1, 2 and 2.5, Layers I to III). Sample
// data are interleaved by channel; lengths and positions are byte offsets
// into that data: 4 bytes a sample for a BASS_SAMPLE_FLOAT stream, 2 (16-bit)
// otherwise. Decoded sample 0 is the first sample of the first audio frame
// (no gapless trimming; the Xing/Info/VBRI frame is skipped).
//
// Threads: every operation may be called from any thread. Handles are never
// reused, so a freed handle fails quietly (0, false or the error value)
// however late it is asked about. Playable streams need BASS_Init; without a
// sound device they play on a silent clock that keeps real time.
//
// Nothing here throws.
#pragma once

#include <cstdint>

using HSTREAM = std::uint32_t;

// BASS_StreamCreateFile flags.
inline constexpr std::uint32_t BASS_SAMPLE_FLOAT = 0x100;       // 32-bit float samples
inline constexpr std::uint32_t BASS_STREAM_PRESCAN = 0x20000;   // scan the whole file for an exact length
inline constexpr std::uint32_t BASS_STREAM_DECODE = 0x200000;   // decoding only, no playback
inline constexpr std::uint32_t BASS_UNICODE = 0x80000000;       // the file name is UTF-16

// Position mode: bytes of the sample data.
inline constexpr std::uint32_t BASS_POS_BYTE = 0;

// Added to BASS_ChannelGetData's byte count: deliver 32-bit floats.
inline constexpr std::uint32_t BASS_DATA_FLOAT = 0x40000000;

// BASS_ChannelIsActive results.
inline constexpr std::uint32_t BASS_ACTIVE_STOPPED = 0;  // also a decoding stream at its end
inline constexpr std::uint32_t BASS_ACTIVE_PLAYING = 1;
inline constexpr std::uint32_t BASS_ACTIVE_STALLED = 2;  // playing, waiting for decoded data
inline constexpr std::uint32_t BASS_ACTIVE_PAUSED = 3;

// The error results of the 32-bit and 64-bit operations, read as signed: -1.
inline constexpr std::uint32_t kBassError32 = 0xFFFFFFFFu;
inline constexpr std::uint64_t kBassError64 = ~std::uint64_t{0};

struct BASS_CHANNELINFO {
  std::uint32_t freq;   // sample rate in Hz
  std::uint32_t chans;  // channel count
  std::uint32_t flags;  // BASS_SAMPLE_FLOAT, BASS_STREAM_PRESCAN, BASS_STREAM_DECODE as created
};

// Readies output for playable streams. device -1: the default output device
// (without one, streams play on the silent clock); 0: no sound at all. freq,
// flags, win and clsid are accepted and not needed. False when already
// initialised or for another device number.
bool BASS_Init(int device, std::uint32_t freq, std::uint32_t flags, void* win, const void* clsid);

// Frees every stream and the output.
bool BASS_Free();

// Opens an MPEG audio file. file is a NUL-terminated UTF-16 name with
// BASS_UNICODE, else a NUL-terminated UTF-8 name. mem must be false and
// offset and length 0 (the whole file). Returns the handle, or 0 when the
// file cannot be opened or decoded, or when a playable stream is asked for
// before BASS_Init.
HSTREAM BASS_StreamCreateFile(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t flags);

// Releases the stream; a freed or zero handle fails quietly.
bool BASS_StreamFree(HSTREAM handle);

bool BASS_ChannelGetInfo(std::uint32_t handle, BASS_CHANNELINFO* info);

// Length of the decoded data in bytes (mode BASS_POS_BYTE); exact with
// BASS_STREAM_PRESCAN. kBassError64 on error.
std::uint64_t BASS_ChannelGetLength(std::uint32_t handle, std::uint32_t mode);

// Decoding position, or playing position, in bytes; kBassError64 on error.
std::uint64_t BASS_ChannelGetPosition(std::uint32_t handle, std::uint32_t mode);

// Moves to a byte position (rounded down to a whole sample frame, at most the
// length); a playing stream plays on from there.
bool BASS_ChannelSetPosition(std::uint32_t handle, std::uint64_t pos, std::uint32_t mode);

// Decodes up to `length` bytes (its low 28 bits; BASS_DATA_FLOAT may be added)
// of a decoding stream into buffer, in whole sample frames. Returns the bytes
// written (0 when not even one frame fits), or kBassError32 on error and once
// the stream has ended.
std::uint32_t BASS_ChannelGetData(std::uint32_t handle, void* buffer, std::uint32_t length);

// BASS_ACTIVE_STOPPED, _PLAYING, _STALLED or _PAUSED. A decoding stream is
// playing until it has delivered its last sample or failed.
std::uint32_t BASS_ChannelIsActive(std::uint32_t handle);

// Plays a playable stream from its current position (from the start with
// restart, or when it has played to its end).
bool BASS_ChannelPlay(std::uint32_t handle, bool restart);
// Pauses a playing stream; false when it is not playing.
bool BASS_ChannelPause(std::uint32_t handle);
// Stops a playable stream; the position stays where it was.
bool BASS_ChannelStop(std::uint32_t handle);

// Exact conversions: seconds = bytes / (bytes a sample x channels x rate).
// Bytes2Seconds gives -1.0 for a bad handle; Seconds2Bytes rounds down to a
// whole sample frame (a time computed from a byte offset converts back to that
// offset), gives 0 for negative times and kBassError64 for a bad handle or a
// time that is not finite.
double BASS_ChannelBytes2Seconds(std::uint32_t handle, std::uint64_t pos);
std::uint64_t BASS_ChannelSeconds2Bytes(std::uint32_t handle, double pos);
