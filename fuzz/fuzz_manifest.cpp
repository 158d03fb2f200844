// A recording's manifest as the movie assembly reads it back: only lines that
// name a picture inside the folder are kept, and every kept picture gets a
// duration the container can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "recorder/mp4_assembly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<ManifestEntry> entries;
    const size_t kept = manifest_parse(reinterpret_cast<const char *>(data), size, &entries);
    if (kept != entries.size()) std::abort();
    for (const ManifestEntry &e : entries) {
        const std::string &name = e.picture;
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos)
            std::abort();
        if (e.seq > (uint64_t(1) << 53) || e.ms > (uint64_t(1) << 53)) std::abort();
    }
    manifest_sort(&entries);
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i - 1].seq > entries[i].seq) std::abort();
    const std::vector<int64_t> durations = manifest_durations(entries);
    if (durations.size() != entries.size()) std::abort();
    for (int64_t d : durations)
        if (d <= 0) std::abort();
    return 0;
}
