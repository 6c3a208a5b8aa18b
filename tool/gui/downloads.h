// Where a user without the resources folder is sent to get it.
#pragma once

constexpr char kDownloadPage[] = "https://vorelpack.org/download/resources/";
constexpr char kDownloadSite[] = "https://vorelpack.org/download/";
