#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarvok::test {

// Bytes that differ from one offset to the next, so a lost or doubled block shows.
// The same size and seed give the same bytes on every run.
std::string RandomBytes(std::size_t size, std::uint64_t seed = 1);
// Makes name hold exactly bytes; throws when they cannot all be written.
void WriteFile(const std::string& name, const std::string& bytes);
// All of name, read without any lock as another program would; throws when it cannot be opened.
std::string ReadFile(const std::string& name);
bool Exists(const std::string& name);
// The names in folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder);
// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);

} // namespace zarvok::test
