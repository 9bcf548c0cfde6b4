// Opening a table file of the largest square-ish shape, 104 x 105 elements in
// full precision (about 180 KB): the bounded reader against the way the
// terminal tool read files before it (the whole file, a list of its lines, the
// clipboard's table check, then the store built from the lines).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Fund/NumberText.h"
#include "MainUnit/Clipboard.h"
#include "MainUnit/TableFile.h"
#include "Mass2D/Massiv.h"

namespace {

const std::string& TableFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "zv-bench-table-104x105.txt").string();
    std::ofstream out(p, std::ios::binary);
    for (int i = 1; i <= 104; ++i)
      for (int j = 1; j <= 105; ++j)
        out << zv::NumberText(zv::Real((i * 7919.0L + j) / (j + 0.37L)), 0, 0)
            << (j < 105 ? "\t" : "\r\n");
    return p;
  }();
  return path;
}

void BM_BoundedReader(benchmark::State& state) {
  const std::string& path = TableFile();
  for (auto _ : state) benchmark::DoNotOptimize(zv::ReadTableFile(path));
}
BENCHMARK(BM_BoundedReader)->Unit(benchmark::kMicrosecond);

void BM_WholeFileAndLineList(benchmark::State& state) {
  const std::string& path = TableFile();
  for (auto _ : state) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<std::string> lines = zv::SplitClipboardLines(text.str(), std::string::npos);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::int32_t rows = 0, cols = 0;
    if (!zv::ParseClipboardTable(lines, rows, cols)) state.SkipWithError("no table");
    benchmark::DoNotOptimize(zv::BuildClipboardMatrix(lines, rows, cols));
  }
}
BENCHMARK(BM_WholeFileAndLineList)->Unit(benchmark::kMicrosecond);

}  // namespace
