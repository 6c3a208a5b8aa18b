// Where the About box sends the user for newer versions.
#pragma once

constexpr char kUpdateSite[] = "https://vorelpack.org/";
