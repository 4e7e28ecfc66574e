#pragma once
// Player names of two words for the result panel's name field: an adjective and a name,
// both picked at random from the scene's lists of localized words and resolved in the
// current language ("Sneaky Pumpkin", "수상한 호박", "あやしい かぼちゃ").
//
// RandomNameGenerator is the scene's one generator (Instance); RandomNameUser sits on a
// text field and fills it once, when it starts, with a generated name.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/localization/LocalizedString.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class TextField;
}

namespace game {

// The answer of RandomNameGenerator::GetRandomName(), which arrives later on the main
// thread (when the localization service delivers both words). A cheap copy of shared
// state; awaitable from a routine.
class RandomNameOperation final : public engine::AsyncOperation {
public:
    using Handler = std::function<void(const RandomNameOperation&)>;

    RandomNameOperation();

    bool IsDone() const override;
    // False when the request itself failed (an empty word list, a word without a
    // reference): nothing should be written then.
    bool IsSuccess() const;
    // "adjective name"; empty when either word could not be resolved.
    const std::string& Result() const;
    // Runs once the operation is done (at once when it already is). With an owner, it
    // is dropped unrun once that object has been destroyed.
    void OnCompleted(Handler handler, const engine::Object* owner = nullptr);

    struct State;
    explicit RandomNameOperation(std::shared_ptr<State> state) : _state(std::move(state)) {}

private:
    std::shared_ptr<State> _state;
};

class RandomNameGenerator : public engine::Component {
public:
    static engine::Handle<RandomNameGenerator> Instance;

    // The first words and the second words (each at least one).
    std::vector<engine::LocalizedString> adjectives;
    std::vector<engine::LocalizedString> names;

    void VisitFields(engine::FieldVisitor& v) override;
    // Registers as Instance; a second live generator is reported and takes over.
    void Awake() override;

    RandomNameOperation GetRandomName();
};

class RandomNameUser : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;

private:
    engine::Handle<engine::TextField> _inputField;
};

} // namespace game
