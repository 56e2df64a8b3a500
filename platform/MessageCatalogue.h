#pragma once

#include <optional>
#include <string>
#include <unordered_map>

namespace zarvok {

// A compiled gettext catalogue (.mo), read whole. We read it ourselves rather than
// through libintl, which ignores LANGUAGE in the C locale and needs a global
// setlocale that would also change strerror's words.
class MessageCatalogue {
public:
    // The catalogue at path, or nothing when it is missing or not a .mo file.
    static std::optional<MessageCatalogue> Load(const std::string& path);

    // The translation of msgid, or nullptr where there is none.
    const char* Find(const std::string& msgid) const;

private:
    std::unordered_map<std::string, std::string> translations_;
};

} // namespace zarvok
