#include "platform/LocaleText.h"

#include "platform/Translate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <locale.h>
#include <memory>

namespace zarvok {

namespace {

std::string Environment(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return {};
}

// A UTF-8 locale of the chosen language, for glibc's message catalogue; null
// for English or where none is installed. Made once, kept for the process.
locale_t MessageLocale() {
    static const locale_t locale = [] {
        const std::string& language = CurrentLanguage();
        if (language.empty())
            return locale_t{};
        for (const char* charset : {".UTF-8", ".utf8"})
            if (const locale_t made =
                    ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, (language + charset).c_str(), {}))
                return made;
        return locale_t{};
    }();
    return locale;
}

bool IsUtf8(const std::string& charset) {
    return charset.empty() || strcasecmp(charset.c_str(), "UTF-8") == 0 ||
           strcasecmp(charset.c_str(), "utf8") == 0;
}

struct IconvCloser {
    void operator()(void* handle) const { ::iconv_close(static_cast<iconv_t>(handle)); }
};

// The converter from UTF-8 to the output charset, or null when none is needed
// (or iconv knows no such charset).
iconv_t OutputConverter() {
    static const std::unique_ptr<void, IconvCloser> converter = [] {
        std::unique_ptr<void, IconvCloser> made;
        if (IsUtf8(OutputCharset()))
            return made;
        const iconv_t handle = ::iconv_open(OutputCharset().c_str(), "UTF-8");
        if (handle != reinterpret_cast<iconv_t>(-1))
            made.reset(handle);
        return made;
    }();
    return static_cast<iconv_t>(converter.get());
}

} // namespace

std::string SystemErrorText(int error) {
    if (const locale_t locale = MessageLocale())
        return ::strerror_l(error, locale);
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be in buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

const std::string& OutputCharset() {
    static const std::string charset = [] {
        // "zh_CN.GB18030@modifier" names GB18030; iconv knows it without the locale.
        const std::string locale = Environment({"LC_ALL", "LC_CTYPE", "LANG"});
        const auto dot = locale.find('.');
        if (dot == std::string::npos)
            return std::string("UTF-8");
        const std::string name = locale.substr(dot + 1, locale.find('@') - dot - 1);
        return name.empty() ? std::string("UTF-8") : name;
    }();
    return charset;
}

std::string ForTerminal(const std::string& text) {
    const iconv_t converter = OutputConverter();
    if (!converter)
        return text;
    std::string out;
    out.reserve(text.size());
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t result = ::iconv(converter, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<std::size_t>(to - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not UTF-8 here, or no such character in the charset: the byte as it is.
            out += *in;
            ++in;
            --inLeft;
        }
    }
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    ::iconv(converter, nullptr, nullptr, &to, &toLeft);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    return out;
}

} // namespace zarvok
