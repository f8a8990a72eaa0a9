// Process entry of the Tonaro app.

#include <cstdio>

#include "platform/Paths.h"

int main(int, char**) {
    const auto home = platform::appHome();
    std::printf("Tonaro: home %s\n", home.c_str());
    std::printf("Tonaro: the app shell is not built yet; nothing to show.\n");
    return 0;
}
