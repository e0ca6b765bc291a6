#include "app/cli.h"

#include <cstdio>

int RunCli(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fputs("boq-cli: not yet available\n", stderr);
  return 2;
}
