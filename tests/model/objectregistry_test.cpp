/*
 * Tests CObjectRegistry, which maps small positive ids to objects. Ids are issued from the lowest
 * released entry, or else from nextId, which then skips past ids already held. ReferenceRegistry
 * does the same thing with a sorted vector, so the random test can compare every id the two
 * registries give out. Object turns an integer into a pointer that is only compared and never
 * dereferenced.
 */
#include "model/objectregistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

void* Object(intptr_t n) {
    return reinterpret_cast<void*>(n);
}

// The registry as a sorted array scanned from the start, the plain form of the algorithm; the
// real one must give out exactly the same ids.
class ReferenceRegistry {
  public:
    // Entries are sorted by id, so the first released one found has the lowest free id.
    int Issue(void* object) {
        for (Entry& entry : entries) {
            if (entry.object == nullptr) {
                entry.object = object;
                return entry.id;
            }
        }
        // LowerBound finds the first entry whose id is not below the key, which is where nextId
        // goes.
        size_t i = LowerBound(nextId);
        entries.insert(entries.begin() + static_cast<long>(i), {nextId, object});
        int id = nextId++;
        // Skip moves nextId past a run of ids that are already held: after an insert of 5 and
        // issues of 1 to 4, issuing 4 moves nextId to 5, and then Skip sees 5 and moves it to 6.
        Skip(i + 1);
        return id;
    }
    void Insert(void* object, int id) {
        size_t i = LowerBound(id);
        // An id that is already present, whether held or released, keeps its entry and gets the
        // new object.
        if (i < entries.size() && entries[i].id == id) {
            entries[i].object = object;
            return;
        }
        entries.insert(entries.begin() + static_cast<long>(i), {id, object});
        // An id above nextId leaves a gap, and nextId stays where it is.
        if (id == nextId) {
            ++nextId;
            Skip(i + 1);
        }
    }
    // Release keeps the entry with a null object, so Issue can reuse it; the id must be present.
    void Release(int id) { entries[LowerBound(id)].object = nullptr; }
    int NextId() const { return nextId; }

  private:
    struct Entry {
        int id;
        void* object;
    };
    size_t LowerBound(int key) const {
        size_t lo = 0;
        size_t hi = entries.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (key <= entries[mid].id) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        return lo;
    }
    void Skip(size_t j) {
        while (j < entries.size() && entries[j].id == nextId) {
            ++nextId;
            ++j;
        }
    }
    std::vector<Entry> entries;
    int nextId = 1;
};

TEST(ObjectRegistry, IssuesAscendingAndReusesTheLowestFreeId) {
    CObjectRegistry registry;
    EXPECT_EQ(registry.IssueId(Object(1)), 1);
    EXPECT_EQ(registry.IssueId(Object(2)), 2);
    EXPECT_EQ(registry.IssueId(Object(3)), 3);
    registry.ReleaseId(3);
    registry.ReleaseId(2);
    EXPECT_EQ(registry.FindObject(2), nullptr);
    EXPECT_EQ(registry.FindObject(1), Object(1));
    // The released ids come back lowest first (2, then 3), and only then does a fresh id, 4,
    // follow.
    EXPECT_EQ(registry.IssueId(Object(4)), 2);
    EXPECT_EQ(registry.IssueId(Object(5)), 3);
    EXPECT_EQ(registry.IssueId(Object(6)), 4);
    EXPECT_EQ(registry.FindObject(99), nullptr);
    EXPECT_EQ(registry.FindObject(0), nullptr);
}

TEST(ObjectRegistry, InsertAboveNextIdLeavesAGapThatIssueFillsInOrder) {
    CObjectRegistry registry;
    registry.InsertId(Object(5), 5);
    EXPECT_EQ(registry.NextId(), 1);
    for (int expected : {1, 2, 3, 4, 6}) {
        EXPECT_EQ(registry.IssueId(Object(expected)), expected);
    }
    EXPECT_EQ(registry.FindObject(5), Object(5));
    EXPECT_EQ(registry.NextId(), 7);
}

TEST(ObjectRegistry, InsertOfAReleasedIdReusesItsEntry) {
    CObjectRegistry registry;
    for (int i = 1; i <= 3; ++i) {
        // Register with 0 takes fresh ids 1 to 3 here, and Count then gives 3.
        registry.Register(Object(i), 0);
    }
    registry.ReleaseId(2);
    // Registering a released id keeps its existing entry, so the count does not grow past 3 and
    // nextId stays at 4.
    EXPECT_EQ(registry.Register(Object(7), 2), 2);
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(registry.NextId(), 4);
    EXPECT_EQ(registry.FindObject(2), Object(7));
    EXPECT_EQ(registry.IssueId(Object(8)), 4); // 2 is taken again, so nothing lower is free
}

TEST(ObjectRegistry, GrowsFrom128To256AndKeepsEveryEntry) {
    CObjectRegistry registry;
    for (int i = 1; i <= 128; ++i) {
        registry.IssueId(Object(i));
    }
    EXPECT_EQ(registry.Capacity(), 128);
    // The 129th entry doubles the capacity from 128 to 256, and the lookups that follow check that
    // all earlier entries survived.
    registry.IssueId(Object(129));
    EXPECT_EQ(registry.Capacity(), 256);
    for (int i = 1; i <= 129; ++i) {
        ASSERT_EQ(registry.FindObject(i), Object(i));
    }
}

// A registry makes its containers with its first entry; until then it answers as an empty one.
TEST(ObjectRegistry, BeforeItsFirstEntryItIsEmpty) {
    CObjectRegistry registry;
    EXPECT_EQ(registry.FindObject(1), nullptr);
    EXPECT_EQ(registry.NextId(), 1);
    EXPECT_EQ(registry.Count(), 0);
    // Capacity 0 shows that nothing is made before the first IssueId.
    EXPECT_EQ(registry.Capacity(), 0);
    EXPECT_EQ(registry.IssueId(Object(1)), 1);
    EXPECT_EQ(registry.Capacity(), 128);
}

TEST(ObjectRegistryDeathTest, MisuseIsAnInternalFault) {
    CObjectRegistry unused;
    EXPECT_DEATH(unused.ReleaseId(1), "ERR452");
    CObjectRegistry discarded;
    discarded.IssueId(Object(1));
    discarded.Discard();
    // After Discard, ReleaseId is still accepted, but FindObject ends the process.
    discarded.ReleaseId(1); // a page being destroyed releases its ids unchecked
    EXPECT_DEATH(discarded.FindObject(1), "ERR1065");
    CObjectRegistry registry;
    registry.IssueId(Object(1));
    // Inserting an id that is already held ends the process, and so does releasing an id that is
    // unknown or already released.
    EXPECT_DEATH(registry.InsertId(Object(2), 1), "ERR448");
    EXPECT_DEATH(registry.ReleaseId(2), "ERR452");
    registry.ReleaseId(1);
    EXPECT_DEATH(registry.ReleaseId(1), "ERR452");
}

// Random issue, insert and release sequences give exactly the ids of the plain algorithm.
TEST(ObjectRegistry, MatchesThePlainAlgorithmOnRandomSequences) {
    // The fixed seed makes every round repeat the same sequence.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        CObjectRegistry registry;
        ReferenceRegistry reference;
        std::vector<int> live;
        std::vector<int> released;
        for (int step = 0; step < 400; ++step) {
            int choice = static_cast<int>(random() % 10);
            // About half the steps issue an id, three in ten release a held one, and two in ten
            // insert a released id back, the last only when one exists.
            if (choice < 5 || live.empty()) {
                int id = registry.IssueId(Object(step + 1));
                ASSERT_EQ(id, reference.Issue(Object(step + 1)));
                live.push_back(id);
            } else if (choice < 8) {
                size_t at = random() % live.size();
                registry.ReleaseId(live[at]);
                reference.Release(live[at]);
                released.push_back(live[at]);
                live.erase(live.begin() + static_cast<long>(at));
            } else if (!released.empty()) {
                // Undo gives a released id back; sometimes far above nextId.
                int id = released.back();
                released.pop_back();
                if (random() % 4 == 0) {
                    // About one time in four, the id is replaced by one 1 to 5 above NextId, so
                    // that a gap forms.
                    id = registry.NextId() + 1 + static_cast<int>(random() % 5);
                }
                // Skips ids that are held again, either reissued since their release or chosen
                // earlier from above NextId.
                if (registry.FindObject(id) != nullptr) {
                    continue;
                }
                registry.InsertId(Object(id), id);
                reference.Insert(Object(id), id);
                // Removes the id from released in case the id chosen from above NextId was also
                // released.
                released.erase(std::remove(released.begin(), released.end(), id), released.end());
                live.push_back(id);
            }
            ASSERT_EQ(registry.NextId(), reference.NextId());
        }
        for (int id : live) {
            ASSERT_NE(registry.FindObject(id), nullptr);
        }
    }
}

} // namespace
