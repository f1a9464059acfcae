// Job files: opened once and judged by the file opened; host files named
// through the host's drive; the opened file lent to readers of its name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "test_support.h"
#include "winplat/files.h"
#include "winplat/paths.h"

namespace {

namespace fs = std::filesystem;
using winplat::File;

// A folder beside the machine root, not in it: the host's own files.
fs::path Outside(const std::string& name) {
  const fs::path dir = testsupport::Root().string() + "-outside";
  fs::create_directories(dir);
  return dir / name;
}

std::string Read(File& f) {
  std::string bytes;
  EXPECT_TRUE(f.ReadToEnd(bytes));
  return bytes;
}

void Link(const fs::path& target, const fs::path& link) {
  fs::create_directories(link.parent_path());
  fs::remove(link);
  fs::create_symlink(target, link);
}

TEST(JobFiles, AJobFileIsJudgedByTheFileItOpens) {
  const fs::path root = winplat::MachineRoot();
  // The job folder is a link to a share elsewhere; drive L is a link too.
  testsupport::WriteFile(Outside("share/PLATE.DXF"), "plate");
  testsupport::WriteFile(Outside("share/sub/DEEP.NC"), "deep");
  testsupport::WriteFile(Outside("drive-l/PARTS/P.NC"), "drive l");
  testsupport::WriteFile(Outside("elsewhere.NC"), "elsewhere");
  testsupport::WriteFile(root / "C" / "TEMP" / "ONC.NC", "on c");
  testsupport::WriteFile(root / "D" / "PARTS" / "OND.NC", "on d");
  testsupport::WriteFile(root / "machine" / "secret", "machine");
  Link(Outside("share"), root / "C" / "Linked" / "Jobs");
  Link(Outside("drive-l"), root / "L");
  Link(Outside("elsewhere.NC"), Outside("share/OUT.NC"));
  Link("../../D/PARTS/OND.NC", root / "C" / "TEMP" / "TOD.NC");
  Link("../../machine/secret", root / "C" / "TEMP" / "MACHINE.NC");
  Link(Outside("elsewhere.NC"), root / "C" / "TEMP" / "OUT.NC");
  Link("sub/DEEP.NC", Outside("share/INNER.NC"));
  ASSERT_EQ(::mkfifo(Outside("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((root / "C" / "TEMP" / "PIPE.NC").c_str(), 0600), 0);
  Link(Outside("pipe"), root / "C" / "TEMP" / "TOPIPE.NC");

  const winplat::JobPlaces jobs{"C:\\Linked\\Jobs", {}};
  const std::string hostName = winplat::HostFileName(Outside("elsewhere.NC").string());
  const struct {
    const char* path;
    winplat::JobPlaces places;
    const char* bytes;    // what is read; null when not opened
    std::uint32_t error;  // why not
  } cases[] = {
      {"C:\\Linked\\Jobs\\PLATE.DXF", jobs, "plate", 0},
      {"c:\\linked\\jobs\\inner.nc", jobs, "deep", 0},  // a link that stays in the folder
      {"C:\\Linked\\Jobs\\OUT.NC", jobs, nullptr, winplat::ERROR_NOT_SAME_DEVICE},
      {"C:\\Linked\\Jobs\\PLATE.DXF", {}, nullptr, winplat::ERROR_NOT_SAME_DEVICE},  // not the job folder
      {"L:\\PARTS\\P.NC", {}, "drive l", 0},  // a linked drive is its own place
      {"C:\\TEMP\\ONC.NC", jobs, "on c", 0},
      {"C:\\TEMP\\TOD.NC", {}, "on d", 0},  // from one drive to another
      {"C:\\TEMP\\MACHINE.NC", {}, nullptr, winplat::ERROR_NOT_SAME_DEVICE},
      {"C:\\TEMP\\OUT.NC", {}, nullptr, winplat::ERROR_NOT_SAME_DEVICE},
      {"C:\\TEMP\\OUT.NC", {"", winplat::IdentityOf("C:\\TEMP\\OUT.NC")}, "elsewhere", 0},  // chosen
      {hostName.c_str(), {}, nullptr, winplat::ERROR_NOT_SAME_DEVICE},  // a host file not chosen
      // Neither a pipe outside nor one inside is opened (the open would wait for a writer).
      {"C:\\TEMP\\TOPIPE.NC", {}, nullptr, winplat::ERROR_BAD_FILE_TYPE},
      {"C:\\TEMP\\PIPE.NC", {}, nullptr, winplat::ERROR_BAD_FILE_TYPE},
      {"C:\\TEMP", {}, nullptr, winplat::ERROR_BAD_FILE_TYPE},
      {"C:\\TEMP\\MISSING.NC", {}, nullptr, winplat::ERROR_FILE_NOT_FOUND},
      {"C:\\NOWHERE\\MISSING.NC", {}, nullptr, winplat::ERROR_PATH_NOT_FOUND},
      {"C:\\TEMP\\a|b", {}, nullptr, winplat::ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    File f = winplat::OpenJobFile(c.path, c.places);
    ASSERT_EQ(f.IsOpen(), c.bytes != nullptr) << f.Error();
    if (c.bytes) {
      EXPECT_EQ(Read(f), c.bytes);
      EXPECT_EQ(f.Error(), 0u);
    } else {
      EXPECT_EQ(f.Error(), c.error);
    }
  }
  fs::remove(root / "L");
}

// A link in the job folder swapped between a file of the folder and one
// outside while opens run: no open ever reads the outside file. The opens go
// on until both ways of the link have been met, so the swaps did run among
// them however the threads are scheduled; the time bound only ends a run
// that never could.
TEST(JobFiles, ALinkSwappedWhileOpensRunIsNeverFollowedOut) {
  const fs::path root = winplat::MachineRoot();
  testsupport::WriteFile(root / "C" / "Race" / "IN.NC", "inside");
  testsupport::WriteFile(Outside("race-secret"), "outside");
  const fs::path link = root / "C" / "Race" / "JOB.NC";
  const fs::path spare = root / "C" / "Race" / "JOB.NC.next";
  Link("IN.NC", link);

  std::atomic<bool> done{false};
  std::thread swapper([&] {
    // Each new link replaces the old one in one rename, so the name never goes missing.
    const fs::path outside = Outside("race-secret");
    std::error_code ec;
    for (bool out = true; !done.load(); out = !out) {
      fs::remove(spare, ec);
      fs::create_symlink(out ? outside : fs::path("IN.NC"), spare, ec);
      fs::rename(spare, link, ec);
    }
  });
  int read = 0, refused = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (int i = 0; (i < 200 || read == 0 || refused == 0) && std::chrono::steady_clock::now() < giveUp; ++i) {
    File f = winplat::OpenJobFile("C:\\Race\\JOB.NC", {"C:\\Race", {}});
    if (f.IsOpen()) {
      EXPECT_EQ(Read(f), "inside") << "open " << i;
      ++read;
    } else {
      EXPECT_EQ(f.Error(), winplat::ERROR_NOT_SAME_DEVICE) << "open " << i;
      ++refused;
    }
  }
  done = true;
  swapper.join();
  // Opens met the link pointing inside and read the file; others met it pointing out.
  EXPECT_GT(read, 0) << refused << " refused";
  EXPECT_GT(refused, 0) << read << " read";
}

TEST(JobFiles, ALentFileIsReadInPlaceOfItsName) {
  const fs::path host = winplat::HostPath("C:\\Lent\\PART.NC");
  testsupport::WriteFile(host, "first");
  File job = winplat::OpenJobFile("C:\\Lent\\PART.NC", {});
  ASSERT_TRUE(job.IsOpen());
  {
    const winplat::FileLoan loan("c:\\lent\\part.nc", job);
    // The name now leads to another file: readers of the name still get the one opened.
    testsupport::WriteFile(host.string() + ".new", "second");
    fs::rename(host.string() + ".new", host);
    File a = File::OpenForReading("C:\\LENT\\PART.NC");
    File b = File::OpenForReading("C:\\Lent\\.\\PART.NC");
    ASSERT_TRUE(a.IsOpen());
    ASSERT_TRUE(b.IsOpen());
    char c = 0;
    EXPECT_EQ(a.Read(&c, 1), 1);  // each reader keeps its own position
    EXPECT_EQ(Read(b), "first");
    EXPECT_EQ(Read(a), "irst");
    File other = File::OpenForReading("C:\\Lent\\OTHER.NC");
    EXPECT_EQ(other.Error(), winplat::ERROR_FILE_NOT_FOUND);
  }
  File after = File::OpenForReading("C:\\Lent\\PART.NC");
  ASSERT_TRUE(after.IsOpen());
  EXPECT_EQ(Read(after), "second");
}

TEST(JobFiles, ALoanBoundsEveryReadOfTheLentFile) {
  const fs::path host = winplat::HostPath("C:\\Lent\\GROWS.DXF");
  testsupport::WriteFile(host, "12345");
  File job = winplat::OpenJobFile("C:\\Lent\\GROWS.DXF", {});
  ASSERT_TRUE(job.IsOpen());
  const winplat::FileLoan loan("C:\\Lent\\GROWS.DXF", job, 8);
  for (const auto& [bytes, whole] : {std::pair{"12345678", true}, std::pair{"123456789", false}}) {
    // Judged at five bytes, then grown: the reader of the name is bounded all the same.
    testsupport::WriteFile(host, bytes);
    File in = File::OpenForReading("C:\\Lent\\GROWS.DXF");
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.ReadLimit(), 8);
    std::string out = "kept";
    EXPECT_EQ(in.ReadToEnd(out), whole) << bytes;
    EXPECT_EQ(out, whole ? std::string("kept") + bytes : "kept");
    if (!whole) {
      EXPECT_EQ(in.Error(), winplat::ERROR_FILE_TOO_LARGE);
    }
  }
}

TEST(HostDrive, HostFilesAreNamedThroughTheirOwnDrive) {
  const fs::path root = winplat::MachineRoot();
  // Names given from outside: a host path becomes a name on the host's drive.
  EXPECT_EQ(winplat::HostFileName("/home/op/DEMO.DXF"), "Z:\\home\\op\\DEMO.DXF");
  EXPECT_EQ(winplat::HostFileName("/"), "Z:\\");
  for (const char* kept : {"C:\\TEMP\\X.DXF", "X.DXF", "..\\X.DXF", "", "\\TEMP\\X.DXF"})
    EXPECT_EQ(winplat::HostFileName(kept), kept);

  // Inside, "/..." keeps its Windows meaning: the current drive's root.
  EXPECT_EQ(winplat::HostPath("/TEMP/X.DXF"), root / "C" / "TEMP" / "X.DXF");
  EXPECT_EQ(winplat::FullPath("/TEMP/X.DXF"), "C:\\TEMP\\X.DXF");
  EXPECT_EQ(winplat::HostPath("Z:\\"), fs::path("/"));
  EXPECT_EQ(winplat::HostPath("z:\\etc\\..\\tmp\\A.DXF"), fs::path("/tmp/A.DXF"));
  EXPECT_THROW(winplat::HostPath("Z:\\..\\x"), winplat::PathError);

  const fs::path file = testsupport::WriteFile(Outside("Host File.DXF"), "host");
  const std::string name = winplat::HostFileName(file.string());
  EXPECT_EQ(winplat::HostPath(name), file);
  EXPECT_NE(winplat::Exist(name), 0);
  File f = File::OpenForReading(name);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(Read(f), "host");
  EXPECT_TRUE(winplat::NamesHostFile(name));
  EXPECT_FALSE(winplat::NamesHostFile("C:\\TEMP"));
  EXPECT_FALSE(winplat::NamesHostFile("/TEMP"));
  EXPECT_FALSE(winplat::NamesHostFile("C:\\a|b"));
  // A host file has no copy in the template, whatever lies beside it.
  EXPECT_TRUE(winplat::TemplateCopyOf(name).empty());
}

}  // namespace
