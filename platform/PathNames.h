#pragma once

#include <string>
#include <vector>

namespace zarvok {

// Names are byte strings split at their last '/'.

// What follows the last '/' of path; all of it when there is none.
std::string FileNameOf(const std::string& path);

// The folder that holds the file of that name: what lies before its last '/',
// "/" for a name in the root, "." for a bare name.
std::string DirectoryOf(const std::string& path);

// The folder part of path with its final '/', "" for a bare name: folder + name
// gives path back.
std::string FolderPrefixOf(const std::string& path);

// name in folder, as DirectoryOf gives folders: "." (or "") keeps the name bare.
std::string InFolder(const std::string& folder, const std::string& name);

// Names as a message lists them: "a, b, c".
std::string JoinNames(const std::vector<std::string>& names);

} // namespace zarvok
