// Where a job may lie, at program level: a job folder linked to a share and a
// drive C that is a link are picked from and projected; a link out of them is
// refused; a host file chosen at Browse by its host path opens through the
// host's drive, and a name Browse cannot open is said with why.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_runner.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

std::string TemplateJob(const std::string& name) {
  return testsupport::ReadFile(fs::path(std::getenv("FIELDRAY_TEMPLATE")) / "C" / "Fieldray" / "Jobs" / name);
}

// The commands that pick the plate on field 1 and save its projection.
std::string PickPlate(const std::string& png) {
  return "click Main.OnOff\n"
         "click Main.OptFld(1)\n"
         "pick Main.File1 \"PLATE.DXF\"\n"
         "wait 3000\n"
         "expect Main.Msg \"C:\\Fieldray\\Jobs\\PLATE.DXF\"\n"
         "projection \"" + png + "\"\n";
}

TEST(JobPlaces, ALinkedJobFolderAndALinkedDriveCArePickedFromWhileALinkOutIsRefused) {
  const std::string plate = TemplateJob("PLATE.DXF");
  ASSERT_FALSE(plate.empty());

  // The job folder is a link to a share the drawing office writes to.
  const fs::path root = testsupport::NewMachineRoot("linked-jobs");
  const fs::path share = root.parent_path() / "linked-jobs-share";
  testsupport::WriteFile(share / "PLATE.DXF", plate);
  testsupport::WriteFile(root.parent_path() / "linked-jobs-secret.DXF", plate);
  fs::create_symlink(root.parent_path() / "linked-jobs-secret.DXF", share / "LINK.DXF");
  fs::create_directories(root / "C" / "Fieldray");
  fs::create_symlink(share, root / "C" / "Fieldray" / "Jobs");
  const fs::path shots = root.parent_path() / "linked-jobs-shots";
  fs::create_directories(shots);
  testsupport::ProgramRun run = testsupport::RunFieldrayScript(
      root, PickPlate((shots / "plate.png").string()) +
                "pick Main.File1 \"LINK.DXF\"\n"
                "expect Main.Msg \"Job refused: LINK.DXF is not a file of C:\\Fieldray\\Jobs\\\"\n"
                "quit\n");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_GT(testsupport::LitProjectionPixels(shots / "plate.png"), 200);

  // Drive C itself is a link.
  const fs::path linkedC = testsupport::NewMachineRoot("linked-c");
  const fs::path driveC = linkedC.parent_path() / "linked-c-drive";
  fs::create_directories(driveC);
  fs::create_symlink(driveC, linkedC / "C");
  run = testsupport::RunFieldrayScript(linkedC, PickPlate((shots / "drive-c.png").string()) + "quit\n");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_GT(testsupport::LitProjectionPixels(shots / "drive-c.png"), 200);
}

TEST(JobPlaces, BrowseOpensAHostFileByItsHostPathAndNamesWhatItCannotOpen) {
  const fs::path root = testsupport::NewMachineRoot("browse-host");
  const fs::path host = root.parent_path() / "browse-host-files";
  testsupport::WriteFile(host / "HOST.DXF", TemplateJob("PLATE.DXF"));
  std::string z = "Z:" + host.string();
  for (char& c : z) c = c == '/' ? '\\' : c;
  const std::string missing = (root.parent_path() / "browse-nowhere" / "X.DXF").string();
  std::string zMissing = "Z:" + missing;
  for (char& c : zMissing) c = c == '/' ? '\\' : c;
  const testsupport::ProgramRun run = testsupport::RunFieldrayScript(
      root,
      "click Main.OnOff\n"
      "click Main.OptFld(1)\n"
      "file \"" + (host / "HOST.DXF").string() + "\"\n"
      "click Main.Browse\n"
      "wait 3000\n"
      "expect Main.Msg \"" + z + "\\HOST.DXF\"\n"
      "projection \"" + (host / "host.png").string() + "\"\n"
      "file \"" + missing + "\"\n"
      "click Main.Browse\n"
      "expect Main.Msg \"Browse: Path not found: \"\"" + zMissing + "\"\"\"\n"
      "quit\n");
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_GT(testsupport::LitProjectionPixels(host / "host.png"), 200);
}

// Browse given what is no job file: a folder is said to be one and stores
// nothing; a pipe in the job folder is refused, never waited on; a file of
// /proc whose size reads 0 and which never ends is read no further than the
// limit and refused as too large. The run is a child bounded in time (and,
// outside the sanitizers, in memory), so a read without bound ends it.
TEST(JobPlaces, BrowseRefusesAFolderAPipeAndAnEndlessFileInWords) {
  const fs::path root = testsupport::NewMachineRoot("browse-edges");
  ASSERT_EQ(testsupport::RunFieldrayScript(root, "quit\n").status, 0);
  ASSERT_EQ(::mkfifo((root / "C" / "Fieldray" / "Jobs" / "PIPE.NC").c_str(), 0600), 0);
  const fs::path ops = testsupport::WriteFile(root / "edges.ops",
                                              "file \"/proc/self/pagemap\"\n"
                                              "click Main.Browse\n"
                                              "expect Main.Msg \"File Too Large: Z:\\proc\\self\\pagemap reads more "
                                              "than the limit of 99999 bytes\"\n"
                                              "file \"C:\\Fieldray\\Jobs\\PIPE.NC\"\n"
                                              "click Main.Browse\n"
                                              "expect Main.Msg \"Job refused: PIPE.NC is not a regular file\"\n"
                                              "file \"C:\\Fieldray\\Jobs\"\n"
                                              "click Main.Browse\n"
                                              "expect Main.Msg \"C:\\Fieldray\\Jobs is a folder\"\n"
                                              "quit\n");
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 4000000; ";
#endif
  const testsupport::ProgramRun run = testsupport::RunProgram(
      {"/bin/sh", "-c", limit + "exec \"$0\" \"$1\"", (testsupport::BinDir() / "fieldray").string(), ops.string()},
      {"FIELDRAY_ROOT=" + root.string()}, root.parent_path() / "browse-edges.log", 120);
  EXPECT_EQ(run.status, 0) << run.log;
  // The folder stored is the one the pipe lies in: the folder chosen after it stored nothing.
  const std::string settings = testsupport::ReadFile(root / "C" / "Fieldray" / "Fldry.INI");
  EXPECT_NE(settings.find("Path=C:\\Fieldray\\Jobs\\"), std::string::npos) << settings;
}

}  // namespace
