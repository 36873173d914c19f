#!/usr/bin/env bash
# Makes the silence-scan benchmark's input: one hour of 44.1 kHz stereo MP3 at
# 128 kbit/s, made of 12-second cycles (9 s of pink noise with a tone, then
# 3 s of digital silence), encoded by lame from sox without a temporary WAV.
#   make_hour_file.sh OUTPUT.mp3
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 44100 -c 2 -b 16 "$work/cycle.wav" \
  synth 9 pinknoise vol 0.3 synth 9 sine mix 440 : synth 3 sine 440 vol 0
sox -V1 "$work/cycle.wav" -t wav - repeat 299 | lame --quiet -b 128 - "$work/hour.mp3"
mkdir -p "$(dirname "$out")"
mv "$work/hour.mp3" "$out"
