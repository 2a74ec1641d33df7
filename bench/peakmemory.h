#pragma once

namespace bench {

// The most memory this process has held so far, in megabytes (VmHWM).
double peakMemoryMegabytes();

} // namespace bench
