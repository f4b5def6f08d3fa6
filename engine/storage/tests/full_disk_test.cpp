// A disk that fills up under the world, made real by a limit on the size of the files this process may write.
#include <sys/resource.h>

#include <csignal>

#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/storage/database.h"

namespace tessalune {
namespace {

using testing::HasSubstr;

/// While it lives, no file may grow past so many bytes, and a write past that fails instead of ending the
/// process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit before_{};
    void (*previous_handler_)(int) = nullptr;
};

/// Bytes that do not compress, so that each record takes its room in the file.
std::string noise(int seed) {
    std::string bytes(4000, '\0');
    std::uint32_t state = 2654435761u * (seed + 1);
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(FullDisk, ASaveThatFindsNoRoomFailsInWordsKeepsWhatWasSavedAndSucceedsOnceThereIsRoom) {
    const TemporaryFolder folder;
    std::vector<std::string> lines;
    const Log log{[&](LogLevel, std::string_view line) { lines.emplace_back(line); }};
    {
        Database database(folder.path(), log);
        for (int key = 0; key < 20; ++key) {
            database.put(Table::blocks, std::to_string(key), noise(key));
        }
        database.flush();
        {
            const FileSizeLimit full(64 * 1024);
            for (int key = 20; key < 200; ++key) {
                database.put(Table::blocks, std::to_string(key), noise(key));
            }
            EXPECT_THROW(database.flush(), Error);
            ASSERT_FALSE(lines.empty());
            EXPECT_THAT(lines.back(), HasSubstr("will be tried again"));
            EXPECT_EQ(database.get(Table::blocks, "3"), noise(3));
        }
        EXPECT_FALSE(database.damage()) << "a full disk is no damage to the file";
        database.flush();
    }
    Database reopened(folder.path(), log);
    EXPECT_FALSE(reopened.damage());
    for (int key = 0; key < 200; ++key) {
        ASSERT_EQ(reopened.get(Table::blocks, std::to_string(key)), noise(key)) << key;
    }
}

}  // namespace
}  // namespace tessalune
