#include "lib/shared.h"
#include "lib/posix_only.h"

namespace {

// A name of its own in each system's file: the two are never built together.
int own() { return posixPart(); }

}  // namespace

int systemPart() { return shared() + own(); }
