/*
 * Reads and encodes one piece of an entry on a worker and keeps the outcome until it is collected.
 * The constructors fix what to read; work then reads it, compares the count with the plan and
 * encodes with the worker's own encoder, made on first use and kept in the shared workshop.
 * Failures do not leave work as exceptions but are kept in failure_ or fallback_.
 */
#include "archive/writing/data_piece.hpp"

#include <cerrno>
#include <new>
#include <span>
#include <utility>

#include "archive/writing/writer_error.hpp"
#include "codec/crc32.hpp"
#include "codec/vor_model.hpp"
#include "codec/x86_filter.hpp"

namespace vorn {
namespace {

// An open the system refused for want of a free descriptor, which the
// pieces read ahead may have taken.
bool lacked_descriptor(const std::exception_ptr& failure) {
  // Rethrowing is how an exception_ptr shows its type. The pointer must not be null, which both
  // callers ensure.
  try {
    std::rethrow_exception(failure);
  } catch (const writer_error& error) {
    return error.fault() == writer_fault::read_failed && error.error_number() == EMFILE;
  } catch (...) {
    return false;
  }
}

}  // namespace

data_piece::data_piece(const writer_entry& entry, std::uint64_t planned, piece_encoding encoding)
    : entry_(&entry), planned_(planned), encoding_(encoding) {}

data_piece::data_piece(const writer_entry& entry, const source_reader& source, std::uint64_t offset,
                       std::size_t planned, bool last, piece_encoding encoding)
    : entry_(&entry), source_(&source), offset_(offset), planned_(planned), last_(last),
      encoding_(encoding) {}

data_piece::data_piece(const writer_entry& entry, std::exception_ptr failure)
    : entry_(&entry), reads_(false), failure_(std::move(failure)) {
  if (failure_ && lacked_descriptor(failure_)) fallback_.step_down(fallback::at_its_turn);
}

const zstd_encoding_dictionary* data_piece::dictionary() const {
  if (encoding_.dictionary == nullptr) return nullptr;
  // The job was submitted before the piece, so it runs already or is done.
  const_cast<dictionary_job*>(encoding_.dictionary)->wait();
  return encoding_.dictionary->dictionary();
}

bool data_piece::as_planned() const {
  // For 100 planned bytes, a last piece may bring 80 or 100 but not 101; an earlier part must
  // bring exactly 100.
  return raw_.size() == planned_ || (raw_.size() < planned_ && last_);
}

void data_piece::work(piece_workshop& workshop, unsigned worker) {
  // Relaxed order is enough, as the flag guards no other data; a piece already past this point
  // simply runs to its end.
  if (workshop.abandoned.load(std::memory_order_relaxed)) return;
  try {
    // Only the last piece asks for a byte more: in an earlier part it would be the next part's
    // first byte and look like growth.
    const std::size_t wanted = static_cast<std::size_t>(planned_) + (last_ ? 1 : 0);
    if (whole()) {
      const source_reader own(*entry_);
      raw_ = own.read_at(buffer_, wanted, 0);
    } else {
      raw_ = source_->read_at(buffer_, wanted, offset_);
    }
    if (!as_planned()) return;
    if (whole()) crc_ = crc32_of(raw_.data(), static_cast<std::uint32_t>(raw_.size()));
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(raw_.data()), raw_.size());
    if (encoding_.method == METHOD_VOR) {
      // A stored block, the largest, takes its header beyond its bytes.
      std::unique_ptr<vor_encoder>& encoder = workshop.encoders[worker];
      if (!encoder) encoder = std::make_unique<vor_encoder>(workshop.level);
      // Room for the worst case up front: 40,000 bytes span two blocks of 32,768, so two headers
      // are added.
      encoded_.reserve(raw_.size() + (raw_.size() / VOR_BLOCK_SIZE + 1) * VOR_HEADER_SIZE);
      encoder->encode(bytes, encoded_);
    } else if (encoding_.method == METHOD_ZSTD) {
      std::unique_ptr<zstd_encoder>& encoder = workshop.zstd_encoders[worker];
      if (!encoder) encoder = std::make_unique<zstd_encoder>(workshop.zstd_level);
      const bool x86 = whole() ? looks_like_x86_code(bytes.data(), bytes.size()) : encoding_.x86;
      encoder->encode(bytes, dictionary(), encoded_, x86);
    }
  } catch (const std::bad_alloc&) {
    // failure_ stays null here, so a null failure() alone does not mean success; fell_back() has
    // to be checked too.
    fallback_.step_down(fallback::alone);
  } catch (...) {
    failure_ = std::current_exception();
    if (lacked_descriptor(failure_)) fallback_.step_down(fallback::at_its_turn);
  }
}

}  // namespace vorn
