// Where the game's own files are: the data folder (tables, skeletons, translations) and the
// optional assets. KELVARON_DATA_DIR / KELVARON_ASSETS_DIR override them (tests, installs);
// otherwise the source tree the binary was built from is used.
#pragma once

#include <string>

namespace kel {

std::string data_dir();
std::string assets_dir();
// data_dir() + "/" + relative
std::string data_path(const std::string& relative);
std::string assets_path(const std::string& relative);

}  // namespace kel
