/* Preloaded into a game under measurement: when the game's first frame has been presented (the
 * first return from SDL_RenderPresent, SDL_GL_SwapWindow or SDL_UpdateWindowSurface), writes the
 * monotonic clock in nanoseconds to the file BM_FIRST_FRAME_FILE names and ends the process. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

/* SDL itself: the next object in the global order when the game links it, else the copy a
 * library the game opened brought in (the host opens SDL through SdlPlatform.so). */
static void* Real(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    if (found) return found;
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    return sdl ? dlsym(sdl, name) : NULL;
}

static void Presented(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* path = getenv("BM_FIRST_FRAME_FILE");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (file) {
        fprintf(file, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(file);
    }
    _exit(0);
}

void SDL_RenderPresent(void* renderer) {
    void (*real)(void*) = (void (*)(void*))Real("SDL_RenderPresent");
    real(renderer);
    Presented();
}

void SDL_GL_SwapWindow(void* window) {
    void (*real)(void*) = (void (*)(void*))Real("SDL_GL_SwapWindow");
    real(window);
    Presented();
}

int SDL_UpdateWindowSurface(void* window) {
    int (*real)(void*) = (int (*)(void*))Real("SDL_UpdateWindowSurface");
    int result = real(window);
    Presented();
    return result;
}
