// boq-cli: the brain in the terminal. Returns the process exit status.
#pragma once

int RunCli(int argc, char** argv);
