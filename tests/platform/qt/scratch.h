// For the tests of where the settings and the meeting folder go: a fresh folder
// and an environment variable, each as it was again at the end of the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace scratch {

// A fresh folder, removed with everything in it at the end of the test.
class Folder {
  public:
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "duplora-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Sets (a value) or removes (none) an environment variable for the test's length.
class Env {
  public:
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    Env(const char* name, const std::optional<std::string>& value)
        : Env(name, value ? value->c_str() : nullptr) {}
    Env(const char* name, const std::string& value) : Env(name, value.c_str()) {}
    ~Env() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace scratch
