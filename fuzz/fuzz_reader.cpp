// The document file reader on arbitrary bytes: every input is opened as a
// file is, into a frame of its own, and every document it yields is written
// out, read back and written again, which must give the same bytes. Errors of
// the program are expected ("Stream read error", a record error, ...);
// crashes, leaks, hangs, huge allocations, undefined behaviour and a document
// that does not survive its own round trip are not.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

#include "Fund/ObjectStream.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Matrix.h"

namespace {

using namespace zv;

// Protocol files of opened documents go to a folder of the driver's own.
const std::string& WorkFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/zv-fuzz-reader-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

void CheckRoundTrip(const TChildWindow& document, PlanHost& host) {
  TStreamWriter first;
  WriteDocument(first, document);
  TStreamReader reader(std::span<const std::uint8_t>(first.Bytes()));
  std::unique_ptr<TChildWindow> back = ReadDocument(reader, host);
  if (!reader.AtEnd()) std::abort();
  TStreamWriter second;
  WriteDocument(second, *back);
  if (second.Bytes() != first.Bytes()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    Workbench bench;  // a fresh process state and frame for every input
    bench.Desk().Directory = WorkFolder();
    Tsimply& frame = bench.Main();
    TStreamReader reader(std::span<const std::uint8_t>(data, size));
    try {
      ReadDocuments(frame, reader);
    } catch (const std::exception&) {
      // The documents read before the error stay open and are checked below.
    }
    for (TChildWindow* document : frame.Windows()) {
      try {
        CheckRoundTrip(*document, frame);
      } catch (const EStreamError&) {
        std::abort();  // what the program wrote it must read
      } catch (const std::exception&) {
        // A document the reader rejects on its second reading (a formula
        // that no longer translates) is not the stream's fault.
      }
    }
  }
  return 0;
}
