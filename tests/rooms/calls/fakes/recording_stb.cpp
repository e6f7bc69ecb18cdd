// A set-top-box library for the tests: every SendMsgToSTB call is appended
// to the file that DC_FAKE_STB_RECORD names, one line per call:
// address TAB type TAB text TAB monotonic milliseconds.
#include <cstdio>
#include <cstdlib>
#include <ctime>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int SendMsgToSTB(const char *address, int type, const char *text)
{
    const char *path = std::getenv("DC_FAKE_STB_RECORD");
    if (!path)
        return 0;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE *f = std::fopen(path, "a")) {
        std::fprintf(f, "%s\t%d\t%s\t%lld\n", address, type, text,
                     static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
        std::fclose(f);
    }
    return 1;
}

EXPORT int SendMsgToSTBEx()
{
    return 0;
}
