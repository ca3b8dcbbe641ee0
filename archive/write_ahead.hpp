#pragma once
// Files written on threads of their own while the caller goes on with the
// entries after them, with everything the caller shows what writing them
// one by one would show.
//
// An entry goes to a writer only when its data were decoded ahead (or are
// stored, and read on the writer), its directory was there and nothing
// stands at its name, so that preparing it changed nothing on disk. The writer opens, writes, dates and commits the
// file. The caller takes each entry's outcome in turn, oldest first, with
// the progress reports that writing it at that moment would have made, and
// prints what it would have printed. Before it prints or asks anything
// else, or makes anything on disk, it takes every outcome still owed. When
// an outcome ends the run, the entries started after it are undone: the
// files they made are removed, as if they had never been attempted.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "archive/archive.hpp"
#include "archive/decode_ahead.hpp"
#include "archive/extraction.hpp"
#include "codec/worker_pool.hpp"

namespace vorn {

class write_ahead {
 public:
  // With decoding on one thread there are no writers: every start fails.
  explicit write_ahead(archive_handle& handle);
  // Undoes what is still owed.
  ~write_ahead();
  write_ahead(const write_ahead&) = delete;
  write_ahead& operator=(const write_ahead&) = delete;

  // Starts writing `entry`, prepared last in `step` and found free, on a
  // writer; false when it must be extracted at its turn instead. `display`
  // is the user data its progress reports will carry.
  bool start(const extraction& step, const entry_record& entry, std::string display);
  // Counts a directory entry that the caller has just made itself, at its
  // place among the entries started, with its result: undone (removed) if
  // an entry before it ends the run.
  void add_made(const extraction& step, const entry_record& entry, int result);
  bool owed() const { return !started_.empty(); }
  // True when no more should be started before the oldest is taken.
  bool full() const;

  struct outcome {
    int result = 0;
    std::string relative;  // the entry's path below the target
    const entry_record* entry = nullptr;
    // Nothing is left of the writer's attempt, and it is no failure of the
    // entry's (see write_outcome::redo): the caller undoes the entries
    // started after it and goes on from it, extracting it itself.
    bool redo = false;
    bool short_of_resources = false;
  };
  // Waits for the oldest entry started and gives extraction's result for
  // it, having reported its progress through `progress` (none when null).
  outcome take_oldest(progress_fn progress);
  // Undoes every entry started and not yet taken.
  void abandon();
  // True while entries may be started.
  bool writing() const { return writers_ != nullptr; }
  // With nothing owed: starts no more, so that every entry from here on is
  // extracted at its turn.
  void stop_writing() { writers_.reset(); }

 private:
  struct write_job;

  void submit_all();
  // Returns a job's decoded buffers to decoding ahead.
  void give_back(write_job& job);

  archive_handle& handle_;
  std::deque<std::unique_ptr<write_job>> started_;
  std::size_t submitted_ = 0;  // the first of started_ that were handed to the writers
  std::unique_ptr<worker_pool> writers_;
};

}  // namespace vorn
