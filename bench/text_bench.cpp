// Name conversions, in characters per second: UTF-8 to and from the native
// code set (code page 932, one table lookup per character on POSIX, one
// system call on Windows) and EUC-JP, on a text of every character of code
// page 932 in code order.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.hpp"

namespace vorn {
namespace {

// Every single byte and every lead/trail pair that decodes to a character.
const std::string& every_character_utf8() {
  static const std::string text = [] {
    std::u16string units;
    for (std::uint32_t code = 0x20; code <= 0xFFFF; ++code) {
      const bool single = code <= 0xFF && !is_sjis_lead_byte(static_cast<std::uint8_t>(code));
      const bool pair = code > 0xFF && is_sjis_lead_byte(static_cast<std::uint8_t>(code >> 8)) &&
                        is_sjis_trail_byte(static_cast<std::uint8_t>(code & 0xFF));
      if ((single || pair) && native_char_to_utf16(code) != NO_NATIVE_CHARACTER) {
        units.push_back(static_cast<char16_t>(native_char_to_utf16(code)));
      }
    }
    std::string utf8;
    utf16_to_utf8(units, utf8);
    return utf8;
  }();
  return text;
}

std::int64_t character_count() {
  std::u16string units;
  utf8_to_utf16(every_character_utf8(), units);
  return static_cast<std::int64_t>(units.size());
}

void BM_Utf8ToCodeset(benchmark::State& state) {
  const auto codeset = static_cast<std::uint8_t>(state.range(0));
  std::string out;
  for (auto _ : state) {
    utf8_to_codeset(codeset, every_character_utf8(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * character_count());
}
BENCHMARK(BM_Utf8ToCodeset)->Arg(CODESET_NATIVE)->Arg(CODESET_EUCJP);

void BM_CodesetToUtf8(benchmark::State& state) {
  const auto codeset = static_cast<std::uint8_t>(state.range(0));
  std::string stored;
  utf8_to_codeset(codeset, every_character_utf8(), stored);
  std::string out;
  for (auto _ : state) {
    codeset_to_utf8(codeset, stored, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * character_count());
}
BENCHMARK(BM_CodesetToUtf8)->Arg(CODESET_NATIVE)->Arg(CODESET_EUCJP);

void BM_Utf8ToUtf16(benchmark::State& state) {
  std::u16string out;
  for (auto _ : state) {
    utf8_to_utf16(every_character_utf8(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * character_count());
}
BENCHMARK(BM_Utf8ToUtf16);

}  // namespace
}  // namespace vorn

BENCHMARK_MAIN();
