// A fresh temporary folder per test, removed with everything in it afterwards,
// plus small file helpers for building fixtures.
#pragma once

#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &rel) const { return path_ + "/" + rel; }

    // Writes a file under the folder, making its parent folders.
    std::string write(const std::string &rel, const std::string &data) const;
    std::string mkdir(const std::string &rel) const;

  private:
    std::string path_;
};

std::string read_file_text(const std::string &path);
bool path_exists(const std::string &path);

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const char *value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    std::string name_, old_;
    bool had_;
};

// Changes the working folder for the life of the object.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string &dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd &) = delete;
    ScopedCwd &operator=(const ScopedCwd &) = delete;

  private:
    std::string old_;
};
