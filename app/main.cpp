#include "game/GameModule.h"

#include <cstdio>

int main() {
    std::printf("%s\n", game::GameTitle());
    return 0;
}
