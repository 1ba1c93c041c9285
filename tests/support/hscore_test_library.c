/* A score service for tests. Every call is appended as one line, "PXHScoreName(arguments)", to
 * the file named by HSCORE_TEST_LOG (when set). Answers are fixed so tests can recognise them:
 * place i scores 1000 - 100 * i and is named "Svc<i>" (no name, a null pointer, outside 0..4);
 * the game score is the sum of the points added since PXHScoreGameNew or PXHScoreInit; the place
 * at the end of a game is HSCORE_TEST_PLACE (default 1).
 * Built with HSCORE_TEST_WITHOUT_LOOK it lacks PXHScoreLook, so a host must refuse it. */
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

static int32_t game_score;

static void log_call(const char* format, ...) {
    const char* path = getenv("HSCORE_TEST_LOG");
    if (!path) return;
    FILE* log = fopen(path, "a");
    if (!log) return;
    va_list args;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
    fputc('\n', log);
    fclose(log);
}

static const char* text_or_null(const char* text) { return text ? text : "(null)"; }

EXPORT int32_t PXHScoreInit(int32_t count, int32_t flag, const char* default_name) {
    log_call("PXHScoreInit(%d, %d, \"%s\")", (int)count, (int)flag, text_or_null(default_name));
    game_score = 0;
    return 0;
}

EXPORT int32_t PXHScoreFInit(void) {
    log_call("PXHScoreFInit()");
    return 0;
}

EXPORT int32_t PXHScoreSend(void) {
    log_call("PXHScoreSend()");
    return 0;
}

#ifndef HSCORE_TEST_WITHOUT_LOOK
EXPORT int32_t PXHScoreLook(void) {
    log_call("PXHScoreLook()");
    return 0;
}
#endif

EXPORT int32_t PXHScoreClear(const char* default_name) {
    log_call("PXHScoreClear(\"%s\")", text_or_null(default_name));
    return 0;
}

EXPORT int32_t PXHScoreValGet(int32_t place, int32_t zero) {
    log_call("PXHScoreValGet(%d, %d)", (int)place, (int)zero);
    return (int32_t)(1000u - 100u * (uint32_t)place);
}

EXPORT const char* PXHScoreNameGet(int32_t place, int32_t zero) {
    static char names[5][8];
    log_call("PXHScoreNameGet(%d, %d)", (int)place, (int)zero);
    if (place < 0 || place > 4) return NULL;
    snprintf(names[place], sizeof names[place], "Svc%d", (int)place);
    return names[place];
}

EXPORT int32_t PXHScoreNameSet(int32_t place, const char* name, int32_t zero) {
    log_call("PXHScoreNameSet(%d, \"%s\", %d)", (int)place, text_or_null(name), (int)zero);
    return 0;
}

EXPORT const char* PXHScoreLastNameGet(void) {
    log_call("PXHScoreLastNameGet()");
    return "Svc";
}

EXPORT int32_t PXHScoreGameNew(int32_t zero) {
    log_call("PXHScoreGameNew(%d)", (int)zero);
    game_score = 0;
    return 0;
}

EXPORT int32_t PXHScoreGameScoreAdd(int32_t points) {
    log_call("PXHScoreGameScoreAdd(%d)", (int)points);
    game_score = (int32_t)((uint32_t)game_score + (uint32_t)points);
    return 0;
}

EXPORT int32_t PXHScoreGameScoreGet(void) {
    log_call("PXHScoreGameScoreGet()");
    return game_score;
}

EXPORT int32_t PXHScoreGameEndOk(void) {
    const char* place = getenv("HSCORE_TEST_PLACE");
    log_call("PXHScoreGameEndOk()");
    return place ? (int32_t)strtol(place, NULL, 10) : 1;
}
