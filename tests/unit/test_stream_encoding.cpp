/*
 * Checks that the encoding for the host's streams is the codeset of the locale, or "utf-8" if the
 * locale name is C, POSIX or null or the codeset is empty, and that asking for it leaves LC_CTYPE
 * alone.
 */
#include "host/stream_encoding.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace bm::host {
namespace {

TEST(StreamEncoding, CodesetOfTheLocaleExceptInTheCLocales) {
    struct Case {
        const char* locale_name;
        const char* codeset;
        const char* expected;
    };
    const Case cases[] = {
        {"C", "ANSI_X3.4-1968", "utf-8"},
        {"POSIX", "ANSI_X3.4-1968", "utf-8"},
        {nullptr, "ANSI_X3.4-1968", "utf-8"},  // the user's locale could not be set
        {"C.UTF-8", "UTF-8", "UTF-8"},
        {"de_DE", "ISO-8859-1", "ISO-8859-1"},
        {"ru_RU.KOI8-R", "KOI8-R", "KOI8-R"},
        {"xx_YY", "", "utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale_name ? c.locale_name : "(none)");
        EXPECT_EQ(StreamEncodingForLocale(c.locale_name, c.codeset), c.expected);
    }
}

TEST(StreamEncoding, ReadingTheUserLocaleLeavesTheProcessLocale) {
    // The name is copied because a later setlocale call may overwrite the string it returned.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    EXPECT_FALSE(UserStreamEncoding().empty());
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace bm::host
