// The sealed container reader over arbitrary bytes, past the passphrase's derivation: the
// run key is a fixed one (no PBKDF2 in the loop), so the fuzzer spends its time on the
// header checks and the chunk stream.
//
// Three passes over each input:
// - as stored bytes: a container as a reader of a crafted file meets it;
// - as a recipe: a header signed and chunks sealed under the fixed key as the input
//   says (chunk numbers, last flags, lengths, bytes appended, tags flipped), so that the
//   fuzzer reaches every path of a stream whose chunks verify. The recipe tells what a
//   reader must do: give back every byte of an honest stream and end, or refuse a dishonest
//   one as changed or damaged after giving only whole chunks that came before the fault;
// - as the plain record stream inside a sealed container whose chunks all verify: the
//   record walk (the same as for ".smk") over whatever records a writer could seal.
// A broken promise aborts, so the fuzzer and the seed replay both report it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void ReadSealedBytes(const uint8_t* data, std::size_t size);

}  // namespace fuzz
