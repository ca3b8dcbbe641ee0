#pragma once
// What vorn prints on standard output goes through stdio. A write there
// that fails (the reader gone away: EPIPE; a full disk) ends the command
// as a failed write of an archive does: "vorn: cannot write to standard
// output: REASON", status EXIT_FAILED. A command stops early at such a
// failure where the work behind its lines is worth stopping.

namespace vorn {

// True once a write to standard output has failed. Asked right after a
// line is printed, so that the failure's error number can be kept.
bool standard_output_failed();

// Flushes standard output; when anything written there failed, reports
// why and returns false.
bool finish_standard_output();

}  // namespace vorn
