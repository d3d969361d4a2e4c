// The exit status of a run, from the worst thing that happened in it.
#pragma once

#include <algorithm>

namespace smk {

inline constexpr int kExitDone = 0;     // everything was done
inline constexpr int kExitPartly = 1;   // some entries were refused, skipped or failed
inline constexpr int kExitRefused = 2;  // wrong key, not a container, wrong usage, output lost
// Stopped by a signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE): inside the run this value
// marks the stop; the tool itself ends with 128 + the signal's number.
inline constexpr int kExitInterrupted = 130;
// SIGPIPE's number on Linux: a reader that went away is no reason for a message.
inline constexpr int kClosedPipeSignal = 13;

class Outcome {
public:
    void Note(int status) { m_status = std::max(m_status, status); }
    int Status() const { return m_status; }

private:
    int m_status = kExitDone;
};

}  // namespace smk
