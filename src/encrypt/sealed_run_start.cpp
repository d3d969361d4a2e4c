/*
 * Derives the key of an encryption job's sealed run from the job's passphrase, under default
 * settings or the ones a SealedSettingsForTests puts in effect for its lifetime. A file-wide
 * counter of StartSealedRun calls lets such an object report, by difference, how many derivations
 * happened since it was made.
 */
#include "encrypt/sealed_run_start.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "dialogs/result_log.h"
#include "state/job_state.h"

namespace encrypt {

namespace {

std::optional<cipher::SealedRunSettings> theTestSettings;
int theDerivations = 0;

}  // namespace

bool StartSealedRun(cipher::SealedRun& run, const std::wstring& subject)
{
    const char* passphrase = theJobState->Passphrase;
    // The passphrase ends at its first zero byte or at the array's end, whichever comes first.
    const std::size_t length = strnlen(passphrase, sizeof theJobState->Passphrase);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(passphrase), length);
    ++theDerivations;
    // An empty passphrase is refused without calling Start; without test settings the format's own
    // defaults apply.
    if (length > 0 && run.Start(bytes, theTestSettings.value_or(cipher::SealedRunSettings{}))) return true;
    dialogs::LogError(ERROR_ENCRYPTION_FAILED, subject);
    return false;
}

SealedSettingsForTests::SealedSettingsForTests(const cipher::SealedRunSettings& settings)
    : m_derivationsBefore(theDerivations)
{
    theTestSettings = settings;
}

SealedSettingsForTests::~SealedSettingsForTests()
{
    theTestSettings.reset();
}

int SealedSettingsForTests::Derivations() const
{
    return theDerivations - m_derivationsBefore;
}

}  // namespace encrypt
