// Job files: opened once, judged by the file opened, and lent by name to the
// readers that take the job from there.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "machine.h"
#include "winplat/files.h"
#include "winplat/paths.h"

namespace fs = std::filesystem;

namespace winplat {
namespace {

// A descriptor closed when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The name through which an open descriptor opens its file once more: the
// very file, whatever its names lead to by now.
std::string ReopenName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The path the file open as `fd` lies at now; "" when it cannot be told (no
// /proc, a file deleted since).
std::string RealPathOf(int fd) {
  std::error_code ec;
  const fs::path real = fs::read_symlink(ReopenName(fd), ec);
  const std::string text = ec ? std::string() : real.string();
  if (text.empty() || text.front() != '/') return "";
  if (text.size() > 10 && text.compare(text.size() - 10, 10, " (deleted)") == 0) return "";
  return text;
}

// A folder's own place: its host path with every link followed; "" when it is none.
std::string PlaceOf(const fs::path& host) {
  std::error_code ec;
  const fs::path real = fs::canonical(host, ec);
  return !ec && fs::is_directory(real, ec) ? real.string() : std::string();
}

bool Beneath(const std::string& real, const std::string& place) {
  if (place.empty()) return false;
  if (place == "/") return true;
  return real.size() > place.size() && real.compare(0, place.size(), place) == 0 && real[place.size()] == '/';
}

// Whether the file opened as `fd` lies in one of the places.
bool LiesInPlaces(int fd, const struct stat& st, const JobPlaces& places) {
  if (places.Chosen != FileIdentity{} &&
      places.Chosen == FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)})
    return true;
  const std::string real = RealPathOf(fd);
  if (real.empty()) return false;
  fs::path folder;
  if (!places.Folder.empty() && detail::HostFor(places.Folder, &folder) && Beneath(real, PlaceOf(folder))) return true;
  // The machine's drives: the root's folders of one capital letter (the host's
  // drive stands for no folder of the root).
  fs::path root;
  try {
    root = MachineRoot();
  } catch (const MachineRootError&) {
    return false;
  }
  std::error_code ec;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 1 || name[0] < 'A' || name[0] > 'Z' || name[0] == HostDrive) continue;
    if (Beneath(real, PlaceOf(it->path()))) return true;
  }
  return false;
}

struct Loan {
  std::uint64_t id;
  std::string key;
  int fd;               // -1: the open failed
  std::uint32_t error;  // why
  std::int64_t readLimit;
};

struct LoanTable {
  std::mutex mutex;
  std::vector<Loan> loans;
  std::uint64_t nextId = 1;
};

LoanTable& Loans() {
  static LoanTable* table = new LoanTable;  // lives to the process's very end
  return *table;
}

// One key for every spelling of a full name: "" for a name that cannot be mapped.
std::string LoanKey(std::string_view path) {
  try {
    std::string key = FullPath(path);
    for (char& c : key) c = detail::UpperAscii(c);
    return key;
  } catch (const PathError&) {
    return "";
  }
}

}  // namespace

FileIdentity IdentityOf(std::string_view path) {
  fs::path host;
  struct stat st{};
  if (!detail::HostFor(path, &host) || ::stat(host.c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

File OpenJobFile(std::string_view path, const JobPlaces& places) {
  File f;
  fs::path host;
  if (!detail::HostFor(path, &host)) {
    f.error_ = ERROR_INVALID_NAME;
    return f;
  }
  // The name is looked up this once, to a handle that opens nothing: no
  // device or pipe it may lead to is touched before the file is judged.
  const Descriptor found{::open(host.c_str(), O_PATH | O_CLOEXEC)};
  if (found.fd < 0) {
    f.error_ = detail::OpenError(errno, host);
    return f;
  }
  struct stat st{};
  if (::fstat(found.fd, &st) != 0) {
    f.error_ = ERROR_ACCESS_DENIED;
    return f;
  }
  if (!S_ISREG(st.st_mode)) {
    f.error_ = ERROR_BAD_FILE_TYPE;
    return f;
  }
  if (!LiesInPlaces(found.fd, st, places)) {
    f.error_ = ERROR_NOT_SAME_DEVICE;
    return f;
  }
  // Opened through the handle: the file judged, not whatever the name names now.
  f.fd_ = detail::OpenLocked(ReopenName(found.fd), O_RDONLY, LOCK_SH, &f.error_);
  return f;
}

FileLoan::FileLoan(std::string_view path, const File& file, std::int64_t readLimit) {
  Loan loan{0, LoanKey(path), -1, file.Error(), readLimit};
  if (loan.key.empty()) return;
  if (file.IsOpen()) {
    loan.fd = ::fcntl(file.fd_, F_DUPFD_CLOEXEC, 0);
    if (loan.fd < 0) loan.error = ERROR_ACCESS_DENIED;
  } else if (loan.error == 0) {
    loan.error = ERROR_FILE_NOT_FOUND;  // never opened at all
  }
  LoanTable& table = Loans();
  std::lock_guard lock(table.mutex);
  loan.id = id_ = table.nextId++;
  table.loans.push_back(std::move(loan));
}

FileLoan::~FileLoan() {
  if (id_ == 0) return;
  LoanTable& table = Loans();
  std::lock_guard lock(table.mutex);
  for (auto it = table.loans.begin(); it != table.loans.end(); ++it) {
    if (it->id != id_) continue;
    if (it->fd >= 0) ::close(it->fd);
    table.loans.erase(it);
    return;
  }
}

bool detail::OpenLent(std::string_view path, int* fd, std::uint32_t* error, std::int64_t* readLimit) {
  LoanTable& table = Loans();
  {
    std::lock_guard lock(table.mutex);
    if (table.loans.empty()) return false;
  }
  const std::string key = LoanKey(path);
  if (key.empty()) return false;
  std::lock_guard lock(table.mutex);
  for (auto it = table.loans.rbegin(); it != table.loans.rend(); ++it) {
    if (it->key != key) continue;
    if (it->fd < 0) {
      *fd = -1;
      *error = it->error;
      return true;
    }
    // A description of its own: the reader's position is its own.
    *fd = OpenLocked(ReopenName(it->fd), O_RDONLY, LOCK_SH, error);
    *readLimit = it->readLimit;
    return true;
  }
  return false;
}

}  // namespace winplat
