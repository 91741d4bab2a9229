// RunProgram against the shell: exit codes, standard input, and the two ways of capturing the
// output and error streams.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "testing/process/RunProgram.h"

namespace test_support {
namespace {

class RunProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("run-program-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(RunProgramTest, SeparateStreamsInputAndExitCode) {
    // The shell's read drops the newline of "line\n" and echo adds one back, giving "out line\n".
    const Outcome run =
        RunProgram(dir_.string(), {"sh", "-c", "read a; echo out $a; echo err >&2; exit 3"}, "line\n");
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.out, "out line\n");
    EXPECT_EQ(run.err, "err\n");
}

TEST_F(RunProgramTest, MergedStreamsKeepTheOrderWritten) {
    // Standard input is an empty file here, and "2" goes to standard error between two writes to
    // standard output.
    const Outcome run =
        RunProgram(dir_.string(), {"sh", "-c", "echo 1; echo 2 >&2; echo 3"}, "", Streams::kErrorsIntoOutput);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "1\n2\n3\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(RunProgramTest, AMissingProgramEndsWith127AndAKilledOneHasNoExitCode) {
    EXPECT_EQ(RunProgram(dir_.string(), {"/nonexistent/program"}).code, 127);
    // $$ is the shell's own process id, so it dies by signal 9, WIFEXITED is false and the code
    // becomes -1.
    EXPECT_EQ(RunProgram(dir_.string(), {"sh", "-c", "kill -9 $$"}).code, -1);
}

}  // namespace
}  // namespace test_support
