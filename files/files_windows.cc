#include "files/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace files {
namespace {

// The name in UTF-16; empty when it is not UTF-8.
std::wstring wideName(const char* path) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring name(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, name.data(), size);
  name.pop_back();  // the terminating NUL
  return name;
}

DWORD fileType(std::FILE* file) { return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))); }

// The full form of a name, as the system completes it.
std::wstring fullName(const std::wstring& name) {
  const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return {};
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return {};
  full.resize(length);
  return full;
}

bool startsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// A name whose last part is a DOS device name ("nul", "nul.out", "COM1.txt")
// would open the device, where a POSIX system opens the file of that name.
// Such a name becomes the full name of the file itself, in the \\?\ form
// that takes every part as written.
std::wstring fileItself(const std::wstring& name) {
  const std::wstring full = fullName(name);
  if (startsWith(name, L"\\\\") || !startsWith(full, L"\\\\.\\")) return name;
  const std::size_t cut = name.find_last_of(L"\\/:");
  const std::wstring last = cut == std::wstring::npos ? name : name.substr(cut + 1);
  std::wstring folder = fullName(cut == std::wstring::npos ? L"." : name.substr(0, cut + 1));
  if (folder.empty()) return name;
  if (folder.back() != L'\\') folder += L'\\';
  if (startsWith(folder, L"\\\\")) return L"\\\\?\\UNC\\" + folder.substr(2) + last;
  return L"\\\\?\\" + folder + last;
}

void tell(std::string* why, const char* reason) {
  if (why) *why = reason;
}

// What was opened is judged by the handle, not by the name: the stream when
// it is a file on a disk or a pipe; a console or another character device
// is closed and refused.
std::FILE* readable(std::FILE* file, std::string* why) {
  const DWORD type = fileType(file);
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return file;
  std::fclose(file);
  tell(why, "not a regular file or a pipe");
  return nullptr;
}

}  // namespace

std::FILE* openForReading(const char* path, std::string* why) {
  const std::wstring name = wideName(path);
  if (name.empty()) {
    tell(why, "not a name in UTF-8");
    return nullptr;
  }
  std::FILE* file = _wfopen(fileItself(name).c_str(), L"rb");
  if (!file) {
    tell(why, std::strerror(errno));
    return nullptr;
  }
  return readable(file, why);
}

std::FILE* standardInput(std::string* why) {
  const int fd = _dup(0);
  std::FILE* file = fd >= 0 && _setmode(fd, _O_BINARY) != -1 ? _fdopen(fd, "rb") : nullptr;
  if (!file) {
    tell(why, std::strerror(errno));
    if (fd >= 0) _close(fd);
    return nullptr;
  }
  return readable(file, why);
}

std::FILE* createForWriting(const char* path) {
  // The link itself is opened, not what it points to, so that it is refused
  // with every other file that is not a plain file on a disk (a device, a
  // folder); only then is the file emptied.
  const std::wstring name = wideName(path);
  if (name.empty()) return nullptr;
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool plain = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
                     (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
  const int fd = plain && SetEndOfFile(handle) ? _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY) : -1;
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) _close(fd);
  return file;
}

namespace {

bool sameIndex(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

// The file of a standard stream, when it is a file on a disk: a console or
// a pipe has no index to compare, and no name of a file opens it.
bool diskFileOf(std::FILE* stream, BY_HANDLE_FILE_INFORMATION* info) {
  const int fd = _fileno(stream);
  if (fd < 0) return false;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, info);
}

}  // namespace

// Windows has no names of a process's own handles: a name is the stream
// only when it opens the stream's file on a disk. The name is opened to read
// its attributes alone, its link itself rather than what it points to, as
// createForWriting opens it.
std::FILE* standardStreamNamed(const char* path) {
  BY_HANDLE_FILE_INFORMATION out{};
  BY_HANDLE_FILE_INFORMATION err{};
  const bool outOnDisk = diskFileOf(stdout, &out);
  const bool errOnDisk = diskFileOf(stderr, &err);
  const std::wstring name = wideName(path);
  if ((!outOnDisk && !errOnDisk) || name.empty()) return nullptr;
  const HANDLE handle =
      CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION named{};
  const bool known = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &named);
  CloseHandle(handle);
  if (!known) return nullptr;
  if (outOnDisk && sameIndex(named, out)) return stdout;
  if (errOnDisk && sameIndex(named, err)) return stderr;
  return nullptr;
}

bool sameFile(std::FILE* a, std::FILE* b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(a))), &first) &&
         GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(b))), &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace files
