/*
 * Builds a two-word name from asynchronous lookups and writes it into a text field.
 * RandomNameUser::Start asks the generator that Awake registered, so the generator must be awake
 * by then. GetRandomName picks the words, starts both lookups and returns an operation that shares
 * one State with the lookup handlers; the handler that finds both words done completes it.
 * Complete then runs the waiting callbacks whose owners still exist.
 */
#include "game/leaderboard/RandomNameGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/ui/TextField.h"

#include <utility>

namespace game {

engine::Handle<RandomNameGenerator> RandomNameGenerator::Instance;

struct RandomNameOperation::State {
    bool IsDone = false;
    bool IsSuccess = false;
    std::string Result;
    engine::LocalizedStringOperation Adjective;
    engine::LocalizedStringOperation Name;
    // Keeps the owner's life record, not the owner, so Complete can still ask whether the object
    // exists after it was destroyed.
    struct Waiting {
        Handler Call;
        std::shared_ptr<engine::ObjectLife> Owner; // null: no owner
    };
    std::vector<Waiting> Handlers;

    // self must be the shared pointer to this very state, as the operation handed to the callbacks
    // is made from it. A second call does nothing. The result is set before any callback runs, so
    // one that registers another callback finds the operation done and has it run at once.
    void Complete(const std::shared_ptr<State>& self, bool bSuccess, std::string result) {
        if (IsDone) {
            return;
        }
        IsDone = true;
        IsSuccess = bSuccess;
        Result = std::move(result);
        std::vector<Waiting> handlers;
        handlers.swap(Handlers);
        for (const Waiting& waiting : handlers) {
            if (!waiting.Owner || waiting.Owner->Target) {
                waiting.Call(RandomNameOperation(self));
            }
        }
    }
};

RandomNameOperation::RandomNameOperation() : _state(std::make_shared<State>()) {}

bool RandomNameOperation::IsDone() const {
    return _state->IsDone;
}

bool RandomNameOperation::IsSuccess() const {
    return _state->IsSuccess;
}

const std::string& RandomNameOperation::Result() const {
    return _state->Result;
}

void RandomNameOperation::OnCompleted(Handler handler, const engine::Object* owner) {
    if (!handler) {
        return;
    }
    if (_state->IsDone) {
        if (!owner || owner->Life()->Target) {
            handler(*this);
        }
        return;
    }
    _state->Handlers.push_back({std::move(handler), owner ? owner->Life() : nullptr});
}

void RandomNameGenerator::VisitFields(engine::FieldVisitor& v) {
    v.Field("adjectives", adjectives);
    v.Field("names", names);
}

void RandomNameGenerator::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Log::Error("RandomNameGenerator already exists! The newer one is used.");
    }
    Instance.Reset(this);
}

RandomNameOperation RandomNameGenerator::GetRandomName() {
    auto state = std::make_shared<RandomNameOperation::State>();
    RandomNameOperation operation(state);
    if (adjectives.empty() || names.empty()) {
        engine::Log::Error("RandomNameGenerator: the list of " +
                           std::string(adjectives.empty() ? "adjectives" : "names") +
                           " is empty; no name can be made");
        // Completed before it is returned, so a callback added by the caller runs at once with
        // IsSuccess false.
        state->Complete(state, false, {});
        return operation;
    }
    const auto pick = [](const std::vector<engine::LocalizedString>& words) {
        // size() is one past the last index, so this relies on Range leaving out its upper end and
        // on the check for empty lists above.
        return words[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(words.size())))];
    };
    const engine::LocalizedString adjective = pick(adjectives);
    const engine::LocalizedString name = pick(names);
    if (adjective.IsEmpty() || name.IsEmpty()) {
        engine::Log::Error("RandomNameGenerator: a word in the lists names no table and key");
        state->Complete(state, false, {});
        return operation;
    }
    // Both lookups are stored before either gets its handler, because a handler may run at once
    // and reads both of them.
    state->Adjective = adjective.GetLocalizedStringAsync();
    state->Name = name.GetLocalizedStringAsync();
    // Each word's handler holds the request until both have come; then the name is whole.
    const auto finishWhenBoth = [state](const engine::LocalizedStringOperation&) {
        if (!state->Adjective.IsDone() || !state->Name.IsDone()) {
            return;
        }
        const bool bothFound = state->Adjective.IsSuccess() && state->Name.IsSuccess();
        state->Complete(state, true,
                        bothFound ? state->Adjective.Result() + " " + state->Name.Result()
                                  : std::string());
    };
    // If both words are already there, the first handler completes the request and the second is
    // stopped by the IsDone check in Complete.
    state->Adjective.OnCompleted(finishWhenBoth);
    state->Name.OnCompleted(finishWhenBoth);
    return operation;
}

void RandomNameUser::VisitFields(engine::FieldVisitor& v) {
    v.Field("_inputField", _inputField);
}

void RandomNameUser::Start() {
    if (!_inputField) {
        return;
    }
    RandomNameGenerator* generator = RandomNameGenerator::Instance.Get();
    if (!generator) {
        engine::Log::Error("RandomNameUser: the scene has no RandomNameGenerator");
        return;
    }
    generator->GetRandomName().OnCompleted(
        [this](const RandomNameOperation& request) {
            // The field is tested again because the answer may come well after Start.
            if (request.IsSuccess() && _inputField) {
                _inputField->SetText(request.Result());
            }
        },
        this);
}

} // namespace game
