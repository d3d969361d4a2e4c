// Opening one container named on the command line for a command, with the message
// and exit status of every way it can fail: a file that cannot be read, one that is
// no container and a wrong key are refusals (status 2); the other containers of the
// command are still worked through.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cipher/sealed_key_cache.h"

#include "smk/container_reader.h"
#include "smk/exit_status.h"

namespace smk {

// "-" names standard input.
// `runKeys` keeps the run keys of sealed containers for the whole command: the containers
// of one run open with one derivation.
bool OpenContainerOrTell(const std::string& argument, ContainerReader& reader, const Keys& keys,
                         const std::string& headerKey, cipher::RunKeySource& runKeys, Outcome& outcome);

// The bytes of a text, for the sealed format's derivation.
inline std::span<const uint8_t> AsBytes(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// "name: " prefix of the messages about a container.
std::string About(const std::string& argument);

// A stored path, and a path of this system, as messages show them (text_format.h).
std::string Shown(const std::u16string& text);
std::string ShownPath(const fs::path& path);

// Bytes after a single-file container's entry: a warning, and status 1.
void NoteTrailingBytes(const std::string& argument, const ContainerReader& reader, Outcome& outcome);

}  // namespace smk
