#pragma once
// What an interruption leaves behind: nothing half-written.
//
// A file being written is registered while it is partial (a new file under
// its own name, or a temporary beside the file it is to replace). When the
// program is interrupted (on POSIX every signal that can be caught and
// whose default ends the process: INT, TERM, HUP, QUIT, PIPE, USR1, USR2,
// ALRM, XCPU and XFSZ; on Windows a console control event), every
// registered file is removed, and so is the program's temporary directory
// (platform/temporary_directory) with everything in it, and the program
// then ends as the interruption would have ended it: a file that was there
// before is never touched. Registering a file and taking it out
// of the register happen inside an interruption_hold, during which an
// interruption waits, so that the register and the disk always agree (a
// file is never found registered after it was renamed into place, nor
// unregistered while still partial).

#include <cstddef>
#include <string>

#include "platform/directory.hpp"
#include "platform/file.hpp"

namespace vorn {

// What a write into a pipe that nobody reads any more does: end the
// program as the signal does by default (after removing the partial
// files), or fail with EPIPE, for a program that reports it. A SIGPIPE sent
// by another process ends the program either way.
enum class broken_pipe : bool { ends_the_program, fails_the_write };

// Catches the interruptions from here on; called once, first thing in a
// program's main. Threads started later do not take them.
void remove_partial_files_when_interrupted(broken_pipe pipes = broken_pipe::ends_the_program);

// While it lives, an interruption waits: on POSIX the signals are blocked on
// this thread, on Windows the console handler waits for it.
class interruption_hold {
 public:
  interruption_hold();
  ~interruption_hold();
  interruption_hold(const interruption_hold&) = delete;
  interruption_hold& operator=(const interruption_hold&) = delete;
};

// The program's own temporary directory, registered while it lives: the
// directory `name` below `parent`, which must stay open meanwhile, removed
// with everything in it by an interruption, after the partial files. One at
// a time: a second registration takes the first one's place.
class registered_tree {
 public:
  registered_tree() = default;
  ~registered_tree() { release(); }
  registered_tree(const registered_tree&) = delete;
  registered_tree& operator=(const registered_tree&) = delete;

  // Registers it, inside an interruption_hold; false when its name is too
  // long for the register (it is then not removed by an interruption).
  bool register_tree(const directory_handle& parent, const std::string& name);
  void release();

 private:
  bool registered_ = false;
};

// One registered partial file: the file `name` below `directory`, open in
// `file`; both must stay open while it is registered.
class partial_file {
 public:
  partial_file() = default;
  ~partial_file() { release(); }
  partial_file(const partial_file&) = delete;
  partial_file& operator=(const partial_file&) = delete;

  // Registers it, inside an interruption_hold; false when the register is
  // full (the file is then written unregistered).
  bool register_file(const directory_handle& directory, const std::string& name,
                     const file_handle& file);
  // Takes it out of the register, inside an interruption_hold.
  void release();
  // Removes the registered file, while it is still open; false when it is
  // not registered or could not be removed. It takes no memory: the name
  // was converted when it was registered.
  bool remove_now();

 private:
  static constexpr std::size_t NO_SLOT = ~std::size_t{0};
  std::size_t slot_ = NO_SLOT;
};

}  // namespace vorn
