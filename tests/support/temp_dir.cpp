// Temporary folders and environment scopes for tests.
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Gives tests a scratch folder and scoped changes to the environment and working folder, each
// undone by a destructor. mkdtemp replaces the X's of the template in place, so tmpl holds the
// real name afterwards. When the folder goes, rights are restored before the tree is removed.
TempDir::TempDir() {
    std::string tmpl = testing::TempDir() + "tallowmark-XXXXXX";
    char *made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    path_ = tmpl;
}

namespace {

// Gives the owner every right on each folder of the tree (links are not
// followed), so that a test that locked a folder and then failed before
// unlocking it still leaves nothing behind.
void unlock_tree(const std::filesystem::path &dir) {
    std::error_code ec;
    // Comes before the listing, since a locked folder cannot be read. Errors go to ec, so nothing
    // is thrown out of the destructor that calls this.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) unlock_tree(it->path());
}

}  // namespace

TempDir::~TempDir() {
    if (path_.empty()) return;
    unlock_tree(path_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(const std::string &rel, const std::string &data) const {
    std::string full = path_ + "/" + rel;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream f(full, std::ios::binary);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    return full;
}

std::string TempDir::mkdir(const std::string &rel) const {
    std::string full = path_ + "/" + rel;
    std::filesystem::create_directories(full);
    return full;
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string read_file_text(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// lstat does not follow links, so a dangling link counts as existing.
bool path_exists(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A null value removes the variable. had_ tells a variable that was unset from one that was empty.
ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
    const char *old = getenv(name);
    had_ = old != nullptr;
    // Copied at once, because setenv may invalidate the pointer from getenv.
    if (old) old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd(const std::string &dir) {
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf)) old_ = buf;
    EXPECT_EQ(chdir(dir.c_str()), 0);
}

ScopedCwd::~ScopedCwd() {
    if (!old_.empty()) {
        EXPECT_EQ(chdir(old_.c_str()), 0);
    }
}
