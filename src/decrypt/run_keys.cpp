#include "decrypt/run_keys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>

#include "cipher/passphrase_rules.h"
#include "cipher/secure_clear.h"
#include "os/code_page.h"
#include "state/job_state.h"

namespace decrypt {

namespace {

// The most characters of a ".smk" key: the limit of that format's key dialog.
constexpr std::size_t kSmkKeyCharacters = 16;

// Made from JobState::Passphrase when a sealed container first needs it; goes with
// every change of the passphrase. Its destructor wipes the passphrase and keys.
std::unique_ptr<cipher::PassphraseKeyCache> theRunKeys;
// Derivations of the caches gone since the run keys were last forgotten.
int theEarlierDerivations = 0;

void ForgetKeyCache()
{
    if (theRunKeys) theEarlierDerivations += theRunKeys->Derivations();
    theRunKeys.reset();
}

void SetSmkKey(const std::string& narrow)
{
    cipher::SecureClear(theJobState->CurrentKey, sizeof theJobState->CurrentKey);
    std::memcpy(theJobState->CurrentKey, narrow.data(), std::min(narrow.size(), sizeof theJobState->CurrentKey - 1));
}

// The ".smk" form of a key typed for a sealed container, or an empty text when it
// does not fit the ".smk" dialog's rules.
std::string SmkFormOfPassphrase(const std::wstring& typed)
{
    std::string narrow;
    if (typed.empty() || typed.size() > kSmkKeyCharacters || !os::ToAnsiExact(typed, narrow)) {
        cipher::WipeText(narrow);
        narrow.clear();
    }
    return narrow;
}

void SetPassphrase(const std::wstring& typed)
{
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
    std::string utf8;
    const cipher::WipeOnExit wipeUtf8(utf8);
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 text on Windows");
    const std::u16string_view text(reinterpret_cast<const char16_t*>(typed.data()), typed.size());
    if (!cipher::PassphraseBytes(text, utf8)) return;
    std::memcpy(theJobState->Passphrase, utf8.data(), std::min(utf8.size(), sizeof theJobState->Passphrase - 1));
}

}  // namespace

bool TakeTypedKey(const std::wstring& typed, cipher::ContainerFormat format)
{
    ForgetKeyCache();
    std::string narrow = format == cipher::ContainerFormat::Smk ? os::ToAnsi(typed) : SmkFormOfPassphrase(typed);
    const cipher::WipeOnExit wipeNarrow(narrow);
    SetSmkKey(narrow);
    SetPassphrase(typed);
    return HasKeyFor(format);
}

bool HasKeyFor(cipher::ContainerFormat format)
{
    return format == cipher::ContainerFormat::Sealed ? theJobState->Passphrase[0] != '\0'
                                                     : theJobState->CurrentKey[0] != '\0';
}

cipher::RunKeySource& SealedRunKeys()
{
    if (!theRunKeys) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(theJobState->Passphrase);
        theRunKeys =
            std::make_unique<cipher::PassphraseKeyCache>(std::span(bytes, std::strlen(theJobState->Passphrase)));
    }
    return *theRunKeys;
}

int RunKeyDerivations()
{
    return theEarlierDerivations + (theRunKeys ? theRunKeys->Derivations() : 0);
}

void ForgetRunKeys()
{
    ForgetKeyCache();
    theEarlierDerivations = 0;
    cipher::SecureClear(theJobState->CurrentKey, sizeof theJobState->CurrentKey);
    cipher::SecureClear(theJobState->Passphrase, sizeof theJobState->Passphrase);
}

}  // namespace decrypt
