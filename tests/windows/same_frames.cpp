// same_frames: whether two programs' output bytes show the same frames, cell for cell, on an 80 x 25 terminal.
//
//   same_frames FIRST OFFSETS SECOND OFFSETS
//     FIRST and SECOND are files of output bytes; each OFFSETS is a file of
//     byte counts, one a line, where a frame stands (the screen after the
//     program had drawn for a key and was waiting). Frame k of one is
//     rendered from its first OFFSETS[k] bytes and compared with frame k of
//     the other. Status 0 when every frame agrees, 1 at the first that does
//     not, shown both ways.
//   same_frames FIRST OFFSET SECOND
//     One frame, against all that SECOND holds so far: a script waits on it.
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/emulated_terminal.h"

namespace {

using console::terminal::EmulatedTerminal;

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::size_t> read_offsets(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::size_t> offsets;
  for (std::size_t offset; in >> offset;) offsets.push_back(offset);
  return offsets;
}

void show(const char* name, const EmulatedTerminal& terminal) {
  std::cout << name << " (cursor at row " << terminal.cursor_row() << ", column " << terminal.cursor_column()
            << (terminal.cursor_visible() ? ", shown" : ", hidden") << "):\n";
  for (int row = 1; row <= terminal.rows(); ++row) {
    std::printf("%2d|%s|\n", row, terminal.row_text(row).c_str());
  }
}

// Renders both and says where they part, if they do.
bool same(const std::string& first, std::size_t first_end, const std::string& second, std::size_t second_end,
          const std::string& label) {
  if (first_end > first.size() || second_end > second.size()) {
    std::cout << label << ": an offset lies beyond the end of its bytes\n";
    return false;
  }
  EmulatedTerminal one;
  EmulatedTerminal other;
  one.feed(std::string_view(first).substr(0, first_end));
  other.feed(std::string_view(second).substr(0, second_end));
  const std::optional<std::string> difference = first_difference(one, other);
  if (!difference) return true;
  std::cout << label << " differs: " << *difference << "\n";
  show("first", one);
  show("second", other);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4) {
      const std::string first = read_bytes(argv[1]);
      const std::string second = read_bytes(argv[3]);
      return same(first, std::stoul(argv[2]), second, second.size(), "the frame") ? 0 : 1;
    }
    if (argc == 5) {
      const std::string first = read_bytes(argv[1]);
      const std::string second = read_bytes(argv[3]);
      const std::vector<std::size_t> first_offsets = read_offsets(argv[2]);
      const std::vector<std::size_t> second_offsets = read_offsets(argv[4]);
      if (first_offsets.size() != second_offsets.size() || first_offsets.empty()) {
        std::cout << "same_frames: " << first_offsets.size() << " frames against " << second_offsets.size() << "\n";
        return 1;
      }
      for (std::size_t k = 0; k < first_offsets.size(); ++k) {
        if (!same(first, first_offsets[k], second, second_offsets[k], "frame " + std::to_string(k + 1))) {
          return 1;
        }
      }
      std::cout << "same_frames: " << first_offsets.size() << " frames agree cell for cell\n";
      return 0;
    }
    std::cerr << "usage: same_frames FIRST OFFSETS SECOND OFFSETS | same_frames FIRST OFFSET SECOND\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "same_frames: " << error.what() << "\n";
    return 2;
  }
}
