// One pass of the portable reading code over arbitrary bytes, as a reader of a
// damaged or crafted container would run it: the header recognised, the key check
// text decoded and compared, then every record header checked and every stored path
// confined, record by record, until a record is refused or the bytes run out.
//
// The bytes are taken as the deciphered form of a container (the RC4 layer adds
// nothing to what the checks see) except that the header is also recognised from
// the bytes as stored. Whatever a pass accepts is checked against the promises of
// entry_record.h; a broken promise aborts, so the fuzzer and the seed replay both
// report it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void ReadContainerBytes(const uint8_t* data, std::size_t size);

}  // namespace fuzz
