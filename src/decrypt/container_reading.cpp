/*
 * Serves an open container file as a ByteSource, and keeps the system error of the last read or
 * move that failed.
 */
#include "decrypt/container_reading.h"

namespace decrypt {

std::ptrdiff_t ContainerFileSource::Read(void* bytes, std::size_t length)
{
    // `answering` picks the read that keeps the window answering.
    const auto read = answering ? &os::ReadAnswering : &os::Read;
    DWORD got = 0;
    if (!read(m_handle.Get(), bytes, static_cast<DWORD>(length), &got)) {
        m_error = os::LastError();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::int64_t ContainerFileSource::Skip(std::int64_t count)
{
    // A move that works returns the full count; there is no partial skip.
    if (os::SkipForward(m_handle.Get(), count)) return count;
    m_error = os::LastError();
    return -1;
}

}  // namespace decrypt
