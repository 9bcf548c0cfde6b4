#pragma once
// The document files: a matrix window or a plan window written as one root
// object of the object stream and read back. Each stored class (the matrix
// window, its grid, the plan window, its grid) has one table of its records
// (MainUnit/RecordTable.h) that the writer and the reader both walk. The
// file commands that put documents into the frame and save them are in
// MainUnit/FileCommands.h.

#include <cstdint>
#include <memory>
#include <vector>

#include "Fund/ObjectStream.h"

namespace zv {

class PlanHost;
class TChildWindow;
class TMatrix;
class TPlan;

// Class names of the root objects and of their grids.
inline constexpr const char* MatrixClassName = "TMatrix";
inline constexpr const char* PlanClassName = "TPlan";
inline constexpr const char* MatrixGridClassName = "TStringGrid";
inline constexpr const char* PlanGridClassName = "TPerGrid";

// One root object: the signature, the window with its records, its grid child.
void WriteDocument(TStreamWriter& writer, const TMatrix& document);
void WriteDocument(TStreamWriter& writer, const TPlan& plan);
void WriteDocument(TStreamWriter& writer, const TChildWindow& window);
// The documents one after another, as a workspace file holds them.
void WriteDocuments(TStreamWriter& writer, const std::vector<const TChildWindow*>& documents);
// Reads one root object and builds the window it describes in loading mode: a
// matrix (not refreshed; a factor the file left empty is none) or a plan of
// that host (titles and labels not yet made). Neither is in the frame yet. An
// error while it is read frees the half-built window and propagates.
std::unique_ptr<TChildWindow> ReadDocument(TStreamReader& reader, PlanHost& host);
// The root objects from the reader's position on, counted by their structure
// alone (nothing is built), up to `most`, where the counting stops. A stream
// that breaks off or is not of the format counts the objects complete before.
std::int64_t CountDocuments(TStreamReader& reader, std::int64_t most);

}  // namespace zv
