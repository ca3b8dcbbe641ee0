#pragma once
// Files written on writer threads while an extraction run goes on with the
// entries after them (archive/extraction/extraction_run says how the run keeps
// what one thread would show).
//
// An entry goes to a writer only when its data were decoded ahead (or are
// stored, and read on the writer), its directory was there and nothing
// stood at its name, so that preparing it changed nothing on disk. The
// writer opens, writes, dates and commits the file, only ever at a free
// name. The run takes each outcome in turn, oldest first.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "archive/archive.hpp"
#include "archive/extraction/entry_output.hpp"
#include "archive/extraction/extraction.hpp"
#include "concurrency/worker_pool.hpp"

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
  // writer; false when it must be extracted at its turn instead. `turn` is
  // its place in the run.
  bool start(const extraction& step, const entry_record& entry, std::size_t turn);
  // Counts a directory entry that the run has just made itself, with its
  // result, at its place among the entries started: undone (removed) if an
  // entry before it ends the run.
  void add_made(const extraction& step, const entry_record& entry, std::size_t turn, int result);
  bool owed() const { return !started_.empty(); }
  // True when no more should be started before the oldest is taken.
  bool full() const;

  struct outcome {
    write_outcome written;
    const entry_record* entry = nullptr;
    std::size_t turn = 0;
    std::string relative;  // the entry's path below the target
  };
  // Waits for the oldest entry started and gives its outcome.
  outcome take_oldest();
  // Undoes every entry started and not yet taken, the newest first.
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
