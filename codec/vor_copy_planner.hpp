#pragma once
// Choosing the length of a copy where a prediction holds, by estimated cost.
//
// A copy may take any length up to the longest match. Copying less is worth
// it when the literal that follows, and the prediction step after it, find a
// copy that reaches further than the longest one would: the slot of the three
// bytes before that step may point somewhere better. The planner lists such
// lengths, cheaply, from the prediction table as it stands, and then plays
// each of them, and the longest, forward over the same stretch: the chosen
// copy, the literals and the copies a greedy encoder would code after it,
// with a copy of the table's slots that the play changes. Each symbol is
// priced at its present depth in the encoder's trees (the semi-splay updates
// on the way are not foreseen). The stretch ends a few bytes past the longest
// copy; a play that reaches further is credited for the bytes beyond.
//
// A length of 0 after two different bytes switches its slot off for the rest
// of the block, and so does a prediction that holds with nothing to copy. The
// play's own stretch never sees what that loses, the copies the slot would
// have given later, so it may charge each switch-off a fixed estimate.

#include <array>
#include <cstdint>

#include "codec/vor_code_trees.hpp"
#include "codec/vor_model.hpp"

namespace vorn {

// The run of bytes from `position` on that equals the bytes from `source` on,
// within the first `end` bytes. The decoder copies one byte at a time, so an
// overlapping source repeats itself, and comparing the input with itself
// gives the same answer.
std::uint32_t longest_match(const std::uint8_t* in, std::uint32_t source, std::uint32_t position,
                            std::uint32_t end);

// The freedoms of the format the encoder takes; none of them is greedy coding.
struct vor_choices {
  bool later_matches = false;     // copy less where a later prediction reaches further
  bool price_switch_off = false;  // charge each slot switched off for its lost copies
  bool end_one_early = false;     // weigh a copy one byte short where no prediction holds at its end
};

class copy_planner {
 public:
  explicit copy_planner(const vor_choices& choices) : choices_(choices) {}

  bool plans() const { return choices_.later_matches || choices_.end_one_early; }

  // The length to copy at `position` of the block's first `end` bytes `in`,
  // where the prediction holds and matches `longest` bytes. `predict_table`
  // is as the step found it: its slot for `position` not yet settled.
  std::uint32_t choose(const std::uint8_t* in, std::uint32_t end, std::uint32_t position,
                       std::uint32_t longest, const std::uint16_t* predict_table,
                       const encoder_trees& trees);

 private:
  // The estimated bits of coding from `position` on with a first copy of
  // `length`, up to `stretch_end`.
  int play(std::uint32_t length, std::uint32_t stretch_end);

  std::uint16_t slot(unsigned hash) const {
    return changed_in_play_[hash] == play_ ? play_slots_[hash] : predict_table_[hash];
  }
  void set_slot(unsigned hash, std::uint16_t value) {
    changed_in_play_[hash] = play_;
    play_slots_[hash] = value;
  }
  // Sets the slot after a holding prediction at `at` with a first length
  // symbol `first_length`; gives the bits charged for switching it off.
  int settle(unsigned hash, unsigned first_length, std::uint32_t at);

  vor_choices choices_;
  // The block and the encoder's state, for the duration of choose().
  const std::uint8_t* in_ = nullptr;
  std::uint32_t end_ = 0;
  std::uint32_t position_ = 0;
  const std::uint16_t* predict_table_ = nullptr;
  const encoder_trees* trees_ = nullptr;
  // The slots a play changed: those marked with the play's number.
  std::array<std::uint16_t, PREDICT_TABLE_SIZE> play_slots_{};
  std::array<std::uint32_t, PREDICT_TABLE_SIZE> changed_in_play_{};
  std::uint32_t play_ = 0;
};

}  // namespace vorn
