#pragma once
// The shell's library compiles with hidden visibility; what its users call is marked here.
// A compile-time mark only: no code runs, so it is bound to no thread.
#define HOSTREL_API __attribute__((visibility("default")))
