// The file layer: saving replaces only regular files (following links),
// removes the leftovers of killed saves, survives the file-size limit, and
// appending opens only regular files without ever waiting on a pipe.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "Fund/Files.h"
#include "Fund/ObjectStream.h"
#include "Mass2D/Errors.h"
#include "support/FileText.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

using test_support::ReadAll;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zv-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
  }

  // The names in the folder besides those given (the temporaries a save left).
  std::vector<std::string> Others(std::initializer_list<std::string> known) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (std::find(known.begin(), known.end(), name) == known.end()) names.push_back(name);
    }
    return names;
  }

  fs::path dir;
};

// A unix socket bound at the path (kept open while the test runs).
int BindSocket(const fs::path& p) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd;
}

TEST_F(FilesTest, ASaveReplacesNothingButARegularFile) {
  ASSERT_EQ(::mkfifo((dir / "pipe.mxs").c_str(), 0644), 0);
  fs::create_directory(dir / "folder.mxs");
  const int socket = BindSocket(dir / "socket.mxs");
  ASSERT_GE(socket, 0);
  fs::create_symlink("/dev/null", dir / "null.mtx");
  struct Case {
    const char* name;
    bool (*still)(const fs::path&);
  };
  const Case cases[] = {
      {"pipe.mxs", [](const fs::path& p) { return fs::is_fifo(p); }},
      {"folder.mxs", [](const fs::path& p) { return fs::is_directory(p); }},
      {"socket.mxs", [](const fs::path& p) { return fs::is_socket(p); }},
      // A link to a device: the device is refused like the device itself.
      {"null.mtx", [](const fs::path& p) { return fs::is_symlink(p) && fs::is_character_file(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    try {
      ReplaceFile(path, Bytes("TPF0"));
      ADD_FAILURE() << "no error";
    } catch (const EStreamError& e) {
      EXPECT_EQ(e.Message(), "Файл " + path +
                                 " не сохранен: это не обычный файл (каталог, устройство, "
                                 "канал или сокет)");
    }
    EXPECT_TRUE(c.still(dir / c.name));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_empty(dir / "folder.mxs"));
  EXPECT_EQ(Others({"pipe.mxs", "folder.mxs", "socket.mxs", "null.mtx"}),
            std::vector<std::string>{});
  ::close(socket);
}

TEST_F(FilesTest, ALinkIsFollowedAndKept) {
  fs::create_directories(dir / "real" / "deeper");
  Write(dir / "real" / "deeper" / "A.mtx", "old");
  ::chmod((dir / "real" / "deeper" / "A.mtx").c_str(), 0600);
  // A chain: an absolute link to a relative one, which leads from its own folder.
  fs::create_symlink("deeper/A.mtx", dir / "real" / "hop");
  fs::create_symlink(dir / "real" / "hop", dir / "A.mtx");
  ReplaceFile((dir / "A.mtx").string(), Bytes("new"));
  EXPECT_TRUE(fs::is_symlink(dir / "A.mtx"));
  EXPECT_TRUE(fs::is_symlink(dir / "real" / "hop"));
  EXPECT_EQ(ReadAll(dir / "real" / "deeper" / "A.mtx"), "new");
  EXPECT_EQ(fs::status(dir / "real" / "deeper" / "A.mtx").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A link to a file not yet there makes the file.
  fs::create_symlink("real/B.mtx", dir / "B.mtx");
  ReplaceFile((dir / "B.mtx").string(), Bytes("b"));
  EXPECT_TRUE(fs::is_symlink(dir / "B.mtx"));
  EXPECT_EQ(ReadAll(dir / "real" / "B.mtx"), "b");
  EXPECT_EQ(Others({"A.mtx", "B.mtx", "real"}), std::vector<std::string>{});
  // A loop of links cannot be saved through.
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  EXPECT_THROW(ReplaceFile((dir / "loop1").string(), Bytes("x")), EStreamError);
}

TEST_F(FilesTest, ASaveRemovesTheLeftoversOfKilledSavesOnly) {
  const auto aged = [&](const std::string& name, long secondsAgo) {
    Write(dir / name, "left");
    const timespec now{::time(nullptr) - secondsAgo, 0};
    const timespec times[2] = {now, now};
    ::utimensat(AT_FDCWD, (dir / name).c_str(), times, 0);
  };
  aged(".W.mxs.a1B2c3.zvsave", 60);     // a killed save's: removed
  aged(".A.mtx.Zz9Yy8.zvsave", 3600);   // of another file in the folder: removed
  aged(".W.mxs.a1B2c3", 60);            // not the program's pattern: kept
  aged(".W.mxs.backup.zvsav", 60);      // nor this
  aged(".W.mxs.d4E5f6.zvsave", -3600);  // changed after the save began: kept
  aged(".W.mxs.g7H8i9.zvsave", 60);     // held by a save still running: kept
  const int held = ::open((dir / ".W.mxs.g7H8i9.zvsave").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  fs::create_symlink("W.mxs", dir / ".L.mxs.j0K1l2.zvsave");  // a link: kept

  ReplaceFile((dir / "W.mxs").string(), Bytes("TPF0"));
  EXPECT_FALSE(fs::exists(dir / ".W.mxs.a1B2c3.zvsave"));
  EXPECT_FALSE(fs::exists(dir / ".A.mtx.Zz9Yy8.zvsave"));
  std::vector<std::string> kept = Others({"W.mxs"});
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{".L.mxs.j0K1l2.zvsave", ".W.mxs.a1B2c3",
                                            ".W.mxs.backup.zvsav", ".W.mxs.d4E5f6.zvsave",
                                            ".W.mxs.g7H8i9.zvsave"}));
  ::close(held);
}

// In a child process under a file-size limit of 4 KiB: a save that would pass
// it fails as an error, the old file stays and no temporary is left.
TEST_F(FilesTest, AWritePastTheFileSizeLimitFailsAsAnError) {
  const fs::path target = dir / "W.mxs";
  Write(target, "old contents");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreFileSizeSignal();
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int code = 0;
    try {
      ReplaceFile(target.string(), std::vector<std::uint8_t>(20000, 'x'));
      code = 2;
    } catch (const EStreamError& e) {
      code = e.Message() ==
                     "Stream write error: " + target.string() + ": превышен предельный размер файла"
                 ? 0
                 : 3;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(target), "old contents");
  EXPECT_EQ(Others({"W.mxs"}), std::vector<std::string>{});
}

// Every failure to open, create or write a file says which file and why, after
// the system's own words; the path is the one given, never a temporary's.
TEST_F(FilesTest, EveryFileFailureNamesTheFileAndTheCause) {
  const auto failure = [](const std::function<void()>& run) {
    try {
      run();
    } catch (const EStreamError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  const std::string missing = (dir / "no" / "A.mtx").string();
  EXPECT_EQ(failure([&] { ReplaceFile(missing, Bytes("TPF0")); }),
            "Cannot create file " + missing + ": нет такого каталога");
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  const std::string loop = (dir / "loop1").string();
  EXPECT_EQ(failure([&] { ReplaceFile(loop, Bytes("TPF0")); }),
            "Cannot create file " + loop + ": символические ссылки образуют петлю");
  EXPECT_EQ(failure([&] { TInputFile file(missing); }),
            "Cannot open file " + missing + ": файл не найден");
  EXPECT_EQ(failure([&] { TInputFile file(dir.string()); }),
            "Cannot open file " + dir.string() + ": это каталог");
  ASSERT_EQ(::mkfifo((dir / "pipe.mtx").c_str(), 0644), 0);
  EXPECT_EQ(failure([&] { TInputFile file((dir / "pipe.mtx").string()); }),
            "Cannot open file " + (dir / "pipe.mtx").string() +
                ": это не обычный файл (устройство, канал или сокет)");
  // A full disk cannot be made here; its words are those of the others.
  EXPECT_EQ(FileFailureMessage(FileFailure::Write, "A.mtx", ENOSPC),
            "Stream write error: A.mtx: диск полон");

  // A folder this user may not write in, and a file it may not read. The
  // superuser may do both: as the superuser, the test is the unprivileged user
  // "nobody" for a moment.
  const fs::path file = dir / "A.mtx";
  Write(file, "old");
  ::chmod(file.c_str(), 0);
  ::chmod(dir.c_str(), 0500);
  std::string create, open;
  {
    struct AsNobody {
      bool switched = ::geteuid() == 0 && ::seteuid(65534) == 0;
      ~AsNobody() {
        if (switched && ::seteuid(0) != 0) std::abort();  // never go on as another user
      }
    } user;
    if (::geteuid() != 0) {
      create = failure([&] { ReplaceFile(file.string(), Bytes("TPF0")); });
      open = failure([&] { TInputFile input(file.string()); });
    }
  }
  ::chmod(dir.c_str(), 0700);
  ::chmod(file.c_str(), 0600);
  if (create.empty()) GTEST_SKIP() << "cannot act as another user";
  EXPECT_EQ(create, "Cannot create file " + file.string() + ": нет доступа");
  EXPECT_EQ(open, "Cannot open file " + file.string() + ": нет доступа");
  EXPECT_EQ(ReadAll(file), "old");
}

TEST_F(FilesTest, AppendingOpensOnlyRegularFilesAndNeverWaits) {
  int error = 0;
  const fs::path file = dir / "A.PTL";
  int fd = OpenForAppending(file.string(), error);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "ab", 2), 2);
  ::close(fd);
  fd = OpenForAppending(file.string(), error);
  ASSERT_EQ(::write(fd, "c", 1), 1);
  ::close(fd);
  EXPECT_EQ(ReadAll(file), "abc");

  // A pipe nobody reads, and one somebody reads: neither blocks, both refused.
  const fs::path pipe = dir / "P.PTL";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  error = 0;
  EXPECT_EQ(OpenForAppending(pipe.string(), error), -1);
  EXPECT_EQ(error, NotRegularFile);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  error = 0;
  EXPECT_EQ(OpenForAppending(pipe.string(), error), -1);
  EXPECT_EQ(error, NotRegularFile);
  ::close(reader);
  error = 0;
  EXPECT_EQ(OpenForAppending("/dev/null", error), -1);
  EXPECT_EQ(error, NotRegularFile);
  EXPECT_EQ(OpenForAppending(dir.string(), error), -1);
  EXPECT_EQ(FileErrorReason(error), "это каталог");
  EXPECT_EQ(OpenForAppending((dir / "no" / "A.PTL").string(), error), -1);
  EXPECT_EQ(FileErrorReason(error), "нет такого каталога");
  EXPECT_EQ(FileErrorReason(NotRegularFile), "это не обычный файл (устройство, канал или сокет)");
  EXPECT_EQ(FileErrorReason(EFBIG), "превышен предельный размер файла");
}

}  // namespace
}  // namespace zv
