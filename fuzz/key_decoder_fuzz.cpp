// Fuzz target: any byte stream, cut into any reads at any times, through the key decoder.
//
// Input layout: the first byte says how many bytes at the end steer the reads
// (none: one read); the bytes between are the stream. Each steering byte gives
// the length of the next read (low four bits) and the silence before it (high
// four bits, from GAPS_MS). The same stream is also decoded in one read and
// byte by byte. Every way of cutting must give the same keystrokes as long as
// no silence reaches the Esc timeout; with longer silences only the general
// rules are checked. The stream is also sent behind a control string made of
// its own bytes, and behind a mouse report: neither may type anything, nor
// change how the stream after it is decoded. The same string left open was
// typed: an Esc, then its keys. Found waiting unread, in one read or byte by
// byte, the stream gives the same keystrokes either way.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using console::Keystroke;
using console::KeyCode;
using console::terminal::Arrival;
using console::terminal::ESC_TIMEOUT;
using console::terminal::KeyDecoder;
using console::terminal::KeyTime;
using std::chrono::milliseconds;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
  std::abort();
}

// Silences before a read, in milliseconds: mostly within one burst, a few at
// and beyond the timeout.
constexpr std::array<int, 16> GAPS_MS{0, 0, 0, 0, 1, 1, 2, 5, 10, 20, 30, 49, 50, 51, 200, 5000};

struct Read {
  std::string_view bytes;
  milliseconds gap;
  Arrival arrival = Arrival::watched;
};

// Takes every keystroke decoded so far, checking that each one is well formed.
void take_all(KeyDecoder& decoder, std::vector<Keystroke>& keys) {
  while (decoder.has_key()) {
    const auto key = decoder.take();
    if (!key) fail("has_key() promises a keystroke");
    if (key->special_key != KeyCode::none && key->character_code != 0) fail("a key without a character has code 0");
    keys.push_back(*key);
  }
  if (decoder.take()) fail("no keystroke once has_key() is false");
}

// Lets the decoder's deadlines pass until nothing is pending: each input_seen_empty()
// must either end the wait or move the deadline on, so decoding never stalls.
void drain_deadlines(KeyDecoder& decoder, std::vector<Keystroke>& keys) {
  for (int round = 0; const auto deadline = decoder.deadline(); ++round) {
    if (round > 64) fail("the decoder keeps asking for more time");
    decoder.input_seen_empty(*deadline);
    if (const auto next = decoder.deadline(); next && *next <= *deadline) fail("input_seen_empty() makes progress");
    take_all(decoder, keys);
  }
}

// Feeds the reads in order, letting time pass between them as a terminal
// session would, then ends the input.
std::vector<Keystroke> decode(const std::vector<Read>& reads) {
  KeyDecoder decoder;
  std::vector<Keystroke> keys;
  KeyTime now{};
  for (const Read& read : reads) {
    now += read.gap;
    decoder.input_seen_empty(now);
    take_all(decoder, keys);
    decoder.feed(read.bytes, now, read.arrival);
    // Taking keys mid-stream must not disturb the decoding of later bytes.
    if ((read.bytes.size() & 1) != 0) take_all(decoder, keys);
  }
  drain_deadlines(decoder, keys);
  decoder.finish();
  take_all(decoder, keys);
  if (decoder.deadline()) fail("nothing is pending after finish()");
  return keys;
}

// The bytes that end or abandon a control string, or begin something else.
bool ends_a_string(char c) { return c == '\x07' || c == '\x18' || c == '\x1a' || c == '\x1b'; }

// A control string whose text is `stream` without the bytes that would end
// it; its kind and terminator picked by the stream's length.
std::string control_string(std::string_view stream) {
  static constexpr std::string_view OPENERS = "]P_^X";
  std::string s = "\x1b";
  s += OPENERS[stream.size() % OPENERS.size()];
  for (const char c : stream) {
    if (!ends_a_string(c)) s += c;
  }
  s += (stream.size() / OPENERS.size()) % 2 == 0 ? "\x07" : "\x1b\\";
  return s;
}

// An X10 mouse report whose three bytes are the stream's first ones (any byte
// but ESC, CAN and SUB, which end a report).
std::string mouse_report(std::string_view stream) {
  std::string s = "\x1b[M";
  for (std::size_t i = 0; i < 3; ++i) {
    const char c = i < stream.size() ? stream[i] : '!';
    s += ends_a_string(c) && c != '\x07' ? ' ' : c;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t steering_size = std::min<std::size_t>(data[0], size - 1);
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1 - steering_size);
  const std::uint8_t* steering = data + size - steering_size;

  const std::vector<Keystroke> whole = decode({{stream, milliseconds{0}}});
  if (whole.size() > stream.size()) fail("no more keystrokes than bytes");
  // Plain printable text is typed as it stands, one keystroke per byte.
  if (std::all_of(stream.begin(), stream.end(), [](char c) { return c >= 32 && c <= 126; })) {
    if (whole.size() != stream.size()) fail("one keystroke per printable byte");
    for (std::size_t i = 0; i < stream.size(); ++i) {
      if (whole[i] != Keystroke::character(static_cast<std::uint8_t>(stream[i]))) fail("printable bytes are their characters");
    }
  }

  const std::string string = control_string(stream);
  if (!decode({{string, milliseconds{0}}}).empty()) fail("a control string types nothing");
  if (decode({{string + std::string(stream), milliseconds{0}}}) != whole) {
    fail("the keys after a control string are those of the bytes alone");
  }
  // The same string never closed was typed after an Esc: none of its keys
  // may vanish.
  const std::string unclosed = string.substr(0, string.find_first_of("\x07\x1b", 1));
  if (unclosed.size() > 2 && unclosed.size() <= 2 + 1024) {
    std::vector<Keystroke> typed{Keystroke::character(console::KEY_ESC)};
    const std::vector<Keystroke> rest = decode({{std::string_view(unclosed).substr(1), milliseconds{0}}});
    typed.insert(typed.end(), rest.begin(), rest.end());
    if (decode({{unclosed, milliseconds{0}}}) != typed) fail("a string left open is an Esc and the keys typed after it");
  }
  if (decode({{mouse_report(stream) + std::string(stream), milliseconds{0}}}) != whole) {
    fail("a mouse report types nothing, and the keys after it are those of the bytes alone");
  }

  std::vector<Read> single_bytes;
  for (std::size_t i = 0; i < stream.size(); ++i) single_bytes.push_back({stream.substr(i, 1), milliseconds{0}});
  if (decode(single_bytes) != whole) fail("byte by byte gives the same keystrokes as one read");

  // Found waiting unread, an ESC and the key after it may be an Esc typed
  // ahead: other keys than read as they came, but as many at most as bytes,
  // and the same however the waiting bytes are read.
  const std::vector<Keystroke> waited = decode({{stream, milliseconds{0}, Arrival::waited}});
  if (waited.size() > stream.size()) fail("no more keystrokes than bytes, found waiting");
  for (Read& read : single_bytes) read.arrival = Arrival::waited;
  if (decode(single_bytes) != waited) fail("found waiting, byte by byte gives the same keystrokes as one read");

  if (steering_size == 0) return 0;
  std::vector<Read> cut;
  bool within_burst = true;
  for (std::size_t at = 0, step = 0; at < stream.size(); ++step) {
    const std::uint8_t choice = steering[step % steering_size];
    const std::size_t length = std::min<std::size_t>((choice & 0x0f) + 1, stream.size() - at);
    const milliseconds gap{GAPS_MS[choice >> 4]};
    within_burst = within_burst && gap < ESC_TIMEOUT;
    cut.push_back({stream.substr(at, length), gap});
    at += length;
  }
  const std::vector<Keystroke> keys = decode(cut);
  if (keys.size() > stream.size()) fail("no more keystrokes than bytes");
  if (within_burst && keys != whole) fail("reads cut anywhere within a burst give the same keystrokes");
  return 0;
}
