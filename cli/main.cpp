#include <cstdio>
int main() { std::puts("tintwell-cli: not built yet"); return 0; }
