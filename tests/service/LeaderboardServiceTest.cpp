/*
 * Exercises the leaderboard service through real uploads and page reads on a fresh store, with a
 * clock that the tests move by hand. SetUp makes one board, and Upload, Add and Page fill in its
 * key so that a case states only what matters to it. Add gives each entry its own identity,
 * because a second upload under the same identity replaces the first. Names and Ranks reduce a
 * page to one column, so order and ranking can be compared as plain lists. Time rules are checked
 * by advancing or setting the clock between uploads, never by waiting.
 */
#include "service/LeaderboardService.h"

#include "ServiceTestSupport.h"
#include "service/Limits.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using service::EntryQuery;
using service::EntryUpload;
using service::ErrorCode;
using service::LeaderboardEntry;
using service_test::ServiceFixture;

namespace {

// Holds the key of one ready-made board on top of the shared fixture, so the helpers below need no
// board argument.
class LeaderboardServiceTest : public ServiceFixture {
protected:
    // The base SetUp has to run first: it builds _boards, which Board() calls to create the board.
    void SetUp() override {
        ServiceFixture::SetUp();
        _board = Board("Candies");
    }

    // Hands back the raw result, so that tests can look at refusals as well as receipts. The last
    // field of EntryUpload is left at its default, with which the receipt carries a rank.
    service::Result<service::UploadReceipt> Upload(const std::string& identity,
                                                   const std::string& name, int score,
                                                   const std::string& extra = "") {
        return _boards->Upload(EntryUpload{_board, identity, name, score, extra});
    }

    // Uploads under a fresh identity and moves the clock on by `secondsLater`.
    void Add(const std::string& name, int score, int secondsLater = 1) {
        auto uploaded = Upload(Identity(), name, score);
        // An ASSERT in a helper leaves only the helper: after a failed upload the clock stays
        // where it is and the calling test goes on.
        ASSERT_TRUE(uploaded.IsOk()) << uploaded.GetError().Message;
        _clock->Advance(secondsLater);
    }

    // A period of 0 sets no time limit, and an empty identity marks no entry as the reader's own.
    std::vector<LeaderboardEntry> Page(int skip, int take, int periodDays = 0,
                                       const std::string& identity = "") {
        auto page = _boards->GetEntries(EntryQuery{_board, identity, skip, take, periodDays});
        EXPECT_TRUE(page.IsOk()) << page.GetError().Message;
        // A refused page is recorded as a failure and read as an empty one. Tests that expect a
        // refusal therefore call GetEntries themselves.
        return page.IsOk() ? page.Value() : std::vector<LeaderboardEntry>();
    }

    static std::vector<std::string> Names(const std::vector<LeaderboardEntry>& entries) {
        std::vector<std::string> names;
        for (const LeaderboardEntry& e : entries) {
            names.push_back(e.UserName);
        }
        return names;
    }
    static std::vector<int> Ranks(const std::vector<LeaderboardEntry>& entries) {
        std::vector<int> ranks;
        for (const LeaderboardEntry& e : entries) {
            ranks.push_back(e.Rank);
        }
        return ranks;
    }

    // The public key that CreateBoard returned, not the name "Candies"; uploads and queries
    // address a board by this key.
    std::string _board;
};

} // namespace

// Runs a table of names through Upload, then reads the board back to see that accepted names are
// stored in their NFC form and refused ones left no row.
TEST_F(LeaderboardServiceTest, UserNamesAreCheckedAfterNfcAndNeverCut) {
    const std::string combiningE = "e\xcc\x81"; // e + COMBINING ACUTE: one character in NFC
    const std::string composedE = "\xc3\xa9";   // U+00E9
    const std::string hangul = "\xea\xb0\x80";  // U+AC00, one character
    // An empty Refusal means that the name is accepted, and Stored is then the exact text expected
    // back. Refused cases leave Stored empty because it is not looked at.
    struct Case {
        const char* What;
        std::string Name;
        std::optional<ErrorCode> Refusal;
        std::string Stored = "";
    };
    const Case cases[] = {
        {"one character", "a", std::nullopt, "a"},
        {"32 characters", std::string(32, 'n'), std::nullopt, std::string(32, 'n')},
        {"33 characters", std::string(33, 'n'), ErrorCode::TooLarge},
        {"32 decomposed characters are 32 after NFC",
         [&] {
             // Each pair is two code points in 3 bytes, so this name has 64 code points and 96
             // bytes before NFC. It fits the limit of 32 only if characters are counted after
             // composing.
             std::string s;
             for (int i = 0; i < 32; ++i)
                 s += combiningE;
             return s;
         }(),
         std::nullopt,
         [&] {
             std::string s;
             for (int i = 0; i < 32; ++i)
                 s += composedE;
             return s;
         }()},
        {"33 decomposed characters",
         [&] {
             // One pair more than the case above: 33 characters remain after NFC, so composing
             // does not bring the name under the limit.
             std::string s;
             for (int i = 0; i < 33; ++i)
                 s += combiningE;
             return s;
         }(),
         ErrorCode::TooLarge},
        {"32 Hangul syllables (96 bytes)",
         [&] {
             // 32 syllables of 3 bytes each: a limit counted in bytes would refuse this name.
             std::string s;
             for (int i = 0; i < 32; ++i)
                 s += hangul;
             return s;
         }(),
         std::nullopt,
         [&] {
             std::string s;
             for (int i = 0; i < 32; ++i)
                 s += hangul;
             return s;
         }()},
        {"empty", "", ErrorCode::InvalidArgument},
        {"a line break", "two\nlines", ErrorCode::InvalidArgument},
        {"a tab", "tab\there", ErrorCode::InvalidArgument},
        {"DEL", "del\x7f", ErrorCode::InvalidArgument},
        {"a C1 control (U+0085)", "next\xc2\x85line", ErrorCode::InvalidArgument},
        {"not UTF-8", "bad\xff", ErrorCode::InvalidArgument},
        {"spaces are characters", "  ", std::nullopt, "  "},
        {"SQL is just text", "Robert'); DROP TABLE boards;--", std::nullopt,
         "Robert'); DROP TABLE boards;--"},
    };
    for (const Case& c : cases) {
        auto uploaded = Upload(Identity(), c.Name, 1);
        if (c.Refusal) {
            ASSERT_FALSE(uploaded.IsOk()) << c.What;
            EXPECT_EQ(uploaded.GetError().Code, *c.Refusal) << c.What;
            // The message has to say which field was wrong, since the same error codes are also
            // used for extra text, keys and identities.
            EXPECT_NE(uploaded.GetError().Message.find("user name"), std::string::npos) << c.What;
        } else {
            ASSERT_TRUE(uploaded.IsOk()) << c.What << ": " << uploaded.GetError().Message;
            EXPECT_EQ(uploaded.Value().UserName, c.Stored) << c.What;
        }
    }
    // A multiset keeps duplicates, so a name stored twice would show up in the counts below.
    std::multiset<std::string> stored;
    for (const LeaderboardEntry& e : Page(0, 100)) {
        stored.insert(e.UserName);
    }
    for (const Case& c : cases) {
        if (!c.Refusal) {
            EXPECT_EQ(stored.count(c.Stored), 1u) << c.What;
        }
    }
    // Six cases carry no refusal. A seventh row would mean that a refused upload was stored after
    // all.
    EXPECT_EQ(stored.size(), 6u);
}

TEST_F(LeaderboardServiceTest, ExtraTextMayHoldAHundredBytesAndNoMore) {
    const std::string tag(64, 'a');
    EXPECT_TRUE(Upload(Identity(), "n", 1, std::string(100, 'x')).IsOk());
    EXPECT_TRUE(Upload(Identity(), "n", 1, "").IsOk());
    auto over = Upload(Identity(), "n", 1, std::string(101, 'x'));
    ASSERT_FALSE(over.IsOk());
    EXPECT_EQ(over.GetError().Code, ErrorCode::TooLarge);
    // The first two bytes of a three-byte character: short enough for the limit, but not valid
    // UTF-8, so the code differs from that of the overlong text.
    EXPECT_EQ(Upload(Identity(), "n", 1, "\xe2\x9c").GetError().Code, ErrorCode::InvalidArgument);
    ASSERT_TRUE(Upload(Identity(), "tagged", 2, tag).IsOk());
    // Score 2 beats the entries with score 1, so the tagged entry is the first row of the page.
    EXPECT_EQ(Page(0, 1)[0].Extra, tag);
}

TEST_F(LeaderboardServiceTest, BoardsAreNamedByWellFormedKnownKeysOnly) {
    // Well formed, being 64 lower-case hex digits, but not registered yet; this separates NotFound
    // from InvalidArgument.
    const std::string unknown(64, 'a');
    const std::string upper = std::string(63, 'a') + "A";
    auto unknownUpload = _boards->Upload(EntryUpload{unknown, Identity(), "n", 1, ""});
    ASSERT_FALSE(unknownUpload.IsOk());
    EXPECT_EQ(unknownUpload.GetError().Code, ErrorCode::NotFound);
    auto unknownPage = _boards->GetEntries(EntryQuery{unknown, "", 0, 10, 0});
    EXPECT_EQ(unknownPage.GetError().Code, ErrorCode::NotFound);
    // Asking for zero entries does not skip the board check: an unknown key is still an error and
    // not an empty page.
    EXPECT_EQ(_boards->GetEntries(EntryQuery{unknown, "", 0, 0, 0}).GetError().Code,
              ErrorCode::NotFound);
    // One upper-case digit, one digit too few and no digits at all: each breaks the form of a key,
    // which is reported differently from a key that is merely unknown.
    for (const std::string& malformed : {upper, std::string(63, 'a'), std::string("")}) {
        EXPECT_EQ(_boards->Upload(EntryUpload{malformed, Identity(), "n", 1, ""}).GetError().Code,
                  ErrorCode::InvalidArgument);
        EXPECT_EQ(_boards->GetEntries(EntryQuery{malformed, "", 0, 10, 0}).GetError().Code,
                  ErrorCode::InvalidArgument);
    }
    // A configured key becomes known once registered; registering again keeps it.
    EXPECT_TRUE(_boards->AddBoard({unknown, "Configured"}).Value());
    // The value false reports that the key was already there. It is not an error, and the first
    // name stays.
    EXPECT_FALSE(_boards->AddBoard({unknown, "Renamed"}).Value());
    EXPECT_EQ(_boards->FindBoard(unknown).Value()->Name, "Configured");
    EXPECT_TRUE(_boards->Upload(EntryUpload{unknown, Identity(), "n", 1, ""}).IsOk());
    EXPECT_EQ(_boards->AddBoard({upper, "Bad"}).GetError().Code, ErrorCode::InvalidArgument);
}

TEST_F(LeaderboardServiceTest, ASecondUploadUnderOneIdentityReplacesItsEntry) {
    const std::string me = Identity();
    Add("rival", 50);
    ASSERT_TRUE(Upload(me, "first try", 10, "x").IsOk());
    // Moves the clock so that the replacement has a different time from the first try; otherwise
    // the UploadedAt check could not tell them apart.
    _clock->Advance(10);
    auto retried = Upload(me, "second try", 70, "y");
    ASSERT_TRUE(retried.IsOk());
    // 70 passes the rival's 50. The player's own earlier 10 is replaced and does not count as a
    // separate entry.
    EXPECT_EQ(retried.Value().Rank, 1);
    EXPECT_EQ(retried.Value().UploadedAt, static_cast<std::uint64_t>(_clock->NowSeconds()));
    // The same upload again (a retry after a lost reply) still leaves one entry.
    ASSERT_TRUE(Upload(me, "second try", 70, "y").IsOk());

    // Three uploads under one identity and one by the rival must give two rows.
    const std::vector<LeaderboardEntry> page = Page(0, 100, 0, me);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].UserName, "second try");
    EXPECT_EQ(page[0].Score, 70);
    EXPECT_EQ(page[0].Extra, "y");
    EXPECT_TRUE(page[0].IsMine);
    EXPECT_FALSE(page[1].IsMine);
    // Nobody else's page marks it as theirs; a malformed identity is refused.
    EXPECT_FALSE(Page(0, 100, 0, Identity())[0].IsMine);
    EXPECT_FALSE(Page(0, 100)[0].IsMine);
    EXPECT_EQ(_boards->GetEntries(EntryQuery{_board, "me", 0, 10, 0}).GetError().Code,
              ErrorCode::InvalidArgument);
    EXPECT_EQ(Upload("me", "n", 1).GetError().Code, ErrorCode::InvalidArgument);
}

// Ranks leave gaps after ties: an entry's rank is one more than the number of entries with a
// higher score, so three entries sharing rank 2 are followed by rank 5.
TEST_F(LeaderboardServiceTest, EqualScoresShareARankAndEarlierUploadsComeFirst) {
    Add("b-80-early", 80);
    Add("a-100", 100);
    // Advancing by 0 puts this entry and the next in the same second. Their time cannot order
    // them, so the expected list relies on the order of upload.
    Add("c-80-late", 80, 0);
    Add("d-80-same-second", 80);
    Add("e-50", 50);
    Add("f-negative", -5);

    const std::vector<LeaderboardEntry> page = Page(0, 10);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"a-100", "b-80-early", "c-80-late",
                                                     "d-80-same-second", "e-50", "f-negative"}));
    EXPECT_EQ(Ranks(page), (std::vector<int>{1, 2, 2, 2, 5, 6}));
    // A page that starts inside a tie keeps the tie's rank.
    EXPECT_EQ(Ranks(Page(2, 3)), (std::vector<int>{2, 2, 5}));
    // Only one row is left after skipping five, so a page may be shorter than asked; skipping all
    // six gives an empty page and no error.
    EXPECT_EQ(Ranks(Page(5, 3)), (std::vector<int>{6}));
    EXPECT_TRUE(Page(6, 3).empty());
    // The receipt tells the rank the upload reached, unless the uploader did not ask.
    EXPECT_EQ(Upload(Identity(), "g-80", 80).Value().Rank, 2);
    // The last field set to false asks for no rank. The receipt then holds 0, which no ranked
    // entry has, as ranks start at 1.
    EXPECT_EQ(_boards->Upload({_board, Identity(), "h-80", 80, "", false}).Value().Rank, 0);
}

TEST_F(LeaderboardServiceTest, PeriodsCountTheLastNTimes24HoursForEntriesAndRanks) {
    const std::int64_t day = service::SECONDS_PER_DAY;
    const std::int64_t start = _clock->NowSeconds();
    Add("old-champion", 900, 0); // uploaded at start
    _clock->Set(start + day);
    Add("yesterday", 500, 0); // at start + 1 day
    // One second past the seventh day, so that this entry lies exactly on the border of the
    // one-day period once the clock reads start + 8 days + 1 s.
    _clock->Set(start + 7 * day + 1);
    Add("this-week", 300, 0); // at start + 7 days + 1 s
    _clock->Set(start + 8 * day);

    // At start + 8 days: 7 days reach back to start + 1 day exactly, which still counts.
    EXPECT_EQ(Names(Page(0, 10, 7)), (std::vector<std::string>{"yesterday", "this-week"}));
    EXPECT_EQ(Ranks(Page(0, 10, 7)), (std::vector<int>{1, 2}));
    // One second later the border entry is out.
    _clock->Advance(1);
    EXPECT_EQ(Names(Page(0, 10, 7)), (std::vector<std::string>{"this-week"}));
    EXPECT_EQ(Ranks(Page(0, 10, 7)), (std::vector<int>{1}));
    // One day back from start + 8 days + 1 s is start + 7 days + 1 s, the very second of this
    // upload, and the border is included.
    EXPECT_EQ(Names(Page(0, 10, 1)), (std::vector<std::string>{"this-week"}));
    EXPECT_EQ(Names(Page(0, 10, 0)),
              (std::vector<std::string>{"old-champion", "yesterday", "this-week"}));
    EXPECT_EQ(Names(Page(0, 10, 365)).size(), 3u);
    // Ranks on a later page count only the period's entries above it.
    EXPECT_EQ(Ranks(Page(1, 10, 8)), (std::vector<int>{2}));
    EXPECT_EQ(Ranks(Page(1, 10, 0)), (std::vector<int>{2, 3}));
}

TEST_F(LeaderboardServiceTest, PagesNeitherOverlapNorLeaveGapsAcrossManyTies) {
    // 250 entries with five distinct scores, many uploads in the same second.
    for (int i = 0; i < 250; ++i) {
        // The scores cycle through 0, 2, 4, 1, 3, so each is held by 50 entries. The clock moves
        // only after every third upload.
        Add("player-" + std::to_string(i), (i * 7) % 5, i % 3 == 0 ? 1 : 0);
    }
    std::vector<LeaderboardEntry> all;
    // Three pages of up to 100 cover the 250 entries; the last one brings the remaining 50.
    for (int page = 0; page < 3; ++page) {
        const std::vector<LeaderboardEntry> entries = Page(page * 100, 100);
        all.insert(all.end(), entries.begin(), entries.end());
    }
    ASSERT_EQ(all.size(), 250u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < all.size(); ++i) {
        names.insert(all[i].UserName);
        if (i > 0) {
            EXPECT_GE(all[i - 1].Score, all[i].Score);
            EXPECT_LE(all[i - 1].Rank, all[i].Rank);
            if (all[i - 1].Score == all[i].Score) {
                EXPECT_LE(all[i - 1].UploadedAt, all[i].UploadedAt);
                EXPECT_EQ(all[i - 1].Rank, all[i].Rank);
            } else {
                // Where the score drops, the rank is the position counted from 1: the first entry
                // of the second group is at index 50 and has rank 51.
                EXPECT_EQ(all[i].Rank, static_cast<int>(i) + 1);
            }
        }
    }
    // 250 rows with 250 different names: a row repeated on two pages, or one missed between them,
    // would make this number smaller.
    EXPECT_EQ(names.size(), 250u);
    // The same page read twice is the same page.
    EXPECT_EQ(Names(Page(100, 100)), Names(Page(100, 100)));
}

TEST_F(LeaderboardServiceTest, PageRequestsOutsideTheirLimitsAreRefused) {
    Add("n", 1);
    EXPECT_EQ(Page(0, 100).size(), 1u);
    // Zero is a valid size for a page and gives no rows, while -1 below is refused.
    EXPECT_TRUE(Page(0, 0).empty());
    struct Case {
        int Skip, Take, Period;
        ErrorCode Code;
    };
    for (const Case& c :
         {Case{0, 101, 0, ErrorCode::TooLarge}, Case{-1, 10, 0, ErrorCode::InvalidArgument},
          Case{0, -1, 0, ErrorCode::InvalidArgument},
          Case{0, 10, -1, ErrorCode::InvalidArgument}}) {
        // Calls the service directly, because Page() would count the expected refusal as a test
        // failure.
        auto page = _boards->GetEntries(EntryQuery{_board, "", c.Skip, c.Take, c.Period});
        ASSERT_FALSE(page.IsOk());
        EXPECT_EQ(page.GetError().Code, c.Code) << page.GetError().Message;
    }
    // Extreme but valid values are answered, not overflowed.
    EXPECT_TRUE(Page(2'147'483'647, 100).empty());
    // 2,147,483,647 days are about 1.9e14 seconds, far outside 32 bits, so the start of the period
    // has to be worked out in a wider type.
    EXPECT_EQ(Page(0, 100, 2'147'483'647).size(), 1u);
}

TEST_F(LeaderboardServiceTest, ScoresKeepTheirFull32Bits) {
    Add("max", 2'147'483'647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, and the minus sign is
    // applied only after the literal has its type.
    Add("min", -2'147'483'647 - 1);
    const std::vector<LeaderboardEntry> page = Page(0, 10);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].Score, 2'147'483'647);
    EXPECT_EQ(page[1].Score, -2'147'483'647 - 1);
}
