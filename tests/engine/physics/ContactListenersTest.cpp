// Contacts reach the components that handle them, also those that come, go or change what
// they handle while an overlap goes on: objects remember which callbacks any of their
// components has, and that must never fall behind.

#include "PhysicsTestFixture.h"

#include <algorithm>
#include <memory>

namespace engine::test {
namespace {

using BodyType = Rigidbody2D::BodyType;
using Seq = std::vector<std::string>;

class ContactListenersTest : public PhysicsTest {
protected:
    // A kinematic trigger "Zone" and a dynamic "Candy" inside it, made in that order.
    void MakeZoneAndCandy() {
        zone = &Object("Zone", {0.0f, 0.0f});
        Body(*zone, BodyType::Kinematic);
        Box(*zone, {2.0f, 2.0f}, true);
        candy = &Object("Candy", {0.5f, 0.0f});
        Body(*candy, BodyType::Dynamic);
        Box(*candy, {0.5f, 0.5f});
    }
    // The same pair overlapping for two steps, neither listening yet.
    void SetUpQuietOverlap() {
        MakeZoneAndCandy();
        Steps(2);
        ASSERT_TRUE(Lines.empty());
    }
    // A listener made by hand, with the callbacks it is told before it is attached.
    ContactLog& AttachByHand(GameObject& o, std::uint8_t callbacks) {
        auto log = std::make_unique<ContactLog>();
        log->Lines = &Lines;
        log->SetCallbacks(callbacks);
        return static_cast<ContactLog&>(o.AttachComponent(std::move(log)));
    }

    GameObject* zone = nullptr;
    GameObject* candy = nullptr;
};

TEST_F(ContactListenersTest, ListenersAddedDuringAnOverlapHearItsStays) {
    SetUpQuietOverlap();
    Listen(*zone);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));
    Listen(*candy);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy", "Stay Candy<-Zone"}));
}

TEST_F(ContactListenersTest, ABodysObjectThatStartsListeningHearsItsChildColliderStay) {
    GameObject& player = Object("Player", {0.0f, 0.0f});
    Body(player, BodyType::Dynamic);
    GameObject& hitBox = Object("HitBox", {0.0f, 0.0f}, &player.GetTransform());
    Box(hitBox, {1.0f, 1.0f});
    GameObject& post = Object("Post", {0.0f, 0.0f});
    Box(post, {1.0f, 1.0f}, true);
    Steps(2);
    ASSERT_TRUE(Lines.empty());
    Listen(player);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Player<-Post"}));
    Listen(hitBox);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay HitBox<-Post", "Stay Player<-Post"}));
}

TEST_F(ContactListenersTest, ComponentsMadeByHandHearWhatTheyAreToldToHandle) {
    SetUpQuietOverlap();
    // Attached without its class: called for everything.
    AttachByHand(*candy, Component::CALLS_ALL);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Candy<-Zone"}));

    ContactLog& late = AttachByHand(*zone, 0);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Candy<-Zone"}));
    // Told only after it was attached that it handles stays.
    late.SetCallbacks(Component::CALLS_TRIGGER_STAY);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy", "Stay Candy<-Zone"}));
}

TEST_F(ContactListenersTest, ListenersThatGoLeaveTheOthersHearingAndNewOnesHearAgain) {
    SetUpQuietOverlap();
    ContactLog& first = Listen(*zone);
    ContactLog& second = Listen(*zone);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy", "Stay Zone<-Candy"}));

    GetScene().Destroy(first); // gone at the end of the frame
    Steps(1);
    TakeLines();
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));

    GetScene().Destroy(second);
    Steps(1);
    TakeLines();
    Steps(1);
    EXPECT_TRUE(TakeLines().empty());

    Listen(*zone);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));
}

TEST_F(ContactListenersTest, AListenerAddedByOneSidesEnterHearsTheSameEnter) {
    MakeZoneAndCandy();
    // The zone's collider is older, so the zone hears the pair's contacts first.
    Listen(*zone).OnEnter = [this](Collider2D&) { Listen(*candy); };
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Enter Zone<-Candy", "Enter Candy<-Zone"}));
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy", "Stay Candy<-Zone"}));
}

struct Quiet : Component {};

TEST_F(ContactListenersTest, AListenerStillHearsAfterComponentsInFrontOfItGo) {
    GameObject& post = Object("Post", {0.0f, 0.0f});
    Quiet& quiet = post.AddComponent<Quiet>();
    Box(post, {2.0f, 2.0f}, true);
    Listen(post);
    candy = &Object("Candy", {0.5f, 0.0f});
    Body(*candy, BodyType::Dynamic);
    Box(*candy, {0.5f, 0.5f});
    Steps(2);
    EXPECT_EQ(TakeLines(), (Seq{"Enter Post<-Candy", "Stay Post<-Candy"}));
    // The listener moves up one place in its object's list.
    GetScene().Destroy(quiet);
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Post<-Candy"}));
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Post<-Candy"}));
}

TEST_F(ContactListenersTest, AComponentInFrontToldLaterToHandleStaysHearsThem) {
    SetUpQuietOverlap();
    std::vector<std::string> front;
    ContactLog& first = AttachByHand(*zone, 0);
    first.Lines = &front;
    Listen(*zone);
    Steps(1);
    EXPECT_TRUE(front.empty());
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));
    // It now asks for what the listener behind it already hears.
    first.SetCallbacks(Component::CALLS_TRIGGER_STAY);
    Steps(1);
    EXPECT_EQ(front, (Seq{"Stay Zone<-Candy"}));
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));
}

TEST_F(ContactListenersTest, ComponentsBehindTheLastListenerHearOnceTheyAreToldTo) {
    SetUpQuietOverlap();
    Listen(*zone);
    std::vector<std::string> behind;
    ContactLog& quiet = AttachByHand(*zone, 0);
    quiet.Lines = &behind;
    zone->AddComponent<Quiet>();
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));
    EXPECT_TRUE(behind.empty());
    // Told between steps, and behind it another listener comes.
    quiet.SetCallbacks(Component::CALLS_TRIGGER_STAY);
    ContactLog& last = Listen(*zone);
    Steps(1);
    EXPECT_EQ(behind, (Seq{"Stay Zone<-Candy"}));
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy", "Stay Zone<-Candy"}));
    // The last one goes: those in front still hear.
    GetScene().Destroy(last);
    Steps(1);
    TakeLines();
    behind.clear();
    Steps(1);
    EXPECT_EQ(behind, (Seq{"Stay Zone<-Candy"}));
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy"}));
}

TEST_F(ContactListenersTest, AComponentBehindToldDuringAnEnterHearsTheSameEnter) {
    MakeZoneAndCandy();
    ContactLog& first = Listen(*zone);
    ContactLog& late = AttachByHand(*zone, 0);
    zone->AddComponent<Quiet>();
    first.OnEnter = [&late](Collider2D&) { late.SetCallbacks(Component::CALLS_TRIGGER_ENTER); };
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Enter Zone<-Candy", "Enter Zone<-Candy"}));
}

TEST_F(ContactListenersTest, AListenerWaitingForATagHearsStaysOnlyFromObjectsWithIt) {
    struct Case {
        const char* Waits;
        const char* OtherTag;
        bool IsHeard;
    };
    const Case cases[] = {
        {"Player", "Player", true},  {"Player", "Ground", false},  {"Player", "Playes", false},
        {"Player", "Play", false},   {"Player", "Players", false}, {"Player", "Untagged", false},
        {"Player", "player", false}, {"Player", "", false},        {"", "Ground", true},
        {"Candy", "Candy", true},    {"Candy", "Cande", false},
    };
    // Each case's pair far from the others; the other side hears every stay.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 10.0f * static_cast<float>(i);
        GameObject& waiting = Object("Zone" + std::to_string(i), {x, 0.0f});
        Body(waiting, BodyType::Kinematic);
        Box(waiting, {2.0f, 2.0f}, true);
        Listen(waiting).HearStaysOnlyFrom(cases[i].Waits);
        GameObject& other = Object("Candy" + std::to_string(i), {x + 0.5f, 0.0f});
        other.Tag = cases[i].OtherTag;
        Body(other, BodyType::Dynamic);
        Box(other, {0.5f, 0.5f});
        Listen(other);
    }
    Steps(1);
    TakeLines(); // the enters
    Steps(1);
    const Seq lines = TakeLines();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].Waits) + " <- " + cases[i].OtherTag);
        const std::string n = std::to_string(i);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stay Zone" + n + "<-Candy" + n),
                  cases[i].IsHeard ? 1 : 0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stay Candy" + n + "<-Zone" + n), 1);
    }
}

TEST_F(ContactListenersTest, ListenersWaitingForTagsAndForAllOnOneObjectEachHearTheirs) {
    SetUpQuietOverlap();
    candy->Tag = "Candy";
    std::vector<std::string> all;
    std::vector<std::string> candies;
    std::vector<std::string> players;
    const auto listen = [this](std::vector<std::string>& lines, const char* tag) -> ContactLog& {
        ContactLog& log = Listen(*zone);
        log.Lines = &lines;
        log.HearStaysOnlyFrom(tag);
        return log;
    };
    ContactLog& player = listen(players, "Player");
    ContactLog& candyOnly = listen(candies, "Candy");
    ContactLog& every = listen(all, "");
    const auto heard = [&] {
        std::vector<size_t> counts{players.size(), candies.size(), all.size()};
        players.clear();
        candies.clear();
        all.clear();
        return counts;
    };
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 1, 1}));
    // The one that heard everything now waits for players too, and goes.
    every.HearStaysOnlyFrom("Player");
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 1, 0}));
    GetScene().Destroy(every);
    candyOnly.HearStaysOnlyFrom("Player");
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 0, 0}));
    // All wait for players: the candy turns into one, then one listener hears everything again.
    candy->Tag = "Player";
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{1, 1, 0}));
    candy->Tag = "Candy";
    player.HearStaysOnlyFrom("");
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{1, 0, 0}));
    // Told to wait for a tag before it is attached, and told again once there.
    auto byHand = std::make_unique<ContactLog>();
    byHand->Lines = &all;
    byHand->HearStaysOnlyFrom("Candy");
    ContactLog& late = static_cast<ContactLog&>(zone->AttachComponent(std::move(byHand)));
    player.HearStaysOnlyFrom("Player");
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 0, 1}));
    late.HearStaysOnlyFrom("Player");
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 0, 0}));
    late.SetCallbacks(Component::CALLS_TRIGGER_STAY);
    late.HearStaysOnlyFrom("");
    Steps(1);
    EXPECT_EQ(heard(), (std::vector<size_t>{0, 0, 1}));
}

TEST_F(ContactListenersTest, AStayWaitingForATagGivenDuringTheSameDispatchIsHeard) {
    SetUpQuietOverlap();
    // The zone's collider is older: it hears first, and names itself what the candy waits for.
    Listen(*zone).OnStay = [this](Collider2D&) { zone->Tag = "Zone"; };
    Listen(*candy).HearStaysOnlyFrom("Zone");
    Steps(1);
    EXPECT_EQ(TakeLines(), (Seq{"Stay Zone<-Candy", "Stay Candy<-Zone"}));
    // A body's object waiting for a tag the other loses while the collider's own object hears.
    GameObject& player = Object("Player", {0.0f, 0.0f});
    Body(player, BodyType::Dynamic);
    GameObject& hitBox = Object("HitBox", {0.0f, 0.0f}, &player.GetTransform());
    Box(hitBox, {1.0f, 1.0f}, true);
    Listen(player).HearStaysOnlyFrom("Zone");
    Listen(hitBox).OnStay = [this](Collider2D& other) {
        if (&other.GetGameObject() == zone) {
            zone->Tag = "Gone";
        }
    };
    Steps(1);
    TakeLines(); // the hit box's enters
    Steps(1);
    const Seq lines = TakeLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stay HitBox<-Zone"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Stay Player<-Zone"), 0);
}

} // namespace
} // namespace engine::test
