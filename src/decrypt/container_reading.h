// One container while the decryption job reads it: the open handle, the reader of
// its format over it (".smk": cipher/container_reader.h; sealed:
// cipher/sealed_records.h, whose every byte comes from a chunk that verified), its
// name for the result lines and the header's facts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cipher/byte_source.h"
#include "cipher/container_format.h"
#include "cipher/container_reader.h"
#include "cipher/sealed_records.h"
#include "os/file_services.h"

namespace decrypt {

// The container file as the reader's source: one file read per span, as the format's
// reader asks for them, and a move of the file position to pass over content.
class ContainerFileSource : public cipher::ByteSource {
public:
    explicit ContainerFileSource(const os::FileHandle& handle) : m_handle(handle) {}
    std::ptrdiff_t Read(void* bytes, std::size_t length) override;
    std::int64_t Skip(std::int64_t count) override;

    // The system's error of the read or move that failed, for its Error line.
    DWORD Error() const { return m_error; }
    // True while content is read from a container whose data may first have to come
    // from a server or a cloud (os::ReadsMayWait): those reads run off the window's
    // thread, which keeps answering.
    bool answering = false;

private:
    const os::FileHandle& m_handle;
    DWORD m_error = 0;
};

struct ContainerReading {
    ContainerReading() = default;
    ContainerReading(const ContainerReading&) = delete;
    ContainerReading& operator=(const ContainerReading&) = delete;

    os::FileHandle handle;  // read access, others may read; closed on every way out
    ContainerFileSource source{handle};
    // The first bytes of `source`, which tell the format, then the rest: what either
    // reader reads from.
    std::optional<cipher::PrefixedSource> prefixed;
    cipher::ContainerFormat format = cipher::ContainerFormat::Smk;
    // The reader of the container's format over `prefixed`, made when the container
    // is opened; its records may be read once the key is proven. One of the two.
    std::optional<cipher::ContainerReader> reader;
    std::optional<cipher::SealedContainerReader> sealed;
    std::wstring path;
    std::wstring fileName;  // name and extension, for the result lines
    char kind = 0;          // 'Y' gathered, 'N' single-file
    int32_t fileCount = 0;  // the header's count of file records
    int64_t size = 0;       // bytes of the container when it was opened
    // The container's mark of the web (os/zone_mark.h), empty when it has none; every
    // file restored from it gets the same mark.
    std::string zoneMark;
    // Its data may first have to come from a server or a cloud (os::ReadsMayWait):
    // the content is read off the window's thread.
    bool readsMayWait = false;

    bool Sealed() const { return format == cipher::ContainerFormat::Sealed; }
    cipher::RecordWalk& Records() { return sealed ? sealed->Records() : reader->Records(); }

    // A sealed container whose stream failed its check: a chunk that did not verify,
    // chunks cut, moved or added to. Only that container ends; the run goes on.
    bool FoundChangedOrDamaged() const
    {
        return streamGoesOn || (sealed && sealed->Fault() == cipher::SealedStreamFault::ChangedOrDamaged);
    }
    // A sealed stream that went on, sound, after its records ended: no writer of this
    // program makes one.
    bool streamGoesOn = false;

    // The readers go first, then the file.
    void Close()
    {
        streamGoesOn = false;
        sealed.reset();
        reader.reset();
        prefixed.reset();
        handle.Reset();
    }
};

}  // namespace decrypt
