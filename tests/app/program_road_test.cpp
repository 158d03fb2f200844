// The real tallowmark binary from start to exit: the exit statuses of the
// modes and failures it can reach, the fatal dialogs' printed texts, pack
// discovery beside the executable, the first-run extraction, the game window
// that a quit request (SIGTERM) closes with status 0, the fatal dialog that a
// quit request ends, and the movie's output path.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_exe.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kPackDir = TALLOWMARK_BINARY_DIR "/assets/garnovel";
const std::string kClassicDir = TALLOWMARK_BINARY_DIR "/classic";

// The binary started in the background with the dummy drivers, so that its
// window opens without a screen and no fatal dialog ever blocks.
class Running {
   public:
    Running(const std::string &exe, const std::vector<std::string> &args, const std::string &cwd,
            const std::vector<std::string> &env)
        : out_path_(cwd + "/.stdout" + std::to_string(serial_)), err_path_(cwd + "/.stderr" + std::to_string(serial_)) {
        ++serial_;
        pid_ = fork();
        if (pid_ == 0) {
            int o = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int e = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(o, 1);
            dup2(e, 2);
            if (chdir(cwd.c_str()) != 0) _exit(127);
            for (const std::string &kv : env) putenv(const_cast<char *>(kv.c_str()));
            std::vector<char *> argv = {const_cast<char *>(exe.c_str())};
            for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Running() {
        if (pid_ > 0 && status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    // Waits until standard output holds the text or the program ended.
    bool wait_for(const std::string &text, double seconds = 60.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (out().find(text) != std::string::npos) return true;
            if (exited()) return out().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool exited() {
        if (status_ >= 0) return true;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
    }
    // The exit status once the program ended by itself, -1 when it did not.
    int wait_exit(double seconds = 60.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!exited() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return status_;
    }
    // A quit request; the exit status once the program ended.
    int terminate(double seconds = 60.0) { return signal(SIGTERM, seconds); }
    int signal(int sig, double seconds = 60.0) {
        if (!exited()) kill(pid_, sig);
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!exited() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return status_;
    }
    std::string out() const { return slurp_file(out_path_); }
    std::string err() const { return slurp_file(err_path_); }

   private:
    static inline int serial_ = 0;  // each run its own output files
    pid_t pid_ = -1;
    int status_ = -1;
    std::string out_path_, err_path_;
};

class ProgramRoad : public testing::Test {
   protected:
    // A fresh home: no user data, nothing in the working folder.
    std::vector<std::string> env() const {
        return {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data_dir(),
                "HOME=" + dir_.path()};
    }
    std::string data_dir() const { return dir_ / "data"; }
    std::string user_dir() const { return data_dir() + "/Tallowmark"; }
    std::string work() const { return dir_.mkdir("work"); }
    // The program alone in a folder, without the assets the build puts beside it.
    std::string lone_exe() const {
        std::string bin = dir_.mkdir("bin");
        fs::copy_file(TALLOWMARK_EXE, bin + "/tallowmark", fs::copy_options::overwrite_existing);
        return bin + "/tallowmark";
    }
    ExeRun run(const std::vector<std::string> &args) { return run_tallowmark(args, work(), env()); }

    TempDir dir_;
};

TEST_F(ProgramRoad, ExitStatusesOfTheModesThatNeedNoWindow) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // a part of standard output, or ""
        std::string err;  // a part of standard error, or ""
    } cases[] = {
        {{"--version"}, 0, "tallowmark build 48\n", ""},
        {{"--help"}, 0, "Usage: tallowmark [flags]\n", ""},
        {{"--window", "800x0"}, 2, "", "tallowmark: --window wants WxH, e.g. --window 1125x553\n"},
        {{"--seed", "300"}, 2, "", "tallowmark: --seed '300' is not in range 0-255\n"},
        {{"--validate-pack", "3", "--pack", "nowhere"}, 2, "", "tallowmark: --pack 'nowhere' not found\n"},
        {{"--autoplay", "--headless", "--pack", "nowhere"}, 2, "--autoplay: --pack 'nowhere' not found\n", ""},
        {{"--demo", "--headless", "--pack", "nowhere"}, 2, "--demo --headless: --pack 'nowhere' not found\n", ""},
        // A folder that exists but holds no pack: the runs cannot be set up.
        {{"--validate-pack", "3", "--pack", "./notapack/"}, 2, "Validating pack './notapack/' - seeds 3..3\n\n",
         "tallowmark: --validate-pack aborted at seed 3 (run setup failed)\n"},
        {{"--autoplay", "--headless", "--pack", "./notapack/"}, 2, "--autoplay --headless: run setup failed\n", ""},
        {{"--demo", "--headless", "--pack", "./notapack/"}, 2, "--demo --headless: run setup failed\n", ""},
        // Without --pack the headless modes take the default pack beside the
        // executable; the demo player wins world 0.
        {{"--demo", "--headless", "--seed", "0"}, 0, "[DEMO OVER] WON", ""},
        // The same for the solver's modes with a class the pack lacks.
        {{"--validate-pack", "0", "--autoplay-hero=nobody"}, 2, "Validating pack '" + kPackDir + "' - seeds 0..0\n\n",
         "tallowmark: unknown --autoplay-hero 'nobody'\n"},
        {{"--autoplay", "--headless", "--autoplay-hero=nobody"}, 2, "--autoplay --headless: run setup failed\n",
         "tallowmark: unknown --autoplay-hero 'nobody'\n"},
        {{"--pack-dir", "no-such-folder", "out.tallowmark"}, 1, "pack-dir: failed to write out.tallowmark\n", ""},
        {{"--extract"}, 2, "extract: GV.EXE not found.", ""},
        {{"--autoplay", "--autoplay-hero=nobody", "--pack", kPackDir}, 2, "",
         "tallowmark: unknown --autoplay-hero 'nobody'\n"},
    };
    dir_.mkdir("work/notapack");
    for (const Case &c : cases) {
        ExeRun r = run(c.args);
        std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << what << "\n" << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << what << "\n" << r.err;
    }
}

TEST_F(ProgramRoad, TheFatalDialogsPrintTheirTextsAndExitWithOne) {
    std::string folder = work();
    dir_.write("work/broken.tallowmark", "this is no zip file");
    dir_.write("work/norender/game.json", R"({"pack_id": "norender", "world": {}})");
    std::string empty = dir_.mkdir("empty");
    // Game files that are no game files: the first-run extraction fails.
    std::string bad_classic = dir_.mkdir("bad_classic");
    dir_.write("bad_classic/GV.EXE", "not an executable");
    struct Case {
        std::string exe;
        std::vector<std::string> args;
        std::string cwd;
        std::string printed;
    } cases[] = {
        {TALLOWMARK_EXE,
         {"--pack", "missing.tallowmark"},
         folder,
         "Tallowmark: --pack not found\n\nCould not find a game pack at:\n\n    missing.tallowmark\n\nPass a path "
         "to a *.tallowmark file, or to a directory containing game.json.\n"},
        {TALLOWMARK_EXE,
         {"--pack", "broken.tallowmark"},
         folder,
         "Tallowmark: cannot open game pack\n\nFailed to open the game pack at:\n\n    broken.tallowmark\n\nThe "
         "file may be corrupt, the wrong format, or unreadable. Try replacing it with a fresh extraction, run in "
         "the folder that holds GV.EXE:\n\n    tallowmark --extract\n"},
        {TALLOWMARK_EXE,
         {"--pack", "./norender"},
         folder,
         "Tallowmark: cannot load game pack\n\nFailed to load game resources from:\n  ./norender\n\nA pack must "
         "declare a render mode, for example:\n  \"render\": { \"mode\": \"legacy\" }\n\nSee the console output "
         "for the specific reason.\n"},
        {lone_exe(),
         {},
         empty,
         "Tallowmark: no game pack found\n\nTallowmark cannot start because no game pack was found.\n\nThe "
         "release archive carries the Garnovel pack in its assets folder, next to tallowmark; it may have been "
         "moved or deleted.\n\nHow to fix this:\n\n1. Put the assets folder back, or place a *.tallowmark pack "
         "file in:\n     " +
             user_dir() +
             "\n   or in the folder you run tallowmark from.\n\n2. Or, from a Terminal in the folder that holds "
             "GV.EXE, run:\n     ./tallowmark --extract\n   to generate a pack from your own copy of the game.\n\n"
             "See the README for the full instructions.\n"},
        {lone_exe(),
         {},
         bad_classic,
         "Tallowmark: extraction failed\n\nNo game pack was found, and building one from the game files in:\n\n"
         "    .\n\ndid not succeed. See the console output for the specific reason.\n"},
    };
    for (const Case &c : cases) {
        Running r(c.exe, c.args, c.cwd, env());
        EXPECT_EQ(r.wait_exit(), 1) << r.out();
        std::string out = r.out();
        EXPECT_GE(out.size(), c.printed.size());
        EXPECT_EQ(out.substr(out.size() - std::min(out.size(), c.printed.size())), c.printed) << out;
    }
}

TEST_F(ProgramRoad, StartedFromAnotherFolderItFindsThePackBesideItAndQuitsWithZero) {
    Running r(TALLOWMARK_EXE, {}, work(), env());
    // The start-up pages wait for the player until the quit request; no game
    // was started.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(r.exited()) << r.out() << r.err();
    EXPECT_EQ(r.terminate(), 0) << r.out() << r.err();
    EXPECT_EQ(r.out().find("[main] seed"), std::string::npos) << r.out();
    EXPECT_EQ(r.err().find("ERROR"), std::string::npos) << r.err();
}

TEST_F(ProgramRoad, HeadlessAloneOpensTheProgramAndTheSeedIsKept) {
    {
        Running r(TALLOWMARK_EXE, {"--headless", "--seed", "17", "--window", "400x300"}, work(), env());
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_FALSE(r.exited()) << r.out() << r.err();
        EXPECT_EQ(r.terminate(), 0) << r.out() << r.err();
    }
    // The demo starts its game without the start-up pages, in the world asked for.
    Running r(TALLOWMARK_EXE, {"--demo", "--seed", "17", "--window", "400x300"}, work(), env());
    ASSERT_TRUE(r.wait_for("[main] seed: 17\n")) << r.out() << r.err();
    EXPECT_EQ(r.terminate(), 0) << r.out() << r.err();
}

TEST_F(ProgramRoad, TheFirstStartExtractsFromTheGameFilesAndTheNextOneOpensThatPack) {
    std::string folder = work();
    for (const char *f : {"GV.EXE", "256.CC", "416.CC"})
        fs::copy_file(kClassicDir + "/" + f, folder + "/" + f);
    std::string exe = lone_exe();
    {
        // The demo starts its game at once, so that the seed line shows the
        // game run began.
        Running first(exe, {"--demo", "--seed", "2"}, folder, env());
        ASSERT_TRUE(first.wait_for("[main] seed: 2\n", 180.0)) << first.out() << first.err();
        EXPECT_NE(first.out().find("[extract] no pack found; running first-run extraction from .\n"),
                  std::string::npos);
        EXPECT_NE(first.out().find("extract: wrote " + user_dir() + "/garnovel.tallowmark\n"), std::string::npos);
        EXPECT_EQ(first.terminate(), 0);
    }
    EXPECT_TRUE(path_exists(user_dir() + "/garnovel.tallowmark"));
    EXPECT_FALSE(path_exists(user_dir() + "/.tmp-extract"));
    Running second(exe, {"--demo", "--seed", "2"}, folder, env());
    ASSERT_TRUE(second.wait_for("[main] seed: 2\n")) << second.out();
    EXPECT_EQ(second.out().find("extract"), std::string::npos) << second.out();
    EXPECT_EQ(second.terminate(), 0);
}

TEST_F(ProgramRoad, APackMissingForPackWinsOverDiscoveredPacks) {
    Running r(TALLOWMARK_EXE, {"--pack", "gone"}, work(), env());
    EXPECT_EQ(r.wait_exit(), 1);
    EXPECT_NE(r.out().find("Tallowmark: --pack not found"), std::string::npos) << r.out();
}

TEST_F(ProgramRoad, TwoPacksOpenThePickerAndClosingItEndsWithZero) {
    std::string folder = work();
    fs::copy_file(TALLOWMARK_BINARY_DIR "/assets/garnovel.tallowmark", folder + "/second.tallowmark");
    Running r(TALLOWMARK_EXE, {}, folder, env());
    // The picker waits for the user; the quit request closes its window.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(r.exited()) << r.out();
    EXPECT_EQ(r.terminate(), 0) << r.out() << r.err();
    EXPECT_EQ(r.out().find("[main] seed"), std::string::npos) << r.out();
}

TEST_F(ProgramRoad, CaptureModesRunWithoutAPageAndReportTheirStatus) {
    ExeRun gallery = run({"--gallery", dir_ / "shots", "--pack", kPackDir});
    // The legacy default pack passes every tap check of its shots.
    EXPECT_EQ(gallery.status, 0) << gallery.out;
    EXPECT_NE(gallery.out.find(" checks, 0 failed\n"), std::string::npos) << gallery.out;
    EXPECT_NE(gallery.out.find("[main] seed: 1\n"), std::string::npos) << gallery.out;
    EXPECT_EQ(gallery.out.find("[audio]"), std::string::npos) << gallery.out;
    // The default pack has no introduction.
    ExeRun intro = run({"--intro-movie", dir_ / "intro.mp4", "--pack", kPackDir});
    EXPECT_EQ(intro.status, 2) << intro.out;
}

// A movie that could never be written is refused before anything is played:
// status 2 and one line that names the path and why, with no window, no game
// and no recording folder left behind.
TEST_F(ProgramRoad, AMoviePathThatCannotBeWrittenIsRefusedAtOnce) {
    std::string folder = work();
    dir_.mkdir("work/movie.mp4");
    dir_.mkdir("work/locked");
    chmod((folder + "/locked").c_str(), 0555);
    struct Case {
        std::string path;
        std::string why;
    } cases[] = {
        {"missing/out.mp4", "its folder does not exist"},
        {"movie.mp4", "a folder of that name is in the way"},
        {"/proc/out.mp4", "No such file or directory"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Permissions do not stop the superuser.
    if (geteuid() != 0) all.push_back({"locked/out.mp4", "Permission denied"});
    const std::string tmp = dir_.mkdir("tmp");
    std::vector<std::string> environment = env();
    environment.push_back("TMPDIR=" + tmp);
    for (const Case &c : all) {
        Running r(TALLOWMARK_EXE, {"--movie", c.path, "--demo", "--seed", "1", "--window", "400x300"}, folder,
                  environment);
        EXPECT_EQ(r.wait_exit(), 2) << c.path << "\n" << r.out() << r.err();
        EXPECT_EQ(r.err(), "tallowmark: --movie cannot write " + c.path + ": " + c.why + "\n") << c.path;
        EXPECT_EQ(r.out().find("[main] seed"), std::string::npos) << c.path << "\n" << r.out();
        EXPECT_TRUE(fs::is_empty(tmp)) << c.path;
    }
    EXPECT_FALSE(path_exists(folder + "/locked/out.mp4"));
}

// When the movie still cannot be made at the end (here its folder went away
// during play), the recorded pictures and manifest stay where they are and
// the program says where.
TEST_F(ProgramRoad, AMovieThatFailsAtTheEndKeepsWhatWasRecorded) {
    std::string folder = work();
    dir_.mkdir("work/movies");
    const std::string tmp = dir_.mkdir("tmp");
    std::vector<std::string> environment = env();
    environment.push_back("TMPDIR=" + tmp);
    Running r(TALLOWMARK_EXE, {"--movie", "movies/demo.mp4", "--demo", "--seed", "1", "--window", "400x300"},
              folder, environment);
    ASSERT_TRUE(r.wait_for("--movie: recording to movies/demo.mp4\n")) << r.out() << r.err();
    ASSERT_TRUE(r.wait_for("[DEMO] begin")) << r.out();
    fs::remove_all(folder + "/movies");
    EXPECT_EQ(r.terminate(), 0) << r.out() << r.err();
    const std::string out = r.out();
    EXPECT_NE(out.find("[encode-movie] cannot create movies/demo.mp4\n"), std::string::npos) << out;
    const std::string said = "--movie: no movie was made; the recorded pictures and manifest are kept in ";
    const size_t at = out.find(said);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string kept = out.substr(at + said.size(), out.find('\n', at) - at - said.size());
    EXPECT_EQ(kept.rfind(tmp + "/tallowmark-movie-", 0), 0u) << kept;
    EXPECT_TRUE(path_exists(kept + "/manifest.ndjson"));
    EXPECT_TRUE(path_exists(kept + "/tick_000001.png"));
    EXPECT_TRUE(path_exists(kept + "/tick_000001.json"));
}

#if !defined(__APPLE__)
// The fatal dialog ends when the program is asked to quit, with the status
// the dialog's failure gives (1), and takes its box off the screen: here the
// X message tool (a display SDL cannot reach leaves the box to it), a
// stand-in that waits for its button for ever.
TEST_F(ProgramRoad, AQuitRequestEndsTheFatalDialogWithItsStatus) {
    std::string folder = work();
    std::string tool = dir_.write("tools/xmessage",
                                  "#!/bin/sh\n"
                                  "echo $$ > \"$DIALOG_PID\"\n"
                                  "cat > /dev/null\n"
                                  "exec sleep 600\n");
    chmod(tool.c_str(), 0755);
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=x11",
                                            "SDL_AUDIODRIVER=dummy",
                                            "DISPLAY=:9999",
                                            "XDG_DATA_HOME=" + data_dir(),
                                            "HOME=" + dir_.path(),
                                            "PATH=" + (dir_ / "tools") + ":/usr/bin:/bin",
                                            "DIALOG_PID=" + (dir_ / "dialog.pid")};
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        fs::remove(dir_ / "dialog.pid");
        Running r(TALLOWMARK_EXE, {"--pack", "nonexistent"}, folder, environment);
        ASSERT_TRUE(r.wait_for("Tallowmark: --pack not found")) << r.out() << r.err();
        // The box is up once the tool has read its text.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (read_file_text(dir_ / "dialog.pid").empty() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const pid_t box = std::atoi(read_file_text(dir_ / "dialog.pid").c_str());
        ASSERT_GT(box, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(r.exited()) << "the dialog waits for its button";
        EXPECT_EQ(r.signal(sig), 1) << sig << "\n" << r.out() << r.err();
        // Gone, or only waiting to be reaped by whoever took it over.
        const std::string stat = read_file_text("/proc/" + std::to_string(box) + "/stat");
        EXPECT_TRUE(stat.empty() || stat.find(") Z ") != std::string::npos) << stat;
        if (!stat.empty() && stat.find(") Z ") == std::string::npos) kill(box, SIGKILL);
    }
}
#endif

}  // namespace
