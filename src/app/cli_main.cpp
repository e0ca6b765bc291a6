/*
 * Program entry point: passes the arguments to RunCli and returns its exit status.
 */
#include "app/cli.h"

int main(int argc, char** argv) { return boq::RunCli(argc, argv); }
