// Assembles the synthetic classic files GV.EXE, 256.CC and 416.CC from the generated content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "classicgen/synth_canvas.h"

// Buffer offset (image offset + 32) of the gate-x column and classic gate-y bytes.
constexpr size_t SYNTH_GATE_BLOCK = 20000;
constexpr size_t SYNTH_EXE_IMAGE_BYTES = 32768;
constexpr size_t SYNTH_MCGA_BYTES = 1600;

struct SynthFiles {
    std::vector<uint8_t> gv_exe;
    std::vector<uint8_t> cc256;
    std::vector<uint8_t> cc416;
};

// The unpacked executable image (without the unpacker's header): tune table and gate array.
std::vector<uint8_t> synth_exe_image();

// Every .256 picture of 256.CC, in archive order.
std::vector<SynthPicture> synth_all_pictures_256(const std::vector<uint8_t> &land);

// MCGA.DRV: filler with the VGA palette at byte 813.
std::vector<uint8_t> synth_mcga_drv();

// Builds the three files; false with a reason when an encoder refuses.
bool synth_classic_files(SynthFiles *out, std::string *error);

// Writes GV.EXE, 256.CC and 416.CC into `dir` (which must exist); false with a reason.
bool synth_write_classic_files(const std::string &dir, std::string *error);
