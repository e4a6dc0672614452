#!/bin/bash
# The speech module's voice: speech-dispatcher's generic module runs this for
# each utterance, its text on standard input.
#
#   speak.sh LOG WAV_FOLDER < text
#
# Logs "START time pid [text]", makes the WAV espeak-ng would play, sleeps for
# its length as playing it would, then logs "DONE time pid". Orca stops an
# utterance by having this killed: one with no DONE was cut off, as a
# listener would have heard it. No audio device is needed.
log=$1 wavs=$2
text=$(cat)
started=$(date +%s.%N)
printf 'START %s %s [%s]\n' "$started" "$$" "$text" >>"$log"
wav=$wavs/$started.wav
printf %s "$text" | espeak-ng -v en -s 175 --stdin -w "$wav" 2>/dev/null
bytes=$(stat -c %s "$wav" 2>/dev/null || echo 44)
# 16-bit mono at 22050 Hz after a 44-byte header.
sleep "$(awk -v b="$bytes" 'BEGIN { printf "%.2f", (b - 44) / 44100 }')"
printf 'DONE %s %s\n' "$(date +%s.%N)" "$$" >>"$log"
