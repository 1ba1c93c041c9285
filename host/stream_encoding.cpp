#include "host/stream_encoding.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace bm::host {

std::string StreamEncodingForLocale(const char* locale_name, const char* codeset) {
    if (!locale_name || std::strcmp(locale_name, "C") == 0 || std::strcmp(locale_name, "POSIX") == 0)
        return "utf-8";
    if (!codeset || !*codeset) return "utf-8";
    return codeset;
}

std::string UserStreamEncoding() {
    // The isolated interpreter leaves LC_CTYPE at "C", so the user's locale is looked at here and
    // the process's own setting put back.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    const char* user_locale = std::setlocale(LC_CTYPE, "");
    const std::string name = user_locale ? user_locale : "";
    const std::string encoding = StreamEncodingForLocale(user_locale ? name.c_str() : nullptr, nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, previous.c_str());
    return encoding;
}

}  // namespace bm::host
