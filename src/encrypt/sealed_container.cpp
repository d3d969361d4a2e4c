/*
 * The file sink and the sealed stream on it belong to one container. Begin makes both, Stream and
 * Finish rename the sink's subject before each use, and Finish or Drop releases the stream.
 */
#include "encrypt/sealed_container.h"

#include "dialogs/result_log.h"

namespace encrypt {

bool SealedContainer::Begin(const cipher::SealedRun& run, HANDLE container, const std::wstring& subject)
{
    // Dropping first lets a repeated Begin leave nothing from an earlier container.
    Drop();
    m_file = std::make_unique<ContainerFileSink>(container, subject);
    m_stream = run.BeginContainer(*m_file);
    if (m_stream) return true;
    // A failed sink has already written its own line.
    if (!m_file->Failed()) dialogs::LogError(ERROR_ENCRYPTION_FAILED, subject);
    return false;
}

cipher::SpanSink& SealedContainer::Stream(const std::wstring& subject)
{
    m_file->Name(subject);
    return *m_stream;
}

bool SealedContainer::Finish(const std::wstring& subject)
{
    m_file->Name(subject);
    const bool sealed = m_stream->Finish();
    if (!sealed && !m_file->Failed()) dialogs::LogError(ERROR_ENCRYPTION_FAILED, subject);
    // The sink stays after Finish, so FileFailed still answers while Open turns false.
    m_stream.reset();
    return sealed;
}

void SealedContainer::Drop()
{
    m_stream.reset();
    m_file.reset();
}

}  // namespace encrypt
