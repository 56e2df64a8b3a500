#pragma once

#include <QString>
#include <string>

namespace zarvok {

// File names are bytes; these convert between them and text for the screen the
// way the file system's encoding does.
QString DecodeName(const std::string& name);
std::string EncodeName(const QString& name);

} // namespace zarvok
