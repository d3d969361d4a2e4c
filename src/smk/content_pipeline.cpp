/*
 * Moves one stored file's content from a ContainerReader into an OutputFile. A file of at most one
 * chunk is copied on the calling thread through the shared ChunkBuffer. A larger one goes through
 * WriteBehind: the caller takes a free buffer, has the reader decipher the next chunk into it, and
 * hands it over. The writer thread writes handed chunks in order and returns each buffer to the
 * free list. One mutex and condition variable guard both lists and the flags, and Finish must run
 * before returning so that no write outlives the call.
 */
#include "smk/content_pipeline.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cipher/content_spans.h"
#include "smk/chunk_buffer.h"

namespace smk {

namespace {

// Chunks in flight between the two threads: enough that neither waits on the other's
// short stalls, few enough that memory stays small (4 MiB).
constexpr std::size_t kBuffersInFlight = 4;

// Buffers are static, allocated on first use and reused by every later copy; `index` must be below
// kBuffersInFlight.
uint8_t* PipelineBuffer(std::size_t index)
{
    static std::unique_ptr<uint8_t[]> buffers[kBuffersInFlight];
    if (buffers[index] == nullptr) buffers[index] = std::make_unique<uint8_t[]>(cipher::kChunkSize);
    return buffers[index].get();
}

// The writer thread and the hand-over of filled buffers to it.
class WriteBehind {
public:
    explicit WriteBehind(OutputFile& output) : m_output(output)
    {
        for (std::size_t at = 0; at < kBuffersInFlight; ++at) m_free.push_back(PipelineBuffer(at));
        m_thread = std::thread([this] { Run(); });
    }
    ~WriteBehind() { Stop(); }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // A buffer to fill; null once a write failed.
    uint8_t* TakeFree()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With four buffers, reading can run at most four chunks ahead of writing before it blocks
        // here.
        m_changed.wait(lock, [this] { return !m_free.empty() || m_failed; });
        if (m_failed) return nullptr;
        uint8_t* buffer = m_free.back();
        m_free.pop_back();
        return buffer;
    }

    void Hand(uint8_t* buffer, uint32_t length)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_full.emplace_back(buffer, length);
        }
        m_changed.notify_all();
    }

    // Waits until everything handed over is written (or a write failed) and ends the
    // thread. False with the reason when a write failed.
    bool Finish(std::string& error)
    {
        Stop();
        error = m_error;
        return !m_failed;
    }

private:
    void Run()
    {
        for (;;) {
            std::pair<uint8_t*, uint32_t> chunk;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_full.empty() || m_closing; });
                // Returns only when the queue is empty and closing is set, so Stop lets every
                // handed chunk be written before the join.
                if (m_full.empty()) return;
                chunk = m_full.front();
                m_full.pop_front();
            }
            std::string error;
            const bool written = m_output.Write(chunk.first, chunk.second, error);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The buffer goes back even after a failed write, so TakeFree wakes and sees
                // m_failed instead of waiting forever.
                m_free.push_back(chunk.first);
                if (!written) {
                    m_failed = true;
                    m_error = error;
                    // Chunks still queued are dropped, so nothing more reaches the output after
                    // the first failed write.
                    m_full.clear();
                }
            }
            m_changed.notify_all();
        }
    }

    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        // The joinable check lets Stop run twice, once from Finish and again from the destructor.
        if (m_thread.joinable()) m_thread.join();
    }

    OutputFile& m_output;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint8_t*> m_free;
    std::deque<std::pair<uint8_t*, uint32_t>> m_full;
    bool m_closing = false;
    bool m_failed = false;
    std::string m_error;
};

CopyResult CopyOnOneThread(ContainerReader& reader, OutputFile& output, ProgressLine& progress, std::string& problem,
                           std::string& error)
{
    for (;;) {
        uint32_t length = 0;
        if (Interrupted()) return CopyResult::Interrupted;
        if (!reader.ReadChunk(ChunkBuffer(), length, problem)) return CopyResult::Damaged;
        if (length == 0) return CopyResult::Done;
        if (!output.Write(ChunkBuffer(), length, error)) return CopyResult::WriteFailed;
        progress.Advance(length);
    }
}

}  // namespace

CopyResult CopyContent(ContainerReader& reader, int64_t size, OutputFile& output, ProgressLine& progress,
                       std::string& problem, std::string& error)
{
    // A file of exactly kChunkSize bytes stays on one thread: one chunk, then a ReadChunk that
    // gives length 0.
    if (size <= static_cast<int64_t>(cipher::kChunkSize)) {
        return CopyOnOneThread(reader, output, progress, problem, error);
    }
    WriteBehind writer(output);
    CopyResult result = CopyResult::Done;
    for (;;) {
        if (Interrupted()) {
            result = CopyResult::Interrupted;
            break;
        }
        uint8_t* buffer = writer.TakeFree();
        if (buffer == nullptr) break;  // a write failed: Finish says why
        uint32_t length = 0;
        if (!reader.ReadChunk(buffer, length, problem)) {
            result = CopyResult::Damaged;
            break;
        }
        if (length == 0) break;
        writer.Hand(buffer, length);
        progress.Advance(length);
    }
    // Reached on every exit from the loop, including Interrupted and Damaged, so queued writes end
    // first; a write failure outranks the loop's own result.
    if (!writer.Finish(error)) return CopyResult::WriteFailed;
    return result;
}

}  // namespace smk
