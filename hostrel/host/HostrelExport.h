#pragma once
// The shell's library compiles with hidden visibility; what its users call is marked here.
#define HOSTREL_API __attribute__((visibility("default")))
