#include "tool/make_command.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>

#include "archive/console_name.hpp"
#include "archive/writing/byte_sink.hpp"
#include "archive/writing/replacing_file.hpp"
#include "archive/writing/sfx_assembly.hpp"
#include "archive/writing/writer.hpp"
#include "platform/console.hpp"
#include "platform/native_path.hpp"
#include "platform/print.hpp"
#include "platform/source_status.hpp"
#include "platform/standard_streams.hpp"
#include "platform/text.hpp"
#include "platform/thread.hpp"
#include "tool/archive_name.hpp"
#include "tool/entry_listing.hpp"
#include "tool/entry_selection.hpp"
#include "tool/progress_bar.hpp"
#include "tool/report.hpp"
#include "tool/scratch_file.hpp"
#include "tool/source_date_epoch.hpp"
#include "tool/source_tree.hpp"
#include "tool/stub_format.hpp"
#include "tool/stub_location.hpp"

namespace vorn {

namespace {

namespace fs = std::filesystem;

// One mebibyte at a time, so copying a large archive to standard output takes little memory.
constexpr std::size_t COPY_CHUNK = 1 << 20;

// Execute permission wherever read permission is given, as a compiler's
// output gets it under the same umask.
void make_executable(const fs::path& path) {
  std::error_code error;
  // Goes by the bits the file has now: 0644 becomes 0755, and 0600 becomes 0700. Bits are only
  // added, never taken away.
  const fs::perms current = fs::status(path, error).permissions();
  // A file whose permissions cannot be read is left as it is, without a report; the archive itself
  // is already in place.
  if (error) return;
  fs::perms added = fs::perms::none;
  if ((current & fs::perms::owner_read) != fs::perms::none) added |= fs::perms::owner_exec;
  if ((current & fs::perms::group_read) != fs::perms::none) added |= fs::perms::group_exec;
  if ((current & fs::perms::others_read) != fs::perms::none) added |= fs::perms::others_exec;
  fs::permissions(path, added, fs::perm_options::add, error);
}

struct chosen_stub {
  // The empty path is how choose_stub reports failure, so callers test it before they use format.
  std::string path;  // native; empty when there is none to use
  executable_format format = executable_format::none;
};

// The stub to use and what it is, or an empty path after reporting why
// there is none.
chosen_stub choose_stub(const tool_options& options, const std::string& program) {
  chosen_stub stub;
  stub.path = options.stub.empty()
                  ? native_string(installed_stub(path_from_native(program), options.windows_stub))
                  : options.stub;
  // Opening a named pipe would wait for a writer.
  source_status status;
  if (query_source_status(from_native(stub.path), true, status) &&
      status.kind != source_kind::regular) {
    report_cannot("use the stub", stub.path,
                  status.kind == source_kind::directory ? system_reason(EISDIR) : "not a regular file");
    return {};
  }
  file_handle file;
  if (!file.open(from_native(stub.path), OPEN_BINARY | OPEN_READ_ONLY, SHARE_DENY_WRITE,
                 PERMISSION_READ)) {
    const int error = errno;
    if (options.stub.empty()) {
      report_cannot("find the stub", stub.path,
                    std::string("no ") + (options.windows_stub ? "Windows " : "") +
                        "self-extractor stub installed there; give one with --stub FILE");
    } else {
      report_cannot("read the stub", stub.path, system_reason(error));
    }
    return {};
  }
  std::array<unsigned char, STUB_HEAD_SIZE> head{};
  const int count = file.read(head.data(), static_cast<int>(head.size()));
  stub.format = executable_format_of(
      std::span<const unsigned char>(head.data(), count < 0 ? 0 : static_cast<std::size_t>(count)));
  if (stub.format == executable_format::none) {
    report_cannot("use the stub", stub.path, "not a PE or ELF executable");
    return {};
  }
  return stub;
}

// Where the archive goes: a file that replaces OUT once complete, or, with
// "-", a scratch file copied to standard output once complete.
class archive_output {
 public:
  // Throws writer_error when the file cannot be made.
  explicit archive_output(const std::string& typed) {
    // Exactly one of replacing_ and scratch_ is filled, and file and commit choose by replacing_.
    // The constructor throws if it can fill neither, so both may rely on this.
    if (typed != "-") {
      path_ = from_native(typed);
      replacing_.emplace(path_);
      return;
    }
    scratch_file& scratch = scratch_.emplace();
    if (!scratch.open()) {
      throw writer_error(writer_fault::write_failed, "make a file in",
                         from_native(scratch_file::directory_name()), errno);
    }
    path_ = scratch.path();
  }

  // The reference belongs to this object, so a sink made from it must not outlive it.
  file_handle& file() { return replacing_ ? replacing_->file() : scratch_->file(); }
  // The file written, internal form, for the sink's messages.
  const std::string& path() const { return path_; }

  // To be called once, after the writer has finished; leaving run_make_command without it means
  // that the archive is not delivered.
  void commit() {
    if (replacing_) {
      replacing_->commit();
      return;
    }
    file_handle& file = scratch_->file();
    // Writing left the position somewhere in the file, so the copy first goes back to the start.
    if (file.seek(0, 0) != 0) throw writer_error(writer_fault::read_failed, "read", path_, errno);
    // Binary mode matters where text mode would change line ends and so damage the archive.
    const int output = binary_standard_output();
    std::string buffer(COPY_CHUNK, '\0');
    for (;;) {
      const int count = file.read(buffer.data(), static_cast<int>(buffer.size()));
      if (count < 0) throw writer_error(writer_fault::read_failed, "read", path_, errno);
      if (count == 0) return;
      // Fewer bytes written than asked for counts as a failure too, since going on would leave a
      // gap in the stream.
      if (write_descriptor(output, buffer.data(), static_cast<unsigned>(count)) != count) {
        throw writer_error(writer_fault::write_failed, "write to", "standard output", errno);
      }
    }
  }

 private:
  std::string path_;
  std::optional<replacing_file> replacing_;
  std::optional<scratch_file> scratch_;
};

void print_summary(std::FILE* stream, const std::string& output, const written_archive& written,
                   std::uint64_t size) {
  std::size_t files = 0;
  std::uint64_t data = 0;
  for (const entry_record& entry : written.entries) {
    if (entry.is_dir == 0) ++files;
    data += entry.original_size;
  }
  const std::size_t directories = written.entries.size() - files;
  print_text(stream, without_control_bytes(output) + ": " + std::to_string(files) +
                         (files == 1 ? " file, " : " files, ") + std::to_string(directories) +
                         (directories == 1 ? " directory, " : " directories, ") +
                         std::to_string(data) + " bytes of data in " + std::to_string(size) +
                         " bytes\n");
}

// The checks that need no walk of the tree; false after reporting.
bool output_can_be_written(const tool_options& options, bool to_standard_output) {
  if (to_standard_output) {
    if (!standard_output_is_terminal()) return true;
    report_cannot("write to", "standard output",
                  "a terminal, which an archive would garble; redirect it to a file or a pipe");
    return false;
  }
  if (const std::string path = from_native(options.output); from_native(to_native(path)) != path) {
    report_cannot("create", options.output, "a backslash in the path cannot be written through");
    return false;
  }
  if (const auto overlap = find_output_among_paths(options.output, options.paths,
                                                   options.source_directory, options.follow_links)) {
    report_cannot("create", options.output,
                  overlap->is_output ? "it is the input " + overlap->path
                                     : "it would lie inside the input " + overlap->path +
                                           ", and be read while written");
    return false;
  }
  return true;
}

// False, after reporting why, when -C names no directory.
bool source_directory_usable(const std::string& directory) {
  // Without -C the PATHs are not taken from a directory of their own, so there is nothing to
  // check.
  if (directory.empty()) return true;
  std::error_code error;
  const fs::file_status status = fs::status(path_from_native(directory), error);
  if (!error && fs::is_directory(status)) return true;
  report_cannot("take the PATHs from", directory,
                error ? error.message() : std::make_error_code(std::errc::not_a_directory).message());
  return false;
}

// The name of the entry being written once `done` bytes of all the data
// are, given where each entry's data end: the first that ends past them.
std::string name_at(const source_tree& tree, const std::vector<std::uint64_t>& ends, std::uint64_t done) {
  if (tree.entries.empty()) return {};
  // With sizes 5, 0 and 10 the ends are 5, 5 and 15. At 0 bytes done the first entry is named; at
  // 5 the third, as the empty second one has nothing left to write; at 15 no end lies beyond, and
  // the index 3 is held to the last entry.
  const auto at = static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), done) - ends.begin());
  return tree.entries[std::min(at, tree.entries.size() - 1)].path;
}

// Prints what the walk found; false when it stops the command.
bool report_tree(const source_tree& tree, const tool_options& options, const std::string& output) {
  // Warnings give way to quiet, but errors are printed at any verbosity because they stop the
  // command.
  if (options.talk != verbosity::quiet) {
    for (const source_notice& warning : tree.warnings) report_warning(warning.source, warning.text);
  }
  std::size_t refused_names = 0;
  for (const source_notice& error : tree.errors) {
    // Without an action the text is a full statement about the source; with one it is the reason
    // why the action cannot be done.
    if (error.action.empty()) {
      report_failure(error.source, error.text);
    } else {
      report_cannot(error.action, error.source, error.text);
    }
    // Only errors that carry a reason count as refused names, so the hint about
    // --skip-windows-names appears only when the option would help.
    if (error.reason) ++refused_names;
  }
  if (refused_names != 0) {
    report_cannot("create", output,
                  std::to_string(refused_names) +
                      (refused_names == 1 ? " name a Windows self-extractor would refuse"
                                          : " names a Windows self-extractor would refuse") +
                      "; --skip-windows-names leaves them out");
  }
  return tree.errors.empty();
}

}  // namespace

int run_make_command(const tool_options& options, const std::string& program) {
  const bool sfx = options.command == tool_command::sfx;
  const bool to_standard_output = options.output == "-";
  const std::string shown_output = to_standard_output ? "standard output" : options.output;
  if (!output_can_be_written(options, to_standard_output)) return EXIT_FAILED;
  chosen_stub stub;
  if (sfx) {
    stub = choose_stub(options, program);
    if (stub.path.empty()) return EXIT_FAILED;
  }

  if (!source_directory_usable(options.source_directory)) return EXIT_FAILED;
  const mapped_name prefix =
      map_prefix(options.prefix, options.codeset, stub.format == executable_format::pe);
  if (!prefix.refusal.empty()) {
    report_cannot("record the prefix", options.prefix, prefix.refusal);
    return EXIT_FAILED;
  }
  const std::optional<entry_selection> exclusions = selection_of(options);
  if (!exclusions) return EXIT_FAILED;

  source_tree_options tree_options;
  tree_options.directory = options.source_directory;
  tree_options.prefix = prefix.internal;
  tree_options.exclusions = &*exclusions;
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (!parse_source_date_epoch(epoch, tree_options.latest_time)) {
    report_failure("SOURCE_DATE_EPOCH",
                   std::string("not a whole number of seconds since 1970: ") + epoch);
    return EXIT_FAILED;
  }
  tree_options.codeset = options.codeset;
  tree_options.follow_links = options.follow_links;
  tree_options.access_times = !options.no_atime;
  tree_options.creation_times = !options.no_ctime;
  if (stub.format == executable_format::pe) {
    tree_options.windows = options.skip_windows_names ? windows_names::left_out : windows_names::refused;
  }
  if (!to_standard_output) {
    std::error_code error;
    tree_options.output_directory =
        fs::weakly_canonical(fs::absolute(path_from_native(options.output)).parent_path(), error);
  }

  try {
    archive_output output(options.output);
    const source_tree tree = collect_sources(options.paths, tree_options);
    if (!report_tree(tree, options, shown_output)) return EXIT_FAILED;

    writer_options writer;
    writer.codeset = options.codeset;
    writer.method = options.method;
    writer.level = options.level;
    writer.compression = options.compression;
    writer.zstd = zstd_level(options.zstd_level);
    writer.threads = options.threads == 0 ? hardware_threads() : options.threads;
    writer.run_command = options.run_command;
    writer.run_in_temporary = options.temporary;
    std::optional<progress_bar> bar;
    start_progress(bar, options);
    std::vector<std::uint64_t> ends(tree.sizes.size());
    std::partial_sum(tree.sizes.begin(), tree.sizes.end(), ends.begin());
    if (bar) {
      writer.progress = [&](std::uint64_t done, std::uint64_t total) {
        bar->update(done, total, name_at(tree, ends, done));
      };
    }
    file_sink sink(output.file(), output.path());
    const written_archive written = sfx ? write_sfx(sink, from_native(stub.path), tree.entries, writer)
                                        : write_archive(sink, tree.entries, writer);
    bar.reset();
    output.commit();
    if (sfx && !to_standard_output) make_executable(path_from_native(options.output));
    std::vector<source_notice> left_out = tree.warnings;
    for (source_notice& notice : left_out_notices(tree, written.left_out)) {
      if (options.talk != verbosity::quiet) report_warning(notice.source, notice.text);
      left_out.push_back(std::move(notice));
    }

    // With the archive on standard output, what would go there goes to
    // standard error.
    std::FILE* listing = to_standard_output ? stderr : stdout;
    if (options.talk == verbosity::verbose) {
      const listing_layout layout = verbose_layout(written.entries);
      print_text(listing, listing_heading(layout));
      // The entries written are those of the tree, less the ones left out.
      std::size_t next_left_out = 0;
      std::size_t from_tree = 0;
      for (const entry_record& entry : written.entries) {
        while (next_left_out < written.left_out.size() &&
               written.left_out[next_left_out].entry == from_tree) {
          ++next_left_out;
          ++from_tree;
        }
        const writer_entry& source = tree.entries[from_tree++];
        print_text(listing, listing_line(entry, layout,
                                         source.is_link ? link_display(source.bytes) : std::string()));
      }
      print_text(listing, listing_totals(written.entries, layout));
    }
    if (options.talk != verbosity::quiet) {
      print_summary(listing, shown_output, written, sink.position());
      if (sfx && to_standard_output && standard_error_is_terminal()) {
        report_warning(shown_output, "a self-extractor needs execute permission before it runs (chmod +x)");
      }
    }
    std::fflush(listing);
    const std::string summary = left_out_summary(left_out);
    if (summary.empty()) return EXIT_OK;
    report_line(summary);
    return EXIT_INCOMPLETE;
  } catch (const writer_error& error) {
    // The writer names entries and files by their internal paths.
    report_writer_error(error);
    return EXIT_FAILED;
  }
}

}  // namespace vorn
