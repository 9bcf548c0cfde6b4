#pragma once
// The document files: a matrix window (or, once plans exist, a plan window)
// written as one root object of the object stream and read back, and the
// main window's three file commands, open, save and save all.
//
// File kinds: "*.mtx" one matrix, "*.pln" one plan, "*.mxs" any number of
// root objects back to back. The reader reads root objects until the end of
// the file whatever its kind.

#include <memory>
#include <string>
#include <vector>

#include "Fund/ObjectStream.h"

namespace zv {

class PlanHost;
class TChildWindow;
class TMatrix;
class TPlan;
class Tsimply;

namespace filemsg {
inline constexpr const char* DuplicateName = " Уже есть матрица или план с таким именем! ";
inline constexpr const char* SaveAllTitle = "Сохранить все матрицы";
inline constexpr const char* SaveAllFilter = "файл с матрицами  (*.mxs)|*.mxs";
inline constexpr const char* SaveAllExtension = "mxs";
inline constexpr const char* MatrixExtension = ".mtx";
inline constexpr const char* PlanExtension = ".pln";
}  // namespace filemsg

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

// ---- the file commands ----

// Reads every document of the file into the frame, in file order: a name
// already in use is reported with the plain message (the document still
// opens); each matrix has its grid refreshed and Modified off; each plan has
// Modified off, its titles and initial steps marked, no range selection, no
// editor, and is put to its beginning.
// An error ends the reading; the documents read before stay open and the
// error propagates.
void OpenDocumentFile(Tsimply& frame, const std::string& path);
// The same for a stream already open (OpenDocumentFile reads through it).
void ReadDocuments(Tsimply& frame, TStreamReader& reader);
// The open command: the open dialog with the frame's filter, then the first
// file chosen is read.
void Open1Click(Tsimply& frame);

// The file of a document of its own: its name and ".mtx" (a plan: ".pln") in
// the current directory. The whole path is used, however long.
std::string DocumentFileName(const TChildWindow& document);
// Saves a matrix or plan in its own file: a matrix's marks cleared, the file
// replaced safely, then Modified off and, for a matrix without formula, only
// the current state left in the archive. A failure leaves the old file,
// Modified and the archive as they were.
void SaveDocument(TChildWindow& document, const std::string& path);
// The save command: the active plan, ordinary document or buffer in its own file.
void Save1Click(Tsimply& frame);
// Writes every ordinary matrix and every plan of the frame, in child order,
// into one file (views and the buffer are left out), then clears their
// Modified and archives as a save does.
void SaveAllToFile(Tsimply& frame, const std::string& path);
// The save-all command: the save dialog, then SaveAllToFile.
void SaveAllClick(Tsimply& frame);

}  // namespace zv
