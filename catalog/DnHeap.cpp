/*
 * On glibc Linux this caps malloc at one arena, then, outside AddressSanitizer builds, re-executes
 * the program once with huge-page malloc added to GLIBC_TUNABLES. Two helper variables link the
 * two starts: a marker that ends the second start early, and the user's saved tunables, which that
 * start puts back.
 */
#include "catalog/DnHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#define QUELVO_HEAP_RESTART 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#undef QUELVO_HEAP_RESTART
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef QUELVO_HEAP_RESTART
#endif
#endif

#ifdef QUELVO_HEAP_RESTART
namespace {

constexpr const char *kMarker = "QUELVO_HEAP_RESTARTED";
constexpr const char *kSaved = "QUELVO_SAVED_GLIBC_TUNABLES";

bool HugePagesPossible()
{
    std::FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
    if (!f)
        return false;
    char buf[128] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    // fread reads at most 127 bytes, so this terminator stays inside the buffer.
    buf[n] = 0;
    // The file brackets the active mode, as in "always [madvise] never"; only "[never]" rules huge
    // pages out.
    return std::strstr(buf, "[never]") == nullptr;
}

} // namespace
#endif

void UseHugePageHeap(char **argv)
{
#if defined(__linux__) && defined(__GLIBC__)
    const char *own = std::getenv("GLIBC_TUNABLES");
    // Runs on both starts, before the marker check, so the restarted image gets one arena too.
    if (!own || !std::strstr(own, "glibc.malloc.arena_max"))
        mallopt(M_ARENA_MAX, 1);
#endif
#ifdef QUELVO_HEAP_RESTART
    if (std::getenv(kMarker)) {
        // Second start: give the environment back as the user had it.
        if (const char *saved = std::getenv(kSaved))
            setenv("GLIBC_TUNABLES", saved, 1);
        else
            unsetenv("GLIBC_TUNABLES");
        unsetenv(kSaved);
        unsetenv(kMarker);
        return;
    }
    if (!argv || !HugePagesPossible())
        return;
    const char *old = std::getenv("GLIBC_TUNABLES");
    if (old && std::strstr(old, "glibc.malloc.hugetlb"))
        return; // the user chose already
    // For example, "a=1" becomes "a=1:glibc.malloc.hugetlb=1".
    std::string tunables = old ? std::string(old) + ":" : std::string();
    tunables += "glibc.malloc.hugetlb=1";
    if (old)
        setenv(kSaved, old, 1);
    // Set before execv so the new image stops at the first check instead of restarting again.
    setenv(kMarker, "1", 1);
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    execv("/proc/self/exe", argv);
    // The restart failed: go on as we are.
    if (old)
        setenv("GLIBC_TUNABLES", old, 1);
    else
        unsetenv("GLIBC_TUNABLES");
    unsetenv(kSaved);
    unsetenv(kMarker);
#else
    (void)argv;
#endif
}
