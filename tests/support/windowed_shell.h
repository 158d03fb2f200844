// A fixture for whole-program tests: the shell opened with a command line in a
// window of the dummy video driver, on an injected clock, in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adventure/pending_flows.h"
#include "app/cli.h"
#include "app/shell_run.h"
#include "input/input.h"
#include "platform/platform_input.h"
#include "platform/platform_window.h"
#include "screens/views.h"
#include "support/temp_dir.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"

class WindowedShell : public testing::Test {
   protected:
    void SetUp() override {
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
        views_set(VIEW_NONE);
        dialog_dismiss();
        prompt_dismiss();
        pending_reset();
        platform_input_reset();
        platform_clock_inject(true);
        // The play loop's key guard of an earlier run would outlast the
        // restarted clock.
        input_host_flush(0.0);
    }
    void TearDown() override {
        if (shell_) {
            if (platform_window_is_open()) shell_shutdown(shell_);
            shell_process_free(shell_);
            shell_ = nullptr;
        }
        platform_clock_inject(false);
        platform_input_reset();
    }

    // Opens the program with this command line up to its first frame, its
    // standard output kept in started_out_; `before_begin` runs once the
    // window is open, before the game run starts. Whether the window opened.
    bool open_shell(std::vector<std::string> args, void (*before_begin)() = nullptr) {
        args_ = std::move(args);
        argv_.clear();
        for (std::string &a : args_) argv_.push_back(a.data());
        CliOptions options;
        if (cli_parse(static_cast<int>(argv_.size()), argv_.data(), &options) != -1) return false;
        shell_ = shell_process_new(&options);
        testing::internal::CaptureStdout();
        const int opened = shell_open(shell_);
        if (opened == -1 && before_begin) before_begin();
        begun_ = opened == -1 ? shell_game_run_begin(shell_) : opened;
        started_out_ = testing::internal::GetCapturedStdout();
        return opened == -1;
    }

    TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", dir_.path().c_str()};
    ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<ScopedCwd> cwd_;
    std::vector<std::string> args_;
    std::vector<char *> argv_;
    ShellProcess *shell_ = nullptr;
    // shell_game_run_begin's answer (-1: the loop runs), or shell_open's when
    // the window did not open.
    int begun_ = 0;
    std::string started_out_;
};
