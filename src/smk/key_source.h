// Where the tool's key comes from, and the program's rules for it: the first line of
// --key-file FILE or the environment variable SMK_KEY (an empty one counts as unset;
// both given are refused unless they agree), else the terminal without echo (twice
// when a container is made). A key file that other accounts may read gets a warning. The key reaches
// the ".smk" cipher as code page 932 bytes, as the Windows program hands it over, and the
// sealed format's derivation as its UTF-8 bytes as typed.
#pragma once

#include <string>

namespace smk {

enum class KeyResult { Ready, Refused, Interrupted };

// What the run needs the key for: reading (either format), or making ".smk" or sealed
// containers.
enum class KeyUse { Read, CreateSmk, CreateSealed };

// The text the user gave, in the form each format takes it. A text can fit one format's
// rules and not the other's; the empty form then says why (its problem). Wiped when it ends.
struct Keys {
    std::string smkKey;      // code page 932 form (CheckKeyText), for ".smk"
    std::string smkProblem;  // why smkKey is empty
    std::string passphrase;  // UTF-8 bytes as typed (CheckPassphraseText), for the sealed format
    std::string passphraseProblem;

    Keys() = default;
    Keys(const Keys&) = delete;
    Keys& operator=(const Keys&) = delete;
    ~Keys();
};

// The key text into `keys`, in each form its rules allow. Refused, with the reason in
// `problem`: no key can be had, the two typed texts differ, or the text fits no format
// the run can use (for create: the one it makes).
KeyResult ObtainKeys(const std::string& keyFile, KeyUse use, Keys& keys, std::string& problem);

// The rules for a passphrase of the sealed format: UTF-8 text of 8 to 64 characters of
// any script (a character is a code point), without NUL. It is kept as its bytes, as
// typed: no normalisation, so the same characters typed in another composed form are
// another passphrase. False with the reason in `problem`.
bool CheckPassphraseText(const std::string& utf8, std::string& passphrase, std::string& problem);

// The rules for a key given as UTF-8 text: 4 to 16 characters, every one of them in
// code page 932, at least 4 bytes in that form and no more than a container header
// can record (18 bytes). The code page 932 form goes into `key`; false with the
// reason in `problem` otherwise.
bool CheckKeyText(const std::string& utf8, std::string& key, std::string& problem);

// The header key in effect: VORNAKEL_HEADER_KEY when it holds exactly 8 characters,
// else the value the tool was built with (as for the Windows program).
std::string EffectiveHeaderKey();

}  // namespace smk
