/*
 * Rewrites text bound for a terminal: one function makes control bytes visible, the other two
 * reshape the jobs' messages. Those two recognise a message by how it begins, using the translated
 * wording from Tr, and hand back unmatched text as it came. They share no state, so each can be
 * used alone.
 */
#include "cli/TerminalText.h"

#include "platform/Translate.h"

#include <cstdio>

namespace zarvok::cli {

std::string QuoteControlCharacters(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\n':
            quoted += "\\n";
            continue;
        case '\t':
            quoted += "\\t";
            continue;
        case '\r':
            quoted += "\\r";
            continue;
        case '\\':
            quoted += "\\\\";
            continue;
        default:
            break;
        }
        // The unsigned byte matters: where char is signed, the bytes of UTF-8 letters are negative
        // and would count as below 0x20. ESC, 27, becomes \033; those four characters and the NUL
        // fit in escape.
        if (byte < 0x20 || byte == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted;
}

std::string SpacedAfterLabel(const std::string& text) {
    // The jobs' texts that end their label in a colon with the name right after it.
    static const char* const labels[] = {
        N_("Error: cannot reach the folder:{0}"),
        N_("Error: cannot read the file:"),
        N_("Error: cannot compute the checksum:{0}"),
        N_("Error: cannot write the checksum file:"),
        N_("Error: cannot use the checksum file:{0}"),
        N_("Note: checksum file not used:{0} - the pieces were not checked"),
        N_("Error: the joined file does not match the checksum file:{0}"),
        N_("Error: cannot find the whole series:"),
        N_("Error: cannot read the source file:"),
        N_("Error: cannot create the file:"),
        N_("Cannot open the file:"),
        N_("The same file:{0} is in the list"),
        N_("Error: writing the file failed:{0} ({1})"),
        N_("Error: reading the file failed:{0} ({1})"),
        N_("Error: the file ended early:{0} - the split is not finished"),
        N_("Error: the file ended early:{0} - {1} is incomplete"),
        N_("Error: cannot write the recovery files:"),
        N_("Error: cannot use the recovery files:"),
        N_("Error: no recovery files found:"),
    };
    for (const char* label : labels) {
        const std::string translated = Tr(label);
        // With no placeholder, find gives npos and the whole label is the head.
        const std::string head = translated.substr(0, translated.find('{'));
        // A translation without a colon right before the name is skipped. The size test keeps
        // text[head.size()] on a real character, so a bare label stays as it is.
        if (head.size() > 1 && head.back() == ':' && text.size() > head.size() &&
            text.starts_with(head) && text[head.size()] != ' ')
            return head + " " + text.substr(head.size());
    }
    return text;
}

std::string WithoutErrorWord(const std::string& text) {
    // The English word is tried as well, for a message that was not translated. Only one match at
    // the very start is cut.
    for (const std::string& word : {std::string(Tr("Error: ")), std::string("Error: ")})
        if (text.rfind(word, 0) == 0)
            return text.substr(word.size());
    return text;
}

} // namespace zarvok::cli
