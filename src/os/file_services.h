// The Windows file system as the rest of the program calls it: the scan, both jobs,
// start-up, the read-me and the desktop shortcut call no file function of the
// platform themselves, so the fault seam reaches every file operation.
//
// Every function is a thin call of the platform with the access, sharing and
// creation rules the callers rely on, and every failure leaves the platform's error
// code in the thread's last error (read it with LastError()). Results follow Win32:
// INVALID_HANDLE_VALUE, false, INVALID_FILE_ATTRIBUTES or an empty text mean failure.
//
// Error codes the callers test: 2 file not found, 3 path not found, 5 access denied,
// 18 no more files (end of a listing), 19 write-protected medium, 32 sharing
// violation, 33 lock violation, 80 file exists (a create-new, a copy or a move that
// must not replace), 183 already exists (a move that must not replace, on some systems).
//
// Moves, deletes, attribute changes by path and the file system's encryption try
// again for a few seconds while the file is busy (errors 32 and 5: another program
// holds it for a moment), each try through the seam (busy_retry.h).
//
// Every call passes through the fault seam (file_fault_seam.h), through which tests
// make a chosen call fail or move fewer bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/container_records.h"
#include "os/file_fault_seam.h"

namespace os {

// What a create, copy or move does when its target exists already.
enum class IfExists : uint8_t {
    Fail,     // CREATE_NEW / copy or move that fails: error 80 (183), the existing file untouched
    Replace,  // CREATE_ALWAYS / copy or move over it
};

// What an open for reading expects at the path.
enum class Target : uint8_t {
    File,
    Folder,  // opened with backup semantics, the only way to get a handle on a folder
};

// Attribute bits the callers test.
inline constexpr DWORD kAttrReadOnly = FILE_ATTRIBUTE_READONLY;      // 0x1
inline constexpr DWORD kAttrFolder = FILE_ATTRIBUTE_DIRECTORY;       // 0x10
inline constexpr DWORD kAttrCompressed = FILE_ATTRIBUTE_COMPRESSED;  // 0x800
inline constexpr DWORD kAttrEncrypted = FILE_ATTRIBUTE_ENCRYPTED;    // 0x4000

// Volume flags the callers test.
inline constexpr DWORD kVolumeCompressesFiles = FILE_FILE_COMPRESSION;        // 0x10
inline constexpr DWORD kVolumeSupportsEncryption = FILE_SUPPORTS_ENCRYPTION;  // 0x20000

// The compression format that restored files and folders get.
inline constexpr USHORT kCompressionLznt1 = 2;

// Opening and creating. The handle belongs to the caller, who closes it with Close
// (or lets a FileHandle do it).

// Existing file (or folder): read access, others may read, normal attributes.
HANDLE OpenForReading(const wchar_t* path, Target target = Target::File);
// Existing folder, to change its compression: write and read-data access, others
// may read and delete, backup semantics.
HANDLE OpenFolderForChange(const wchar_t* path);
// New file for writing, others may read, normal attributes.
HANDLE CreateForWriting(const wchar_t* path, IfExists ifExists);
// New file for reading and writing, shared with nobody, normal attributes; the handle
// may also rename it (RenameOpenFile).
HANDLE CreateForReadWrite(const wchar_t* path, IfExists ifExists);
// Existing file, read access, others may read, write and delete: reads a file that
// another program holds open for writing, as a copy of it does. Only for making
// such a copy; everything else reads with OpenForReading.
HANDLE OpenSharedForReading(const wchar_t* path);
// New file, never replacing (error 80 when the name is taken), for reading and
// writing, shared with nobody, marked temporary, that the system deletes when its
// handle is closed: also when the process is killed or crashes. Counted by the seam
// as a create.
HANDLE CreateDeleteOnClose(const wchar_t* path);

// Content. `moved` always receives the count actually moved (0 on failure); fewer
// bytes than asked is a short transfer, a successful read of 0 bytes the end of file.
bool Read(HANDLE file, void* buffer, DWORD count, DWORD* moved);
// Read for a file whose data may first have to come from elsewhere (ReadsMayWait in
// keep_answering.h): the read runs off the window's thread, which keeps draining.
bool ReadAnswering(HANDLE file, void* buffer, DWORD count, DWORD* moved);
bool Write(HANDLE file, const void* buffer, DWORD count, DWORD* moved);
bool Flush(HANDLE file);
// Moves the file position forward from where it is. A negative count is refused
// (error 131, negative seek): a damaged size must not move a reader backwards.
bool SkipForward(HANDLE file, int64_t count);
// Sets the file position to `position` bytes from the first byte (0 rewinds).
bool SeekTo(HANDLE file, int64_t position);
// The size of an open file in bytes, as it is now.
bool SizeOf(HANDLE file, int64_t* size);
bool Close(HANDLE file);

// Whole files.
bool RemoveFile(const wchar_t* path);
// Runs off the window's thread while a drain is registered (keep_answering.h).
bool CopyFileTo(const wchar_t* from, const wchar_t* to, IfExists ifExists);
// Gives a file another name on the same volume. The move is written through: when
// it returns, the new name is on the disk. With IfExists::Replace a file under `to`
// is replaced in one step; the caller's file is never copied.
bool MoveFileTo(const wchar_t* from, const wchar_t* to, IfExists ifExists);
// Gives the file open under `file` (from CreateForReadWrite) the name `to` on the same
// volume, never replacing anything; tried again while the file is busy, as a move is.
// The fault seam counts it as a move of the handle's path.
bool RenameOpenFile(HANDLE file, const wchar_t* to);

// The volume serial number and file index of an existing file or folder: the same
// for every name of it (another drive letter for the same folder, a junction, a hard
// link), so two paths name one file when their identities are equal.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;

    bool operator==(const FileIdentity&) const = default;
};
// No access to the content is asked for, so a file another program holds open can
// still be told.
bool IdentityOf(const wchar_t* path, FileIdentity* identity);

// The file index of the file open under `file`: unique on its volume (on NTFS with the
// sequence number that tells a reused record from the file that had it). Far cheaper
// than IdentityOf, which also asks for the volume's serial number. The seam counts it
// as an identity call.
bool FileIndexOfOpen(HANDLE file, uint64_t* index);

// Existing file, to be judged and perhaps removed through the handle: delete,
// attribute-read and attribute-write access, shared with nobody, so that a file another
// program (or another run) holds open cannot be opened this way. The seam counts it as
// an open.
HANDLE OpenForRemoval(const wchar_t* path);
// Marks the file open under `file` (from OpenForRemoval or CreateForReadWrite) for
// deletion; it goes when its last handle is closed. Only that very file goes, whatever
// name it has meanwhile. The seam counts it as a removal of the handle's path.
bool RemoveOpenFile(HANDLE file);

// The long form of an existing path (every short name of its folders and file
// replaced by the long one); empty when the path cannot be found.
std::wstring LongPathOf(const wchar_t* path);

// The raw reparse data of a reparse point (a junction, a mounted volume, a link),
// read without following it. False, with `data` empty, when it cannot be read.
bool ReadReparseData(const wchar_t* path, std::vector<BYTE>* data);

// Attributes; INVALID_FILE_ATTRIBUTES (all bits set) when the path cannot be read.
DWORD ReadAttributes(const wchar_t* path);
DWORD ReadAttributesNarrow(const char* path);  // path in the narrow code page (code_page.h)
bool WriteAttributes(const wchar_t* path, DWORD attributes);
// The same on an open handle with write access. As for a path, the bits that can be
// set are taken and 0 means none of them.
bool WriteAttributesOf(HANDLE file, DWORD attributes);

// Sets the times of an existing file or folder; a null time is left as it is.
bool SetTimes(const wchar_t* path, const FILETIME* creation, const FILETIME* access, const FILETIME* write);
// The same on an open handle with write access (no second look-up of the path).
// Times set this way stay: the close that follows does not change them.
bool SetTimesOf(HANDLE file, const FILETIME* creation, const FILETIME* access, const FILETIME* write);

// The file system's per-user encryption, in place; off the window's thread while a
// drain is registered (keep_answering.h).
bool EncryptInPlace(const wchar_t* path);
bool DecryptInPlace(const wchar_t* path);

// Volume of a root such as "D:\" or "\\server\share\" (os::VolumeRootOf gives
// the root of any path): its flags and file-system name. A root the system will not
// describe by name is described through a handle on it.
struct VolumeInfo {
    DWORD flags = 0;
    wchar_t fileSystemName[MAX_PATH + 1] = {};
};
bool QueryVolume(const wchar_t* root, VolumeInfo* info);

// Sets the compression state of an open file or folder (kCompressionLznt1).
bool SetCompression(HANDLE fileOrFolder, USHORT format = kCompressionLznt1);

// One folder level; fails when it exists or the folder above is missing.
bool MakeFolder(const wchar_t* path);
// Removes a folder; fails when it is not empty.
bool RemoveEmptyFolder(const wchar_t* path);

// Directory listing. FindFirst returns INVALID_HANDLE_VALUE when the listing cannot
// start; FindNext returns false at its end with last error 18 (or on another failure
// with its code). End every started listing with FindEnd.
HANDLE FindFirst(const wchar_t* searchString, WIN32_FIND_DATAW* item);
bool FindNext(HANDLE listing, WIN32_FIND_DATAW* item);
bool FindEnd(HANDLE listing);

// The run-time library's 64-bit status of a wide path, stored as the container's
// status block; times before 1970 or after 2106, which the library cannot express,
// are taken from the file system instead (signed seconds since 1970). On failure the
// block is zero-filled, the thread's last error holds the reason (2 when the file
// is not there) and false is returned.
bool Stat(const wchar_t* path, cipher::StatBlock* block);

// True when a file or folder exists at the path.
bool Exists(const wchar_t* path);

// The error code of the call that failed just before on this thread.
DWORD LastError();

// Owns one file handle and closes it through Close when it goes out of scope, so a
// job closes its handles on every way out.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { Reset(); }
    FileHandle(FileHandle&& other) noexcept : m_handle(other.Release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Closes now; returns Close's result (true when nothing was open).
    bool Reset();
    // Gives up ownership without closing.
    HANDLE Release();

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

}  // namespace os
