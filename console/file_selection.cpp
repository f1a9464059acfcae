// Choosing the job from the file list or through the open-file dialog.
#include "console/file_selection.h"

#include "console/flag_scope.h"

#include "engine/drawing_import.h"
#include "engine/field_calibration.h"
#include "engine/projection_output.h"
#include "engine/settings_file.h"
#include "winplat/files.h"
#include "winplat/folders.h"
#include "winplat/messages.h"
#include "winplat/paths.h"
#include "winplat/screen.h"
#include "winplat/text.h"

namespace fieldray::console {
namespace {

// Restores the default pointer however the handler ends.
struct PointerGuard {
  MainForm& main;
  ~PointerGuard() { main.SetMousePointer(winplat::vbDefault); }
};

}  // namespace

void UseCheckedRunField(engine::Engine& engine) {
  engine.State.InversionState = BoolFalse;
  std::int16_t field = static_cast<std::int16_t>(engine::CheckedOptFld(engine));
  engine::ApplyFieldScale(engine, field);
}

FileSelection::FileSelection(engine::Engine& engine, MainForm& main, OpenDrawingFileSlot open)
    : e_(engine), main_(main), open_(std::move(open)) {
  main_.Browse.Click = [this] { Browse_Click(); };
  main_.File1.Click = [this] { File1_Click(); };
  main_.File1.DblClick = [this] { File1_DblClick(); };
  // A click on the highlighted job opens it again: the job on the table can
  // always be projected afresh with one click.
  main_.File1.SetClickOnChosenEntry(true);
}

std::string FileSelection::FixFilePath() const {
  std::string path = winplat::Trim(main_.File1.Path());
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

bool FileSelection::OpenJob(const std::string& path) {
  std::string full = path;
  if (winplat::Exist(path) == 0) {
    // The job on the board stays as it is.
    if (winplat::FolderExists(path))
      e_.Console.SetMsg(path + " is a folder");
    else if (winplat::IdentityOf(path) != winplat::FileIdentity{})
      e_.Console.SetMsg(engine::NotRegularText(engine::FileNameOf(full)));
    else
      e_.Console.SetMsg("File not found: " + path);
    return false;
  }
  // The list highlights the job on the table, before its open lets events run.
  ShowJobInList(engine::FileNameOf(full));
  UseCheckedRunField(e_);
  engine::DropJobFrames(e_);
  if (open_) open_(path);
  return true;
}

void FileSelection::ShowJobInList(const std::string& name) {
  FlagScope selecting(selecting_);
  wc::FileListBox& list = main_.File1;
  int at = list.FindItem(name);
  if (at < 0) {
    list.Refresh();  // a file come since the list was read
    at = list.FindItem(name);
  }
  list.SetListIndex(at);
}

void FileSelection::Browse_Click() {
  wc::CommonDialog& dialog = main_.Browser;
  dialog.SetCancelError(true);
  dialog.SetFileName(FixFilePath() + "*.*");
  dialog.SetFilter("All files (*.*)|*.*|DXF Files (*.DXF)|*.DXF");
  try {
    dialog.ShowOpen();
  } catch (const std::exception&) {
    return;  // cancelled: nothing changes
  }
  std::string chosen = dialog.FileName();
  try {
    winplat::DoEvents();
    // A folder is no job: the list, the job folder stored and the job on the board stay.
    if (winplat::FolderExists(chosen)) {
      e_.Console.SetMsg(chosen + " is a folder");
      return;
    }
    // The operator's choice: the file it names now may be opened wherever it lies.
    e_.State.JobPlaces.Chosen = winplat::IdentityOf(chosen);
    // A name that cannot be mapped says why.
    winplat::FullPath(chosen);
    main_.File1.SetPath(engine::FolderOf(chosen));
    std::string folder = FixFilePath();
    engine::WriteIniValue(e_, "System", "Path", folder);
    AskToOpen(FixFilePath() + engine::FileNameOf(chosen));
  } catch (const winplat::PathError& ex) {
    e_.Console.SetMsg(std::string("Browse: ") + ex.what());
  } catch (const std::exception& ex) {
    // The fault ends the handler; what was done before it stays.
    e_.Console.SetMsg(std::string("Browse: ") + ex.what() + ": \"" + chosen + "\"");
  }
}

void FileSelection::File1_Click() {
  if (selecting_) return;
  AskToOpen(FixFilePath() + main_.File1.FileName());
}

void FileSelection::AskToOpen(const std::string& path) {
  engine::AskForPick(e_, [this, path] {
    PointerGuard guard{main_};
    main_.SetMousePointer(winplat::vbHourglass);
    if (!OpenJob(path)) main_.File1.Refresh();
  });
}

void FileSelection::File1_DblClick() { main_.File1.Refresh(); }

}  // namespace fieldray::console
