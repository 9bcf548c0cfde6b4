#pragma once
// The main window's file commands, open, save and save all (the rows of the
// File menu, MainUnit/CommandsFile.cpp, call them): the documents of a file
// put into the frame, and the frame's documents saved into files, each
// replaced safely.
//
// File kinds: "*.mtx" one matrix, "*.pln" one plan, "*.mxs" any number of
// root objects back to back. The reader reads root objects until the end of
// the file whatever its kind.

#include <cstdint>
#include <string>

#include "Fund/ObjectStream.h"

namespace zv {

class TChildWindow;
class Tsimply;

namespace filemsg {
inline constexpr const char* DuplicateName = " Уже есть матрица или план с таким именем! ";
inline constexpr const char* SaveAllTitle = "Сохранить все матрицы";
inline constexpr const char* SaveAllFilter = "файл с матрицами  (*.mxs)|*.mxs";
inline constexpr const char* SaveAllExtension = "mxs";
inline constexpr const char* MatrixExtension = ".mtx";
inline constexpr const char* PlanExtension = ".pln";
// A file of more documents than a workspace may hold, refused unread.
std::string TooManyDocuments(const std::string& path);
// A document whose caption begins with no name has no file of its own.
std::string NoNameToSave(const std::string& caption);
}  // namespace filemsg

// The most documents a file may hold. Each becomes a window of the desktop,
// with its grid and its entry in the window list: among thousands of windows
// a user finds none, and the desktop's area of windows slows down with each
// further thousand. Ten thousand small documents still open in a fraction of
// a second in the core; a file of a hundred thousand is refused at once
// instead of building them all.
inline constexpr std::int64_t MaxDocumentsPerFile = 10000;

// Reads every document of the file into the frame, in file order: a name
// already in use is reported with the plain message (the document still
// opens); each matrix has its grid refreshed and Modified off; each plan has
// Modified off, its titles and initial steps marked, no range selection, no
// editor, and is put to its beginning.
// An error ends the reading; the documents read before stay open and the
// error propagates. A file of more than MaxDocumentsPerFile documents is
// refused before any document is made (filemsg::TooManyDocuments); the cost
// of each document does not grow with the documents open.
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
