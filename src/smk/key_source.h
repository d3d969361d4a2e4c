// Where the tool's key comes from, and the program's rules for it: the first line of
// --key-file FILE or the environment variable SMK_KEY (an empty one counts as unset;
// both given are refused unless they agree), else the terminal without echo (twice
// when a container is made). A key file that other accounts may read gets a warning. The key reaches the cipher
// as code page 932 bytes, as the Windows program hands it over.
#pragma once

#include <string>

namespace smk {

enum class KeyResult { Ready, Refused, Interrupted };

// The key in code page 932 form into `key` (wiped by the caller). Refused, with the
// reason in `problem`: no key can be had, the two typed texts differ, or the key breaks
// a rule of CheckKeyText.
KeyResult ObtainKey(const std::string& keyFile, bool askTwice, std::string& key, std::string& problem);

// The rules for a key given as UTF-8 text: 4 to 16 characters, every one of them in
// code page 932, at least 4 bytes in that form and no more than a container header
// can record (18 bytes). The code page 932 form goes into `key`; false with the
// reason in `problem` otherwise.
bool CheckKeyText(const std::string& utf8, std::string& key, std::string& problem);

// The header key in effect: VORNAKEL_HEADER_KEY when it holds exactly 8 characters,
// else the value the tool was built with (as for the Windows program).
std::string EffectiveHeaderKey();

}  // namespace smk
