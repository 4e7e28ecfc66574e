// A template's kind is read from its data; what is read once must follow a template that is
// replaced (a scene loaded again, a template of the same name with another character).

#include "game/round/TemplateKind.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using EID = game::NPC::EID;

std::shared_ptr<const nlohmann::json> Describe(const std::string& text) {
    return std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
}

engine::TemplateRef RefTo(std::shared_ptr<const nlohmann::json> description) {
    auto t = std::make_shared<engine::Template>();
    t->Name = "Character";
    t->Description = std::move(description);
    return {"Character", std::move(t)};
}

const char* const ELSPAR = R"({"components": [{"type": "Body"}, {"type": "NPC", "UniqueID": )"
                           R"(1}, {"type": "Other", "UniqueID": 2}]})";

} // namespace

TEST(TemplateKindTest, TheFirstComponentWithAWholeUniqueIdNamesTheKind) {
    const auto kind = [](const std::string& text) {
        return game::TemplateKind(RefTo(Describe(text)));
    };
    EXPECT_EQ(kind(ELSPAR), static_cast<EID>(1));
    EXPECT_EQ(kind(R"({"components": [{"UniqueID": "3"}, {"UniqueID": 2.5}, {"UniqueID": 4}]})"),
              static_cast<EID>(4));
    EXPECT_EQ(kind(R"({"components": [{"type": "NPC"}]})"), std::nullopt);
    EXPECT_EQ(kind(R"({"components": {"UniqueID": 1}})"), std::nullopt);
    EXPECT_EQ(kind(R"({"name": "no components"})"), std::nullopt);
    EXPECT_EQ(game::TemplateKind(engine::TemplateRef{"unset", nullptr}), std::nullopt);
    EXPECT_EQ(game::TemplateKind(RefTo(nullptr)), std::nullopt);
}

TEST(TemplateKindTest, AReplacedTemplateOrDescriptionIsReadAgain) {
    const engine::TemplateRef first = RefTo(Describe(ELSPAR));
    ASSERT_EQ(game::TemplateKind(first), static_cast<EID>(1));
    ASSERT_EQ(game::TemplateKind(first), static_cast<EID>(1)) << "asked again";

    // The same name, loaded again with another character.
    const engine::TemplateRef reloaded = RefTo(Describe(R"({"components": [{"UniqueID": 5}]})"));
    EXPECT_EQ(game::TemplateKind(reloaded), static_cast<EID>(5));
    EXPECT_EQ(game::TemplateKind(first), static_cast<EID>(1));

    // One template given another description.
    auto changing = std::make_shared<engine::Template>();
    changing->Description = Describe(ELSPAR);
    const engine::TemplateRef ref{"Changing", changing};
    ASSERT_EQ(game::TemplateKind(ref), static_cast<EID>(1));
    changing->Description = Describe(R"({"components": [{"UniqueID": 7}]})");
    EXPECT_EQ(game::TemplateKind(ref), static_cast<EID>(7));

    // Many descriptions come and go (scene after scene); each is still read right.
    for (int i = 0; i < 200; ++i) {
        const engine::TemplateRef made =
            RefTo(Describe(R"({"components": [{"UniqueID": )" + std::to_string(i) + "}]}"));
        ASSERT_EQ(game::TemplateKind(made), static_cast<EID>(i)) << i;
    }
    EXPECT_EQ(game::TemplateKind(first), static_cast<EID>(1));
}
