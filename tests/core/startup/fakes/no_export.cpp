// A library without the export the program looks for.
extern "C" __attribute__((visibility("default"))) int SomethingElse()
{
    return 7;
}
