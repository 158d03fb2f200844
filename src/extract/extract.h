// The extractor driver: builds a complete pack folder from the classic
// game's executable and archives.
#pragma once

// 0 on success, 1 on failure. Null folders mean "legacy/bin" and "assets/garnovel".
int extract_run(const char *in_dir, const char *out_dir);
