// boq-cli: the brain in the terminal. Returns the process exit status.
#pragma once

namespace boq {

int RunCli(int argc, char** argv);

}  // namespace boq
