#include "context.h"

namespace foundation {

namespace {
Context fallback;
Context *installed = &fallback;
} // namespace

Context &Context::current()
{
    return *installed;
}

void Context::install(Context *context)
{
    installed = context ? context : &fallback;
}

} // namespace foundation
