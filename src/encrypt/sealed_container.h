// One sealed container (".smkx") being written by the encryption job: the container
// file's sink and the sealed stream over it (cipher/sealed_run.h). The records go into
// the stream through container_spans.h; Finish seals its last chunk. A container whose
// stream was never finished ends on a chunk not marked last, which every reader refuses
// as cut, so a run that stops early can leave no sealed container that opens.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "cipher/sealed_chunk_sink.h"
#include "cipher/sealed_run.h"
#include "encrypt/container_spans.h"

namespace encrypt {

class SealedContainer {
public:
    // Writes the sealed header of a new container of `run` (a fresh seed) into
    // `container`, which stands at its first byte, and opens its stream. False, with
    // the failed-write line that names `subject`, when the header could not be written
    // (ERROR_ENCRYPTION_FAILED when it could not be made).
    bool Begin(const cipher::SealedRun& run, HANDLE container, const std::wstring& subject);

    // True between a successful Begin and Finish or Drop.
    bool Open() const { return m_stream != nullptr; }

    // The stream the records go to, its failure lines naming `subject`. Only while Open.
    cipher::SpanSink& Stream(const std::wstring& subject);

    // Seals the bytes still held as the last chunk and closes the stream. False with
    // the failed-write line that names `subject`.
    bool Finish(const std::wstring& subject);

    // Closes the stream without its last chunk (the run stops; its file is removed).
    void Drop();

    // True once a write into the file failed (it wrote its own line).
    bool FileFailed() const { return m_file && m_file->Failed(); }

private:
    std::unique_ptr<ContainerFileSink> m_file;
    std::unique_ptr<cipher::SealedChunkSink> m_stream;
};

}  // namespace encrypt
