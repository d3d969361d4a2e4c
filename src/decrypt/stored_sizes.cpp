#include "decrypt/stored_sizes.h"

#include <algorithm>

#include "state/job_state.h"
#include "cipher/buffer_cipher.h"
#include "cipher/entry_record.h"
#include "cipher/record_codec.h"
#include "os/file_services.h"

namespace decrypt {

int64_t LargestStoredFile(const ContainerReading& container)
{
    os::FileHandle file(os::OpenForReading(container.path.c_str()));
    if (!file.IsOpen()) return 0;
    int64_t consumed = static_cast<int64_t>(cipher::kContainerHeaderBytes);
    if (!os::SkipForward(file.Get(), consumed)) return 0;
    int64_t largest = 0;
    for (int32_t i = 0; i < container.fileCount; ++i) {
        uint8_t bytes[cipher::kEntryHeaderBytes] = {};
        DWORD got = 0;
        if (!os::Read(file.Get(), bytes, sizeof bytes, &got) || got != sizeof bytes) break;
        consumed += got;
        cipher::DecipherBuffer(bytes, sizeof bytes, theJobState->CurrentKey);
        const cipher::EntryHeaderCheck check =
            cipher::CheckEntryHeader(bytes, cipher::RecordKind::File, container.size - consumed);
        if (check.refusal != cipher::RecordRefusal::None) break;
        largest = std::max(largest, check.header.Stat.Size);
        const int64_t rest = int64_t(check.header.PathBytes) + int64_t(check.header.BaseBytes) + check.header.Stat.Size;
        if (!os::SkipForward(file.Get(), rest)) break;
        consumed += rest;
    }
    return largest;
}

}  // namespace decrypt
