// An update library for the tests: DoCheckUpdate answers what
// DC_FAKE_UPDATE_RESULT says.
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int DoCheckUpdate()
{
    const char *v = std::getenv("DC_FAKE_UPDATE_RESULT");
    return v ? std::atoi(v) : 0;
}
