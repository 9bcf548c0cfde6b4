#include "MainUnit/FileCommands.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Fund/Desktop.h"
#include "Fund/Files.h"
#include "Fund/Text.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Plans/Plan.h"

namespace zv {

namespace filemsg {
std::string TooManyDocuments(const std::string& path) {
  return "Файл " + path + " не открыт: в нем больше " + std::to_string(MaxDocumentsPerFile) +
         " документов";
}
std::string NoNameToSave(const std::string& caption) {
  return "Документ \"" + caption +
         "\" не сохранен в своем файле: его заголовок не начинается с имени";
}
}  // namespace filemsg

void OpenDocumentFile(Tsimply& frame, const std::string& path) {
  TInputFile file(path);
  {
    // A first pass only counts the documents; a file that breaks off is
    // counted as far as it goes, and the reading below reports where.
    TStreamReader counting(file.Get(), file.Size());
    if (CountDocuments(counting, MaxDocumentsPerFile + 1) > MaxDocumentsPerFile)
      RaiseMatrixError(filemsg::TooManyDocuments(path));
  }
  if (std::fseek(file.Get(), 0, SEEK_SET) != 0) throw EStreamError(streammsg::ReadError);
  TStreamReader reader(file.Get(), file.Size());
  ReadDocuments(frame, reader);
}

void ReadDocuments(Tsimply& frame, TStreamReader& reader) {
  // The names in use, in upper case as names are compared: each document
  // read is looked up here, not among all windows, and added.
  std::unordered_multiset<std::string> names;
  for (const TChildWindow* window : frame.Windows()) names.insert(UpperAscii(window->Name()));
  const auto known = [&](const TChildWindow& window) {
    std::string name = UpperAscii(window.Name());
    const bool taken = names.count(name) > 0;
    names.insert(std::move(name));
    return taken;
  };
  while (!reader.AtEnd()) {
    std::unique_ptr<TChildWindow> window = ReadDocument(reader, frame);
    if (dynamic_cast<TPlan*>(window.get())) {
      std::unique_ptr<TPlan> p(static_cast<TPlan*>(window.release()));
      if (known(*p))
        Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, filemsg::DuplicateName);
      p->Modified = false;
      p->SetTitles();
      p->SetInitItem(p->InitItem);
      p->SGrid.ExcludeOption(GridOption::goRangeSelect);
      p->SGrid.SetEditorMode(false);
      p->SGrid.SetDefaultDrawing(true);
      p->BeginPlan();
      frame.AddPlan(std::move(p));
      continue;
    }
    std::unique_ptr<TMatrix> d(static_cast<TMatrix*>(window.release()));
    if (known(*d))
      Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, filemsg::DuplicateName);
    d->RefreshGrid(TGridRefresh::Reshape);
    d->Modified = false;
    frame.AddChild(std::move(d));
  }
}

void Open1Click(Tsimply& frame) {
  const std::vector<std::string> files = Desktop().OpenFiles("", frame.OpenFilter(), "mtx");
  if (files.empty()) return;
  OpenDocumentFile(frame, files.front());
}

std::string DocumentFileName(const TChildWindow& document) {
  const bool plan = dynamic_cast<const TPlan*>(&document) != nullptr;
  const std::string file =
      document.Name() + (plan ? filemsg::PlanExtension : filemsg::MatrixExtension);
  const std::string folder = Desktop().CurrentDirectory();
  return folder.empty() ? file : (std::filesystem::path(folder) / file).string();
}

namespace {

// Before writing: a matrix loses its marks (they are not part of its file).
void PrepareForSaving(TChildWindow& window) {
  if (auto* d = dynamic_cast<TMatrix*>(&window)) d->ClearMarks();
}

// After the file is safely written: nothing of the document is unsaved, and
// a matrix without formula keeps only its current state in its archive.
void Saved(TChildWindow& window) {
  if (auto* plan = dynamic_cast<TPlan*>(&window)) {
    plan->Modified = false;
    return;
  }
  auto& d = dynamic_cast<TMatrix&>(window);
  d.Modified = false;
  if (d.RegCalc == rcNoFormula && d.Archive) d.Archive->Clear();
}

}  // namespace

void SaveDocument(TChildWindow& document, const std::string& path) {
  PrepareForSaving(document);
  TStreamWriter writer;
  WriteDocument(writer, document);
  ReplaceFile(path, writer.Bytes());
  Saved(document);
}

void Save1Click(Tsimply& frame) {
  TChildWindow* window = frame.ActiveWindow();
  if (!window) return;
  if (const TMatrix* d = frame.ActiveChild(); d && d->Kind != mkOrdinary && d->Kind != mkBuffer)
    return;
  // Its file would be the hidden ".mtx" of the folder, which any other such
  // document would replace.
  if (window->Name().empty()) RaiseMatrixError(filemsg::NoNameToSave(window->Caption));
  SaveDocument(*window, DocumentFileName(*window));
}

void SaveAllToFile(Tsimply& frame, const std::string& path) {
  std::vector<TChildWindow*> written;
  for (TChildWindow* window : frame.Windows()) {
    // The buffer and the views are not documents of their own.
    if (const auto* d = dynamic_cast<const TMatrix*>(window); d && d->Kind != mkOrdinary) continue;
    PrepareForSaving(*window);
    written.push_back(window);
  }
  TStreamWriter writer;
  WriteDocuments(writer, {written.begin(), written.end()});
  ReplaceFile(path, writer.Bytes());
  for (TChildWindow* window : written) Saved(*window);
}

void SaveAllClick(Tsimply& frame) {
  const std::optional<std::string> path = Desktop().SaveFile(
      filemsg::SaveAllTitle, filemsg::SaveAllFilter, filemsg::SaveAllExtension, "");
  if (path) SaveAllToFile(frame, *path);
}

}  // namespace zv
