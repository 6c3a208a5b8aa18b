// The JPEG decoder the tool loads pictures with, standing where the tool
// would bind a separate decoder library: one function from a file name to a
// device-independent bitmap.
#pragma once

#include "windows.h"

// Decodes the JPEG file (a Windows-form or host path) into a 32-bit
// device-independent bitmap that the caller owns and deletes with
// DeleteObject. A file that cannot be read or decoded answers null; a
// damaged file never ends the program.
HBITMAP WINAPI LoadJPEG(LPCSTR fileName);
