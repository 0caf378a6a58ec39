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
  return name;
}

DWORD fileType(std::FILE* file) { return GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))); }

}  // namespace

std::FILE* openForReading(const char* path) {
  const std::wstring name = wideName(path);
  std::FILE* file = name.empty() ? nullptr : _wfopen(name.c_str(), L"rb");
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
  const std::wstring name = wideName(path);
  std::FILE* file = name.empty() ? nullptr : _wfopen(name.c_str(), L"wb");
  if (!file) return nullptr;
  if (fileType(file) == FILE_TYPE_DISK) return file;
  std::fclose(file);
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

// A write to a pipe without a reader fails on Windows; there is no signal.
void prepareReport(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace checker
