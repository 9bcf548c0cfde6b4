#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "MainUnit/Clipboard.h"
#include "MainUnit/TableFile.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test_support::ExpectMatrixError;

class TableFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("zv-table-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  Workbench bench;
  fs::path dir_;
};

// Every way a file can fail to hold a table has its own message, which names
// the file. None of them waits (a pipe without writer) or reads without end
// (a device).
TEST_F(TableFileTest, EachFailureNamesTheFileAndTheReason) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(Path("loop2"), Path("loop1"));
  fs::create_symlink(Path("loop1"), Path("loop2"));
  std::string wide;  // one line of 10,921 fields
  for (int k = 0; k < 10921; ++k) wide += k ? "\t1" : "1";
  std::string tall;  // 10,921 lines of one field, then more that is never read
  for (int k = 0; k < 10921; ++k) tall += "2\n";
  tall += "x\n";
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {Path("missing.txt"), "Файл " + Path("missing.txt") + " не найден"},
      {Path("missing/a.txt"), "Файл " + Path("missing/a.txt") + " не найден"},
      {Write("plain", "1") + "/a.txt", "Файл " + Path("plain") + "/a.txt не найден"},
      {dir_.string(), "Файл " + dir_.string() + " - это каталог"},
      {fifo, "Файл " + fifo + " - не обычный файл (устройство, канал или сокет)"},
      {"/dev/zero", "Файл /dev/zero - не обычный файл (устройство, канал или сокет)"},
      // A regular file whose reading fails (memory not mapped at offset 0).
      {"/proc/self/mem", "Не удалось прочитать файл /proc/self/mem: ошибка ввода-вывода"},
      {Path("loop1"), "Файл " + Path("loop1") + ": символические ссылки образуют петлю"},
      {Write("empty.txt", ""), "Файл " + Path("empty.txt") + " пуст: в нем нет таблицы"},
      {Write("ends.txt", "\r\n\n\r"), "Файл " + Path("ends.txt") + " пуст: в нем нет таблицы"},
      {Write("letters.txt", "1\tx\n"),
       "Файл " + Path("letters.txt") + " не содержит таблицы чисел"},
      {Write("ragged.txt", "1\t2\n3\n"),
       "Файл " + Path("ragged.txt") + " не содержит таблицы чисел"},
      {Write("gap.txt", "1\n\n2\n"), "Файл " + Path("gap.txt") + " не содержит таблицы чисел"},
      {Write("wide.txt", wide), "Таблица в файле " + Path("wide.txt") + " больше 10920 элементов"},
      {Write("tall.txt", tall), "Таблица в файле " + Path("tall.txt") + " больше 10920 элементов"},
      {Write("long.txt", std::string(MaxTableFileBytes + 1, '\n')),
       "Файл " + Path("long.txt") + " слишком велик (больше 4 МБ)"},
      {Write("huge.txt", "1\t2\n3\t-1e39\n"),
       "Файл " + Path("huge.txt") +
           ": число в строке 2, столбце 2 вне диапазона элементов (Floating point overflow)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectMatrixError([&] { ReadTableFile(c.path); }, c.message);
  }
}

// The permission bits mean nothing to the superuser, who reads every file: as
// the superuser, the test reads as the unprivileged user "nobody" for a moment.
TEST_F(TableFileTest, UnreadableFileSaysSo) {
  const std::string p = Write("secret.txt", "1\t2\n");
  fs::permissions(p, fs::perms::none);
  struct AsNobody {
    bool switched = ::geteuid() == 0 && ::seteuid(65534) == 0;
    ~AsNobody() {
      if (switched && ::seteuid(0) != 0) std::abort();  // never go on as another user
    }
  } user;
  if (::geteuid() == 0) GTEST_SKIP() << "cannot read as another user";
  ExpectMatrixError([&] { ReadTableFile(p); }, "Нет доступа к файлу " + p);
}

TEST_F(TableFileTest, TablesOfEveryLineEndAndTheLargestShapes) {
  auto small = ReadTableFile(Write("a.txt", "1,5\t-2\r\n3\t4e2\r\n\r\n\n"));
  ASSERT_EQ(small->mRow(), 2);
  ASSERT_EQ(small->nCol(), 2);
  EXPECT_EQ(small->Element(1, 1).AsDouble(), 1.5);
  EXPECT_EQ(small->Element(1, 2).AsDouble(), -2);
  EXPECT_EQ(small->Element(2, 2).AsDouble(), 400);

  // The largest tables: 104 x 105 and one line of 10,920 fields, at the end
  // without a line end.
  std::string square;
  for (int i = 1; i <= 104; ++i)
    for (int j = 1; j <= 105; ++j) square += std::to_string(i * j) + (j < 105 ? "\t" : "\r");
  auto big = ReadTableFile(Write("big.txt", square));
  ASSERT_EQ(big->mRow(), 104);
  ASSERT_EQ(big->nCol(), 105);
  EXPECT_EQ(big->Element(104, 105).AsDouble(), 104 * 105);
  std::string line;
  for (int k = 1; k <= 10920; ++k) line += (k > 1 ? "\t" : "") + std::to_string(k);
  auto wide = ReadTableFile(Write("wide.txt", line));
  ASSERT_EQ(wide->nCol(), 10920);
  EXPECT_EQ(wide->Element(1, 10920).AsDouble(), 10920);
}

// The same text as a table of the clipboard's lines, with the line of any
// length the clipboard would cut.
TEST(TableText, AgreesWithTheClipboardTableCheck) {
  const std::string texts[] = {"1\t2\r3\t4", "1\t2\n3", "a", "1\n\n", "\t", "1\t\t2", "5\r\n"};
  for (const std::string& text : texts) {
    std::int32_t rows = 0, cols = 0;
    std::vector<std::string> lines = SplitClipboardLines(text, std::string::npos);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    const bool table = !lines.empty() && ParseClipboardTable(lines, rows, cols);
    const TableText t = ReadTableText(text);
    EXPECT_EQ(t.status == TableTextStatus::Table, table) << text;
    if (table) {
      EXPECT_EQ(t.rows, rows) << text;
      EXPECT_EQ(t.cols, cols) << text;
    }
  }
}

}  // namespace
}  // namespace zv
