#include "archive/extraction/entry_output.hpp"

#include <cerrno>

#include "archive/extraction/directory_walk.hpp"
#include "archive/output_file.hpp"
#include "archive/reading/entry_transfer.hpp"
#include "archive/result_code.hpp"
#include "codec/transfer.hpp"

namespace vorn {
namespace {

// A directory stands at `name`, or a link to one.
bool directory_stands(const directory_handle& directory, const std::string& name) {
  file_status status;
  if (directory.status(name, status) != 0) return false;
  if (status.link && directory.status(name, status, true) != 0) return false;
  return (status.mode & MODE_DIRECTORY) != 0;
}

// The destination is opened first as a new name, which is all a fresh
// extraction needs. Only when something stands there is it looked at: a
// directory (a link to one included), or a file that is read-only or that
// the system would not let us open for writing, is refused as such an open
// would be; a read-only file is judged by its own attribute, so that the
// outcome does not depend on who runs us. A result code, with the system's
// error number where it refused the open.
int open_output(const directory_handle& directory, const std::string& name, bool only_as_new,
                output_file& output, int& system_error) {
  if (names_directory_itself(name)) return ERR_PERMISSION;
  if (output.open(directory, name, placement::at_free_name)) return OK;
  if (errno != EEXIST || only_as_new) {
    system_error = errno;
    return open_error_code(errno);
  }
  file_status status;
  if (directory_stands(directory, name) ||
      (directory.status(name, status) == 0 && !status.link && (status.mode & MODE_WRITABLE) == 0)) {
    return ERR_PERMISSION;
  }
  if (!directory.can_write_file(name) || !output.open(directory, name, placement::beside)) {
    system_error = errno;
    return open_error_code(errno);
  }
  return OK;
}

// How the room for an output's data is made sure of before they are written.
enum class room : bool {
  reserved,           // can_extend, before the data are decoded
  proven_by_writing,  // the data are at hand and written at once: a failed write tells
};

// What a file gets beyond its data, once they are written, and its place.
// The data are as long as the entry declares, so that a reservation of
// that size is taken up whole.
int finish_output(const entry_record& entry, output_file& output) {
  file_handle& file = output.file();
  file.set_times(entry.mtime, (entry.ext_flags & HAS_CTIME) ? &entry.ctime : nullptr,
                 (entry.ext_flags & HAS_ATIME) ? &entry.atime : nullptr);
  // The recorded bits replace what the new file got; a read-only attribute
  // still takes the write bits away after them.
  if (entry.ext_flags & HAS_PERMISSIONS) file.set_permissions(entry.permissions);
  if (entry.ext_flags & HAS_ATTRIBUTES) file.set_attributes(entry.attributes);
  return output.commit() ? OK : ERR_CANT_WRITE;
}


// A want of room met on a writer may be of the other writers' making: the
// entries written ahead hold theirs. The entry is then given back to its
// turn, and no more are written ahead, so that the volume fills at the
// entry where one thread would find it full.
void give_back_for_room(write_outcome& outcome, bool on_writer) {
  if (on_writer) outcome.fallback.step_down(fallback::alone);
}

// Opens the output and checks its room: an outcome whose result is not OK
// when either fails, or when the entry declares a size its data cannot
// decode to (ERR_CRC, before any room is sought). Data written from memory
// need only be within the size limit: the volume's room shows in their
// writes, which fail with the same result as a reservation would.
write_outcome open_with_room(const directory_handle& directory, const std::string& name,
                             const entry_record& entry, bool only_as_new, room check,
                             output_file& output) {
  write_outcome outcome;
  outcome.result = open_output(directory, name, only_as_new, output, outcome.system_error);
  if (outcome.result != OK) {
    // A writer's open: the name taken meanwhile, or descriptors or room short.
    if (only_as_new && errno == EEXIST) outcome.fallback.step_down(fallback::at_its_turn);
    give_back_for_room(outcome, only_as_new && (errno == EMFILE || errno == ENFILE ||
                                                errno == ENOSPC));
  } else if (!declared_size_possible(entry)) {
    outcome.result = ERR_CRC;
  } else if (check == room::reserved ? !output.file().can_extend(entry.original_size)
                                     : !file_handle::size_allowed(entry.original_size)) {
    outcome.result = ERR_DISK_FULL;
    give_back_for_room(outcome, only_as_new);
  }
  return outcome;
}

write_outcome finished(const entry_record& entry, output_file& output, write_outcome outcome) {
  const bool at_its_name = !output.beside();
  outcome.result = finish_output(entry, output);
  if (outcome.result == ERR_CANT_WRITE) outcome.system_error = errno;
  outcome.made = outcome.result == OK && at_its_name;
  return outcome;
}

void record_progress(unsigned permille, void* reports) {
  static_cast<std::vector<unsigned>*>(reports)->push_back(permille);
}

}  // namespace

write_outcome write_entry(archive_handle& handle, const directory_handle& directory,
                          const std::string& name, const entry_record& entry, bool only_as_new,
                          progress_fn progress, void* user_data) {
  output_file output;
  write_outcome outcome =
      open_with_room(directory, name, entry, only_as_new, room::reserved, output);
  if (outcome.result != OK) return outcome;
  transfer_context context;
  context.out_fd = output.file().descriptor();
  context.progress = progress;
  context.user_data = user_data;
  outcome.result = transfer_entry(handle, entry, transfer_write, context);
  if (outcome.result == ERR_DISK_FULL) {
    outcome.system_error = context.write_error;
    give_back_for_room(outcome, only_as_new);
  }
  if (outcome.result == OK && ~context.crc != entry.crc) outcome.result = ERR_CRC;
  return outcome.result == OK ? finished(entry, output, outcome) : outcome;
}

// The progress reports are those of the entry's transfer: 0 once the codec
// runs, one a write at the input consumed by then, 1000 for no data.
write_outcome write_decoded_entry(const directory_handle& directory, const std::string& name,
                                  const entry_record& entry, const memory_transfer& decoded,
                                  int decode_result) {
  // Data that fail their checks (size and CRC-32) are not written: the file
  // would be removed. The room for them is reserved all the same, so that a
  // volume without it fails the entry first, as it would before decoding.
  const bool good = decode_result == OK && decoded.output_size == entry.original_size &&
                    ~decoded.crc == entry.crc;
  const room check = good ? room::proven_by_writing : room::reserved;
  output_file output;
  write_outcome outcome = open_with_room(directory, name, entry, true, check, output);
  if (outcome.result != OK) return outcome;
  outcome.progress.reserve(decoded.writes.size() + 2);
  outcome.progress.push_back(0);
  transfer_context context;
  context.compressed_size = entry.compressed_size;
  for (const memory_transfer::recorded_write& recorded : decoded.writes) {
    context.consumed = recorded.consumed;
    const bool written = !good || write_descriptor(output.file().descriptor(),
                                                   decoded.output.data() + recorded.offset,
                                                   recorded.length) ==
                                      static_cast<int>(recorded.length);
    outcome.progress.push_back(transfer_permille(context));
    if (!written) {
      // Whether a reservation would have failed first, before any progress,
      // the entry's turn tells.
      outcome.result = ERR_DISK_FULL;
      give_back_for_room(outcome, true);
      return outcome;
    }
  }
  if (entry.compressed_size == 0) outcome.progress.push_back(1000);
  if (decode_result != OK || !good) {
    outcome.result = decode_result != OK ? decode_result : ERR_CRC;
    return outcome;
  }
  return finished(entry, output, outcome);
}

write_outcome write_read_entry(archive_handle& handle, const directory_handle& directory,
                               const std::string& name, const entry_record& entry) {
  std::vector<unsigned> reports;
  write_outcome outcome =
      write_entry(handle, directory, name, entry, true, record_progress, &reports);
  outcome.progress = std::move(reports);
  return outcome;
}

}  // namespace vorn
