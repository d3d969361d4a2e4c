// The key a decryption run keeps from one container to the next, in the form each
// container format takes: the ".smk" key in JobState::CurrentKey (code page 932, as
// that cipher takes it) and the sealed format's passphrase in JobState::Passphrase
// (its UTF-8 bytes as typed), with the run keys derived from that passphrase. The
// run keys are kept per salt and count (cipher/sealed_key_cache.h): the containers
// that one encryption run made share their salt, so a folder of them opens with one
// derivation.
//
// "全ファイルに同じ復号キーを使用する" keeps the typed key for the next container of
// either format, but only in a form whose rules the typed text fits; a container
// whose form is empty asks again.
#pragma once

#include <string>

#include "cipher/container_format.h"
#include "cipher/sealed_key_cache.h"

namespace decrypt {

// Takes `typed`, the key the dialog for a container of `format` accepted, into both
// forms, each only when the text fits that format's rules, and forgets the run keys
// of an earlier passphrase:
//   - ".smk": typed for a ".smk" container, the key as that dialog always took it
//     (its code page 932 form); typed for a sealed one, 1 to 16 characters that all
//     have a form in code page 932 (as the ".smk" dialog takes them);
//   - sealed: cipher::CheckPassphrase (8 to 64 characters of any script).
// Returns true when the form that `format` takes was had.
bool TakeTypedKey(const std::wstring& typed, cipher::ContainerFormat format);

// True when the run keeps a key in the form that `format` takes.
bool HasKeyFor(cipher::ContainerFormat format);

// The run keys of the kept passphrase; derives only for a salt and count not met
// before in this run.
cipher::RunKeySource& SealedRunKeys();

// Derivations made since the run keys were last forgotten (ForgetRunKeys), for
// every passphrase taken meanwhile.
int RunKeyDerivations();

// Wipes both forms and the run keys: after a key that did not open its container,
// and when the decryption phase ends.
void ForgetRunKeys();

}  // namespace decrypt
