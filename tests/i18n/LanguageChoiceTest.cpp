// Which catalogue the environment chooses, and the catalogue reader.
#include "ProgramTexts.h"
#include "platform/MessageCatalogue.h"
#include "platform/Translate.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace zarvok {
namespace {

// The variables that are set and the language they must lead to. A variable left out of the map
// counts as unset, which is a different case from one set to an empty string.
struct Choice {
    std::map<std::string, std::string> environment;
    std::string language;
};

TEST(LanguageChoiceTest, LocaleVariablesInTheirOrder) {
    // With one catalogue on offer, an expected "" means that no catalogue is used and the texts
    // stay English.
    const std::vector<std::string> available{"zh_CN"};
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value is passed over. Any
    // Chinese locale here, zh_TW included, takes zh_CN. In a LANGUAGE list "fr:zh_CN" skips the
    // unavailable French, while "en:zh_CN" stops at English. If the list yields nothing, as with
    // "fr" alone, LANG decides. C.UTF-8 does not switch LANGUAGE off as plain C does.
    const Choice cases[] = {
        {{}, ""},
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "POSIX"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LANG", "en_US.UTF-8"}}, ""},
        {{{"LANG", "de_DE.UTF-8"}}, ""},
        {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
        {{{"LANG", "zh_CN.GB18030"}}, "zh_CN"},
        {{{"LANG", "zh"}}, "zh_CN"},
        {{{"LANG", "zh_SG.UTF-8"}}, "zh_CN"},
        {{{"LANG", "zh_TW.UTF-8"}}, "zh_CN"},
        {{{"LANG", "zh_HK.UTF-8"}}, "zh_CN"},
        {{{"LC_MESSAGES", "zh_CN.UTF-8"}, {"LANG", "C"}}, "zh_CN"},
        {{{"LC_ALL", "C"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, ""},
        {{{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, "zh_CN"},
        // LANGUAGE leads, as a list, but not in the C locale (as gettext has it).
        {{{"LANGUAGE", "zh_CN"}, {"LANG", "en_US.UTF-8"}}, "zh_CN"},
        {{{"LANGUAGE", "fr:zh_CN"}, {"LANG", "en_US.UTF-8"}}, "zh_CN"},
        {{{"LANGUAGE", "en:zh_CN"}, {"LANG", "zh_CN.UTF-8"}}, ""},
        {{{"LANGUAGE", "fr"}, {"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
        {{{"LANGUAGE", "zh_CN"}, {"LANG", "C"}}, ""},
        {{{"LANGUAGE", "zh_CN"}}, ""},
        {{{"LANGUAGE", "zh_CN"}, {"LANG", "C.UTF-8"}}, "zh_CN"},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, "zh_CN"},
    };
    for (const Choice& c : cases) {
        // Stands in for getenv, with null for an unset variable. The pointer leads into the map of
        // the case, which outlives the call.
        const auto lookup = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        std::string described;
        for (const auto& [name, value] : c.environment)
            described += name + "=" + value + " ";
        EXPECT_EQ(ChooseLanguage(lookup, available), c.language) << described;
    }
}

TEST(LanguageChoiceTest, ANewCatalogueIsChosenByItsLanguage) {
    // de_AT has no catalogue of its own, so it must match plain "de" by language.
    const auto lookup = [](const char* name) -> const char* {
        return std::string(name) == "LANG" ? "de_AT.UTF-8" : nullptr;
    };
    EXPECT_EQ(ChooseLanguage(lookup, {"de", "zh_CN"}), "de");
    EXPECT_EQ(ChooseLanguage(lookup, {"zh_CN"}), "");
}

TEST(LanguageChoiceTest, PlaceholdersMayBeReordered) {
    EXPECT_EQ(FillPlaceholders("{1} then {0}", {"a", "b"}), "b then a");
    // With two values {2} is out of range, {x} is no number and the last brace is never closed:
    // all three stay as written, while {0} may be used twice.
    EXPECT_EQ(FillPlaceholders("{0}{0} {2} {x} {", {"a", "b"}), "aa {2} {x} {");
}

TEST(LanguageChoiceTest, TheBuiltChineseCatalogueReads) {
    const auto catalogue =
        MessageCatalogue::Load(ZARVOK_BUILD_LOCALE "/zh_CN/LC_MESSAGES/zarvok.mo");
    // Find is called through this result below, so a catalogue that did not load ends the test
    // here.
    ASSERT_TRUE(catalogue);
    ASSERT_NE(catalogue->Find("Disk full - insert a new disk?"), nullptr);
    EXPECT_STREQ(catalogue->Find("Disk full - insert a new disk?"), test::kDiskFull.c_str());
    // An unknown text gives null, not the text itself, and a file that is not there gives an empty
    // result.
    EXPECT_EQ(catalogue->Find("no such text"), nullptr);
    EXPECT_FALSE(MessageCatalogue::Load(ZARVOK_BUILD_LOCALE "/none.mo"));
}

} // namespace
} // namespace zarvok
