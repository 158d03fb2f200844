// The saves of a test in a folder of their own, removed afterwards.
#pragma once

#include "save/save_paths.h"
#include "support/temp_dir.h"

class ScopedSaveDir {
   public:
    ScopedSaveDir() { SavePathSetDirOverride(dir_.path().c_str()); }
    ~ScopedSaveDir() { SavePathSetDirOverride(nullptr); }
    ScopedSaveDir(const ScopedSaveDir &) = delete;
    ScopedSaveDir &operator=(const ScopedSaveDir &) = delete;
    const TempDir &dir() const { return dir_; }

   private:
    TempDir dir_;
};
