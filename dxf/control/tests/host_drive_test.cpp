// Files of the host, named through the host's drive (Z:), as a host names
// them: read, saved, exported and converted there; "/..." keeps its Windows
// meaning; the block files stay on the machine's drives.
#include <set>

#include "render_fixture.h"
#include "winplat/dispatch.h"
#include "winplat/paths.h"

using rendertest::RenderTest;
using winplat::Variant;

namespace {

namespace fs = std::filesystem;

// A drawing with a block placed once: its reading spools the block to a file.
const char* const kDrawing =
    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n5\n21\n5\n0\nENDBLK\n"
    "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n200\n21\n100\n"
    "0\nINSERT\n8\n0\n2\nB\n10\n50\n20\n50\n0\nENDSEC\n0\nEOF\n";

using HostNamesTest = RenderTest;

TEST_F(HostNamesTest, AHostReadsAndSavesADrawingNamedByAHostPath) {
  const fs::path dir = testsupport::Root().string() + "-host-files";
  fs::remove_all(dir);
  testsupport::WriteFile(dir / "DEMO.DXF", kDrawing);
  testsupport::WriteFile(dir / "UNIX.TXT", "a\nb\n");
  // Named as the block files' folders are, as a read that died would leave one.
  fs::create_directories(dir / "KLV0123456789ABCDEF");
  const std::string z = winplat::HostFileName(dir.string()) + "\\";
  ASSERT_EQ(z.rfind("Z:\\", 0), 0u);

  winplat::IDispatch* control = dxf.Get();
  winplat::PutProperty(control, "Filename", Variant(z + "DEMO.DXF"));
  // A temporary folder of the host is not taken: the block files stay on the
  // machine, and the host's folder is not swept of what looks like theirs.
  winplat::PutProperty(control, "TmpFileNamePath", Variant(z));
  EXPECT_EQ(winplat::CallMethod(control, "Regen", {Variant(0)}).ToLong(), -1);
  EXPECT_EQ(dxf->db.LineCount, 2);
  EXPECT_EQ(winplat::CallMethod(control, "Save", {Variant(z + "SAVED.DXF")}).ToLong(), -1);
  EXPECT_EQ(winplat::CallMethod(control, "SaveWMF", {Variant(z + "VIEW.EMF")}).ToLong(), 0);
  dxf->ExportMergedDXF(z + "MERGED.DXF");
  std::string err;
  EXPECT_TRUE(dxf->FixUNIXFile(err, z + "UNIX.TXT", z + "DOS.TXT")) << err;

  EXPECT_EQ(testsupport::ReadFile(dir / "DOS.TXT"), "a\r\nb\r\n");
  EXPECT_NE(testsupport::ReadFile(dir / "SAVED.DXF").find("INSERT"), std::string::npos);
  EXPECT_NE(testsupport::ReadFile(dir / "MERGED.DXF").find("LINE"), std::string::npos);
  EXPECT_GT(fs::file_size(dir / "VIEW.EMF"), 108u);
  // Nothing else went to the host's folder.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"DEMO.DXF", "DOS.TXT", "KLV0123456789ABCDEF", "MERGED.DXF", "SAVED.DXF",
                                          "UNIX.TXT", "VIEW.EMF"}));

  // The saved drawing reads back through its host name.
  winplat::PutProperty(control, "Filename", Variant(z + "SAVED.DXF"));
  EXPECT_EQ(winplat::CallMethod(control, "Regen", {Variant(0)}).ToLong(), -1);
  EXPECT_EQ(dxf->db.LineCount, 2);
  fs::remove_all(dir);
}

// Inside, a name starting with "/" keeps its Windows meaning: the current
// drive's root, as it named it before host files had a drive.
TEST_F(HostNamesTest, AnExistingSlashNameStillOpensOnTheCurrentDrive) {
  testsupport::WriteFile(testsupport::Root() / "C" / "TEMP" / "SLASH.DXF", kDrawing);
  winplat::PutProperty(dxf.Get(), "Filename", Variant("/TEMP/SLASH.DXF"));
  EXPECT_EQ(winplat::CallMethod(dxf.Get(), "Regen", {Variant(0)}).ToLong(), -1);
  EXPECT_EQ(dxf->db.LineCount, 2);
}

}  // namespace
