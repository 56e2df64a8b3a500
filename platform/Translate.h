#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace zarvok {

// Every text a user reads goes through here. The English text is the key; a
// catalogue (po/LANG.po, built to share/locale/LANG/LC_MESSAGES/zarvok.mo) holds
// its translation. Placeholders are {0}, {1}, ... so a translation may reorder them.

// The catalogue the environment asks for, or "" for English: LANGUAGE (a list,
// first usable entry), then LC_ALL, LC_MESSAGES, LANG. "zh_TW" falls back on any
// catalogue of its language ("zh_CN"); C and POSIX are English.
std::string ChooseLanguage(const std::function<const char*(const char*)>& environment,
                           const std::vector<std::string>& available);

// The languages that have a catalogue (LANG names of the built .po files).
const std::vector<std::string>& AvailableLanguages();

// The language in use for this process, chosen once from the environment.
const std::string& CurrentLanguage();
inline bool UsesChinese() {
    return CurrentLanguage().rfind("zh", 0) == 0;
}

// The translation of msgid, or msgid itself. The pointer lives as long as the process.
const char* Tr(const char* msgid);

// Marks a text for the catalogues where it is translated later, by Tr.
constexpr const char* N_(const char* msgid) {
    return msgid;
}

// Tr(msgid) with {0}, {1}, ... replaced by the arguments.
std::string TrFormat(const char* msgid, std::initializer_list<std::string> arguments);

// {0}, {1}, ... of text replaced by the arguments (no translation).
std::string FillPlaceholders(const std::string& text, std::initializer_list<std::string> arguments);

} // namespace zarvok
