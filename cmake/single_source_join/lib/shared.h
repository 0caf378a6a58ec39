// Included by both systems' files and by later.cc.
#pragma once

inline int shared() { return 1; }
