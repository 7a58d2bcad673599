/*
 * Reads pack files from disk in cases beyond plain text: names that are raw bytes or hold control
 * characters, named pipes, sockets, a device and standard input. A fixture gives each test a fresh
 * folder under the temp directory, removed afterwards. It also holds the classroom pack's bytes
 * for writing valid copies.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "packs/pack.h"

namespace qf {
namespace {

std::vector<std::string> messages(const packs::ReadResult& read, const std::string& file) {
    return packs::describe_all(read, file);
}

class PackFiles : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }

    // The process id in the name keeps separate test processes out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quillfray-pack-files-" + std::to_string(::getpid()));
    // Read once as raw bytes, so each copy written is byte for byte the classroom pack.
    const std::string classroom = [] {
        std::ifstream in(std::string(QUILLFRAY_TEST_PACKS) + "/classroom.toml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
};

TEST_F(PackFiles, AFileIsOpenedByTheBytesOfItsNameAndTheNameIsShownSafely) {
    // A Latin-1 name, as a file copied from an older machine has: no text, only bytes.
    ASSERT_TRUE(packs::read_pack_file(write("qu\xEDmica.toml", classroom)).pack);
    // Column 11 is the 2 in "version = 2". The raw name byte appears as \xED in the message rather
    // than printed as it is.
    const std::string latin1 = write("f\xEDsica.toml", "version = 2\n");
    EXPECT_EQ(messages(packs::read_pack_file(latin1), latin1),
              (std::vector<std::string>{path("f") + "\\xEDsica.toml:1:11: 'version' is 2; expected 1, the format "
                                                    "this program reads"}));
    const std::string escape = path("red\x1B[31m\xC2\x9B.toml");
    EXPECT_EQ(
        messages(packs::read_pack_file(escape), escape),
        (std::vector<std::string>{path("red") + "\\u001B[31m\\u009B.toml:1:1: cannot read the file (No such file or "
                                                "directory); expected a question pack"}));
}

TEST_F(PackFiles, ANamedPipeOrASocketIsRefusedAtOnceRatherThanWaitedOn) {
    const std::string pipe = path("pipe.toml");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(messages(packs::read_pack_file(pipe), "pack.toml"),
              (std::vector<std::string>{"pack.toml:1:1: this is a named pipe; expected a question pack file"}));
    const std::string socket_path = path("socket.toml");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and a limit one byte short of sun_path keep a terminating zero byte after
    // the path.
    socket_path.copy(address.sun_path, sizeof address.sun_path - 1);
    // bind creates the socket file at the path, which read_pack_file must refuse without waiting
    // on it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(messages(packs::read_pack_file(socket_path), "pack.toml"),
              (std::vector<std::string>{"pack.toml:1:1: this is a socket; expected a question pack file"}));
    ::close(listener);
    // A device is read as any file: /dev/null is an empty pack.
    EXPECT_EQ(messages(packs::read_pack_file("/dev/null"), "pack.toml").front(),
              "pack.toml:1:1: the pack has no 'version'; expected 1, the format this program reads");
}

TEST_F(PackFiles, ADashReadsThePackFromStandardInput) {
    const auto from_stdin = [](const std::string& file) {
        // The real stdin is saved and restored after the read, so later tests are untouched. The
        // file's own descriptor closes once dup2 has copied it onto stdin.
        const int saved = ::dup(STDIN_FILENO);
        const int fd = ::open(file.c_str(), O_RDONLY);
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
        auto read = packs::read_pack_file("-");
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        return read;
    };
    EXPECT_TRUE(from_stdin(write("good.toml", classroom)).pack);
    // The name "-" is shown as <stdin>, whatever file name is passed to messages.
    EXPECT_EQ(messages(from_stdin(write("bad.toml", "version = 2\n")), "-"),
              (std::vector<std::string>{"<stdin>:1:11: 'version' is 2; expected 1, the format this program reads"}));
}

}  // namespace
}  // namespace qf
