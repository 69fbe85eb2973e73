#include <cstdio>

int main() {
  std::puts("wiredemo: the demo is not built yet");
  return 0;
}
