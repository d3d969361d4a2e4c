// Memory inside the program under test, for messages whose parameters point at data
// (the folder browser's BFFM_SETSELECTIONW, tree-view items, file-dialog requests):
// such pointers must be valid in the receiving process, not in ours.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace e2e {

class RemoteBuffer {
public:
    // Reserves `size` zero-filled bytes in the process. Throws std::runtime_error on failure.
    RemoteBuffer(HANDLE process, size_t size);
    // A NUL-terminated copy of the text in the process.
    static RemoteBuffer WithText(HANDLE process, std::wstring_view text);

    RemoteBuffer(RemoteBuffer&& other) noexcept;
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    ~RemoteBuffer();

    // The address as the other process sees it, for a message parameter.
    void* Address() const { return m_address; }
    template <typename T> T* AddressAs(size_t offset = 0) const
    {
        return reinterpret_cast<T*>(static_cast<char*>(m_address) + offset);
    }
    size_t Size() const { return m_size; }

    void Write(const void* data, size_t size, size_t offset = 0);
    void Read(void* data, size_t size, size_t offset = 0) const;
    // A NUL-terminated wide text stored at the offset (at most up to the buffer's end).
    std::wstring ReadText(size_t offset = 0) const;

private:
    HANDLE m_process;
    void* m_address;
    size_t m_size;
};

}  // namespace e2e
