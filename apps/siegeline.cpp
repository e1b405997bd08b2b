#include <cstdio>

int main() {
    std::puts("Siegeline");
    return 0;
}
