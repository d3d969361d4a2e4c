// The exit status of a run, from the worst thing that happened in it.
#pragma once

#include <algorithm>

namespace smk {

inline constexpr int kExitDone = 0;           // everything was done
inline constexpr int kExitPartly = 1;         // some entries were refused, skipped or failed
inline constexpr int kExitRefused = 2;        // wrong key, not a container, wrong usage
inline constexpr int kExitInterrupted = 130;  // Ctrl-C

class Outcome {
public:
    void Note(int status) { m_status = std::max(m_status, status); }
    int Status() const { return m_status; }

private:
    int m_status = kExitDone;
};

}  // namespace smk
