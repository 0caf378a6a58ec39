// Included by the POSIX file of the pair alone, then by later.cc.
#pragma once

inline int posixPart() { return 2; }
