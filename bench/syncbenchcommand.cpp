#include "commands.h"

#include <cstdio>

namespace bench {

int runSyncBench(const QString &part)
{
    if (part == QLatin1String("upload"))
        return benchRebuildUpload();
    if (part == QLatin1String("download"))
        return benchCatalogueDownload();
    if (part == QLatin1String("quiet"))
        return benchQuietRun();
    if (part == QLatin1String("changes"))
        return benchChangesElsewhere();
    if (!part.isEmpty()) {
        std::fprintf(stderr, "sync-bench parts: upload, download, quiet, changes\n");
        return 2;
    }
    int failed = 0;
    for (int (*bench)() :
         {benchRebuildUpload, benchCatalogueDownload, benchQuietRun, benchChangesElsewhere})
        failed += bench() != 0;
    return failed == 0 ? 0 : 1;
}

} // namespace bench
