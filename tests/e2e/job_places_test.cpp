// Where a job may lie, at program level: a job folder linked to a share and a
// drive C that is a link are picked from and projected; a link out of them is
// refused; a host file chosen at Browse by its host path opens through the
// host's drive, and a name Browse cannot open is said with why.
#include <gtest/gtest.h>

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

}  // namespace
