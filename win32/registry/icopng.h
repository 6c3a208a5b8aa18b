// The pictures of an .ico file as PNG files, for desktops that take no .ico.
// Not for the programs above win32/.
#pragma once

#include <map>
#include <string>

namespace win32::registry {

// Each square picture of the icon file's bytes, by its side in pixels, as the
// bytes of a PNG file; of two pictures of one size the deeper one. Pictures
// that are damaged or in a form this reader does not know (paletted, or
// compressed other than as PNG) are left out.
std::map<int, std::string> IconPngs(const std::string& ico);

}  // namespace win32::registry
