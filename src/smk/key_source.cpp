/*
 * Collects the key text from a key file, a non-empty SMK_KEY or the terminal, in that order, and
 * turns it into the form each container format takes. ObtainKeys passes the same text to both
 * CheckKeyText and CheckPassphraseText, so Keys ends up with a usable form or a reason for each
 * format; the use then decides which result must succeed. Each buffer that holds key text along
 * the way is wiped when it leaves scope, and Keys wipes its two key forms in its destructor.
 * EffectiveHeaderKey is separate: it passes an environment override, when set, to
 * ResolveHeaderKey.
 */
#include "smk/key_source.h"

#include <fstream>

#include "cipher/code_page_932.h"
#include "cipher/header_key.h"
#include "cipher/key_check_text.h"
#include "cipher/passphrase_rules.h"
#include "cipher/secure_clear.h"
#include "smk/messages.h"
#include "smk/platform.h"
#include "smk/text_format.h"
#include "smk/utf_text.h"

namespace smk {

namespace {

// Limits for CheckKeyText: characters are counted in UTF-16 with a surrogate pair counted once,
// and bytes in the code page 932 form, whose upper bound is cipher::kMaxCheckableKeyBytes.
constexpr std::size_t kMinKeyCharacters = 4;
constexpr std::size_t kMaxKeyCharacters = 16;
constexpr std::size_t kMinKeyBytes = 4;

// Characters of UTF-16 text, a surrogate pair counting once.
std::size_t CharacterCount(const std::u16string& text)
{
    std::size_t count = 0;
    for (const char16_t unit : text) {
        // Only low surrogates (DC00 to DFFF) are skipped, so a pair counts through its high unit:
        // "a" followed by an emoji is three units and counts 2.
        if (unit < 0xDC00 || unit > 0xDFFF) ++count;
    }
    return count;
}

bool ReadKeyFile(const std::string& keyFile, std::string& line, std::string& problem)
{
    std::ifstream file(PathFromArgument(keyFile), std::ios::binary);
    if (!file) {
        problem = "cannot read the key file " + keyFile;
        return false;
    }
    // Only the first line is read. An empty file leaves `line` empty and still returns true, and
    // CheckKeyText then refuses it for having too few characters.
    std::getline(file, line);
    // Drops the carriage return that a CRLF file leaves on the line, which would otherwise become
    // part of the key.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

KeyResult AskOnTerminal(bool askTwice, std::string& text, std::string& problem)
{
    if (!ReadSecretLine("Key: ", text)) {
        // A read that failed because of a signal becomes Interrupted, so the caller can end with
        // the signal's status instead of a refusal.
        if (Interrupted()) return KeyResult::Interrupted;
        problem = "no key: set SMK_KEY, use --key-file FILE or run on a terminal";
        return KeyResult::Refused;
    }
    if (!askTwice) return KeyResult::Ready;
    std::string again;
    // The confirmation copy is wiped on every return, the refusals below included.
    const cipher::WipeOnExit wipeAgain(again);
    if (!ReadSecretLine("Key again: ", again)) {
        if (Interrupted()) return KeyResult::Interrupted;
        problem = "the key was not confirmed";
        return KeyResult::Refused;
    }
    if (again != text) {
        problem = "the two keys differ";
        return KeyResult::Refused;
    }
    return KeyResult::Ready;
}

}  // namespace

bool CheckKeyText(const std::string& utf8, std::string& key, std::string& problem)
{
    // Cleared first so that `key` is empty on each failure before the conversion; after the
    // conversion, each refusal wipes the converted bytes.
    key.clear();
    std::u16string wide;
    const cipher::WipeOnExit wipeWide(wide);
    if (!Utf8ToUtf16(utf8, wide)) {
        problem = "the key is no UTF-8 text";
        return false;
    }
    const std::size_t characters = CharacterCount(wide);
    if (characters < kMinKeyCharacters || characters > kMaxKeyCharacters) {
        problem = "the key must have 4 to 16 characters";
        return false;
    }
    if (!cipher::Utf16ToCp932(wide, key)) {
        problem = "the key holds a character outside code page 932";
        return false;
    }
    // Characters and bytes differ for double-byte characters: ten of them pass the 4 to 16
    // character check but make 20 bytes, and are refused here.
    if (key.size() < kMinKeyBytes || key.size() > cipher::kMaxCheckableKeyBytes) {
        cipher::WipeText(key);
        problem = "the key must have 4 to 18 bytes in code page 932 (a double-byte character counts 2)";
        return false;
    }
    // Checked on the converted form, because the bytes handed to the cipher are the ones that must
    // hold no NUL.
    if (key.find('\0') != std::string::npos) {
        cipher::WipeText(key);
        problem = "the key holds a NUL character";
        return false;
    }
    return true;
}

Keys::~Keys()
{
    // Only the two key forms are wiped; the problem texts hold reasons, not key material.
    cipher::WipeText(smkKey);
    cipher::WipeText(passphrase);
}

bool CheckPassphraseText(const std::string& utf8, std::string& passphrase, std::string& problem)
{
    passphrase.clear();
    std::u16string wide;
    const cipher::WipeOnExit wipeWide(wide);
    if (!Utf8ToUtf16(utf8, wide)) {
        problem = "the passphrase is no UTF-8 text";
        return false;
    }
    switch (cipher::CheckPassphrase(wide)) {
    case cipher::PassphraseVerdict::Fits:
        // The original UTF-8 is stored, not a form rebuilt from `wide`, so the derivation sees
        // exactly the bytes that were typed.
        passphrase = utf8;
        return true;
    case cipher::PassphraseVerdict::HoldsNul:
        problem = "the passphrase holds a NUL character";
        return false;
    case cipher::PassphraseVerdict::NotText:
        problem = "the passphrase is no UTF-8 text";
        return false;
    // Both length verdicts leave the switch and share the single length message below.
    case cipher::PassphraseVerdict::TooShort:
    case cipher::PassphraseVerdict::TooLong:
        break;
    }
    problem = "a passphrase must have 8 to 64 characters";
    return false;
}

KeyResult ObtainKeys(const std::string& keyFile, KeyUse use, Keys& keys, std::string& problem)
{
    std::string text;
    const cipher::WipeOnExit wipeText(text);
    std::string fromEnvironment;
    const cipher::WipeOnExit wipeEnvironment(fromEnvironment);
    // An empty SMK_KEY counts as unset.
    const bool inEnvironment = EnvironmentText("SMK_KEY", fromEnvironment) && !fromEnvironment.empty();
    // The key file wins, but SMK_KEY was still read above so that two disagreeing sources can be
    // refused.
    if (!keyFile.empty()) {
        if (!ReadKeyFile(keyFile, text, problem)) return KeyResult::Refused;
        if (ReadableByOthers(PathFromArgument(keyFile))) {
            Tell("warning: the key file " + TerminalText(keyFile) +
                 " can be read by other accounts; make it private (chmod 600)");
        }
        // Two sources that disagree would make a container that one of them cannot open.
        if (inEnvironment && fromEnvironment != text) {
            problem = "SMK_KEY and --key-file give different keys; unset SMK_KEY or leave out --key-file";
            return KeyResult::Refused;
        }
    } else if (inEnvironment) {
        text = fromEnvironment;
    } else {
        // Making a container asks twice, because a mistyped key there would make a container that
        // cannot be opened; reading asks once.
        const KeyResult asked = AskOnTerminal(use != KeyUse::Read, text, problem);
        if (asked != KeyResult::Ready) return asked;
    }
    // Both forms are always tried, so whatever the use, Keys holds a usable form or a reason for
    // each format.
    const bool smk = CheckKeyText(text, keys.smkKey, keys.smkProblem);
    const bool sealed = CheckPassphraseText(text, keys.passphrase, keys.passphraseProblem);
    switch (use) {
    case KeyUse::CreateSmk:
        problem = keys.smkProblem;
        return smk ? KeyResult::Ready : KeyResult::Refused;
    case KeyUse::CreateSealed:
        problem = keys.passphraseProblem;
        return sealed ? KeyResult::Ready : KeyResult::Refused;
    case KeyUse::Read:
        break;
    }
    // For reading, one fitting form is enough, because the container's format later decides which
    // one is used. Both reasons are joined only when neither form fits.
    if (smk || sealed) return KeyResult::Ready;
    problem = keys.smkProblem + " (for \".smk\"); " + keys.passphraseProblem + " (for \".smkx\")";
    return KeyResult::Refused;
}

std::string EffectiveHeaderKey()
{
    // Zero-filled, with room for kHeaderKeyLength characters and a terminating zero; the returned
    // string ends at the first zero.
    char key[cipher::kHeaderKeyLength + 1] = {};
    std::string overrideText;
    const bool set = EnvironmentText("VORNAKEL_HEADER_KEY", overrideText);
    // A null pointer, not an empty text, tells ResolveHeaderKey that the variable is unset, so an
    // unset variable and an empty one reach it differently.
    cipher::ResolveHeaderKey(set ? overrideText.c_str() : nullptr, key, sizeof key);
    return key;
}

}  // namespace smk
