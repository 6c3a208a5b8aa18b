// Standard input, output and error in binary mode from the start, so that the
// programs' output has the same bytes as on Linux: no CR is put before LF.
// Compiled into each program itself (not a library member the linker could
// leave out), it runs before main.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool binaryStandardStreams = [] {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return true;
}();

}  // namespace
