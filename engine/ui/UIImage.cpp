/*
 * Draws a sprite if one can be found and a plain rectangle otherwise. The lookup function is
 * shared by all images and asked again at each draw, so a changed Sheet, Frame or source shows
 * without any refresh.
 */
#include "engine/ui/UIImage.h"

#include "engine/core/Fields.h"

namespace engine {
namespace {

UIImage::SpriteSource& Source() {
    static UIImage::SpriteSource source;
    return source;
}

} // namespace

void UIImage::SetSpriteSource(SpriteSource source) {
    Source() = std::move(source);
}

void UIImage::VisitFields(FieldVisitor& v) {
    v.Field("Sheet", Sheet);
    v.Field("Frame", Frame);
    v.Field("IsNineSliced", IsNineSliced);
    VisitGraphicFields(v);
}

bool UIImage::SetAnimatedFrame(std::string_view frame) {
    const std::string name(frame);
    // A frame the source cannot find is refused and the old one stays. Without a source or a sheet
    // the name cannot be checked, so it is accepted.
    if (Source() && !Sheet.empty() && !Source()(Sheet, name)) {
        return false;
    }
    Frame = name;
    return true;
}

const Sprite* UIImage::CurrentSprite() {
    if (_sprite) {
        return &*_sprite;
    }
    if (Sheet.empty() || !Source()) {
        return nullptr;
    }
    return Source()(Sheet, Frame);
}

void UIImage::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    if (const Sprite* sprite = CurrentSprite()) {
        UiMesh::AddSprite(ctx, *sprite, rect, DrawColor(), IsNineSliced);
    } else {
        UiMesh::AddRect(ctx, rect, DrawColor());
    }
}

} // namespace engine
