// The cut: every segment of a source becomes an MPEG file of its own, the
// source's whole frames of that stretch copied by the frame engine
// (libVexlor.so, bound by VexlorDefs) behind the source's ID3v2 tag less its
// first "TLEN" and first "SEFC" frame, with 4096 bytes of padding.
//
// Segment i (from 0) of the source /music/Show.mp3 becomes
// <folder>Show - <i + 1, three digits at least>.mp3, the folder being the
// source's own with "Same as source", else the output folder's text with
// one trailing "/" (missing folders are created). With t the duration of
// one MPEG frame, the segment's frames start at Trunc(start / t) on the
// decoded timeline and number Round(duration / t), halves to even. The
// frame engine counts a Xing or Info frame at the source's start as frame 0
// while the decoder skips it (a VBRI frame is decoded like any other), so
// the start moves one frame on for such a source: no output carries the
// source's info frame, whose frame count would give it the source's length.
//
// Only what this cut wrote counts: a segment of no frames creates nothing,
// and an output appears under its name only once its frames and its tag are
// written whole (see CutOutputFile.h); a file already under that name is
// replaced then, and left as it was otherwise. A source of no usable frame
// duration (no plain MPEG stream: a WAV file, MPEG-2 Layer II) gets an error
// box and no output.
//
// GUI thread only; the host's events run during the copies (CutHost.h).
#pragma once

#include <cstdint>
#include <string>

#include "CutHost.h"
#include "DetectSilence.h"
#include "VexlorRecords.h"

// The frame engine's progress callback: User is the TCutHost of the copy.
// Sets its current bar to Trunc(Percentage) and runs its events, at most
// every 20 ms (the first call of a cut runs them at once).
void CopyProgressCallback(double Percentage, std::int32_t Stage, std::uint64_t User);

// Copies Frames2Copy frames from StartFrame on into a new OutputFileName
// through VexlorCopyFramesProc, with the current bar at 0 before and after.
// The engine's result; vstUnexpectedError when the library is not bound.
TVexlorCopyResult CopyMPEGStream(TCutHost& host, const std::u16string& FileName, const std::u16string& OutputFileName,
                                 std::int64_t StartFrame, std::int64_t Frames2Copy);

// Cuts FileName into one file per segment; the number of files written. 0,
// with nothing touched, for no segments, without the library, or when the
// output folder is not chosen (the commands below tell the user).
std::int32_t PerformScanResult(TCutHost& host, const std::u16string& FileName, const TAudioSegmentList& AudioSegments);

// What a cut or a batch needs before it starts: the library bound and an
// output folder chosen (or "Same as source"). Otherwise an error box says
// what is missing, and false.
bool CutCanStart(TCutHost& host);

// " Perform the cut ": the loaded file with the window's segments, then an
// information box with the number of files written.
void ToolButton6Click(TCutHost& host, const std::u16string& LoadedFileName,
                      const TAudioSegmentList& ScannedAudioSegments);
