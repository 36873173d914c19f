#!/usr/bin/env bash
# Makes the benchmarks' one-hour input: 44.1 kHz stereo MP3 at 128 kbit/s,
# made of cycles of LOUD seconds of pink noise with a tone, then QUIET
# seconds of digital silence (by default 9 and 3: 300 cycles of 12 s),
# encoded by lame from sox without a temporary WAV.
#   make_hour_file.sh OUTPUT.mp3 [LOUD QUIET]
set -euo pipefail
out=$1
loud=${2:-9}
quiet=${3:-3}
cycles=$((3600 / (loud + quiet)))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 "$work/cycle.wav" \
  synth "$loud" pinknoise vol 0.3 synth "$loud" sine mix 440 : synth "$quiet" sine 440 vol 0
sox -V1 "$work/cycle.wav" -t wav - repeat $((cycles - 1)) | lame --quiet -b 128 - "$work/hour.mp3"
mkdir -p "$(dirname "$out")"
mv "$work/hour.mp3" "$out"
