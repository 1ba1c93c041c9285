#pragma once
#include <string>

namespace bm::host {

// The encoding of the interpreter's standard streams for a C library locale: its codeset, except
// in the C and POSIX locales (and when the user's locale cannot be set), where the interpreter's
// own start-up would choose UTF-8 too.
std::string StreamEncodingForLocale(const char* locale_name, const char* codeset);

// The same for the user's LC_CTYPE locale, read from the environment without changing the
// process's locale.
std::string UserStreamEncoding();

}  // namespace bm::host
