#include "codec/vor_copy_planner.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vorn {
namespace {

// Bytes played past the longest copy and the literal after it: enough for
// the next step or two, where most choices show their worth.
constexpr std::uint32_t PLAY_PAST_LONGEST = 8;
// Bits credited for each byte a play covers past its stretch: about what the
// greedy encoder spends on a byte of source text.
constexpr int BITS_PER_BYTE_BEYOND = 2;
// Bits charged for a slot switched off: on source text, a fair estimate of
// what its later copies would have saved.
constexpr int SWITCH_OFF_BITS = 12;
// Lengths played at one prediction, the longest not counted.
constexpr unsigned MAX_ALTERNATIVES = 32;

unsigned hash_before(const std::uint8_t* in, std::uint32_t position) {
  return predict_hash(in[position - 3], in[position - 2], in[position - 1]);
}

}  // namespace

std::uint32_t longest_match(const std::uint8_t* in, std::uint32_t source, std::uint32_t position,
                            std::uint32_t end) {
  std::uint32_t length = 0;
  const std::uint32_t limit = end - position;
  while (length + 8 <= limit) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, in + source + length, 8);
    std::memcpy(&b, in + position + length, 8);
    if (a != b) {
      const std::uint64_t difference = a ^ b;
      const int equal_bits = std::endian::native == std::endian::little ? std::countr_zero(difference)
                                                                       : std::countl_zero(difference);
      return length + static_cast<std::uint32_t>(equal_bits / 8);
    }
    length += 8;
  }
  while (length < limit && in[source + length] == in[position + length]) ++length;
  return length;
}

int copy_planner::settle(unsigned hash, unsigned first_length, std::uint32_t at) {
  if (switches_off(first_length, in_, at)) {
    set_slot(hash, PREDICT_OFF);
    return choices_.price_switch_off ? SWITCH_OFF_BITS : 0;
  }
  set_slot(hash, static_cast<std::uint16_t>(at));
  return 0;
}

int copy_planner::play(std::uint32_t length, std::uint32_t stretch_end) {
  if (++play_ == 0) {  // the marks wrapped: none may look current
    changed_in_play_.fill(0);
    play_ = 1;
  }
  int bits = static_cast<int>(trees_->copy_bits(length));
  bits += settle(hash_before(in_, position_), std::min(length, std::uint32_t{LENGTH_CONTINUES}), position_);
  std::uint32_t at = position_ + length;
  while (at < stretch_end) {
    bits += static_cast<int>(trees_->literal_bits(in_[at - 1], in_[at]));
    ++at;
    const unsigned hash = hash_before(in_, at);
    const std::uint16_t predicted = slot(hash);
    if (predicted == PREDICT_OFF) continue;
    if (!prediction_holds(predicted, in_, at)) {
      set_slot(hash, static_cast<std::uint16_t>(at));
      continue;
    }
    const std::uint32_t copied = longest_match(in_, predicted, at, end_);
    bits += static_cast<int>(trees_->copy_bits(copied));
    bits += settle(hash, std::min(copied, std::uint32_t{LENGTH_CONTINUES}), at);
    at += copied;
  }
  return bits - static_cast<int>(at - stretch_end) * BITS_PER_BYTE_BEYOND;
}

std::uint32_t copy_planner::choose(const std::uint8_t* in, std::uint32_t end, std::uint32_t position,
                                   std::uint32_t longest, const std::uint16_t* predict_table,
                                   const encoder_trees& trees) {
  const std::uint32_t longest_end = position + longest;
  // A copy that ends the block leaves nothing to do better.
  if (longest == 0 || longest_end == end) return longest;

  std::array<std::uint32_t, MAX_ALTERNATIVES> alternatives;
  unsigned count = 0;
  if (choices_.later_matches) {
    const unsigned own_hash = hash_before(in, position);
    for (std::uint32_t length = 0; length < longest && count < MAX_ALTERNATIVES; ++length) {
      // The literal at position + length, then the step after it.
      const std::uint32_t step = position + length + 1;
      const unsigned hash = hash_before(in, step);
      const std::uint16_t predicted =
          hash == own_hash ? static_cast<std::uint16_t>(position) : predict_table[hash];
      // Reaching past the longest copy needs the byte it stops at.
      if (!prediction_holds(predicted, in, step) || in[predicted + (longest_end - step)] != in[longest_end]) {
        continue;
      }
      if (step + longest_match(in, predicted, step, end) > longest_end) alternatives[count++] = length;
    }
  }
  // A copy one byte short leaves a literal, and so a prediction step, where
  // the copy would have ended. Where no prediction holds there, the step
  // moves that slot to a recent position, which may serve later.
  if (choices_.end_one_early && count < MAX_ALTERNATIVES &&
      !prediction_holds(predict_table[hash_before(in, longest_end)], in, longest_end)) {
    alternatives[count++] = longest - 1;
  }
  if (count == 0) return longest;

  in_ = in;
  end_ = end;
  position_ = position;
  predict_table_ = predict_table;
  trees_ = &trees;
  const std::uint32_t stretch_end = std::min(end, longest_end + 1 + PLAY_PAST_LONGEST);
  std::uint32_t chosen = longest;
  int cheapest = play(longest, stretch_end);
  for (unsigned i = 0; i < count; ++i) {
    const int bits = play(alternatives[i], stretch_end);
    if (bits < cheapest) {
      cheapest = bits;
      chosen = alternatives[i];
    }
  }
  return chosen;
}

}  // namespace vorn
