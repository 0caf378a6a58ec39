#include "checker/platform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cwchar>

namespace checker {
namespace {

std::string toUtf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();  // the terminating NUL
  return bytes;
}

}  // namespace

std::vector<std::string> programArguments(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(toUtf8(argv[i]));
  return args;
}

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

// A name whose last part is a DOS device name ("nul", "nul.out", "COM1.txt")
// would open the device, where a POSIX system opens the file of that name.
// Such a name becomes the full name of the file itself, in the \\?\ form
// that takes every part as written.
std::wstring fileItself(const std::wstring& name) {
  const std::wstring full = fullName(name);
  if (name.starts_with(L"\\\\") || !full.starts_with(L"\\\\.\\")) return name;
  const std::size_t cut = name.find_last_of(L"\\/:");
  const std::wstring last = cut == std::wstring::npos ? name : name.substr(cut + 1);
  std::wstring folder = fullName(cut == std::wstring::npos ? L"." : name.substr(0, cut + 1));
  if (folder.empty()) return name;
  if (!folder.ends_with(L'\\')) folder += L'\\';
  if (folder.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + folder.substr(2) + last;
  return L"\\\\?\\" + folder + last;
}

}  // namespace

std::FILE* openForReading(const char* path) {
  const std::wstring name = wideName(path);
  std::FILE* file = name.empty() ? nullptr : _wfopen(fileItself(name).c_str(), L"rb");
  if (!file) return nullptr;
  // What was opened is judged by the handle, not by the name: a console or
  // another character device is refused.
  const DWORD type = fileType(file);
  if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return file;
  std::fclose(file);
  return nullptr;
}

std::FILE* standardInput() {
  const DWORD type = fileType(stdin);
  if (type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) return nullptr;
  _setmode(_fileno(stdin), _O_BINARY);
  return stdin;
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

bool sameFile(std::FILE* a, std::FILE* b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(a))), &first) &&
         GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(b))), &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// A write to a pipe without a reader fails on Windows; there is no signal.
void prepareReport(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace checker
