#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "settings_file_path.h"

namespace {

constexpr char kNoHome[] = "no folder for settings: neither XDG_CONFIG_HOME nor HOME is set";

// An absolute path, else nothing.
const char* Folder(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : nullptr;
}

std::string Failure(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int file, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(file, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::string SettingsFilePath() {
    if (const char* config = Folder("XDG_CONFIG_HOME")) return std::string(config) + "/rolvo/settings";
    if (const char* home = Folder("HOME")) return std::string(home) + "/.config/rolvo/settings";
    return "";
}

SettingsLoad LoadSettingsText(size_t maxBytes, std::string* text, std::string* why) {
    const std::string path = SettingsFilePath();
    if (path.empty()) return SETTINGS_NONE;
    // Not blocking, so that a named pipe put there cannot hold up the start.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return SETTINGS_NONE;
        *why = Failure("cannot read", path);
        return SETTINGS_UNREADABLE;
    }
    struct stat status {};
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        *why = "cannot read " + path + ": not a file";
        return SETTINGS_UNREADABLE;
    }
    text->assign(maxBytes, '\0');
    size_t length = 0;
    while (length < maxBytes) {
        const ssize_t got = read(file, text->data() + length, maxBytes - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *why = Failure("cannot read", path);
            close(file);
            return SETTINGS_UNREADABLE;
        }
        if (got == 0) break;
        length += static_cast<size_t>(got);
    }
    close(file);
    text->resize(length);
    return SETTINGS_LOADED;
}

bool SaveSettingsText(std::string_view text, std::string* why) {
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        *why = kNoHome;
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        *why = "cannot make " + folder.string() + ": " + error.message();
        return false;
    }
    const std::string fresh = path + ".new";
    const int file = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) {
        *why = Failure("cannot write", fresh);
        return false;
    }
    bool saved = WriteAll(file, text) && fsync(file) == 0;
    if (close(file) != 0) saved = false;
    if (!saved) {
        *why = Failure("cannot write", fresh);
        unlink(fresh.c_str());
        return false;
    }
    if (rename(fresh.c_str(), path.c_str()) != 0) {
        *why = Failure("cannot replace", path);
        unlink(fresh.c_str());
        return false;
    }
    return true;
}
