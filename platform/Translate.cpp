/*
 * Chooses the user's language from the environment, finds its catalogue near the program and looks
 * texts up in it, with the English text as the answer wherever a step finds nothing. The first
 * call that needs a translation or the language runs the whole chain: environment, match against
 * the built-in list, search for the file, load. The result stays in one static object, so later
 * changes to the environment have no effect.
 */
#include "platform/Translate.h"

#include "platform/MessageCatalogue.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>

namespace zarvok {

namespace {

// "zh_CN.UTF-8@latin" names the catalogue "zh_CN".
std::string CatalogueName(const std::string& locale) {
    return locale.substr(0, locale.find_first_of(".@"));
}

bool IsEnglish(const std::string& name) {
    return name == "C" || name == "POSIX" || name == "en" || name.rfind("en_", 0) == 0;
}

// The catalogue for one locale name: the same one, or one of the same language;
// "" for English; nothing when there is none.
std::optional<std::string> Match(const std::string& locale,
                                 const std::vector<std::string>& available) {
    const std::string name = CatalogueName(locale);
    // An empty entry, as between the colons of "fr::de", is no match, so the search goes on to the
    // next.
    if (name.empty())
        return std::nullopt;
    // The empty string is a match, unlike nullopt: with LANGUAGE "en:de" the search ends at
    // English and never reaches "de".
    if (IsEnglish(name))
        return std::string();
    for (const std::string& language : available)
        if (language == name)
            return language;
    // Only after no exact name was found: "zh_TW" is cut to "zh" and takes the first listed
    // language with that base, such as "zh_CN".
    const std::string base = name.substr(0, name.find('_'));
    for (const std::string& language : available)
        if (language.substr(0, language.find('_')) == base)
            return language;
    return std::nullopt;
}

// Where the .mo files are: beside the installed program (PREFIX/bin ->
// PREFIX/share/locale) or in the build tree, a few folders above the program.
std::string FindCatalogue(const std::string& language) {
    std::error_code error;
    std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error)
        return {};
    const std::filesystem::path file =
        std::filesystem::path("share/locale") / language / "LC_MESSAGES/zarvok.mo";
    // Tries the program's own folder and up to three above it. For /opt/app/bin/prog the second
    // try is /opt/app/share/locale, the installed layout.
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        const std::filesystem::path candidate = dir / file;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
        // The parent of the root is the root itself, so without this the same folder would be
        // tried again.
        if (dir == dir.root_path())
            break;
    }
    return {};
}

struct Translations {
    std::string language;
    std::optional<MessageCatalogue> catalogue;
};

const Translations& Current() {
    // Initialised once, even when several threads come here first. The language keeps its chosen
    // name even when no catalogue file is found.
    static const Translations translations = [] {
        Translations t;
        t.language = ChooseLanguage([](const char* name) { return std::getenv(name); },
                                    AvailableLanguages());
        if (!t.language.empty())
            t.catalogue = MessageCatalogue::Load(FindCatalogue(t.language));
        return t;
    }();
    return translations;
}

} // namespace

std::string ChooseLanguage(const std::function<const char*(const char*)>& environment,
                           const std::vector<std::string>& available) {
    // Unset and empty variables both become "", so either one lets the next variable decide.
    auto value = [&](const char* name) {
        const char* text = environment(name);
        return std::string(text ? text : "");
    };
    std::string locale = value("LC_ALL");
    if (locale.empty())
        locale = value("LC_MESSAGES");
    if (locale.empty())
        locale = value("LANG");
    // As gettext does: the C locale is English whatever LANGUAGE says (C.UTF-8 is not
    // the C locale there).
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    // Entries are tried in the user's order: "fr:de" with only "de" available gives "de". The
    // locale itself is matched only when no entry fits.
    std::istringstream priorities(value("LANGUAGE"));
    for (std::string entry; std::getline(priorities, entry, ':');)
        if (const auto match = Match(entry, available))
            return *match;
    return Match(locale, available).value_or(std::string());
}

const std::vector<std::string>& AvailableLanguages() {
    static const std::vector<std::string> languages = [] {
        std::vector<std::string> list;
        std::istringstream names(ZARVOK_LANGUAGES);
        for (std::string name; names >> name;)
            list.push_back(name);
        return list;
    }();
    return languages;
}

const std::string& CurrentLanguage() {
    return Current().language;
}

const char* Tr(const char* msgid) {
    const Translations& t = Current();
    if (t.catalogue)
        if (const char* translation = t.catalogue->Find(msgid))
            return translation;
    return msgid;
}

std::string FillPlaceholders(const std::string& text,
                             std::initializer_list<std::string> arguments) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            // Takes one or two digits between the braces: "{12}" has close - i = 3 and passes,
            // while "{}" and "{123}" stay as text. The limit also keeps stoul from overflowing.
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                const std::string digits = text.substr(i + 1, close - i - 1);
                if (digits.find_first_not_of("0123456789") == std::string::npos) {
                    const std::size_t index = std::stoul(digits);
                    if (index < arguments.size()) {
                        // The argument goes straight to the result and is not scanned again, so a
                        // file name containing "{0}" comes through unchanged.
                        result += *(arguments.begin() + index);
                        i = close;
                        continue;
                    }
                }
            }
        }
        // Also reached by a brace that starts no usable placeholder, such as "{5}" with two
        // arguments; it is copied as it stands.
        result += text[i];
    }
    return result;
}

std::string TrFormat(const char* msgid, std::initializer_list<std::string> arguments) {
    return FillPlaceholders(Tr(msgid), arguments);
}

} // namespace zarvok
