/*
 * Owns a block of memory inside another process. The constructor reserves and commits the block
 * there. Write and Read copy through the process handle after checking the range against the size,
 * and the destructor releases the block. The buffer must therefore outlive any message that uses
 * its address.
 */
#include "remote_memory.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace e2e {

RemoteBuffer::RemoteBuffer(HANDLE process, size_t size)
    : m_process(process), m_address(VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)),
      m_size(size)
{
    if (!m_address) {
        throw std::runtime_error("cannot reserve memory in the program under test (error " +
                                 std::to_string(GetLastError()) + ")");
    }
}

RemoteBuffer RemoteBuffer::WithText(HANDLE process, std::wstring_view text)
{
    RemoteBuffer buffer(process, (text.size() + 1) * sizeof(wchar_t));
    buffer.Write(text.data(), text.size() * sizeof(wchar_t));  // the terminator is already zero
    return buffer;
}

// The source's address becomes null, so its destructor frees nothing and only the new owner
// releases the block.
RemoteBuffer::RemoteBuffer(RemoteBuffer&& other) noexcept
    : m_process(other.m_process), m_address(std::exchange(other.m_address, nullptr)), m_size(other.m_size)
{}

RemoteBuffer::~RemoteBuffer()
{
    if (m_address) VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
}

void RemoteBuffer::Write(const void* data, size_t size, size_t offset)
{
    SIZE_T written = 0;
    // A range past the end throws before anything is copied, and so does a partial copy.
    if (offset + size > m_size ||
        !WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &written) ||
        written != size) {
        throw std::runtime_error("cannot write into the program under test");
    }
}

void RemoteBuffer::Read(void* data, size_t size, size_t offset) const
{
    SIZE_T read = 0;
    if (offset + size > m_size ||
        !ReadProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &read) || read != size) {
        throw std::runtime_error("cannot read from the program under test");
    }
}

std::wstring RemoteBuffer::ReadText(size_t offset) const
{
    // Holds one character more than the stored range, and that one is left zero. With a size of 10
    // and an offset of 2, four characters are read into five, so the result ends at the first NUL
    // or at the buffer's end.
    std::vector<wchar_t> characters((m_size - offset) / sizeof(wchar_t) + 1, L'\0');
    Read(characters.data(), (characters.size() - 1) * sizeof(wchar_t), offset);
    return characters.data();
}

}  // namespace e2e
