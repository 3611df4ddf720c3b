// Demo of the toolkit's main job on the embedded default set-up.
#include <cstdio>

int main() {
  std::puts("Kestrix toolkit demo: nothing to run yet.");
  return 0;
}
