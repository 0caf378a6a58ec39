/*
 * Adds up one number from each header: 1 + 2 + 3 = 6.
 */
#include "lib/posix_only.h"
#include "lib/shared.h"
#include "lib/windows_only.h"

int laterPart() { return shared() + posixPart() + windowsPart(); }
