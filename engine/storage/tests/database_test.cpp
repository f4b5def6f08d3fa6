/*
 * Checks what a Database keeps, loses and reports when its file or its process comes to harm. The
 * tests put records through the fixture's database, then close and reopen it to see what reached
 * the file. Harm is done by a second SQLite connection, by bytes flipped in place, by a limit on
 * file size or by killing a child process. The log feeds a list of lines, so a test can tell what
 * was reported and how often. Where a file is damaged, its bytes are compared before and after, to
 * show that nothing was written into it.
 */
#include "engine/storage/database.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>

#include <gmock/gmock.h>

#include "engine/core/error.h"
#include "engine/core/files.h"
#include "engine/storage/sqlite.h"

namespace tessalune {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// While it lives, no file may grow past so many bytes, and a write past that fails instead of ending the
/// process: a disk that fills up under the world.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // The signal is ignored before the limit is set, because its default action would end the
        // process at the first write past the limit.
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one stays as it was, so that the destructor may
        // raise the soft one again without privileges.
        const rlimit limit = {bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // Undone in reverse: the old handler comes back only once no write can meet the limit.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit before_{};
    void (*previous_handler_)(int) = nullptr;
};

class DatabaseTest : public testing::Test {
protected:
    Database& reopen() {
        // The old database is closed first, since a second opening of the same folder is refused.
        // Whatever was put but not committed is lost here, and several tests rely on that.
        database.reset();
        return database.emplace(folder.path(), log);
    }
    std::filesystem::path file() const { return folder.path() / "world.sqlite"; }

    /// Random bytes, which do not compress, so that each record lies in the file as it is.
    static std::string noise(int seed) {
        std::string bytes(3000, '\0');
        // The same seed gives the same bytes, so a test can work out a record again instead of
        // storing it. The arithmetic is unsigned and wraps. The top byte is taken because the low
        // bits of such a generator repeat after a short period.
        std::uint32_t state = 2654435761u * (seed + 1);
        for (char& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<char>(state >> 24);
        }
        return bytes;
    }
    /// A closed database of 200 such records.
    void fill() {
        std::filesystem::remove_all(folder.path());
        reopen();
        for (int key = 0; key < 200; ++key) {
            database->put(Table::blocks, std::to_string(key), noise(key));
        }
        database->flush();
        database.reset();
        // Tests that call this compare the whole list of lines, so it must hold only what comes
        // after.
        errors.clear();
    }
    /// In place, as a failing disk would, so that a database that has the file open sees it too.
    void flip(std::size_t at, std::size_t count) const {
        // If a search found nothing, its npos, even rounded down to a page, lies past the end of
        // the file, and substr throws. A test thus cannot go on with a file that was never
        // damaged.
        std::string bytes = read_file(file()).value().substr(at, count);
        for (char& byte : bytes) {
            byte = static_cast<char>(~byte);
        }
        // Opening for both reading and writing keeps the contents, where writing alone would empty
        // the file.
        std::fstream stream(file(), std::ios::in | std::ios::out | std::ios::binary);
        stream.seekp(static_cast<std::streamoff>(at));
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(stream.flush());
    }

    // Members are destroyed from last to first, so the database closes while the log, the list the
    // log writes to and the folder still exist.
    TemporaryFolder folder;
    std::vector<std::string> errors;
    Log log{[this](LogLevel, std::string_view line) { errors.emplace_back(line); }};
    std::optional<Database> database;
};

TEST_F(DatabaseTest, WhatIsPutIsReadableAtOnceAndDurableOnlyOnceCommitted) {
    // The length is given because the key holds a zero byte, at which a plain literal would end.
    // Keys and values must come through as raw bytes.
    const std::string binary("a\0\xff", 3);
    reopen().put(Table::players, "zoe", "old");
    database->put(Table::players, binary, "");
    database->put(Table::accounts, "zoe", binary);
    database->commit();
    database->put(Table::players, "zoe", "new");
    database->put(Table::players, "bob", "new");
    EXPECT_EQ(database->get(Table::players, "zoe"), "new");
    EXPECT_THAT(database->keys(Table::players), ElementsAre(binary, "bob", "zoe"));

    // Uncommitted puts are gone: "bob" is missing and "zoe" is "old" again. An empty value is
    // still a record, unlike a missing one, which reads as nullopt.
    EXPECT_THAT(reopen().keys(Table::players), ElementsAre(binary, "zoe"));
    EXPECT_EQ(database->get(Table::players, "zoe"), "old");
    EXPECT_EQ(database->get(Table::players, binary), "");
    EXPECT_EQ(database->get(Table::accounts, "zoe"), binary);
    EXPECT_EQ(database->get(Table::world, "zoe"), std::nullopt);
}

// Far more than is compressed in the background before a commit, put while that goes on, some of it twice,
// and a part of it as bytes to be made later, each at most once.
TEST_F(DatabaseTest, RecordsWaitingForACommitReadTheSameWhileTheyAreCompressed) {
    // About 16000 bytes, of which 3000 do not compress and 13000 do. The 4000 puts of one round
    // thus come to some 64 million bytes.
    const auto record = [](int key, int version) {
        return fmt::format("{}:{}:", key, version) + noise(key % 7) + std::string(13000, 'a');
    };
    // Atomic because the bytes may be made on another thread than the test's.
    std::atomic<int> made = 0;
    int put_later = 0;
    const auto put = [&](int key, int version) {
        std::string bytes = record(key, version);
        if ((key + version) % 3 == 0) {
            // Read before the call, as arguments are evaluated in no fixed order and the lambda
            // moves the bytes away.
            const std::size_t size = bytes.size();
            database->put_later(
                Table::blocks, std::to_string(key),
                [&made, bytes = std::move(bytes)] {
                    ++made;
                    return bytes;
                },
                size);
            ++put_later;
        } else {
            database->put(Table::blocks, std::to_string(key), std::move(bytes));
        }
    };
    const auto put_all = [&] {
        for (int key = 0; key < 3000; ++key) {
            put(key, 1);
            if (key % 3 == 0) {
                // Half of a key is never larger than the key, so version 2 always follows version
                // 1 of the same record. Key 6 puts 6 at version 1, then 3 at version 2.
                put(key / 2, 2);
            }
        }
    };
    const auto latest = [](int key) {
        // Key k was put again if 2k or 2k + 1 is a multiple of 3 below 3000. For 4 that is 9, so
        // version 2 is the latest; for 5 neither 10 nor 11 will do, so it stays at 1.
        return key < 1500 && (key * 2 % 3 == 0 || (key * 2 + 1) % 3 == 0) ? 2 : 1;
    };
    const auto expect_all = [&] {
        for (int key = 0; key < 3000; ++key) {
            ASSERT_EQ(database->get(Table::blocks, std::to_string(key)), record(key, latest(key))) << key;
        }
    };
    reopen();
    put_all();
    expect_all();
    EXPECT_EQ(database->keys(Table::blocks).size(), 3000u);
    EXPECT_TRUE(reopen().keys(Table::blocks).empty()) << "nothing is written before a commit";

    made = 0;
    put_later = 0;
    put_all();
    database->flush();
    // One round puts 1500 records for later: 1000 at version 1, whose key leaves 2 when divided by
    // 3, and 500 at version 2, whose key leaves 1. A higher count would mean that some bytes were
    // made twice.
    EXPECT_LE(made, put_later);
    reopen();
    expect_all();
}

TEST_F(DatabaseTest, ASecondOpeningIsRefused) {
    reopen();
    EXPECT_THAT([&] { Database(folder.path(), log); }, ThrowsMessage<Error>(HasSubstr("in use")));
}

TEST_F(DatabaseTest, AFileThatIsNotOursIsRefusedAndLeftAlone) {
    // Each case leaves a file that is closed again by the time the database tries it, as the
    // Sqlite is a temporary that ends with its statement.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { replace_file(file(), std::string(5000, 'x')); }, "not a database"},
        {[&] { Sqlite(file()).execute("PRAGMA user_version = 99"); }, "newer version"},
        {[&] { Sqlite(file()).execute("CREATE TABLE other (a)"); }, "not a world's database"},
    };
    for (const auto& [prepare, message] : cases) {
        prepare();
        const auto before = read_file(file());
        EXPECT_THAT([&] { reopen(); }, ThrowsMessage<Error>(HasSubstr(message)));
        EXPECT_EQ(read_file(file()), before);
        std::filesystem::remove(file());
    }
}

TEST_F(DatabaseTest, DamagedRecordsAreReportedAndKept) {
    reopen().put(Table::blocks, "rotten", "some bytes");
    database->put(Table::players, "senseless", "other bytes");
    database->flush();
    Sqlite inspector(file());
    // Kind 1 is the blocks. Their packed bytes become altered hex digits that no longer unpack,
    // while the player record stays whole and is set aside by the test itself.
    inspector.execute("UPDATE records SET packed = replace(hex(packed), '0', '1') WHERE kind = 1");

    EXPECT_EQ(database->get(Table::blocks, "rotten"), std::nullopt);
    EXPECT_EQ(database->get(Table::blocks, "rotten"), std::nullopt);
    database->set_aside(Table::players, "senseless", "no such player");
    // "rotten" was read twice but is reported once.
    EXPECT_THAT(errors, ElementsAre(HasSubstr("rotten"), HasSubstr("no such player")));
    EXPECT_THAT(database->keys(Table::players), ElementsAre());

    database->put(Table::blocks, "rotten", "fresh");
    database->flush();
    // Saving a fresh record under the same key does not drop the damaged one: both copies set
    // aside are still there, with their bytes.
    EXPECT_EQ(inspector.ask_number("SELECT count(*) FROM damaged WHERE length(packed) > 0"), 2);
    EXPECT_EQ(reopen().get(Table::blocks, "rotten"), "fresh");
    EXPECT_EQ(database->get(Table::players, "senseless"), std::nullopt);
}

TEST_F(DatabaseTest, AFailedWriteLeavesNothingBehindAndIsTriedAgain) {
    reopen();
    Sqlite saboteur(file());
    // FAIL stops the statement but leaves the transaction open and earlier inserts in place. A
    // block written before the player would therefore stay unless the database rolled back, which
    // the count of 0 below checks.
    saboteur.execute("CREATE TRIGGER full BEFORE INSERT ON records WHEN new.kind = 2 "
                     "BEGIN SELECT raise(FAIL, 'disk full'); END");
    database->put(Table::blocks, "chest", "first");
    database->put(Table::players, "zoe", "first");
    EXPECT_THAT([&] { database->flush(); }, ThrowsMessage<Error>(HasSubstr("disk full")));
    EXPECT_THAT(errors, ElementsAre(HasSubstr("disk full")));
    EXPECT_EQ(saboteur.ask_number("SELECT count(*) FROM records"), 0);
    EXPECT_EQ(database->get(Table::blocks, "chest"), "first");

    saboteur.execute("DROP TRIGGER full");
    database->put(Table::players, "zoe", "second");
    database->flush();
    // The chest was not put again, so it must have been kept from the failed flush. For "zoe" the
    // later put wins.
    EXPECT_EQ(reopen().get(Table::blocks, "chest"), "first");
    EXPECT_EQ(database->get(Table::players, "zoe"), "second");
}

TEST_F(DatabaseTest, AKilledProcessLeavesWholeSavesAndNoLock) {
    const auto save_until_killed = [&](int saves) {
        Database doomed(folder.path(), log);
        for (int save = 0;; ++save) {
            for (int key = 0; key < 50; ++key) {
                doomed.put(key % 2 ? Table::blocks : Table::players, std::to_string(key),
                           std::to_string(save));
                // The kill falls in the middle of a save, with keys 0 to 25 put and the rest not.
                // Save 0 was flushed, so even the shortest run leaves one whole save to find.
                if (save == saves && key == 25) {
                    raise(SIGKILL);
                }
            }
            save == 0 ? doomed.flush() : doomed.commit();
        }
    };
    for (const int saves : {1, 20, 200}) {
        // Closed before the fork: the child needs the folder for itself, and a SQLite connection
        // must not be carried into a child process.
        database.reset();
        const pid_t child = fork();
        if (child == 0) {
            save_until_killed(saves);
        }
        waitpid(child, nullptr, 0);
        const auto save = reopen().get(Table::players, "0");
        ASSERT_TRUE(save);
        for (int key = 0; key < 50; ++key) {
            // Every record holds the number of its save, and the keys alternate between two
            // tables. One differing value would show a save that was written in part.
            EXPECT_EQ(database->get(key % 2 ? Table::blocks : Table::players, std::to_string(key)), save);
        }
    }
}

TEST_F(DatabaseTest, ADamagedFileIsRefusedAndADamagedRecordSetAsideWithTheRestKept) {
    fill();
    // These 64 bytes lie inside one record's contents, so SQLite's own structure stays sound and
    // only that record is lost.
    flip(read_file(file())->find(noise(77).substr(1000, 64)), 64);
    reopen();
    for (int key = 0; key < 200; ++key) {
        EXPECT_EQ(database->get(Table::blocks, std::to_string(key)),
                  key == 77 ? std::nullopt : std::optional(noise(key)));
    }
    EXPECT_THAT(errors, ElementsAre(HasSubstr("\"77\" in the table \"blocks\" is damaged")));
    database->flush();
    EXPECT_EQ(Sqlite(file()).ask_number("SELECT count(*) FROM damaged WHERE length(packed) > 2000"), 1);

    // The pages that hold the tree of keys, a page of records, and the end of the file. Some damage is seen
    // at once, the rest as the file is looked over; either way nothing more is written into it.
    struct Damage {
        const char* name;
        std::function<void()> make;
        bool refused_at_once;
    };
    // Dividing by 4096 and multiplying again rounds down to the start of a page: a record found at
    // 10000 gives 8192. The first bytes there are ones SQLite needs to make sense of the page.
    const Damage damages[] = {
        {"page header", [&] { flip(4096 + 8, 4); }, false},
        {"page of records", [&] { flip(read_file(file())->find(noise(150)) / 4096 * 4096, 4); }, false},
        {"truncated", [&] { std::filesystem::resize_file(file(), std::filesystem::file_size(file()) / 2); },
         true},
    };
    for (const auto& [name, make, refused_at_once] : damages) {
        SCOPED_TRACE(name);
        fill();
        make();
        const auto before = read_file(file());
        if (refused_at_once) {
            EXPECT_THAT([&] { reopen(); }, ThrowsMessage<Error>(HasSubstr("nothing in it has been changed")));
        } else {
            // Here opening and putting still succeed, and the flush is where the damage must come
            // out.
            reopen().put(Table::players, "zoe", "unsaved");
            EXPECT_THAT([&] { database->flush(); }, ThrowsMessage<Error>(HasSubstr("damaged")));
            EXPECT_TRUE(database->damage());
            EXPECT_THAT(errors,
                        Contains(HasSubstr("database is damaged, and nothing more is written into it")));
            database.reset();
        }
        // Compared inside EXPECT_TRUE, so that a failure does not print the whole file.
        EXPECT_TRUE(read_file(file()) == before);
    }
}

// A damaged index leaves records out of a lookup without a word from SQLite. Taken for absent, a block would
// be made anew; so the keys come from the records themselves, and a record the index misses is found without
// it.
TEST_F(DatabaseTest, ADamagedIndexLosesNoKeyAndNoRecord) {
    fill();
    // Sixteen bytes of the third page, the index's, cleared where a lookup then quietly finds fewer keys.
    constexpr std::size_t page_size = 4096;
    const std::string intact = read_file(file()).value();
    // Three outcomes are told apart: nullopt where SQLite notices the damage, 200 where the count
    // is unharmed, and fewer where keys are silently missing. Only the last is wanted.
    const auto indexed_keys = [&]() -> std::optional<int> {
        try {
            return Sqlite(file()).ask_number("SELECT count(*) FROM records WHERE kind = 1");
        } catch (const Error&) {
            return std::nullopt;
        }
    };
    std::optional<int> found;
    // Tries up to 256 places, from byte 8192 to 12288 in steps of 16, each on a copy of the intact
    // file so that only one hole exists at a time. It stops at the first silent loss, with that
    // file still on the disk.
    for (std::size_t at = 2 * page_size; at < 3 * page_size && !(found && *found < 200); at += 16) {
        std::string bytes = intact;
        bytes.replace(at, 16, 16, '\0');
        replace_file(file(), bytes);
        found = indexed_keys();
    }
    ASSERT_TRUE(found && *found < 200) << "no damage of the index goes unnoticed by SQLite";
    const auto damaged = read_file(file());
    reopen();
    EXPECT_EQ(database->keys(Table::blocks).size(), 200u);
    for (int key = 0; key < 200; ++key) {
        EXPECT_EQ(database->get(Table::blocks, std::to_string(key)), noise(key)) << key;
    }
    // All records were found, yet the damage must still be noted.
    EXPECT_TRUE(database->damage());
    EXPECT_THAT(errors, Contains(HasSubstr("the index of")));
    database.reset();
    EXPECT_TRUE(read_file(file()) == damaged);
}

TEST_F(DatabaseTest, AnEmptyFileOpensAsANewWorldWithAWord) {
    std::filesystem::create_directories(folder.path());
    replace_file(file(), "");
    reopen();
    EXPECT_TRUE(database->keys(Table::blocks).empty());
    // To SQLite a file of no bytes is a valid new database, so the log line is the only hint that
    // something may have been lost.
    EXPECT_THAT(errors, Contains(HasSubstr("was an empty file")));
}

TEST_F(DatabaseTest, DamageFoundWhileOpenLeavesTheFileAsItWasAndKeepsWhatWasToBeSaved) {
    fill();
    reopen().flush();
    database->put(Table::players, "zoe", "unsaved");
    constexpr std::size_t page_size = 4096;
    // Done behind the back of the open database, which has a record waiting to be saved.
    flip(read_file(file())->find(noise(77)) / page_size * page_size, 4);
    const auto damaged = read_file(file());

    // Taken for absent, a record would be made anew and saved over what may yet be rescued.
    EXPECT_THROW(database->get(Table::blocks, "77"), Error);
    // Asked again, because the first failure must not be remembered as an absent record.
    EXPECT_THROW(database->get(Table::blocks, "77"), Error);
    EXPECT_EQ(database->get(Table::blocks, "78"), noise(78));
    database->put(Table::blocks, "77", "made anew");
    EXPECT_THAT([&] { database->flush(); }, ThrowsMessage<Error>(HasSubstr("world-unsaved.sqlite")));
    EXPECT_THAT(errors, ElementsAre(HasSubstr("database is damaged, and nothing more is written into it"),
                                    HasSubstr("world-unsaved.sqlite")));
    EXPECT_EQ(database->get(Table::blocks, "77"), "made anew");
    database.reset();
    EXPECT_TRUE(read_file(file()) == damaged);

    Sqlite unsaved(folder.path() / "world-unsaved.sqlite");
    // The two are "zoe" and the new "77", the records that were put but could not go into the
    // damaged file.
    EXPECT_EQ(unsaved.ask_number("SELECT count(*) FROM records"), 2);
}

TEST_F(DatabaseTest, ASaveThatFindsTheDiskFullFailsInWordsKeepsWhatWasSavedAndSucceedsOnceThereIsRoom) {
    reopen();
    for (int key = 0; key < 20; ++key) {
        database->put(Table::blocks, std::to_string(key), noise(key));
    }
    database->flush();
    {
        // The 20 saved records already hold 60000 of these 65536 bytes, so 180 more of 3000 each
        // cannot fit.
        const FileSizeLimit full(64 * 1024);
        for (int key = 20; key < 200; ++key) {
            database->put(Table::blocks, std::to_string(key), noise(key));
        }
        EXPECT_THROW(database->flush(), Error);
        ASSERT_FALSE(errors.empty());
        EXPECT_THAT(errors.back(), HasSubstr("will be tried again"));
        EXPECT_EQ(database->get(Table::blocks, "3"), noise(3));
    }
    EXPECT_FALSE(database->damage()) << "a full disk is no damage to the file";
    // The limit ended with the block above. Nothing is put again, so the 180 records must have
    // been kept since the failed flush.
    database->flush();
    reopen();
    EXPECT_FALSE(database->damage());
    for (int key = 0; key < 200; ++key) {
        ASSERT_EQ(database->get(Table::blocks, std::to_string(key)), noise(key)) << key;
    }
}

}  // namespace
}  // namespace tessalune
