// The string functions against the same jobs written with std::string and
// std::string_view, in the same run. Each pair is named Qz.../Std...; the
// ratio of their times is the figure to read. Items processed are appends,
// source bytes or fragments, so that the rates compare directly.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "qz_memory.h"
#include "qz_strings.h"

namespace {

constexpr size_t kTextSize = 10 << 20;

// A type 1 string holding text.
int32_t MakeStr(std::string_view text) {
  const int32_t bank = VM_NewQZStr(static_cast<int32_t>(text.size()));
  std::memcpy(VM_StrFirstChrPtr(bank), text.data(), text.size());
  VM_StrRefreshLen(bank, static_cast<int32_t>(text.size()));
  return bank;
}

std::string_view View(int32_t bank) { return {VM_StrFirstChrPtr(bank), static_cast<size_t>(VM_StrLen(bank))}; }

// 10 MB of lower-case words and spaces from a fixed seed: every letter pair
// occurs, none often, so searches scan the whole text.
const std::string& Words() {
  static const std::string text = [] {
    std::string t(kTextSize, ' ');
    uint32_t x = 12345;
    for (char& c : t) {
      x = x * 1103515245u + 12345u;
      const uint32_t r = (x >> 16) % 32;
      c = r < 26 ? static_cast<char>('a' + r) : ' ';
    }
    return t;
  }();
  return text;
}

// ---- Appending 10 bytes, 1e4, 1e5 and 1e6 times ----

void QzAppend(benchmark::State& state) {
  const int64_t times = state.range(0);
  const int32_t piece = MakeStr("0123456789");
  for (auto _ : state) {
    const int32_t s = VM_NewQZStr(0);
    for (int64_t i = 0; i < times; ++i) VM_AddStrings(s, s, piece);
    benchmark::DoNotOptimize(VM_StrLen(s));
    VM_Free(s);
  }
  VM_Free(piece);
  state.SetItemsProcessed(state.iterations() * times);
}

void StdAppend(benchmark::State& state) {
  const int64_t times = state.range(0);
  const std::string piece = "0123456789";
  for (auto _ : state) {
    std::string s;
    for (int64_t i = 0; i < times; ++i) s += piece;
    benchmark::DoNotOptimize(s.size());
  }
  state.SetItemsProcessed(state.iterations() * times);
}

// ---- Replacing a 2-byte pattern by 3 bytes in 10 MB ----

// "qz" is rare enough in the words that every occurrence is replaced.
constexpr std::string_view kPattern = "qz";
constexpr std::string_view kReplacement = "<=>";

std::string StdReplaceOnce(std::string_view source, std::string& out) {
  out.clear();
  size_t cursor = 0;
  for (size_t at; (at = source.find(kPattern, cursor)) != std::string_view::npos; cursor = at + kPattern.size()) {
    out.append(source, cursor, at - cursor);
    out.append(kReplacement);
  }
  out.append(source, cursor);
  return out;
}

void QzReplace(benchmark::State& state) {
  const int32_t source = MakeStr(Words());
  const int32_t pattern = MakeStr(kPattern);
  const int32_t replacement = MakeStr(kReplacement);
  const int32_t out = VM_NewQZStr(0);
  for (auto _ : state) benchmark::DoNotOptimize(VM_StrReplace(source, pattern, replacement, 1, 0, 0, out));
  std::string peer;
  if (View(out) != StdReplaceOnce(Words(), peer)) state.SkipWithError("the results differ");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextSize));
  for (int32_t bank : {source, pattern, replacement, out}) VM_Free(bank);
}

void StdReplace(benchmark::State& state) {
  const std::string& source = Words();
  std::string out;
  for (auto _ : state) benchmark::DoNotOptimize(StdReplaceOnce(source, out).size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextSize));
}

// ---- Splitting 10 MB of comma-separated fields and reading them back ----

// Fields of about 200 bytes with blanks around them: 10 MB holds fewer
// delimiters than a split records, so both versions see every field.
const std::string& Fields() {
  static const std::string text = [] {
    std::string t;
    t.reserve(kTextSize + 256);
    for (size_t k = 0; t.size() < kTextSize; ++k) {
      t += " ";
      t.append(Words(), (k * 977) % (kTextSize - 256), 190 + k % 20);
      t += " ,";
    }
    return t;
  }();
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The fragments of source between commas, without their blanks, empty ones left out.
void StdSplitOnce(std::string_view source, std::vector<std::string_view>& parts) {
  parts.clear();
  for (size_t from = 0; from <= source.size();) {
    size_t end = source.find(',', from);
    if (end == std::string_view::npos) end = source.size();
    std::string_view part = source.substr(from, end - from);
    while (!part.empty() && IsBlank(part.front())) part.remove_prefix(1);
    while (!part.empty() && IsBlank(part.back())) part.remove_suffix(1);
    if (!part.empty()) parts.push_back(part);
    from = end + 1;
  }
}

void QzSplit(benchmark::State& state) {
  const int32_t source = MakeStr(Fields());
  const int32_t comma = MakeStr(",");
  const int32_t fragment = VM_NewQZStr(0);
  int64_t fragments = 0;
  int32_t count = 0;
  for (auto _ : state) {
    count = VM_StrSplit(source, comma);
    int64_t bytes = 0;
    for (int32_t i = 0; i < count; ++i) bytes += VM_StrSplit_FragStr(i, fragment);
    benchmark::DoNotOptimize(bytes);
    fragments += count;
  }
  std::vector<std::string_view> parts;
  StdSplitOnce(Fields(), parts);
  if (static_cast<size_t>(count) != parts.size() || View(fragment) != parts.back())
    state.SkipWithError("the results differ");
  state.SetItemsProcessed(fragments);
  for (int32_t bank : {source, comma, fragment}) VM_Free(bank);
}

void StdSplit(benchmark::State& state) {
  std::vector<std::string_view> parts;
  std::string fragment;
  int64_t fragments = 0;
  for (auto _ : state) {
    StdSplitOnce(Fields(), parts);
    int64_t bytes = 0;
    for (std::string_view part : parts) {
      fragment.assign(part);
      bytes += static_cast<int64_t>(fragment.size());
    }
    benchmark::DoNotOptimize(bytes);
    fragments += static_cast<int64_t>(parts.size());
  }
  state.SetItemsProcessed(fragments);
}

// ---- Searching 10 MB for a text found only at its end ----

const std::string& Haystack() {
  static const std::string text = Words().substr(0, kTextSize - 8) + "needle!";
  return text;
}

void QzInstring(benchmark::State& state) {
  const bool fold = state.range(0) != 0;
  const int32_t source = MakeStr(Haystack());
  const int32_t pattern = MakeStr(fold ? "NEEDLE!" : "needle!");
  int32_t at = 0;
  for (auto _ : state) benchmark::DoNotOptimize(at = VM_StrInstring(source, pattern, 1, fold ? 1 : 0));
  if (static_cast<size_t>(at) != kTextSize - 7) state.SkipWithError("the needle was not found");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextSize));
  VM_Free(source);
  VM_Free(pattern);
}

bool SameFolded(char a, char b) {
  auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  return up(static_cast<unsigned char>(a)) == up(static_cast<unsigned char>(b));
}

void StdInstring(benchmark::State& state) {
  const bool fold = state.range(0) != 0;
  const std::string_view source = Haystack();
  const std::string_view pattern = fold ? "NEEDLE!" : "needle!";
  for (auto _ : state) {
    size_t at = fold ? static_cast<size_t>(
                           std::search(source.begin(), source.end(), pattern.begin(), pattern.end(), SameFolded) -
                           source.begin())
                     : source.find(pattern);
    benchmark::DoNotOptimize(at);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextSize));
}

// The C allocator raises its thresholds for handing memory back to the
// system the first time it frees a large block, and trims the heap on every
// free until then. Freeing one such block before any benchmark runs gives both
// members of a pair the same allocator, whichever of them runs first.
void SettleAllocator() {
  void* block = std::malloc(3 * kTextSize);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

BENCHMARK(QzAppend)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(StdAppend)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(QzReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(StdReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(QzSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(QzInstring)->ArgName("fold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StdInstring)->ArgName("fold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  VM_OpenMemoryManager(1024);
  SettleAllocator();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  VM_CloseMemoryManager();
  return 0;
}
