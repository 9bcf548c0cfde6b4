/*
 * Saves documents to real files in a temporary folder, opens them again and compares both the
 * documents and the bytes. A second reader and writer of the stream format, from the test support,
 * takes files apart, lets a test alter single records and puts them together, so that damaged or
 * foreign input can be fed to the program. Commands run through a scripted desktop whose answers
 * are queued before the command that asks for them, and whose message list shows what the user was
 * told. The tests cover matrices, plans, whole workspaces, failed writes and the limits on sizes
 * and on the number of documents.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "Formulas/Formula.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/NewMatrixRequest.h"
#include "Plans/Plan.h"
#include "support/StreamTree.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test_support::EncodeStream;
using test_support::ParseStream;
using test_support::ReadBytes;
using test_support::StreamObject;
using test_support::StreamValue;
using test_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Each test gets its own folder, which is also the desktop's current directory, so a save that
// asks for no path writes there. The folder is removed with its contents afterwards, which lets
// tests count directory entries to find stray files.
class DocumentFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/zv-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    desktop.Directory = folder;
  }
  void TearDown() override { fs::remove_all(folder); }

  static TNewMatrixRequest Request(const std::string& header, int rows, int cols) {
    TNewMatrixRequest r;
    r.Header = header;
    r.Rows = std::int16_t(rows);
    r.Cols = std::int16_t(cols);
    return r;
  }
  TMatrix* NewMatrix(const TNewMatrixRequest& request) {
    // The answer has to be waiting before the command runs, since the command asks for it at once.
    bench.AnswerNewMatrix(request);
    window->RunCommand("New2");
    return window->ActiveChild();
  }
  std::string Path(const std::string& name) const { return (fs::path(folder) / name).string(); }
  // Writes to the same saved.mtx each time, so a later call replaces the file of an earlier one;
  // tests reopen the latest by that path. Saving also changes the document: its marks, its
  // Modified flag and its archive are cleared.
  Bytes Saved(TMatrix& d) {
    const std::string path = Path("saved.mtx");
    SaveDocument(d, path);
    return ReadBytes(path);
  }
  // Opens the file and returns the message of the error it ends with ("" when none).
  std::string OpenError(const std::string& path) {
    try {
      OpenDocumentFile(*window, path);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  std::string OpenError(const Bytes& bytes) {
    const std::string path = Path("input.mtx");
    WriteBytes(path, bytes);
    return OpenError(path);
  }
  // Counts ordinary matrices and leaves out the buffer and the views, which are children of the
  // main window too. Plans are kept in a list of their own and do not count here.
  std::size_t Documents() const {
    std::size_t n = 0;
    for (TMatrix* c : window->Children()) n += c->Kind == mkOrdinary;
    return n;
  }

  // A plan made by the new-plan command, with its steps, left ready.
  TPlan* NewPlan(const std::string& name, const std::vector<std::string>& steps) {
    // The name is queued first because the command asks for it; without an active plan afterwards
    // the result is null, which callers can assert on.
    desktop.Inputs.push_back(name);
    window->RunCommand("PlanCreate");
    TPlan* plan = window->ActivePlan();
    if (!plan) return nullptr;
    plan->SetSteps(steps);
    plan->ToggleInput();
    plan->ToggleInput();
    return plan;
  }
  std::vector<std::string> Steps(const TPlan& plan) const {
    std::vector<std::string> steps;
    // Row 0 is the heading. The empty row that ends a plan's grid is included, so a plan given one
    // step returns two texts, the second empty.
    for (std::int32_t row = 1; row < plan.SGrid.RowCount(); ++row)
      steps.push_back(plan.StepText(row));
    return steps;
  }

  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();
  std::string folder;
};

// The store records of the 2 x 2 matrix 1 2 / 3 4, byte for byte.
Bytes ExampleStoreRecords() {
  Bytes b;
  // A name is written as one length byte followed by its characters, without a terminator; the
  // value comes right after it.
  auto name = [&b](const std::string& s) {
    b.push_back(std::uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
  };
  name("Massiv.mRow");
  b.insert(b.end(), {0x02, 0x02});
  name("Massiv.nCol");
  b.insert(b.end(), {0x02, 0x02});
  name("Massiv.RPCount");
  b.insert(b.end(), {0x02, 0x00});
  name("Massiv.mass");
  b.insert(b.end(),
           {0x01, 0x05, 0,    0, 0,    0,    0,    0,    0, 0x80, 0xFF, 0x3F, 0x05, 0,   0, 0,
            0,    0,    0,    0, 0x80, 0x00, 0x40, 0x05, 0, 0,    0,    0,    0,    0,   0, 0xC0,
            0x00, 0x40, 0x05, 0, 0,    0,    0,    0,    0, 0,    0x80, 0x01, 0x40, 0x00});
  return b;
}

TEST_F(DocumentFilesTest, TheExampleMatrixWritesTheStoreBytesExactlyInTheStandardForm) {
  TMatrix* d = NewMatrix(Request("A", 2, 2));
  // Only the second row is set here. The expected bytes need 1 2 in the first row, which the new
  // matrix must already hold.
  d->Massiv()->SetElement(2, 1, 3.0L);
  d->Massiv()->SetElement(2, 2, 4.0L);
  const Bytes bytes = Saved(*d);

  // The signature, the class name after its length 7, and a zero length for the empty object name.
  const Bytes head = {'T', 'P', 'F', '0', 7, 'T', 'M', 'a', 't', 'r', 'i', 'x', 0};
  ASSERT_GT(bytes.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  // The block is searched for and not expected at a fixed offset, since the window's own records
  // stand before it.
  const Bytes store = ExampleStoreRecords();
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), store.begin(), store.end()), bytes.end());
  // Another reader of the format takes it apart and puts it together unchanged.
  EXPECT_EQ(EncodeStream(ParseStream(bytes)), bytes);

  std::vector<StreamObject> roots = ParseStream(bytes);
  ASSERT_EQ(roots.size(), 1u);
  const std::vector<std::string> names = roots[0].RecordNames();
  // The last five names pin the order: the four store records stand together, sizes before
  // elements, with TextHeight closing the object.
  const std::vector<std::string> tail(names.end() - 5, names.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Massiv.mRow", "Massiv.nCol", "Massiv.RPCount",
                                            "Massiv.mass", "TextHeight"}));
  ASSERT_EQ(roots[0].children.size(), 1u);
  EXPECT_EQ(roots[0].children[0].className, "TStringGrid");
  EXPECT_EQ(roots[0].children[0].name, "SGrid");
  EXPECT_EQ(roots[0].Find("Caption")->raw, Bytes{'A'});
  // Defaults are left out: no flags, no factors.
  for (const char* absent : {"Simetric", "Minimaze", "RegCalc", "LeftMass.mRow", "FildWidth"})
    EXPECT_EQ(roots[0].Find(absent), nullptr) << absent;
}

// One row of the round-trip table. The first function alters the request before the matrix exists,
// the second the finished document; both run before the first save.
struct Kind {
  const char* label;
  std::function<void(TNewMatrixRequest&)> request;
  std::function<void(TMatrix&)> change;
};

// Each kind is made, changed, saved, remembered, closed, reopened and compared, then saved again.
// Comparing the two files also catches a record that the list of compared members does not
// mention.
TEST_F(DocumentFilesTest, EveryKindOfMatrixComesBackTheSameAndWritesTheSameBytesAgain) {
  auto none = [](TMatrix&) {};
  const std::vector<Kind> kinds = {
      {"plain", [](TNewMatrixRequest&) {}, none},
      {"both factors", [](TNewMatrixRequest& r) { r.LeftFactor = r.RightFactor = true; },
       [](TMatrix& d) { d.LeftMass->SetElement(1, 2, 0.25L); }},
      {"left factor only", [](TNewMatrixRequest& r) { r.LeftFactor = true; }, none},
      {"right-hand part", [](TNewMatrixRequest& r) { r.RightCount = 2; }, none},
      {"simplex, maximised",
       [](TNewMatrixRequest& r) {
         r.Simplex = true;
         r.RightCount = 1;
       },
       [](TMatrix& d) { d.SetMinimaze(false); }},
      {"symmetric integer", [](TNewMatrixRequest& r) { r.Symmetric = r.Integer = true; }, none},
      {"automatic widths", [](TNewMatrixRequest& r) { r.AutoWidth = true; },
       [](TMatrix& d) {
         d.Massiv()->SetElement(3, 1, -12345.5L);
         d.RefreshGrid(TGridRefresh::Reshape);
       }},
      {"similarity, renumbering, structure view", [](TNewMatrixRequest&) {},
       [](TMatrix& d) {
         d.SetSimilarity(true);
         d.RowRenum = d.ColRenum = true;
         d.FildWidth = 80;
         d.FildHeight = 4;
         d.WindowState = TWindowState::wsMaximized;
         // These values go straight into the store, so the grid is refreshed afterwards; the text
         // of cell (2, 2) is remembered below and compared with the one shown after reopening.
         d.Massiv()->SetElement(1, 1, -1.0e30L);
         d.Massiv()->SetElement(2, 2, 1.0L / 3);
         d.RefreshGrid(TGridRefresh::Reshape);
       }},
      {"formula, no recalculation",
       [](TNewMatrixRequest& r) {
         r.Header = "F = ID(3)*2";
         r.RegCalc = rcNoCalc;
       },
       none},
      {"formula, on request",
       [](TNewMatrixRequest& r) {
         r.Header = "F = ID(3)*2";
         r.RegCalc = rcQueryCalc;
       },
       none},
      {"formula, always",
       [](TNewMatrixRequest& r) {
         r.Header = "F = ID(3)*2";
         r.RegCalc = rcCalc;
       },
       none},
      {"recurrent formula", [](TNewMatrixRequest& r) { r.Header = "G = G+ID(3)"; }, none},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.label);
    // A fresh request for each kind keeps the settings of one row from leaking into the next.
    TNewMatrixRequest request = Request("M", 3, 3);
    k.request(request);
    TMatrix* d = NewMatrix(request);
    ASSERT_NE(d, nullptr);
    k.change(*d);
    // The mark is there so that the check after saving has something to find cleared.
    d->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
    const Bytes first = Saved(*d);
    EXPECT_EQ(d->MarkedRows.Count(), 0);  // saving clears the marks
    EXPECT_EQ(EncodeStream(ParseStream(first)), first);

    // Everything compared later is copied now, the stores by Clone, because the document is closed
    // before its file is opened and must not be used after that.
    const std::string caption = d->Caption;
    const bool flags[] = {d->Simetric,
                          d->IntMatrix,
                          d->SimplMet,
                          d->Minimaze,
                          d->AutoWidth,
                          d->SimilarityTransform,
                          d->CongruenceTransform,
                          d->RowRenum,
                          d->ColRenum,
                          d->RecurentFormula};
    const TRegCalc regCalc = d->RegCalc;
    const auto fild = std::pair(d->FildWidth, d->FildHeight);
    const auto state = d->WindowState;
    const auto client = std::pair(d->ClientWidth, d->ClientHeight);
    const std::string cell = d->SGrid.Cells(2, 2);
    std::unique_ptr<TMassiv> massiv = d->Massiv()->Clone();
    std::unique_ptr<TMassiv> left = d->LeftMass ? d->LeftMass->Clone() : nullptr;
    std::unique_ptr<TMassiv> right = d->RightMass ? d->RightMass->Clone() : nullptr;
    window->CloseChild(d);

    ASSERT_EQ(OpenError(Path("saved.mtx")), "");
    TMatrix* back = window->ActiveChild();
    EXPECT_EQ(back->Caption, caption);
    const bool flagsBack[] = {back->Simetric,
                              back->IntMatrix,
                              back->SimplMet,
                              back->Minimaze,
                              back->AutoWidth,
                              back->SimilarityTransform,
                              back->CongruenceTransform,
                              back->RowRenum,
                              back->ColRenum,
                              back->RecurentFormula};
    // The arrays are compared by position, so a flag added to one has to be added at the same
    // place in the other.
    EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), std::begin(flagsBack)));
    EXPECT_EQ(back->RegCalc, regCalc);
    // A formula object must exist exactly when there is a calculation mode or the recurrent flag,
    // and must be absent for plain matrices.
    EXPECT_EQ(back->Formula != nullptr, regCalc != rcNoFormula || back->RecurentFormula);
    EXPECT_EQ(std::pair(back->FildWidth, back->FildHeight), fild);
    EXPECT_EQ(back->WindowState, state);
    EXPECT_EQ(std::pair(back->ClientWidth, back->ClientHeight), client);
    EXPECT_TRUE(back->Massiv()->SameAs(*massiv));
    EXPECT_EQ(back->Massiv()->RPCount(), massiv->RPCount());
    // Presence is asserted before the contents are compared, as the branches below dereference
    // both sides.
    ASSERT_EQ(back->LeftMass != nullptr, left != nullptr);
    ASSERT_EQ(back->RightMass != nullptr, right != nullptr);
    if (left) {
      EXPECT_TRUE(back->LeftMass->SameAs(*left));
    }
    if (right) {
      EXPECT_TRUE(back->RightMass->SameAs(*right));
    }
    EXPECT_EQ(back->Kind, mkOrdinary);
    EXPECT_FALSE(back->Modified);
    EXPECT_TRUE(back->HasArchive());
    EXPECT_EQ(back->SGrid.Cells(2, 2), cell);
    // The extra column holds the row headings.
    EXPECT_EQ(back->SGrid.ColCount(), massiv->nCol() + 1);

    EXPECT_EQ(Saved(*back), first);
    window->CloseChild(back);
  }
  // Only the creation of the recurrent matrix said something.
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_NE(desktop.Messages[0].text.find("Матрица G"), std::string::npos);
}

TEST_F(DocumentFilesTest, BooleanRecordsAppearOnlyAwayFromTheirDefaults) {
  TNewMatrixRequest r = Request("S", 2, 2);
  r.Simplex = true;
  TMatrix* d = NewMatrix(r);
  StreamObject root = ParseStream(Saved(*d))[0];
  EXPECT_EQ(root.Find("Minimaze"), nullptr);
  ASSERT_NE(root.Find("SimplMet"), nullptr);
  // The tag alone carries a boolean: 9 is true and 8 is false. SimplMet is written when true and
  // Minimaze when false, so the two have opposite defaults.
  EXPECT_EQ(root.Find("SimplMet")->tag, 9);
  d->SetMinimaze(false);
  root = ParseStream(Saved(*d))[0];
  ASSERT_NE(root.Find("Minimaze"), nullptr);
  EXPECT_EQ(root.Find("Minimaze")->tag, 8);
  // Away from a simplex tableau the sense of the objective is not read back
  // (a file can end its tableau after setting it), so it is not written.
  d->SimplMet = false;
  EXPECT_EQ(ParseStream(Saved(*d))[0].Find("Minimaze"), nullptr);
}

// A window that grew beyond the sizes a reader accepts (a file may set its
// client width directly, and automatic widths widen it) is saved at the
// largest size, so that its file opens again.
TEST_F(DocumentFilesTest, AWindowTooLargeForTheFileIsWrittenAtTheLargestSize) {
  TMatrix* d = NewMatrix(Request("W", 2, 2));
  d->ClientWidth = 40000;
  d->ClientHeight = 32767;
  SaveDocument(*d, Path("W.mtx"));
  ASSERT_EQ(OpenError(Path("W.mtx")), "");
  TMatrix* back = window->Children().back();
  // Both sizes come back below 32767, the width by 8 and the height by 27. The height was 32767
  // itself and is still lowered, so the limit on the client size lies under that number.
  EXPECT_EQ(back->ClientWidth, 32767 - 8);
  EXPECT_EQ(back->ClientHeight, 32767 - 27);
  SaveDocument(*back, Path("again.mtx"));
  // Saving the reduced window must reduce it no further, or each round trip would shrink it.
  EXPECT_EQ(ReadBytes(Path("again.mtx")), ReadBytes(Path("W.mtx")));
}

TEST_F(DocumentFilesTest, SaveNamesTheFileAfterTheDocumentAndClearsModifiedAndTheArchive) {
  TMatrix* d = NewMatrix(Request("Abc1 matrix", 2, 2));
  d->BeginOperation(LineKind::Rows);
  d->RefreshGrid(TGridRefresh::Texts);
  // These two assertions keep the checks after the save meaningful: an archive already empty or a
  // flag already clear would pass without the save doing anything.
  ASSERT_GT(d->Archive->Count(), 0);
  ASSERT_TRUE(d->Modified);
  window->RunCommand("Save1");
  EXPECT_TRUE(desktop.Messages.empty());
  // The file takes the leading name of the caption and drops what follows the space: "Abc1 matrix"
  // gives Abc1.mtx.
  EXPECT_TRUE(fs::exists(Path("Abc1.mtx")));
  EXPECT_FALSE(d->Modified);
  EXPECT_EQ(d->Archive->Count(), 0);
  // Only the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // The buffer saves under its caption and reads back as an ordinary matrix
  // of that name, which the buffer itself carries.
  window->AppIdle();
  window->Activate(window->BufferWindow());
  window->BufferWindow()->Modified = true;
  window->RunCommand("Save1");
  ASSERT_TRUE(fs::exists(Path("Buffer.mtx")));
  EXPECT_EQ(OpenError(Path("Buffer.mtx")), "");
  EXPECT_EQ(window->ActiveChild()->Caption, "Buffer");
  EXPECT_EQ(window->ActiveChild()->Kind, mkOrdinary);
  // The buffer window holds the name already, so opening its file reports a duplicate, yet the
  // matrix opens.
  EXPECT_EQ(desktop.MessageTexts(), std::vector<std::string>{filemsg::DuplicateName});
}

TEST_F(DocumentFilesTest, SaveAllWritesEveryOrdinaryMatrixAndOpenReadsThemAllBack) {
  window->AppIdle();  // the buffer
  TMatrix* a = NewMatrix(Request("A", 2, 3));
  TNewMatrixRequest rb = Request("B", 3, 3);
  rb.LeftFactor = true;
  TMatrix* b = NewMatrix(rb);
  window->Activate(b);
  window->LeftFactor();  // a view, not saved
  ASSERT_NE(window->View(mkLeft), nullptr);

  desktop.SaveAnswers.push_back(std::nullopt);  // cancelled: nothing written
  window->RunCommand("SaveAll");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);
  desktop.SaveAnswers.push_back(Path("all.mxs"));
  window->RunCommand("SaveAll");
  // The cancelled dialog is recorded as well, so the one that was answered has index 1.
  ASSERT_EQ(desktop.FileDialogs.size(), 2u);
  EXPECT_EQ(desktop.FileDialogs[1].title, "Сохранить все матрицы");
  EXPECT_EQ(desktop.FileDialogs[1].filter, "файл с матрицами  (*.mxs)|*.mxs");
  EXPECT_EQ(desktop.FileDialogs[1].defaultExtension, "mxs");
  EXPECT_FALSE(a->Modified);
  EXPECT_FALSE(b->Modified);
  EXPECT_FALSE(window->AnyUnsaved());

  const Bytes bytes = ReadBytes(Path("all.mxs"));
  std::vector<StreamObject> roots = ParseStream(bytes);
  // Four windows are open, the buffer, A, B and the view of B's factor, but two objects are
  // written.
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].Find("Caption")->raw, Bytes{'A'});
  EXPECT_EQ(roots[1].Find("Caption")->raw, Bytes{'B'});
  EXPECT_EQ(EncodeStream(roots), bytes);

  // Opened again beside the originals: the names are in use, every document
  // opens all the same.
  desktop.OpenAnswers.push_back({Path("all.mxs"), Path("ignored.mtx")});
  window->AppIdle();  // the idle pass sets the open dialog's filter
  // The answer names two files, and the second does not exist. The exact message list below, with
  // nothing but two duplicate names, shows that no attempt is made to open it.
  window->RunCommand("Open1");
  EXPECT_EQ(desktop.FileDialogs.back().filter, mainmsg::OpenFilterSingle);
  EXPECT_EQ(Documents(), 4u);
  EXPECT_EQ(desktop.MessageTexts(),
            (std::vector<std::string>{filemsg::DuplicateName, filemsg::DuplicateName}));
  EXPECT_EQ(window->ActiveChild()->Caption, "B");
  EXPECT_TRUE(window->ActiveChild()->LeftMass->SameAs(*b->LeftMass));
}

TEST_F(DocumentFilesTest, RecordsTheProgramDoesNotUseAreSkippedByTheirTags) {
  TMatrix* d = NewMatrix(Request("A", 2, 2));
  d->Massiv()->SetElement(1, 1, 7.0L);
  std::vector<StreamObject> roots = ParseStream(Saved(*d));
  auto& records = roots[0].records;
  // A list inside a list checks that skipping follows the nesting and does not stop at the first
  // end of a list.
  StreamValue nested =
      StreamValue::List({StreamValue::List({StreamValue::Int(5)}), StreamValue::String("x")});
  StreamValue block;
  block.tag = 10;
  block.raw = {1, 2, 3};
  StreamValue set;
  set.tag = 11;
  set.members = {"a", "b"};
  // The foreign records go in front of the known ones. A wrong length for any of them would leave
  // the reader in the middle of a value, and the 7 at (1, 1) could not be found afterwards.
  // Massiv.Unknown also shares its prefix with records that are used.
  records.insert(records.begin(), {"ActiveControl", StreamValue::Ident("SGrid")});
  records.insert(records.begin() + 1, {"Extra.List", nested});
  records.insert(records.begin() + 2, {"Data", block});
  records.insert(records.begin() + 3, {"Massiv.Unknown", set});
  roots[0].children[0].records.push_back({"VisibleColCount", StreamValue::Int(100000)});
  ASSERT_EQ(OpenError(EncodeStream(roots)), "");
  EXPECT_EQ(double(window->ActiveChild()->Massiv()->Element(1, 1)), 7.0);
  EXPECT_EQ(window->ActiveChild()->SGrid.Cells(1, 1), "7");
}

// A file of the matrix A (2 x 2) with one record changed by `damage`.
struct Damage {
  const char* label;
  std::function<void(StreamObject&)> damage;
  std::string message;      // the whole message, or its beginning with
  bool prefixOnly = false;  // a cause that is not the file's to fix
};

TEST_F(DocumentFilesTest, EachFailureEndsInItsMessageAndKeepsTheDocumentsReadBefore) {
  TMatrix* d = NewMatrix(Request("A", 2, 2));
  const Bytes good = Saved(*d);
  window->CloseChild(d);
  // Builds a damage that replaces the value of one record. The value is captured by copy because
  // the function outlives this call; the record must be present in the file, as the result of Find
  // is dereferenced unchecked.
  auto set = [](const char* record, StreamValue v) {
    return [record, v](StreamObject& o) { *o.Find(record) = v; };
  };
  // The expected messages name the object, by its class when it has no name, and the record at
  // which reading stopped. That record is part of the contract, so a check moved to another record
  // fails here.
  const std::vector<Damage> cases = {
      {"a size of the wrong tag", set("Massiv.mRow", StreamValue::String("2")),
       "Error reading TMatrix.Massiv.mRow: Invalid property value"},
      {"a store too large", set("Massiv.nCol", StreamValue::Int(10000)),
       "Error reading TMatrix.Massiv.nCol: Неверный массив"},
      {"a size without elements beyond any store",
       [](StreamObject& o) {
         *o.Find("Massiv.nCol") = StreamValue::Int(0);
         *o.Find("Massiv.mRow") = StreamValue::Int(2000000000);
         // With the elements removed, the sizes are all that is left to refuse. 2,000,000,000 x 0
         // has a product of zero, so a limit on the number of elements alone would let it through.
         o.Find("Massiv.mass")->items.clear();
       },
       "Error reading TMatrix.Massiv.mRow: Неверный массив"},
      {"a negative size", set("Massiv.mRow", StreamValue::Int(-1)),
       "Error reading TMatrix.Massiv.mRow: Неверный массив"},
      {"too many elements",
       [](StreamObject& o) {
         // The copy makes five elements for a 2 x 2 store; the next case leaves three. Both must
         // be refused, as the count has to match the sizes exactly.
         o.Find("Massiv.mass")->items.push_back(o.Find("Massiv.mass")->items[0]);
       },
       "Error reading TMatrix.Massiv.mass: Invalid property value"},
      {"too few elements", [](StreamObject& o) { o.Find("Massiv.mass")->items.pop_back(); },
       "Error reading TMatrix.Massiv.mass: Invalid property value"},
      {"an element beyond the element format",
       [](StreamObject& o) {
         o.Find("Massiv.mass")->items[0].raw = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F};
       },
       "Error reading TMatrix.Massiv.mass: Floating point overflow"},
      {"a flag that is no boolean",
       [](StreamObject& o) {
         // Flags at their defaults are left out of the file, so there is no record to replace and
         // one is added at the end.
         o.records.push_back({"Simetric", StreamValue::Ident("Maybe")});
       },
       "Error reading TMatrix.Simetric: Invalid property value"},
      {"an unknown mode",
       [](StreamObject& o) {
         o.records.push_back({"RegCalc", StreamValue::Ident("rcSometimes")});
       },
       "Error reading TMatrix.RegCalc: Invalid property value"},
      {"a formula that does not translate",
       [](StreamObject& o) {
         *o.Find("Caption") = StreamValue::String("A = (");
         // The caption is accepted as plain text; it is the mode record that has it translated, so
         // the error names RegCalc and not Caption.
         o.records.push_back({"RegCalc", StreamValue::Ident("rcCalc")});
       },
       "Error reading TMatrix.RegCalc: ", true},
      {"a second caption that does not translate",
       [](StreamObject& o) {
         *o.Find("Caption") = StreamValue::String("A = ID(2)");
         o.records.push_back({"RegCalc", StreamValue::Ident("rcCalc")});
         // Here the first caption translates when the mode is read. The second arrives with the
         // mode already set and is translated at once, so this time the error names Caption.
         o.records.push_back({"Caption", StreamValue::String("A = (")});
       },
       "Error reading TMatrix.Caption: ", true},
      {"a named window",
       [](StreamObject& o) {
         o.name = "Form1";
         *o.Find("Caption") = StreamValue::Int(1);
       },
       "Error reading Form1.Caption: Invalid property value"},
      {"a grid list of the wrong length",
       [](StreamObject& o) { o.children[0].Find("ColWidths")->items.pop_back(); },
       "Error reading SGrid.ColWidths: Invalid property value"},
      {"a grid of a billion cells",
       [](StreamObject& o) {
         *o.children[0].Find("ColCount") = StreamValue::Int(30000);
         *o.children[0].Find("RowCount") = StreamValue::Int(30000);
       },
       "Error reading SGrid.RowCount: Invalid property value"},
      {"a grid class the program does not have",
       [](StreamObject& o) { o.children[0].className = "TEdit"; }, "Class TEdit not found"},
      {"a root class the program does not have", [](StreamObject& o) { o.className = "TForm1"; },
       "Class TForm1 not found"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.label);
    // Parsed again for each case so that damages do not add up.
    std::vector<StreamObject> roots = ParseStream(good);
    c.damage(roots[0]);
    // A good document first: it stays open whatever happens to the second.
    const Bytes damaged = EncodeStream(roots);
    // Documents simply follow one another in a file, so joining two saved files gives a valid file
    // of two.
    Bytes file = good;
    file.insert(file.end(), damaged.begin(), damaged.end());
    const std::size_t before = Documents();
    const std::string error = OpenError(file);
    if (c.prefixOnly) {
      // Searching backwards from position 0 can match only at the start, which makes this a test
      // for a prefix.
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    } else {
      EXPECT_EQ(error, c.message);
    }
    // Exactly one more: the good document stays and the damaged one leaves no half-read window.
    // The good ones are not closed, so the count grows from case to case.
    EXPECT_EQ(Documents(), before + 1);
    EXPECT_FALSE(context().AbortAfterShow);
  }
}

TEST_F(DocumentFilesTest, TruncatedAndForeignFilesGiveTheStreamMessages) {
  TMatrix* d = NewMatrix(Request("A", 3, 3));
  const Bytes good = Saved(*d);
  window->CloseChild(d);
  // Cut anywhere inside the object: a read error, and nothing opens.
  for (std::size_t cut = 1; cut < good.size(); cut += 7) {
    const Bytes part(good.begin(), good.begin() + std::ptrdiff_t(cut));
    const std::string error = OpenError(part);
    ASSERT_EQ(error, "Stream read error") << cut;
  }
  EXPECT_EQ(Documents(), 0u);
  Bytes wrong = good;
  // Index 3 is the last character of the signature, turning TPF0 into TPF1.
  wrong[3] = '1';
  EXPECT_EQ(OpenError(wrong), "Invalid stream format");
  EXPECT_EQ(OpenError(Bytes{}), "");  // an empty file holds no documents
  EXPECT_EQ(OpenError(Path("missing.mtx")),
            "Cannot open file " + Path("missing.mtx") + ": файл не найден");
  EXPECT_EQ(OpenError(folder), "Cannot open file " + folder + ": это каталог");
  EXPECT_EQ(Documents(), 0u);

  // Through the command: the error box with a full stop.
  desktop.OpenAnswers.push_back({Path("missing.mtx")});
  window->RunCommand("Open1");
  ASSERT_FALSE(desktop.Messages.empty());
  EXPECT_EQ(desktop.Messages.back().kind, MessageKind::Error);
  EXPECT_EQ(desktop.Messages.back().text,
            "Cannot open file " + Path("missing.mtx") + ": файл не найден.");
}

TEST_F(DocumentFilesTest, AFailedSaveLeavesTheOldFileAndTheDocumentAsTheyWere) {
  TMatrix* d = NewMatrix(Request("A", 2, 2));
  const std::string path = Path("A.mtx");
  WriteBytes(path, Bytes{'o', 'l', 'd'});
  ASSERT_TRUE(d->Modified);
  // Puts something into the archive, so that a failed save that cleared it would be noticed.
  d->BeginOperation(LineKind::Rows);
  const auto archived = d->Archive->Count();

  // The disk refuses the write half-way (a file size limit makes write fail).
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error that the program can report.
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, since a process without privileges could not raise the hard
  // limit again. 64 bytes are fewer than the document needs, so the write breaks off part of the
  // way.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // The exception is caught here because the limit and the signal handler must be put back before
  // anything else writes a file; both apply to the whole process.
  try {
    SaveDocument(*d, path);
  } catch (const std::exception& e) {
    error = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);

  EXPECT_EQ(error, "Stream write error: " + path + ": превышен предельный размер файла");
  // The old contents must survive a write that had already begun, and the entry count below shows
  // that no partial file stays beside them.
  EXPECT_EQ(ReadBytes(path), (Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(d->Modified);
  EXPECT_EQ(d->Archive->Count(), archived);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

  // A folder that does not exist: the file cannot be created.
  desktop.Directory = Path("nowhere");
  window->RunCommand("Save1");
  ASSERT_FALSE(desktop.Messages.empty());
  EXPECT_EQ(desktop.Messages.back().text,
            "Cannot create file " + Path("nowhere/A.mtx") + ": нет такого каталога.");
  EXPECT_TRUE(d->Modified);

  // And a save that succeeds replaces the old file.
  SaveDocument(*d, path);
  EXPECT_EQ(ParseStream(ReadBytes(path)).size(), 1u);
}

TEST_F(DocumentFilesTest, LongPathsAreUsedWhole) {
  std::string deep = folder;
  // Each level adds 28 characters, 168 in all, and is created in turn because create_directory
  // makes one level at a time.
  for (int k = 0; k < 6; ++k) {
    deep += "/a-rather-long-folder-name-" + std::to_string(k);
    fs::create_directory(deep);
  }
  desktop.Directory = deep;
  TMatrix* d = NewMatrix(Request("Long", 2, 2));
  window->RunCommand("Save1");
  ASSERT_GT(DocumentFileName(*d).size(), 79u);
  EXPECT_TRUE(fs::exists(deep + "/Long.mtx"));
  EXPECT_EQ(OpenError(deep + "/Long.mtx"), "");
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(DocumentFilesTest, APlanComesBackWithItsStepsInitialStepsAndWidenedColumn) {
  window->AppIdle();  // the buffer, as at start-up
  TPlan* plan = NewPlan("Lesson", {"C = A*B", "", "X{ = INV(A)"});
  ASSERT_NE(plan, nullptr);
  // Makes the first step an initial one. After reopening, the heading of row 1 has "-" as its
  // fifth character and that of row 2 a blank.
  plan->SetInitItem(1);
  plan->SGrid.SetColWidth(TPerGrid::StepColumn, 240);
  plan->ExecuteStep();  // a message in column 1, which is not stored
  ASSERT_TRUE(plan->Modified);
  window->AppIdle();
  ASSERT_TRUE(window->CommandState("Save1").Enabled);
  window->RunCommand("Save1");
  EXPECT_FALSE(plan->Modified);
  const Bytes first = ReadBytes(Path("Lesson.pln"));

  std::vector<StreamObject> roots = ParseStream(first);
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0].className, "TPlan");
  EXPECT_EQ(roots[0].Find("InitItem")->integer, 1);
  EXPECT_NE(roots[0].Find("ClientHeight"), nullptr);
  EXPECT_EQ(roots[0].Find("Width"), nullptr);
  EXPECT_EQ(roots[0].RecordNames().back(), "TextHeight");
  ASSERT_EQ(roots[0].children.size(), 1u);
  StreamObject& grid = roots[0].children[0];
  EXPECT_EQ(grid.className, "TPerGrid");
  EXPECT_EQ(grid.RecordNames().back(), "PlanCalc");
  // Four grid rows: three texts, the empty ones as zero-length strings.
  const StreamValue& calc = *grid.Find("PlanCalc");
  ASSERT_EQ(calc.items.size(), 4u);
  EXPECT_EQ(calc.items[1].tag, 6);
  EXPECT_TRUE(calc.items[1].raw.empty());
  // The independent writer must reproduce the plan's file too, zero-length strings included.
  EXPECT_EQ(EncodeStream(roots), first);

  window->ClosePlan(plan);
  ASSERT_EQ(OpenError(Path("Lesson.pln")), "");
  TPlan* back = window->ActivePlan();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Caption, "Lesson");
  // The fourth text is the empty last row of the grid, which is saved and read like the others.
  EXPECT_EQ(Steps(*back), (std::vector<std::string>{"C = A*B", "", "X{ = INV(A)", ""}));
  EXPECT_EQ(back->InitItem, 1);
  EXPECT_EQ(back->SGrid.ColWidth(TPerGrid::StepColumn), 240);
  EXPECT_EQ(back->SGrid.Cells(0, 1).substr(4, 1), "-");
  EXPECT_EQ(back->SGrid.Cells(0, 2).substr(4, 1), " ");
  EXPECT_EQ(back->Message(1), "");
  EXPECT_FALSE(back->Modified);
  // An opened plan starts at its first step, with neither range selection nor the cell editor on.
  EXPECT_EQ(back->CurrentStep, 1);
  EXPECT_FALSE(back->SGrid.HasOption(GridOption::goRangeSelect));
  EXPECT_FALSE(back->SGrid.EditorMode());

  SaveDocument(*back, Path("again.pln"));
  EXPECT_EQ(ReadBytes(Path("again.pln")), first);
}

TEST_F(DocumentFilesTest, AWorkspaceHoldsTheMatricesAndPlansInChildOrder) {
  window->AppIdle();
  NewMatrix(Request("A", 2, 2));
  // Made between the two matrices so that the order in the file shows: writing matrices first and
  // plans afterwards would put this one last.
  TPlan* plan = NewPlan("P", {"B = A*2"});
  NewMatrix(Request("B", 1, 3));
  desktop.SaveAnswers.push_back(Path("all.mxs"));
  window->RunCommand("SaveAll");
  EXPECT_FALSE(plan->Modified);
  EXPECT_FALSE(window->AnyUnsaved());
  const std::vector<StreamObject> roots = ParseStream(ReadBytes(Path("all.mxs")));
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[0].className, "TMatrix");
  EXPECT_EQ(roots[1].className, "TPlan");
  EXPECT_EQ(roots[2].className, "TMatrix");

  // Opened beside the originals: three names in use, every window opens.
  ASSERT_EQ(OpenError(Path("all.mxs")), "");
  EXPECT_EQ(desktop.MessageTexts(), std::vector<std::string>(3, filemsg::DuplicateName));
  EXPECT_EQ(window->Plans().size(), 2u);
  EXPECT_EQ(Documents(), 4u);
  EXPECT_EQ(Steps(*window->Plans().back()), (std::vector<std::string>{"B = A*2", ""}));
}

TEST_F(DocumentFilesTest, RefusedPlanRecordsAndAnEmptyCaption) {
  TPlan* plan = NewPlan("P", {"A = ID(2)"});
  SaveDocument(*plan, Path("p.pln"));
  window->ClosePlan(plan);
  std::vector<StreamObject> roots = ParseStream(ReadBytes(Path("p.pln")));
  // One text more than the grid has rows.
  roots[0].children[0].Find("PlanCalc")->items.push_back(StreamValue::String("extra"));
  EXPECT_EQ(OpenError(EncodeStream(roots)), "Error reading SGrid.PlanCalc: Invalid property value");
  // Read from the file again, since the object parsed above still carries the extra text and would
  // fail for that reason first.
  roots = ParseStream(ReadBytes(Path("p.pln")));
  *roots[0].Find("InitItem") = StreamValue::String("1");
  EXPECT_EQ(OpenError(EncodeStream(roots)), "Error reading TPlan.InitItem: Invalid property value");
  EXPECT_TRUE(window->Plans().empty());

  // An empty caption is not the caption a plan window starts with: it is
  // kept, and written again.
  roots = ParseStream(ReadBytes(Path("p.pln")));
  *roots[0].Find("Caption") = StreamValue::String("");
  ASSERT_EQ(OpenError(EncodeStream(roots)), "");
  TPlan* untitled = window->ActivePlan();
  ASSERT_NE(untitled, nullptr);
  EXPECT_EQ(untitled->Caption, "");
  SaveDocument(*untitled, Path("untitled.pln"));
  ASSERT_NE(ParseStream(ReadBytes(Path("untitled.pln")))[0].Find("Caption"), nullptr);
}

// A factor whose order does not fit its matrix is an invalid value of the
// size that does not fit; the documents before it stay open.
TEST_F(DocumentFilesTest, FactorsThatDoNotFitTheMatrixAreRefused) {
  TNewMatrixRequest request = Request("A", 2, 2);
  request.LeftFactor = request.RightFactor = true;
  TMatrix* d = NewMatrix(request);
  const Bytes fitting = Saved(*d);
  const struct {
    const char* what;
    bool left;
    std::int32_t rows, cols;
    // The size that gets the blame is the first one that does not fit. For a 2 x 2 matrix a 5 x 7
    // factor fails on its rows, while 2 x 3 has the right rows and fails on its columns.
    const char* record;
  } cases[] = {
      {"5 x 7 left factor", true, 5, 7, "LeftMass.mRow"},
      {"3 x 3 left factor", true, 3, 3, "LeftMass.mRow"},
      {"2 x 3 left factor", true, 2, 3, "LeftMass.nCol"},
      {"1 x 9 right factor", false, 1, 9, "RightMass.mRow"},
      {"2 x 1 right factor", false, 2, 1, "RightMass.nCol"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A reference to the document's own pointer, so assigning to it swaps the factor in the
    // document. The old factor is held in kept and put back before the next case.
    auto& factor = c.left ? d->LeftMass : d->RightMass;
    const std::shared_ptr<TMassiv> kept = factor;
    factor = std::make_shared<TMassiv>(c.rows, c.cols);
    Bytes both = fitting;
    // Saving does not object to the odd factor; the sizes are checked when the file is read.
    const Bytes odd = Saved(*d);
    both.insert(both.end(), odd.begin(), odd.end());
    factor = kept;
    const std::size_t before = Documents();
    EXPECT_EQ(OpenError(both),
              std::string("Error reading TMatrix.") + c.record + ": Invalid property value");
    EXPECT_EQ(Documents(), before + 1);  // the fitting document opened
  }

  // A tableau's left factor made before its objective row, and both factors
  // of a transposed tableau, are as the program makes them.
  TNewMatrixRequest tableau = Request("T", 2, 3);
  tableau.Simplex = true;
  tableau.RightCount = 1;
  tableau.LeftFactor = tableau.RightFactor = true;
  TMatrix* t = NewMatrix(tableau);
  // Here the left factor has one row fewer than the matrix, so a rule demanding equal sizes would
  // refuse a file the program itself writes.
  ASSERT_EQ(t->LeftMass->mRow() + 1, t->Massiv()->mRow());
  EXPECT_EQ(OpenError(Saved(*t)), "");
  // Transposing exchanges rows and columns, so the exception for the smaller factor has to hold in
  // that arrangement as well.
  t->TransposeMatrix();
  EXPECT_EQ(OpenError(Saved(*t)), "");
}

TEST_F(DocumentFilesTest, ANameWithAZeroByteIsShownWhole) {
  // The length 8 takes the zero byte into the class name. The stream ends right there, so the
  // class must be refused before the object's name is read.
  Bytes b = {'T', 'P', 'F', '0', 8, 'T', 'M', 'a', 't', 'r', 'i', 'x', 0};
  EXPECT_EQ(OpenError(b), "Class TMatrix\\x00 not found");
  TMatrix* d = NewMatrix(Request("A", 1, 1));
  b = Saved(*d);
  // The object's name, given in place of the empty one, holds a tab.
  b.insert(b.begin() + 4 + 8 + 1, {'A', '\t', 'B'});
  // Offset 12 follows the 4 bytes of the signature and the 8 of the class name with its length. It
  // holds the length of the object's name, which rises from 0 to 3 for the bytes inserted after
  // it.
  b[4 + 8] = 3;
  // Any record error now names the object as "A\x09B": break the first
  // record's value.
  const std::size_t record = 4 + 8 + 4;
  // The first record begins at 16, after the three new characters. Its first byte is the length of
  // its name, so skipping that byte and the name reaches the tag of the value.
  b[record + 1 + b[record]] = 6;  // "Left" holds a string instead of an integer
  const std::string error = OpenError(b);
  // The first 24 characters run up to "Lef", enough to show the tab written as \x09.
  EXPECT_EQ(error.substr(0, 24), "Error reading A\\x09B.Lef") << error;
}

// More documents than a workspace may hold are refused before any is made;
// as many as that open.
TEST_F(DocumentFilesTest, AFileOfTooManyDocumentsIsRefusedUnread) {
  TMatrix* d = NewMatrix(Request("A", 1, 1));
  TStreamWriter writer;
  for (std::int64_t k = 0; k < MaxDocumentsPerFile; ++k) WriteDocument(writer, *d);
  const std::string most = Path("most.mxs");
  // Written out before the next document is appended, so this file holds exactly the permitted
  // number and the second file one more.
  WriteBytes(most, writer.Bytes());
  WriteDocument(writer, *d);
  const std::string tooMany = Path("many.mxs");
  WriteBytes(tooMany, writer.Bytes());
  // Closing the original frees its name for the first document read, which is why the duplicate
  // messages come to one fewer than the documents.
  window->CloseChild(d);
  EXPECT_EQ(OpenError(tooMany), "Файл " + tooMany + " не открыт: в нем больше 10000 документов");
  EXPECT_EQ(Documents(), 0u);
  EXPECT_EQ(OpenError(most), "");
  EXPECT_EQ(Documents(), std::size_t(MaxDocumentsPerFile));
  // Every one after the first has a name in use.
  EXPECT_EQ(desktop.Messages.size(), std::size_t(MaxDocumentsPerFile - 1));

  TStreamReader counting{std::span<const std::uint8_t>(writer.Bytes())};
  // Counting stops at the given limit, so the answer is 3 although the stream holds far more.
  EXPECT_EQ(CountDocuments(counting, 3), 3);
  // A stream that breaks off counts what is complete.
  const Bytes cut(
      writer.Bytes().begin(),
      writer.Bytes().begin() + 2 * writer.Bytes().size() / (MaxDocumentsPerFile + 1) + 5);
  // The stream is one document repeated, so its length divided by their number is the size of one.
  // The cut keeps two whole documents and 5 bytes of a third, which must not be counted.
  TStreamReader part{std::span<const std::uint8_t>(cut)};
  EXPECT_EQ(CountDocuments(part, 100), 2);
}

TEST_F(DocumentFilesTest, ADocumentWhoseCaptionHasNoNameIsNotSavedInAHiddenFile) {
  TMatrix* d = NewMatrix(Request("A", 1, 1));
  d->Caption = "(1)";
  window->Activate(d);
  try {
    // Called directly and not by its command name, so that the exception reaches the test instead
    // of ending in a message box.
    Save1Click(*window);
    ADD_FAILURE() << "no error";
  } catch (const EMatrixError& e) {
    EXPECT_EQ(e.Message(),
              "Документ \"(1)\" не сохранен в своем файле: его заголовок не начинается с имени");
  }
  // The flag belongs to the shared context, so it is cleared here and does not carry over into a
  // later test.
  context().AbortAfterShow = false;
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace zv
