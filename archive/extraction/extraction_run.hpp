#pragma once
// An extraction run: entries of an open archive written below a target
// directory in their order, each step as one thread takes it, whatever
// goes on beside it.
//
// Each entry is prepared (archive/extraction/extraction) and settled by the
// run's policy: what stands at its name, and whether it may be written. A file
// whose name is free and whose data were decoded ahead, or are stored, goes to
// a writer thread (archive/extraction/write_ahead) while the run goes on with
// the entries after it. The client hears of every entry at its turn, oldest
// first, with the progress reports that writing it then would have made. Before
// the run makes anything on disk, asks the client anything or reports an entry
// it did not write ahead, it takes every outcome still owed. An outcome that
// ends the run undoes the entries written ahead after it, as if they had never
// been attempted; one that a writer could not make (its name taken meanwhile,
// or descriptors, memory or room short) undoes them too, and the run goes back
// to that entry and writes it itself.
//
// A link entry is never written ahead. At its turn its target is read from
// its data and checked (archive/safe_path) before anything is touched for
// it; then it is settled as a file is, and made in place of a file or a link
// at its name, never of a directory (archive/extraction/link_output).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.hpp"
#include "archive/extraction/archive_directories.hpp"
#include "archive/extraction/extraction.hpp"

namespace vorn {

// What the run does with a file entry where a file already stands.
enum class existing_file : std::uint8_t {
  ask,      // the client's allows_overwrite() decides
  replace,  // it is replaced
  keep,     // it stays, and the entry counts as already there
  stop,     // it stays, and the run ends at the entry
};

struct extraction_policy {
  bool keep_paths = true;  // entries go to their paths below the target, else to their bare names
  // With keep_paths: the first components of every path left out, and an
  // entry with no more components than these passed over.
  std::size_t strip_components = 0;
  existing_file existing = existing_file::ask;
  // A file entry whose data run past the archive's end is not extracted.
  bool refuse_cut_short = false;
  // Links whose targets are absolute or lead outside the target are made
  // too (never is anything written through a link).
  bool outside_links_allowed = false;
};

enum class entry_fate : std::uint8_t {
  extracted,      // made, or written
  already_there,  // a directory stood at its name, or a file was kept
  skipped,        // the client would not have the file at its name replaced
  passed_over,    // nothing of its path is left once the components are stripped
  stopped,        // a file stood at its name, under existing_file::stop
  refused,        // its path leaves the target or passes through a link
  unsafe_link,    // a link whose target is absolute or leads outside the target
  unmade,         // one of its directories could not be made or opened
  in_the_way,     // what stands at its name is nothing it can replace
  cut_short,      // its data run past the archive's end
  failed,         // its attempt failed
};

struct entry_outcome {
  const entry_record& entry;
  const std::string& relative;  // its path below the target
  entry_fate fate;
  // OK where the entry is done with (extracted, already there, skipped,
  // passed over);
  // else the result code of its failure.
  int result;
  // What stands at its name is a link; a link entry replaces it as it
  // would a file, whatever it points to.
  bool link_at_name;
  // The system's error number where it refused a call for the entry, else 0.
  int system_error;
  // That call was one that made something in the target directory itself
  // (or opened it): what the system refuses there, it refuses every entry.
  bool refused_in_target;
};

// What a program does with what the run finds; called on the run's thread.
class extraction_client {
 public:
  // Under existing_file::ask: true to replace the file at the entry's name.
  virtual bool allows_overwrite(const entry_record& entry) = 0;
  // Progress in permille of the entry's data consumed, at its turn.
  virtual void progress(const entry_record& entry, const std::string& relative,
                        unsigned permille) = 0;
  // Each entry's outcome, in turn; false ends the run there.
  virtual bool report(const entry_outcome& outcome) = 0;

 protected:
  ~extraction_client() = default;
};

class extraction_run {
 public:
  // Holds `target_directory` (see directory_walk) from here on.
  extraction_run(archive_handle& handle, const std::string& target_directory,
                 const extraction_policy& policy, extraction_client& client);

  // Every entry of the catalogue, or those of `entries`, in catalogue order.
  void run();
  void run(const std::vector<const entry_record*>& entries);

  // Gives a directory entry the run made its exact permission bits and
  // time (see directory_walk::restore_directory): for once everything is
  // written, the deepest first.
  void restore_directory(const entry_record& entry) { step_.restore_directory(entry); }

  // The target directory, held; closed when it could not be opened, with
  // target_error() the error number of its open.
  const directory_handle& target() const { return step_.target(); }
  int target_error() const { return step_.target_error(); }

 private:
  class turns;

  void run_turns(const turns& entries);
  // A link entry's turn: its target read and checked before anything is
  // touched for it, then settled as prepared.
  bool take_link(const entry_record& entry);
  // The outcome of the entry prepared last, found as `found`, at its turn.
  bool settle(const entry_record& entry, destination found);
  // Makes the link entry prepared last, in place of what stands at its name
  // when `replace`.
  int make_link(const entry_record& entry, bool replace);
  bool report(const entry_record& entry, entry_fate fate, int result);
  static void report_progress(unsigned permille, void* run);

  archive_handle& handle_;
  const extraction_policy policy_;
  extraction_client& client_;
  extraction step_;
  const entry_record* extracting_ = nullptr;  // the entry whose progress the step reports
  // Something stood at the name of the entry being settled: a refusal may
  // then be that file's own rather than its directory's.
  bool replacing_ = false;
  // The link entry being taken: its target (internal form) and the result
  // of reading it.
  std::string link_target_;
  int link_read_ = 0;
  std::optional<archive_directories> directories_;  // made for the first link that needs them
};

}  // namespace vorn
