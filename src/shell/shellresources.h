#pragma once

namespace shell {

// Makes the pictures of this library available as ":/shell/..." resources. The library
// is static, so its resources are registered by hand.
void subLoadShellResources();

} // namespace shell
