/*
 * Tests ReadAheadJobs, the queue of folders that reader threads list ahead of the walk. AskFor
 * adds a folder with its place in the walk's order, or returns the job already held for it, or
 * refuses it with nullptr. A reader brackets each read with Start and Finish. Next picks what to
 * read, and Take hands a read folder's entries to the walk. WalkWaitsFor and WalkShouldWake decide
 * when the waiting walk is woken.
 */
#include "search/read_ahead_jobs.h"

#include <gtest/gtest.h>

namespace {

using Job = ReadAheadJob;
using State = ReadAheadJob::State;

// An entry with only the directory attribute and zero for its last field.
DirectoryEntry Folder(std::u16string name) { return {std::move(name), file_attribute::kDirectory, 0}; }

// Reads `job` as a reader thread would, with `entries`.
void Read(ReadAheadJobs& jobs, Job& job, std::vector<DirectoryEntry> entries, bool subfolders = false) {
    // Start, then the entries, then Finish with kDone. With `subfolders`, Finish also asks for the
    // folder's subfolders.
    jobs.Start(job);
    job.entries = std::move(entries);
    jobs.Finish(job, State::kDone, subfolders);
}

TEST(ReadAheadJobs, PastTheLimitOnlyASoonerFolderOrOneTheWalkWaitsForIsTaken) {
    // At most two jobs at once.
    ReadAheadJobs jobs(2);
    ASSERT_NE(jobs.AskFor(u"C:\\a\\", {0}, false), nullptr);
    ASSERT_NE(jobs.AskFor(u"C:\\c\\", {2}, false), nullptr);

    EXPECT_EQ(jobs.AskFor(u"C:\\d\\", {3}, false), nullptr) << "later than every folder waiting: refused";
    EXPECT_EQ(jobs.Count(), 2u);

    // Order {1} comes before {2}, so c is dropped to make room and the count stays at two.
    ASSERT_NE(jobs.AskFor(u"C:\\b\\", {1}, false), nullptr) << "sooner: takes the place of the last";
    EXPECT_FALSE(jobs.IsAskedFor(u"C:\\c\\"));
    EXPECT_EQ(jobs.Count(), 2u);

    // Asked for by the walk itself, order {4} is taken although it comes after every job held; b,
    // the last one then, is dropped.
    Job* wanted = jobs.AskFor(u"C:\\e\\", {4}, true);
    ASSERT_NE(wanted, nullptr) << "the walk's own folder is always taken";
    EXPECT_FALSE(jobs.IsAskedFor(u"C:\\b\\")) << "the last folder read ahead gives way to it";
    EXPECT_EQ(jobs.Count(), 2u);
    EXPECT_EQ(jobs.AskFor(u"C:\\e\\", {4}, false), wanted) << "asked twice, one job";
}

TEST(ReadAheadJobs, ReadsOnlyTheFolderTheWalkWaitsForWhileTooManyEntriesAreHeld) {
    ReadAheadJobs jobs(8);
    Job& full = *jobs.AskFor(u"C:\\full\\", {0}, false);
    Job& next = *jobs.AskFor(u"C:\\next\\", {1}, false);
    // Holding kHeldEntryLimit entries fills the store. From then on Next offers no folder the walk
    // is not waiting for, and `next` stays queued.
    Read(jobs, full, std::vector<DirectoryEntry>(ReadAheadJobs::kHeldEntryLimit));
    ASSERT_TRUE(jobs.HeldFull());
    EXPECT_EQ(jobs.Next(), nullptr);

    Job& waited = *jobs.AskFor(u"C:\\later\\", {2}, true);
    EXPECT_EQ(jobs.Next(), &waited);
    Read(jobs, waited, {});

    // Taking full's entries frees the store, so Next offers `next` again.
    EXPECT_EQ(jobs.Take(full, {0}).size(), ReadAheadJobs::kHeldEntryLimit);
    EXPECT_FALSE(jobs.HeldFull());
    EXPECT_EQ(jobs.Next(), &next);
}

TEST(ReadAheadJobs, AFolderReadAsksForItsSubfoldersNumberedAsTheWalkNumbersThem) {
    ReadAheadJobs jobs(16);
    Job& top = *jobs.AskFor(u"C:\\top\\", {0}, false);
    DirectoryEntry link = Folder(u"link");
    link.attributes |= file_attribute::kReparsePoint;
    DirectoryEntry hidden = Folder(u"hidden");
    hidden.attributes |= file_attribute::kHidden;
    // The ".", the file and the hidden folder get no number. That leaves one at 0, the link at 1
    // and two at 2.
    Read(jobs, top, {Folder(u"."), Folder(u"one"), {u"x.jww", 0, 0}, hidden, link, Folder(u"two")}, true);

    EXPECT_TRUE(jobs.IsAskedFor(u"C:\\top\\one\\"));
    EXPECT_FALSE(jobs.IsAskedFor(u"C:\\top\\hidden\\")) << "not a folder the walk enters";
    EXPECT_FALSE(jobs.IsAskedFor(u"C:\\top\\link\\")) << "numbered, but not read ahead";
    ASSERT_TRUE(jobs.IsAskedFor(u"C:\\top\\two\\"));
    // An empty order asks again for the existing job, and its order is left as it was.
    EXPECT_EQ(jobs.AskFor(u"C:\\top\\two\\", {}, false)->order, (ReadAheadJob::WalkOrder{0, 2}))
        << "after the link's number";
}

TEST(ReadAheadJobs, TheWalkTakingAFolderForgetsThoseBeforeItAndRefusesThem) {
    ReadAheadJobs jobs(16);
    Job& old = *jobs.AskFor(u"C:\\renamed\\", {0}, false);
    Read(jobs, old, {Folder(u"sub")});
    Job& taken = *jobs.AskFor(u"C:\\b\\", {1}, true);
    Read(jobs, taken, {});
    jobs.AskFor(u"C:\\c\\", {2}, false);

    // Taking {1} forgets the unread {0} but keeps {2}.
    jobs.Take(taken, {1});
    EXPECT_FALSE(jobs.IsAskedFor(u"C:\\renamed\\")) << "passed and never taken";
    EXPECT_TRUE(jobs.IsAskedFor(u"C:\\c\\"));
    EXPECT_EQ(jobs.AskFor(u"C:\\a\\", {0}, false), nullptr) << "the walk is past it";
    EXPECT_NE(jobs.AskFor(u"C:\\a\\", {0}, true), nullptr) << "unless the walk asks for it itself";
}

TEST(ReadAheadJobs, TheWaitingWalkIsWokenForABatchForNothingMoreToReadOrForAFolderAlone) {
    struct Case {
        const char* what;
        std::size_t readBesides;  // folders read after the one waited for
        bool moreQueued;
        bool alone;
        State outcome;
        bool wake;
    };
    // The waited folder plus kFoldersWokenFor - 1 others makes a batch; one fewer does not.
    const Case cases[] = {
        {"one folder, more to read", 0, true, false, State::kDone, false},
        {"short of a batch", ReadAheadJobs::kFoldersWokenFor - 2, true, false, State::kDone, false},
        {"a batch", ReadAheadJobs::kFoldersWokenFor - 1, true, false, State::kDone, true},
        {"nothing more to read", 0, false, false, State::kDone, true},
        {"not read ahead", 0, true, true, State::kDone, true},
        {"its read failed", 0, true, false, State::kFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAheadJobs jobs(64);
        Job& waited = *jobs.AskFor(u"C:\\w\\", {0}, true);
        jobs.WalkWaitsFor(&waited, c.alone);
        jobs.Start(waited);
        EXPECT_FALSE(jobs.WalkShouldWake()) << "still being read";
        for (std::uint32_t i = 0; i < c.readBesides; ++i)
            Read(jobs, *jobs.AskFor(u"C:\\w" + std::u16string(1, u'a' + i) + u"\\", {1 + i}, false), {});
        // A later folder still queued means there is more to read.
        if (c.moreQueued) jobs.AskFor(u"C:\\z\\", {99}, false);
        jobs.Finish(waited, c.outcome, false);
        EXPECT_EQ(jobs.WalkShouldWake(), c.wake);
        jobs.WalkWaitsFor(nullptr, false);
        EXPECT_FALSE(jobs.WalkShouldWake()) << "nobody waits";
    }
}

}  // namespace
