#include "platform/interruption.hpp"

#include <atomic>

#include "platform/paths.hpp"
#include "platform/win32/attributes.hpp"
#include "platform/win32/console_breaks.hpp"
#include "platform/win32/wide_names.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <io.h>

// The console's handler runs on a thread of its own while the program goes
// on. It takes the register's lock, which every interruption_hold takes too
// and which it keeps until the process ends, marks each registered file for
// deletion through the program's own handle of it (output files are opened
// with the right to delete them), and lets the default handler end the
// process: the files go when their handles close. Windows has no signal
// for a pipe nobody reads: such a write always fails (EPIPE).

namespace vorn {

struct registered_partial_file {
  std::atomic<int> state{0};
  HANDLE file = nullptr;
};

namespace {

constexpr int FREE = 0;
constexpr int ARMED = 1;
constexpr std::size_t SLOT_COUNT = 64;

registered_partial_file slots[SLOT_COUNT];
std::atomic<bool> breaks_left_to_command{false};
// The temporary directory's system path, under the register's lock.
std::wstring* temporary_tree = nullptr;

// Made before main runs, by the one thread there is then.
struct lock_holder {
  lock_holder() { ::InitializeCriticalSection(&section); }
  CRITICAL_SECTION section;
} holder;

CRITICAL_SECTION& register_lock() { return holder.section; }

BOOL WINAPI remove_and_end(DWORD event) {
  if (breaks_left_to_command.load() && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)) {
    return TRUE;
  }
  ::EnterCriticalSection(&register_lock());
  for (registered_partial_file& slot : slots) {
    if (slot.state.load() != ARMED) continue;
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    ::SetFileInformationByHandle(slot.file, FileDispositionInfo, &disposition, sizeof disposition);
  }
  // What the program holds open in it stays until the process ends; the
  // rest goes now.
  if (temporary_tree != nullptr) win32::remove_tree(*temporary_tree);
  return FALSE;  // the default handler ends the process
}

}  // namespace

void remove_partial_files_when_interrupted(broken_pipe /*pipes*/) {
  register_lock();
  ::SetConsoleCtrlHandler(remove_and_end, TRUE);
}

namespace win32 {

void leave_console_breaks_to_command(bool leave) { breaks_left_to_command.store(leave); }

}  // namespace win32

interruption_hold::interruption_hold() { ::EnterCriticalSection(&register_lock()); }

interruption_hold::~interruption_hold() { ::LeaveCriticalSection(&register_lock()); }

bool registered_tree::register_tree(const directory_handle& parent, const std::string& name) {
  release();
  // The parent is held without delete sharing: its path keeps naming it.
  auto* path = new std::wstring(win32::system_path(path_join(parent.path(), name)));
  const interruption_hold hold;
  temporary_tree = path;
  registered_ = true;
  return true;
}

void registered_tree::release() {
  if (!registered_) return;
  std::wstring* path = nullptr;
  {
    const interruption_hold hold;
    path = temporary_tree;
    temporary_tree = nullptr;
  }
  delete path;
  registered_ = false;
}

bool partial_file::register_file(const directory_handle& /*directory*/,
                                 const std::string& /*name*/, const file_handle& file) {
  release();
  for (std::size_t i = 0; i < SLOT_COUNT; ++i) {
    if (slots[i].state.load() != FREE) continue;
    slots[i].file = reinterpret_cast<HANDLE>(::_get_osfhandle(file.descriptor()));
    slots[i].state.store(ARMED);
    slot_ = i;
    return true;
  }
  return false;
}

// Removed as the handle closes.
bool partial_file::remove_now() {
  if (slot_ == NO_SLOT) return false;
  FILE_DISPOSITION_INFO disposition = {};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(slots[slot_].file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

void partial_file::release() {
  if (slot_ == NO_SLOT) return;
  slots[slot_].state.store(FREE);
  slot_ = NO_SLOT;
}

}  // namespace vorn
