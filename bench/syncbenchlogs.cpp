#include "commands.h"

#include <cstdio>

namespace bench {

int benchRebuildUpload()
{
    std::fprintf(stderr, "benchRebuildUpload: not built yet\n");
    return 1;
}

int benchQuietRun()
{
    std::fprintf(stderr, "benchQuietRun: not built yet\n");
    return 1;
}

} // namespace bench
