// Included by the Windows file of the pair alone, then by later.cc.
#pragma once

inline int windowsPart() { return 3; }
