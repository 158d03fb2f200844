// Where this platform keeps the user's data and where the running executable lives.
#pragma once

#include <cstddef>

// The application's user data folder ("…/Tallowmark"), not created here.
// False when the environment gives no home for it or it does not fit.
bool platform_user_data_path(char *buf, size_t size);

// The full path of the running executable. False when the system cannot tell
// or the path does not fit.
bool platform_exe_path(char *buf, size_t size);
