#pragma once
// The title panel (version and high score) and the stat panels that show a round's
// counts (the pause panel and the result panel).

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {
class UIText;
}

namespace game {

class TitlePanel : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;

private:
    engine::Handle<engine::UIText> _versionText;
    engine::Handle<engine::UIText> _highScoreText;
};

class StatPanel : public engine::Component {
public:
    void VisitFields(engine::FieldVisitor& v) override;
    void UpdateTexts(int surpriseCount, int hitCount, int collectedCandyCount, int hobbrinSize);

protected:
    engine::Handle<engine::UIText> _versionText;
    engine::Handle<engine::UIText> _surpriseCountText;
    engine::Handle<engine::UIText> _hitCountText;
    engine::Handle<engine::UIText> _collectedCandyCountText;
    engine::Handle<engine::UIText> _hobbrinSizeText;
    engine::Handle<engine::UIText> _highScoreText;
};

} // namespace game
