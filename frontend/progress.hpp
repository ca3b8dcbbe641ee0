#pragma once
// The progress lines of the test and extract commands. Both are progress_fn
// callbacks whose user data is the entry's display name (native, a
// NUL-terminated string); each line starts with a carriage return and has
// no newline, so successive calls overwrite one console line.

namespace vorn {

void test_progress(unsigned permille, void* user_data);
void unpack_progress(unsigned permille, void* user_data);

}  // namespace vorn
