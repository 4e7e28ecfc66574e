#include "service/Backend.h"

#include "ServiceTestSupport.h"
#include "service/Crypto.h"
#include "service/Limits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

using service::DataUpdate;
using service::ErrorCode;
using service::LoginRequest;
using service::StatisticUpdate;
using service_test::ServiceFixture;
using service_test::TITLE;

namespace {

using BackendTest = ServiceFixture;

std::string Repeat(char c, std::size_t count) {
    return std::string(count, c);
}

} // namespace

TEST_F(BackendTest, FirstLoginMakesTheAccountLaterLoginsFindItAndTicketsAreFreshSecrets) {
    auto first = _backend->LoginWithCustomId({TITLE, "device-a", true});
    ASSERT_TRUE(first.IsOk()) << first.GetError().Message;
    auto again = _backend->LoginWithCustomId({TITLE, "device-a", true});
    ASSERT_TRUE(again.IsOk());

    EXPECT_TRUE(first.Value().bNewlyCreated);
    EXPECT_FALSE(again.Value().bNewlyCreated);
    EXPECT_EQ(first.Value().PlayerId, again.Value().PlayerId);
    EXPECT_TRUE(service::IsLowerHex(first.Value().PlayerId, 16));
    EXPECT_TRUE(service::IsLowerHex(first.Value().SessionTicket, 64));
    EXPECT_NE(first.Value().SessionTicket, again.Value().SessionTicket);
    EXPECT_EQ(first.Value().TicketExpiresAt,
              _clock->NowSeconds() + service::DEFAULT_TICKET_LIFETIME_SECONDS);
    // Both tickets work; each names the same player.
    EXPECT_EQ(_backend->CheckTicket(first.Value().SessionTicket).Value().PlayerId,
              first.Value().PlayerId);
    EXPECT_EQ(_backend->CheckTicket(again.Value().SessionTicket).Value().PlayerId,
              first.Value().PlayerId);
}

TEST_F(BackendTest, SecretsReachTheStoreOnlyAsDigests) {
    auto login = _backend->LoginWithCustomId({TITLE, "my-secret-device-id", true});
    ASSERT_TRUE(login.IsOk());
    _storage.reset();
    _backend.reset();
    _boards.reset();
    const std::string bytes = StoredBytes();
    EXPECT_EQ(bytes.find("my-secret-device-id"), std::string::npos);
    EXPECT_EQ(bytes.find(login.Value().SessionTicket), std::string::npos);
    EXPECT_NE(bytes.find(service::Sha256Hex(login.Value().SessionTicket)), std::string::npos);
}

TEST_F(BackendTest, LoginsAreRefusedForAnotherTitleMissingAccountsAndBadIds) {
    struct Case {
        LoginRequest Request;
        ErrorCode Code;
    };
    const Case cases[] = {
        {{"another-title", "device", true}, ErrorCode::NotFound},
        {{TITLE, "nobody-yet", false}, ErrorCode::NotFound},
        {{TITLE, "", true}, ErrorCode::InvalidArgument},
        {{TITLE, "line\nbreak", true}, ErrorCode::InvalidArgument},
        {{TITLE, "bad\xff", true}, ErrorCode::InvalidArgument},
        {{TITLE, Repeat('x', service::MAX_CUSTOM_ID_BYTES + 1), true}, ErrorCode::TooLarge},
    };
    for (const Case& c : cases) {
        auto login = _backend->LoginWithCustomId(c.Request);
        ASSERT_FALSE(login.IsOk()) << c.Request.CustomId;
        EXPECT_EQ(login.GetError().Code, c.Code) << login.GetError().Message;
        EXPECT_FALSE(login.GetError().Message.empty());
    }
    EXPECT_TRUE(
        _backend->LoginWithCustomId({TITLE, Repeat('x', service::MAX_CUSTOM_ID_BYTES), true})
            .IsOk());
}

TEST_F(BackendTest, UnknownMalformedAndExpiredTicketsAreUnauthorized) {
    const std::string ticket = Ticket("device");
    const std::string unknown = service::RandomHex(32).Value();
    for (const std::string& bad : {unknown, std::string("not-a-ticket"), std::string()}) {
        auto data = _backend->GetPlayerData(bad);
        ASSERT_FALSE(data.IsOk());
        EXPECT_EQ(data.GetError().Code, ErrorCode::Unauthorized);
    }
    _clock->Advance(service::DEFAULT_TICKET_LIFETIME_SECONDS - 1);
    EXPECT_TRUE(_backend->GetPlayerData(ticket).IsOk());
    _clock->Advance(1);
    auto expired = _backend->UpdatePlayerData(ticket, {{{"k", "v"}}, {}});
    ASSERT_FALSE(expired.IsOk());
    EXPECT_EQ(expired.GetError().Code, ErrorCode::Unauthorized);
    // A new login gives a working ticket again; the player's data is untouched.
    EXPECT_TRUE(_backend->GetPlayerData(Ticket("device")).Value().empty());
}

TEST_F(BackendTest, AnExpiredSessionIsForgottenAtTheNextLogin) {
    const std::string old = Ticket("device");
    _clock->Advance(service::DEFAULT_TICKET_LIFETIME_SECONDS);
    Ticket("someone-else");
    auto found = _storage->FindSession(service::Sha256Hex(old));
    ASSERT_TRUE(found.IsOk());
    EXPECT_FALSE(found.Value().has_value());
}

TEST_F(BackendTest, PlayersSeeOnlyTheirOwnData) {
    const std::string alice = Ticket("alice");
    const std::string bob = Ticket("bob");
    ASSERT_TRUE(_backend->UpdatePlayerData(alice, {{{"Archievement", "{\"a\":1}"}}, {}}).IsOk());
    ASSERT_TRUE(_backend->UpdatePlayerData(bob, {{{"Archievement", "{\"b\":2}"}}, {}}).IsOk());

    EXPECT_EQ(_backend->GetPlayerData(alice).Value().at("Archievement").Value, "{\"a\":1}");
    EXPECT_EQ(_backend->GetPlayerData(bob).Value().at("Archievement").Value, "{\"b\":2}");
}

TEST_F(BackendTest, DataRoundTripsLiterallyWithUpdateTimesAndRemovals) {
    const std::string ticket = Ticket("device");
    const std::string tricky = "'); DROP TABLE player_data; --";
    const std::string binaryish = std::string("nul\0inside", 10) + "\n\t\xe2\x9c\x93";
    ASSERT_TRUE(
        _backend->UpdatePlayerData(ticket, {{{tricky, tricky}, {"b", binaryish}, {"c", ""}}, {}})
            .IsOk());
    _clock->Advance(5);
    ASSERT_TRUE(_backend->UpdatePlayerData(ticket, {{{"b", "new"}}, {"c", "never-there"}}).IsOk());

    const service::PlayerData data = _backend->GetPlayerData(ticket).Value();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data.at(tricky).Value, tricky);
    EXPECT_EQ(data.at(tricky).LastUpdated, _clock->NowSeconds() - 5);
    EXPECT_EQ(data.at("b").Value, "new");
    EXPECT_EQ(data.at("b").LastUpdated, _clock->NowSeconds());
    EXPECT_TRUE(_backend->UpdatePlayerData(ticket, {{{"b", binaryish}}, {}}).IsOk());
    EXPECT_EQ(_backend->GetPlayerData(ticket).Value().at("b").Value, binaryish);
}

TEST_F(BackendTest, DataLimitsHoldAtTheirEdgesAndARefusedUpdateChangesNothing) {
    const std::string ticket = Ticket("device");
    ASSERT_TRUE(_backend->UpdatePlayerData(ticket, {{{"keep", "old"}}, {}}).IsOk());
    const std::string longestKey = Repeat('k', service::MAX_DATA_KEY_BYTES);
    const std::string largestValue = Repeat('v', service::MAX_DATA_VALUE_BYTES);

    struct Case {
        const char* What;
        DataUpdate Update;
        std::optional<ErrorCode> Refusal;
    };
    const Case cases[] = {
        {"longest key", {{{longestKey, "x"}}, {}}, std::nullopt},
        {"key one byte too long", {{{longestKey + "k", "x"}}, {}}, ErrorCode::TooLarge},
        {"empty key", {{{"", "x"}}, {}}, ErrorCode::InvalidArgument},
        {"key with a control character", {{{"a\x7f", "x"}}, {}}, ErrorCode::InvalidArgument},
        {"largest value", {{{"big", largestValue}}, {}}, std::nullopt},
        {"value one byte too large", {{{"big", largestValue + "v"}}, {}}, ErrorCode::TooLarge},
        {"value not UTF-8", {{{"big", "\xc3("}}, {}}, ErrorCode::InvalidArgument},
        {"set and removed", {{{"x", "1"}}, {"x"}}, ErrorCode::InvalidArgument},
    };
    for (const Case& c : cases) {
        // Each refused update also carries a valid entry, which must not be written either.
        DataUpdate update = c.Update;
        update.Entries["keep"] = "changed";
        auto result = _backend->UpdatePlayerData(ticket, update);
        if (!c.Refusal) {
            EXPECT_TRUE(result.IsOk()) << c.What << ": " << result.GetError().Message;
            ASSERT_TRUE(_backend->UpdatePlayerData(ticket, {{{"keep", "old"}}, {}}).IsOk());
            continue;
        }
        ASSERT_FALSE(result.IsOk()) << c.What;
        EXPECT_EQ(result.GetError().Code, *c.Refusal)
            << c.What << ": " << result.GetError().Message;
        EXPECT_EQ(_backend->GetPlayerData(ticket).Value().at("keep").Value, "old") << c.What;
    }
}

TEST_F(BackendTest, TheKeyCountIsCheckedAfterTheWholeUpdateInsideItsTransaction) {
    const std::string ticket = Ticket("device");
    DataUpdate fill;
    for (std::size_t i = 0; i + 1 < service::MAX_DATA_KEYS; ++i) {
        fill.Entries["key" + std::to_string(i)] = "v";
    }
    ASSERT_TRUE(_backend->UpdatePlayerData(ticket, fill).IsOk());

    // Replacing a stored key and adding one more: exactly at the limit.
    ASSERT_TRUE(_backend->UpdatePlayerData(ticket, {{{"key0", "w"}, {"last", "v"}}, {}}).IsOk());
    EXPECT_EQ(_backend->GetPlayerData(ticket).Value().size(), service::MAX_DATA_KEYS);

    // One over: refused whole, also the change of the key that was already there.
    auto over = _backend->UpdatePlayerData(ticket, {{{"key1", "w"}, {"one-too-many", "v"}}, {}});
    ASSERT_FALSE(over.IsOk());
    EXPECT_EQ(over.GetError().Code, ErrorCode::TooLarge);
    const service::PlayerData after = _backend->GetPlayerData(ticket).Value();
    EXPECT_EQ(after.size(), service::MAX_DATA_KEYS);
    EXPECT_EQ(after.at("key1").Value, "v");
    EXPECT_EQ(after.count("one-too-many"), 0u);

    // Removing one key makes room for a new one in the same update.
    EXPECT_TRUE(_backend->UpdatePlayerData(ticket, {{{"one-too-many", "v"}}, {"key2"}}).IsOk());
}

TEST_F(BackendTest, RacingFirstLoginsOfOneIdMakeExactlyOneAccount) {
    // Separate stores on one file stand for separate processes: the database decides.
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 5;
    std::vector<std::shared_ptr<service::Storage>> stores;
    for (int i = 0; i < THREADS; ++i) {
        stores.push_back(OpenAnotherStore());
    }
    for (int round = 0; round < ROUNDS; ++round) {
        const std::string customId = "racer-" + std::to_string(round);
        std::vector<std::string> playerIds(THREADS);
        std::vector<int> created(THREADS, 0);
        std::atomic<int> ready = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < THREADS; ++i) {
            threads.emplace_back([&, i] {
                service::Backend backend(stores[i], _clock, service::BackendSettings{TITLE});
                ++ready;
                while (ready.load() < THREADS) {
                }
                auto login = backend.LoginWithCustomId({TITLE, customId, true});
                if (login.IsOk()) {
                    playerIds[i] = login.Value().PlayerId;
                    created[i] = login.Value().bNewlyCreated ? 1 : 0;
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        std::set<std::string> distinct(playerIds.begin(), playerIds.end());
        EXPECT_EQ(distinct.size(), 1u) << "round " << round;
        EXPECT_FALSE(distinct.begin()->empty()) << "a login failed in round " << round;
        EXPECT_EQ(std::accumulate(created.begin(), created.end(), 0), 1) << "round " << round;
    }
}

TEST_F(BackendTest, StatisticsReplaceValuesAndRankTiesTogether) {
    const std::vector<std::pair<std::string, int>> players = {{"p1", 50}, {"p2", 80}, {"p3", 80},
                                                              {"p4", 10}, {"p5", 50}, {"p6", 50}};
    std::map<std::string, std::string> idOf;
    for (const auto& [name, value] : players) {
        const std::string ticket = Ticket(name);
        idOf[name] = _backend->CheckTicket(ticket).Value().PlayerId;
        ASSERT_TRUE(_backend->UpdateStatistics(ticket, {{"CollectedCandy", -1}}).IsOk());
        _clock->Advance(1);
        ASSERT_TRUE(_backend->UpdateStatistics(ticket, {{"CollectedCandy", value}}).IsOk());
        _clock->Advance(1);
    }
    const std::string reader = Ticket("reader");
    auto top = _backend->GetStatisticLeaderboard(reader, "CollectedCandy", 0, 10);
    ASSERT_TRUE(top.IsOk()) << top.GetError().Message;
    struct Expected {
        std::string Player;
        int Value, Rank;
    };
    const std::vector<Expected> expected = {{"p2", 80, 1}, {"p3", 80, 1}, {"p1", 50, 3},
                                            {"p5", 50, 3}, {"p6", 50, 3}, {"p4", 10, 6}};
    ASSERT_EQ(top.Value().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(top.Value()[i].Position, static_cast<int>(i));
        EXPECT_EQ(top.Value()[i].PlayerId, idOf[expected[i].Player]) << i;
        EXPECT_EQ(top.Value()[i].Value, expected[i].Value) << i;
        EXPECT_EQ(top.Value()[i].Rank, expected[i].Rank) << i;
    }
    // A later start keeps the ranks of the whole order.
    auto later = _backend->GetStatisticLeaderboard(reader, "CollectedCandy", 3, 2);
    ASSERT_TRUE(later.IsOk());
    ASSERT_EQ(later.Value().size(), 2u);
    EXPECT_EQ(later.Value()[0].Position, 3);
    EXPECT_EQ(later.Value()[0].Rank, 3);
    EXPECT_EQ(later.Value()[1].Rank, 3);
}

TEST_F(BackendTest, StatisticRequestsOutsideTheirLimitsAreRefused) {
    const std::string ticket = Ticket("device");
    std::vector<StatisticUpdate> tooMany(service::MAX_STATISTICS_PER_UPDATE + 1);
    for (std::size_t i = 0; i < tooMany.size(); ++i) {
        tooMany[i].Name = "s" + std::to_string(i);
    }
    EXPECT_EQ(_backend->UpdateStatistics(ticket, tooMany).GetError().Code, ErrorCode::TooLarge);
    tooMany.pop_back();
    EXPECT_TRUE(_backend->UpdateStatistics(ticket, tooMany).IsOk());
    EXPECT_EQ(_backend->UpdateStatistics(ticket, {}).GetError().Code, ErrorCode::InvalidArgument);
    EXPECT_EQ(_backend->UpdateStatistics(ticket, {{"a", 1}, {"a", 2}}).GetError().Code,
              ErrorCode::InvalidArgument);
    EXPECT_EQ(_backend->GetStatisticLeaderboard(ticket, "a", 0, 101).GetError().Code,
              ErrorCode::TooLarge);
    EXPECT_EQ(_backend->GetStatisticLeaderboard(ticket, "a", -1, 10).GetError().Code,
              ErrorCode::InvalidArgument);
    EXPECT_EQ(_backend->GetStatisticLeaderboard(ticket, "a", 0, 0).GetError().Code,
              ErrorCode::InvalidArgument);
    EXPECT_TRUE(_backend->GetStatisticLeaderboard(ticket, "a", 0, 100).IsOk());
}
