/*
 * Measures text in terminal columns and shortens it to fit. DisplayColumns and KeepEnd both let a
 * short-lived Utf8Widths cut the text into characters, then work on the widths it returns. While
 * that object lives the calling thread's locale is switched, and its destructor puts it back.
 * TerminalColumns only asks the terminal for its size.
 */
#include "cli/TerminalWidth.h"

#include <clocale>
#include <cwchar>
#include <locale.h>
#include <sys/ioctl.h>
#include <vector>

namespace zarvok::cli {

namespace {

// Character widths come from glibc's built-in C.UTF-8 locale, whatever locale
// the program runs in; the thread switches to it only while it measures.
class Utf8Widths {
public:
    Utf8Widths() : locale_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
        // If the locale cannot be made, nothing is switched and Characters counts one column per
        // byte.
        if (locale_)
            previous_ = ::uselocale(locale_);
    }
    ~Utf8Widths() {
        // The thread has to leave the locale before it is freed.
        if (locale_) {
            ::uselocale(previous_);
            ::freelocale(locale_);
        }
    }
    Utf8Widths(const Utf8Widths&) = delete;
    Utf8Widths& operator=(const Utf8Widths&) = delete;

    // The columns of each character of text and the bytes it takes.
    std::vector<std::pair<std::size_t, std::size_t>> Characters(std::string_view text) const {
        std::vector<std::pair<std::size_t, std::size_t>> characters;
        std::mbstate_t state{};
        std::size_t at = 0;
        while (at < text.size()) {
            wchar_t c = 0;
            const std::size_t length =
                locale_ ? std::mbrtowc(&c, text.data() + at, text.size() - at, &state)
                        : static_cast<std::size_t>(-1);
            // Catches a NUL byte (0) and mbrtowc's error values, which as huge unsigned numbers
            // exceed what remains. One byte then counts one column and the state is cleared, so
            // decoding resumes at the next byte and the loop still advances.
            if (length == 0 || length > text.size() - at) {
                state = std::mbstate_t{};
                characters.emplace_back(1, 1);
                ++at;
                continue;
            }
            const int width = ::wcwidth(c);
            characters.emplace_back(width < 0 ? 1 : static_cast<std::size_t>(width), length);
            at += length;
        }
        return characters;
    }

private:
    locale_t locale_;
    locale_t previous_{};
};

} // namespace

int TerminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

std::size_t DisplayColumns(std::string_view text) {
    std::size_t columns = 0;
    for (const auto& [width, bytes] : Utf8Widths().Characters(text))
        columns += width;
    return columns;
}

std::string KeepEnd(const std::string& text, std::size_t columns) {
    const auto characters = Utf8Widths().Characters(text);
    std::size_t total = 0;
    for (const auto& [width, bytes] : characters)
        total += width;
    if (total <= columns)
        return text;
    // Zero would make columns - 1 below wrap round to a huge number.
    if (columns == 0)
        return std::string();
    // "…" takes one column; keep the last characters that fit beside it.
    std::size_t kept = 0, keptBytes = 0;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        // A wide character that does not fit ends the loop, so the result may be narrower than
        // asked: of three two-column characters with columns 4, only the last is kept, giving 3
        // columns.
        if (kept + it->first > columns - 1)
            break;
        kept += it->first;
        keptBytes += it->second;
    }
    return "…" + text.substr(text.size() - keptBytes);
}

} // namespace zarvok::cli
