// The update check of a workstation without an update service: nothing
// newer is ever reported, so the program starts without a word.
extern "C" __attribute__((visibility("default"))) int DoCheckUpdate()
{
    return 0;
}
