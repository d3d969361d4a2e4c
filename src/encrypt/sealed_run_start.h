// The sealed run of an encryption job (".smkx"): its key derived once from
// JobState::Passphrase, for every container the run makes.
//
// New containers take the format's parameters (600,000 rounds). A test under Wine
// cannot pay that for every run it makes, so it may put other settings in place
// (SealedSettingsForTests, cipher::SealedRunSettings::ForTests: a count a reader still
// takes) and count the derivations the job made meanwhile; nothing else changes them.
#pragma once

#include "cipher/sealed_run.h"

namespace encrypt {

// Derives the run's key from JobState::Passphrase under the settings in effect. False,
// with "Error：<text of ERROR_ENCRYPTION_FAILED> ---> <subject>", when the passphrase
// is empty or the derivation failed.
bool StartSealedRun(cipher::SealedRun& run, const std::wstring& subject);

// Puts `settings` in effect for the runs started while it lives, and counts their
// derivations.
class SealedSettingsForTests {
public:
    explicit SealedSettingsForTests(const cipher::SealedRunSettings& settings);
    ~SealedSettingsForTests();
    SealedSettingsForTests(const SealedSettingsForTests&) = delete;
    SealedSettingsForTests& operator=(const SealedSettingsForTests&) = delete;

    // How many run keys were derived since this was made.
    int Derivations() const;

private:
    int m_derivationsBefore;
};

}  // namespace encrypt
