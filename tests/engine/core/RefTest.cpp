#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Ref.h"

namespace engine {
namespace {

struct Target : Tracked {
    explicit Target(int number) : Number(number) {}
    int Number;
};

/// The order a set of handles walks its targets in, made one after another with `padding` bytes taken between them,
/// told by a child process that starts from this one's state: the same makings, only the heap laid out otherwise.
std::vector<int> WalkInAChild(size_t padding) {
    int pipe[2];
    if (::pipe(pipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        std::vector<std::unique_ptr<char[]>> blocks;
        std::vector<std::unique_ptr<Target>> targets;
        std::unordered_set<Ref<Target>> set;
        for (int i = 0; i < 64; ++i) {
            blocks.push_back(std::make_unique<char[]>(padding * static_cast<size_t>(i % 5)));
            targets.push_back(std::make_unique<Target>(i));
            set.insert(targets.back().get());
        }
        // Some go and others come, as copies do in play.
        for (int i = 0; i < 64; i += 3) set.erase(targets[static_cast<size_t>(i)].get());
        for (int i = 64; i < 80; ++i) {
            targets.push_back(std::make_unique<Target>(i));
            set.insert(targets.back().get());
        }
        for (const Ref<Target>& target : set) {
            const int number = target->Number;
            if (write(pipe[1], &number, sizeof number) != sizeof number) _exit(1);
        }
        _exit(0);
    }
    close(pipe[1]);
    std::vector<int> order;
    int number = 0;
    while (read(pipe[0], &number, sizeof number) == sizeof number) order.push_back(number);
    close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return order;
}

TEST(Ref, ASetOfHandlesWalksInTheSameOrderWhereverItsTargetsLieInMemory) {
    // Game code walks sets of handles (the enemies near a point, the ragdolls about) and acts on each in turn, so
    // that their order decides what a seeded game does next: it must not follow the heap's layout.
    const std::vector<int> first = WalkInAChild(0);
    ASSERT_EQ(first.size(), 80u - 22u);
    for (const size_t padding : {24, 200, 4096}) EXPECT_EQ(WalkInAChild(padding), first) << "shifted by " << padding;
}

TEST(Ref, HandlesToOneTargetAreOneKeyAfterItIsGone) {
    std::unordered_set<Ref<Target>> set;
    auto target = std::make_unique<Target>(1);
    const Ref<Target> handle(target.get());
    set.insert(handle);
    EXPECT_FALSE(set.insert(Ref<Target>(*target)).second);
    target.reset();
    EXPECT_FALSE(handle);
    EXPECT_EQ(set.count(handle), 1u) << "a handle stays the same key once its target is destroyed";
    auto other = std::make_unique<Target>(2);
    EXPECT_EQ(set.count(Ref<Target>(other.get())), 0u) << "a new target in the old one's slot is another key";
}

}  // namespace
}  // namespace engine
