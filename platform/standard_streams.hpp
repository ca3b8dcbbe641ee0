#pragma once
// Standard input and output as carriers of data, for a program that reads
// an archive from a pipe or writes one into it.

namespace vorn {

// True when standard output is a terminal, which binary data would garble.
bool standard_output_is_terminal();

// The descriptors of standard input and of standard output, switched to
// binary mode first: Windows would otherwise turn each line end written
// into two bytes, and stop reading at a Ctrl-Z. What a write does once
// the reader has gone is the program's choice (platform/interruption).
int binary_standard_input();
int binary_standard_output();

}  // namespace vorn
