// program: one of two bodies, picked when it is built.
#ifdef SECOND
#include "choice/second.cc"
#else
#include "choice/first.cc"
#endif
