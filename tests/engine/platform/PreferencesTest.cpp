/*
 * Checks that stored preferences survive restarts, crashes, damaged files, a full disk, a
 * read-only folder and a second open copy. The tests work on one save file in a temporary folder,
 * and often fill it through a store that lives for a single statement: closing it must save the
 * value, as nothing calls Commit. Tests that end the process or give up rights do so in the child
 * of a death test, so the test runner itself goes on.
 */
#include <csignal>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/assets/Node.h"
#include "engine/platform/Preferences.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferencesTest : public testing::Test {
protected:
    support::TempFolder folder;
    // Built from the folder's path, so it must stay declared after the folder.
    fs::path file = folder.Path() / "save.db";
};

/// No file can grow while this lives.
class FullDisk {
public:
    // Sets only the soft limit to 0. The hard limit stays, because an ordinary process could not
    // raise it again and the destructor has to restore the old value.
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &before);
        const rlimit none{0, before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    // Lifts the limit first, so the signal stays ignored for as long as a write could raise it.
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }

private:
    rlimit before{};
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default; ignored, it
    // leaves the write to fail with an error. This initialiser runs before the constructor sets
    // the limit, and keeps the former handler for the destructor.
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
};

TEST_F(PreferencesTest, ValuesKeepTheirTypeAcrossARestart) {
    // The quote and the SQL must be stored as plain text, and the zero byte must not cut it short.
    // It is added as a single character because a literal holding it would end there when made
    // into a string.
    const std::string awkward = std::string("'; DROP TABLE preferences; привет") + '\0' + "tail";
    {
        Preferences store(file);
        store.SetInt("int", -5);
        store.SetFloat("float", 2);
        store.SetString(awkward, awkward);
        store.SetString("digits", "12");
        store.SetInt("gone", 1);
        store.Commit();
        // Comes after the last Commit, so closing the store has to save the deletion.
        store.DeleteKey("gone");
    }
    const Preferences store(file);
    EXPECT_EQ(store.GetInt("int"), -5);
    EXPECT_EQ(store.GetFloat("float"), 2);
    EXPECT_EQ(store.GetString(awkward), awkward);
    // The text "12" is not converted to a number: asked for as an integer, the key gives the
    // default.
    EXPECT_EQ(store.GetInt("digits", 7), 7);
    EXPECT_FALSE(store.HasKey("gone"));
}

TEST_F(PreferencesTest, ACrashKeepsWhatWasCommittedAndNoneOfAnOpenBatch) {
    const auto crashWhileBuying = [&] {
        Preferences store(file);
        store.SetInt("money", 100);
        store.Commit();
        const Preferences::Batch purchase(store);
        store.SetInt("money", 0);
        // Must not write the 0 while the batch is open; _exit then skips the destructors, so
        // neither batch nor store can finish its work.
        store.Commit();
        _exit(0);
    };
    EXPECT_EXIT(crashWhileBuying(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(Preferences(file).GetInt("money"), 100);
}

TEST_F(PreferencesTest, EveryDamagedFileIsSetAsideUntouched) {
    Preferences(file).SetString("long", std::string(20000, 'x'));
    const std::string whole = ReadFile(file, "save");
    // One file that is no save at all, and one that breaks off halfway.
    const std::string damages[] = {std::string(500, '?'), whole.substr(0, whole.size() / 2)};

    const support::ExpectedLog said("damaged");
    for (const std::string& damaged : damages) {
        // In the second round this replaces the working save of the first, so two files end up set
        // aside, numbered 1 and 2.
        folder.Write("save.db", damaged);
        Preferences store(file);
        EXPECT_THAT(store.Problem(), testing::HasSubstr("damaged"));
        store.SetInt("fresh", 1);
        EXPECT_TRUE(store.Commit());
    }
    EXPECT_EQ(ReadFile(folder.Path() / "save.db.damaged-1", "first"), damages[0]);
    EXPECT_EQ(ReadFile(folder.Path() / "save.db.damaged-2", "second"), damages[1]);
}

TEST_F(PreferencesTest, AFullDiskIsReportedOnceAndLosesNothing) {
    Preferences(file).SetInt("old", 1);
    const support::ExpectedLog said("could not be saved");
    {
        // Optional, so that the limit can be lifted while the store stays open.
        std::optional<FullDisk> full(std::in_place);
        Preferences store(file);
        store.SetInt("new", 2);
        // The second call is made only if the first fails. Both must fail, yet the log may tell of
        // it once.
        const bool committed = store.Commit() || store.Commit();
        full.reset();
        EXPECT_FALSE(committed);
        EXPECT_EQ(store.GetInt("old"), 1);
        // With room again, the value that could not be written must still be waiting.
        EXPECT_TRUE(store.Commit());
        EXPECT_EQ(store.Problem(), "");
    }
    EXPECT_EQ(said.Count(), 1);
    EXPECT_THAT(Preferences(file).Keys(), testing::ElementsAre("new", "old"));
}

TEST_F(PreferencesTest, AReadOnlyFolderStillGivesTheProgress) {
    Preferences(file).SetInt("old", 1);
    const auto playAsAnOrdinaryUser = [&] {
        constexpr uid_t kNobody = 65534;
        // Root may write in spite of folder permissions, so the child gives up its rights first.
        // Exit code 2 means that this failed, 1 that a check did.
        if (getuid() == 0 && setuid(kNobody) != 0) _exit(2);
        const support::ExpectedLog said("could not be saved");
        Preferences store(file);
        store.SetInt("new", 2);
        _exit(store.GetInt("old") == 1 && !store.Commit() && said.Count() == 1 ? 0 : 1);
    };
    fs::permissions(folder.Path(), static_cast<fs::perms>(0555));
    EXPECT_EXIT(playAsAnOrdinaryUser(), testing::ExitedWithCode(0), "");
    // Write access is needed again to remove what is in the folder.
    fs::permissions(folder.Path(), fs::perms::owner_all);
}

TEST_F(PreferencesTest, ASecondCopyOfTheGameLeavesTheSaveAlone) {
    Preferences(file).SetInt("money", 1);
    // Named, so that it keeps the file open while the second store tries it.
    const Preferences first(file);
    const support::ExpectedLog said("will not be saved");
    Preferences second(file);
    second.SetInt("money", 0);
    EXPECT_FALSE(second.Commit());
}

}  // namespace
}  // namespace engine
