// SoakSession: an endless-seeming user for the soak run.
//
// It reads the prompt the program waits on from the screen and types an answer
// to it, made up on the spot from a fixed-seed generator, so that a session of
// any number of races costs no memory for its script.
//
// Over the races it gives every answer form the program knows: lower-case and
// unclear yes/no answers, "Y" once the table holds twelve horses, horses with
// no races (turned away), empty lines, quoted names with commas, amounts with
// a "$", numbers with exponents and radix prefixes, and lines edited with
// Backspace, Left and Esc before Enter. The last race is answered "N".
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"
#include "console/text_screen.h"

namespace bench {

class SoakSession : public console::KeystrokeSource {
 public:
  // `races` races after the title and the race header; `on_race_done` is told
  // the count of finished races each time one ends.
  SoakSession(long races, std::uint64_t seed, std::function<void(long)> on_race_done);

  // The screen whose prompts are answered; set before the run starts.
  void watch(const console::TextScreen& screen) { screen_ = &screen; }

  // Nothing is ever typed ahead: every keystroke is a fresh wait, as for a
  // person typing, so the screen is shown before each one.
  std::optional<console::Keystroke> poll() override { return std::nullopt; }
  console::Keystroke wait() override;

  // Appends the bytes a terminal would send for every key typed from now on,
  // so that the same session can be piped into the program itself. While
  // recording, false starts are erased with Backspace instead of Esc.
  void record_into(std::string* bytes);

  long races_done() const { return races_done_; }
  long keystrokes() const { return keystrokes_; }
  long horses_turned_away() const { return turned_away_; }
  // Races whose table was full when "Y" was typed once more.
  long full_fields() const { return full_fields_; }

 private:
  std::uint32_t next_random();
  std::uint32_t below(std::uint32_t bound) { return next_random() % bound; }
  bool one_in(std::uint32_t n) { return below(n) == 0; }
  std::string_view pick(std::initializer_list<std::string_view> forms);

  // Queues the keys of `line` and Enter, now and then typed with a slip that
  // is corrected before Enter.
  void type_line(std::string_view line);
  void queue_text(std::string_view text);
  void queue(console::Keystroke key) { pending_.push_back(key); }
  void record_key(console::Keystroke key);

  // The answer to the prompt on the cursor's row.
  void answer(std::string_view row);
  void plan_race();

  std::uint64_t state_;
  std::function<void(long)> on_race_done_;
  const console::TextScreen* screen_ = nullptr;
  std::vector<console::Keystroke> pending_;
  std::size_t next_pending_ = 0;
  bool title_key_given_ = false;
  std::string* record_ = nullptr;

  long races_ = 0;
  long races_done_ = 0;
  long keystrokes_ = 0;
  long turned_away_ = 0;
  long full_fields_ = 0;

  // The race being typed.
  int horses_planned_ = 0;
  int horses_entered_ = 0;
  bool turn_away_this_one_ = false;
  bool more_question_started_ = false;  // the more-horses question of this horse was asked
  int unclear_answers_left_ = 0;
  bool limit_tried_ = false;  // "Y" was typed with twelve horses in the table
};

}  // namespace bench
