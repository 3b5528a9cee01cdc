#include "server/web_folder.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <memory>

bool InsideFolder(const std::string& folder, std::string_view path, std::string_view index) {
    std::string file = folder + std::string(path);
    struct stat status {};
    if (stat(file.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) file += "/" + std::string(index);
    const std::unique_ptr<char, decltype(&free)> real(realpath(file.c_str(), nullptr), &free);
    if (!real) return true;
    const std::string_view resolved = real.get();
    return resolved == folder || (resolved.starts_with(folder) && resolved[folder.size()] == '/');
}
