#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Fund/CodePage.h"
#include "Fund/Files.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"
#include "support/FileText.h"

namespace zv::matrix_test {
namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;

class ProtocolTest : public MatrixTest {
 protected:
  using Rows = std::vector<std::vector<double>>;

  void SetUp() override {
    MatrixTest::SetUp();
    dir = fs::temp_directory_path() /
          ("zv-protocol-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    desktop.Directory = dir.string();
  }
  void TearDown() override {
    fs::remove_all(dir);
    MatrixTest::TearDown();
  }

  // A document with the caption and rows, its protocol switched on.
  std::unique_ptr<TMatrix> Protocolled(const std::string& caption, const Rows& rows,
                                       std::int32_t rightCount = 0) {
    auto doc = WithRows(rows, rightCount);
    doc->Caption = caption;
    doc->Protocol = true;
    return doc;
  }

  fs::path dir;
};

TEST_F(ProtocolTest, RecordByteForByte) {
  auto doc = Protocolled("A = B*C", {{1, 2.5}, {-3, 4}});
  doc->SGrid.FocusCell(2, 1);
  EXPECT_EQ(doc->ProtocolRecord(),
            "Matrix : A = B*C\r\n"
            "Row, Column numbers: 2 2  Focused element : 1 2\r\n"
            "        !       1!       2!\r\n"
            "       1!       1!     2.5!\r\n"
            "       2!      -3!       4!\r\n");
}

TEST_F(ProtocolTest, RelationFieldsCodePageAndLongTexts) {
  // The relation column's field is 2 characters; a text longer than its
  // field is not cut and pushes the rest of the line to the right.
  auto doc = Protocolled("Б", {{123456789, 0, 1}, {2, -1, 0.5}}, 1);
  doc->SGrid.FocusCell(3, 2);
  EXPECT_EQ(doc->ProtocolRecord(),
            "Matrix : \xC1\r\n"
            "Row, Column numbers: 2 3  Focused element : 2 3\r\n"
            "        !       1!  !      1.!\r\n"
            "       1!123456789! =!       1!\r\n"
            "       2!       2! <!     0.5!\r\n");

  // A transformation view's corner, in code page 1251.
  doc->BeginOperation(LineKind::Rows);
  auto view = Window(crTrnsfView, doc.get());
  EXPECT_EQ(view->ProtocolRecord().substr(view->ProtocolRecord().find("\r\n", 30) + 2, 9),
            "      \xCB.!");
}

TEST_F(ProtocolTest, EveryRefreshAppendsOneRecord) {
  auto doc = Protocolled("A", {{1, 2}, {3, 4}});
  doc->DragColumn(2, 1);
  const std::string first = doc->ProtocolRecord();
  doc->Archive->Step(-1);
  const std::string second = doc->ProtocolRecord();
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadAll(dir / "A.PTL"), first + second);
  EXPECT_EQ(doc->ProtocolFileName(), "A.PTL");

  // Nothing but refreshes of a protocolled document write.
  doc->Protocol = false;
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(ReadAll(dir / "A.PTL"), first + second);
}

TEST_F(ProtocolTest, FileNameRules) {
  EXPECT_EQ(Protocolled("prn", {{1}})->ProtocolFileName(), "prn.PTL");
  EXPECT_EQ(Protocolled("PRN = A*2", {{1}})->ProtocolFileName(), "PRN");
  EXPECT_EQ(Protocolled("PRNX", {{1}})->ProtocolFileName(), "PRNX.PTL");
  // Whatever the caption holds, the name is its leading identifier: no
  // separator or dot of it reaches the path.
  auto a1 = Protocolled("a1/b = 2", {{1}});
  EXPECT_EQ(a1->ProtocolFileName(), "a1.PTL");
  // A caption that does not begin with a name has no protocol file (not the
  // hidden ".PTL" that all such documents would share): every record is
  // refused with the reason, nothing is written, the grid is refreshed.
  for (const char* caption : {"../../x/y", "(1)", "= A*2", ""}) {
    SCOPED_TRACE(caption);
    auto odd = Protocolled(caption, {{1}});
    EXPECT_EQ(odd->ProtocolFileName(), "");
    odd->Massiv()->SetElement(1, 1, 5);
    try {
      odd->RefreshGrid(TGridRefresh::Texts);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), std::string("Протокол документа \"") + caption +
                                 "\" невозможен: его заголовок не начинается с имени");
    }
    EXPECT_EQ(odd->SGrid.Cells(1, 1), "5");
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ProtocolTest, AFileThatCannotBeWrittenGivesOneErrorAndLosesNothing) {
  auto doc = Protocolled("A", {{1, 2}});
  doc->RefreshGrid(TGridRefresh::Texts);

  // A write that stops part way (here at the file-size limit, in a child
  // process): nothing of the record stays behind, and the program lives on.
  const std::string kept = ReadAll(dir / "A.PTL");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreFileSizeSignal();
    const rlimit limit{static_cast<rlim_t>(kept.size() + 10), RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      doc->RefreshGrid(TGridRefresh::Texts);
      code = 2;
    } catch (const EInOutError& e) {
      code = e.Message() == "Протокол не записан в файл A.PTL: превышен предельный размер файла"
                 ? 0
                 : 3;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(dir / "A.PTL"), kept);

  // A pipe of the protocol's name is refused at once (nobody would read it:
  // waiting for a reader would hang the program), and so is a device.
  auto piped = Protocolled("P", {{1, 2}});
  ASSERT_EQ(::mkfifo((dir / "P.PTL").c_str(), 0644), 0);
  try {
    piped->RefreshGrid(TGridRefresh::Texts);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(
        e.Message(),
        "Протокол не записан в файл P.PTL: это не обычный файл (устройство, канал или сокет)");
  }
  auto full = Protocolled("F", {{1, 2}});
  fs::create_symlink("/dev/full", dir / "F.PTL");
  EXPECT_THROW(full->RefreshGrid(TGridRefresh::Texts), EInOutError);
  // The grid is up to date all the same.
  full->Massiv()->SetElement(1, 1, 7);
  EXPECT_THROW(full->RefreshGrid(TGridRefresh::Texts), EInOutError);
  EXPECT_EQ(full->SGrid.Cells(1, 1), "7");

  // A directory that is gone.
  desktop.Directory = (dir / "missing").string();
  try {
    doc->RefreshGrid(TGridRefresh::Texts);
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), "Протокол не записан в файл A.PTL: нет такого каталога");
  }
  EXPECT_EQ(ReadAll(dir / "A.PTL"), kept);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}}));
}

// The printer: a stand-in spooler first on PATH that keeps what it is given,
// so that no test ever reaches a real printer.
class PrinterTest : public ProtocolTest {
 protected:
  void SetUp() override {
    ProtocolTest::SetUp();
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    bin = dir / "bin";
    fs::create_directories(bin);
    // No spooler at all until a test puts one there.
    ::setenv("PATH", bin.string().c_str(), 1);
    documentState().PrintTimeLimit = std::chrono::milliseconds(300);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath.c_str(), 1);
    ProtocolTest::TearDown();
  }
  void Spooler(const std::string& body) {
    const fs::path lp = bin / "lp";
    std::ofstream(lp) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(lp, fs::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  }
  // A spooler that keeps its standard input and its arguments, one a line.
  void RecordingSpooler() {
    Spooler("cat > '" + (dir / "printed").string() + "'; printf '%s\\n' \"$@\" > '" +
            (dir / "args").string() + "'");
  }

  static constexpr const char* kNotPrinted =
      "Протокол не напечатан: служба печати (lp) недоступна. Запись добавлена в файл PRN.PTL";

  std::string oldPath;
  fs::path bin;
};

TEST_F(PrinterTest, PrnGoesToTheSpoolerInUtf8) {
  RecordingSpooler();
  auto doc = Protocolled("PRN = Б*2", {{1, 2.5}, {-3, 4}});
  doc->SGrid.FocusCell(2, 1);
  doc->RefreshGrid(TGridRefresh::Texts);
  // The text of the file's record, in the encoding the spooler's text filter
  // reads; the record itself stays code page 1251.
  EXPECT_EQ(ReadAll(dir / "printed"),
            "Matrix : PRN = Б*2\r\n"
            "Row, Column numbers: 2 2  Focused element : 1 2\r\n"
            "        !       1!       2!\r\n"
            "       1!       1!     2.5!\r\n"
            "       2!      -3!       4!\r\n");
  EXPECT_EQ(doc->ProtocolRecord().substr(0, 20), "Matrix : PRN = \xC1*2\r\n");
  EXPECT_EQ(ReadAll(dir / "args"), "-o\ndocument-format=text/plain;charset=utf-8\n");
  EXPECT_FALSE(fs::exists(dir / "PRN"));
  EXPECT_FALSE(fs::exists(dir / "PRN.PTL"));

  // Each change is one job with the record of that change.
  doc->Massiv()->SetElement(1, 1, 7);
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(ReadAll(dir / "printed"), Cp1251ToUtf8(doc->ProtocolRecord()));
}

TEST_F(PrinterTest, ThePrintedTextIsTheFilesRecord) {
  // The same state once to the fallback file and once to the printer.
  auto doc = Protocolled("PRN", {{1, 0, 2}, {-1, 1, 0.5}}, 1);
  doc->BeginOperation(LineKind::Rows);
  auto view = Window(crTrnsfView, doc.get());  // a corner in Cyrillic
  view->Caption = "PRN";
  view->Protocol = true;
  Spooler("cat > /dev/null; exit 1");
  EXPECT_THROW(view->WriteProtocol(), EInOutError);
  RecordingSpooler();
  view->WriteProtocol();
  const std::string file = ReadAll(dir / "PRN.PTL");
  EXPECT_EQ(file, view->ProtocolRecord());
  EXPECT_EQ(ReadAll(dir / "printed"), Cp1251ToUtf8(file));
  EXPECT_NE(ReadAll(dir / "printed"), file);
}

// Whatever keeps the spooler from taking the record, the record goes to
// PRN.PTL with the one message, and the program waits no longer than the
// time limit.
struct Failing {
  const char* name;
  const char* spooler;  // the stand-in's script; null: no lp on PATH
};

class SpoolerFailureTest : public PrinterTest, public ::testing::WithParamInterface<Failing> {};

TEST_P(SpoolerFailureTest, TheRecordGoesToPrnPtl) {
  if (GetParam().spooler) Spooler(GetParam().spooler);
  // The largest matrix the program holds: more than a socket takes at once.
  Rows rows(104, std::vector<double>(105, -0.123456789));
  auto doc = Protocolled("PRN", rows);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      doc->RefreshGrid(TGridRefresh::Texts);
      ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), kNotPrinted);
    }
    std::string expected;
    for (int k = 0; k < attempt; ++k) expected += doc->ProtocolRecord();
    // (Compared whole, not shown: the record is 100 kB.)
    EXPECT_TRUE(ReadAll(dir / "PRN.PTL") == expected) << "attempt " << attempt;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Spoolers, SpoolerFailureTest,
    ::testing::Values(Failing{"Missing", nullptr}, Failing{"Refuses", "cat > /dev/null; exit 1"},
                      Failing{"FailsUnread", "exit 2"},
                      Failing{"KilledBySignal", "cat > /dev/null; kill -9 $$"},
                      Failing{"ReadsAndNeverEnds", "cat > /dev/null; exec sleep 600"},
                      Failing{"NeverReadsNeverEnds", "exec sleep 600"},
                      Failing{"ChildKeepsItsInput", "sleep 600 & wait"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrinterTest, ASpoolerPastItsTimeIsKilledWithWhatItStarted) {
  const fs::path child = dir / "child";
  Spooler("sleep 600 & echo $! > '" + child.string() + "'; wait");
  auto doc = Protocolled("PRN", {{1}});
  EXPECT_THROW(doc->RefreshGrid(TGridRefresh::Texts), EInOutError);
  const pid_t pid = std::stoi(ReadAll(child));
  // Killed at once; only its reaping by the system may take a moment.
  auto gone = [&] {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t paren = all.rfind(')');
    return !stat.is_open() || paren == std::string::npos || all.compare(paren + 2, 1, "Z") == 0 ||
           all.compare(paren + 2, 1, "X") == 0;
  };
  for (int k = 0; k < 200 && !gone(); ++k) ::usleep(10000);
  EXPECT_TRUE(gone());
}

}  // namespace
}  // namespace zv::matrix_test
