// Set-top-box and light-scene libraries for the tests. STB_ONLY_FIRST builds
// a library that lacks the second export.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int SendMsgToSTB(const char *, int type, const char *)
{
    return type;
}
EXPORT int SelectScene()
{
    return 1;
}
#ifndef STB_ONLY_FIRST
EXPORT int SendMsgToSTBEx()
{
    return 2;
}
EXPORT int SendRoomState()
{
    return 3;
}
#endif
