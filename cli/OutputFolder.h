#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvok::cli {

// Whether name stands for a folder to put an output in: an existing folder, or a
// name ending in '/' (which need not exist yet; writing into it then fails).
bool NamesFolder(const std::string& name);

// The file's own name (after the last '/') inside folder.
std::string InFolder(const std::string& folder, const std::string& path);

// The file the series the names stand for rebuilds, as a join names it
// (KnownSeries::OutputName), inside folder; nullopt when it names no file.
std::optional<std::string> RebuiltFileInFolder(const std::string& folder,
                                               const std::vector<std::string>& named);

} // namespace zarvok::cli
