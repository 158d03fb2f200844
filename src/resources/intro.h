// The pack's intro slide show script, loaded and validated.
#pragma once
