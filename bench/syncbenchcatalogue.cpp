#include "commands.h"

#include <cstdio>

namespace bench {

int benchCatalogueDownload()
{
    std::fprintf(stderr, "benchCatalogueDownload: not built yet\n");
    return 1;
}

} // namespace bench
