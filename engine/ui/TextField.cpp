/*
 * Edits a UTF-8 string at its end. While editing is on, Type and Backspace build a new string and
 * pass it to Change, which stores it and fires the event if it differs. Text still being composed
 * is kept apart in _composition and is only drawn, until the finished characters arrive through
 * Type. _isEditing and the shared TextInputArea are switched together, so a path that ends editing
 * must also call TextInputArea::End.
 */
#include "engine/ui/TextField.h"

#include "engine/core/Fields.h"
#include "engine/text/Utf8.h"
#include "engine/ui/TextInputArea.h"

#include <algorithm>

namespace engine {
namespace {

// Rejects the control ranges below 0x20 and from 0x7F to 0x9F. Line breaks and tabs fall in the
// first, which keeps the field on a single line.
bool IsPrintable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

TextStyle FieldStyle(int fontSize) {
    TextStyle style;
    style.PixelSize = std::clamp(fontSize, 1, 512);
    style.Horizontal = TextStyle::HorizontalAlign::Left;
    style.Vertical = TextStyle::VerticalAlign::Middle;
    return style;
}

} // namespace

void TextField::VisitFields(FieldVisitor& v) {
    v.Field("Text", _text);
    v.Field("CharacterLimit", CharacterLimit);
    v.Field("Placeholder", Placeholder);
    v.Field("FontSize", FontSize);
    v.Field("BoxColor", BoxColor);
    v.Field("TextColor", TextColor);
    v.Field("PlaceholderColor", PlaceholderColor);
    VisitSelectableFields(v);
    VisitGraphicFields(v);
    OnValueChanged.VisitFields(v, "onValueChanged");
    OnEndEdit.VisitFields(v, "onEndEdit");
}

void TextField::Awake() {
    // VisitFields exposes _text directly, past Clean, so a loaded string is filtered and cut here,
    // without an event.
    _text = Clean(_text, static_cast<size_t>(std::max(0, CharacterLimit)));
}

size_t TextField::Length(std::string_view text) {
    size_t count = 0;
    ForEachCodePoint(text, [&](char32_t) { ++count; });
    return count;
}

std::string TextField::Clean(std::string_view text, size_t maxLength) {
    std::string out;
    size_t count = 0;
    ForEachCodePoint(text, [&](char32_t c) {
        // Dropped characters do not use up the limit: with maxLength 3, a tab followed by "abcd"
        // still gives "abc".
        if (IsPrintable(c) && (maxLength == 0 || count < maxLength)) {
            out += EncodeUtf8(c);
            ++count;
        }
    });
    return out;
}

// Code points differ in byte length, so the walk starts at the front and remembers where the
// latest one began. For "aé", three bytes, lastStart goes from 0 to 1 and "a" remains. Empty text
// stays empty.
std::string TextField::WithoutLast(std::string_view text) {
    size_t index = 0;
    size_t lastStart = 0;
    while (index < text.size()) {
        lastStart = index;
        utf8_detail::Next(text, index);
    }
    return std::string(text.substr(0, lastStart));
}

void TextField::Change(std::string text) {
    if (text != _text) {
        // Stored before the event, so a handler that reads Text() sees the new string.
        _text = std::move(text);
        OnValueChanged.Invoke(_text);
    }
}

void TextField::SetText(std::string_view text) {
    Change(Clean(text, static_cast<size_t>(std::max(0, CharacterLimit))));
}

void TextField::SetTextWithoutNotify(std::string_view text) {
    _text = Clean(text, static_cast<size_t>(std::max(0, CharacterLimit)));
}

void TextField::BeginEdit() {
    if (!_isEditing && IsInteractable()) {
        _isEditing = true;
        TextInputArea::Begin(Rect());
    }
}

void TextField::EndEdit() {
    if (!_isEditing) {
        return;
    }
    // The editing state is cleared before the event fires, so a handler that calls EndEdit again
    // returns at once instead of firing a second time.
    _isEditing = false;
    _composition.clear();
    TextInputArea::End();
    OnEndEdit.Invoke(_text);
}

void TextField::Type(std::string_view typed) {
    if (!_isEditing || typed.empty()) {
        return;
    }
    const size_t limit = static_cast<size_t>(std::max(0, CharacterLimit));
    const size_t used = Length(_text);
    // A full field must return here: the remaining room would be 0, which Clean takes as no limit.
    // Otherwise the room is passed on, so with a limit of 5 and 3 characters used, typing "abcd"
    // adds "ab".
    if (limit != 0 && used >= limit) {
        return;
    }
    Change(_text + Clean(typed, limit == 0 ? 0 : limit - used));
}

void TextField::Backspace() {
    // While a composition is pending, the committed text is left alone.
    if (_isEditing && _composition.empty() && !_text.empty()) {
        Change(WithoutLast(_text));
    }
}

void TextField::SetComposition(std::string_view composition) {
    // The composition is not cut at CharacterLimit; the limit applies once the text comes in
    // through Type.
    _composition = _isEditing ? Clean(composition, 0) : std::string();
}

void TextField::OnSubmit() {
    _isEditing ? EndEdit() : BeginEdit();
}

bool TextField::OnCancel() {
    // Read before EndEdit clears it, so the caller learns whether the cancel ended an edit. The
    // text typed so far is kept.
    const bool wasEditing = _isEditing;
    EndEdit();
    return wasEditing;
}

void TextField::OnFocusChanged(bool bFocused) {
    if (!bFocused) {
        EndEdit();
    }
}

void TextField::OnDisable() {
    if (_isEditing) {
        _isEditing = false;
        _composition.clear();
        TextInputArea::End();
    }
    Selectable::OnDisable();
}

void TextField::AppendUi(UiDrawContext& ctx) {
    const UiRect rect = Rect();
    const Color state = DrawColor();
    UiMesh::AddRect(ctx, rect, BoxColor * state);
    // A tenth of the width, at most 16 pixels: a width of 100 gives 10, a width of 400 gives 16.
    const float pad = std::min(16.0f, rect.Size.x * 0.1f);
    UiRect area{{rect.Min.x + pad, rect.Min.y},
                {std::max(0.0f, rect.Size.x - 2 * pad), rect.Size.y}};
    const TextStyle style = FieldStyle(FontSize);
    const bool isEmpty = _text.empty() && _composition.empty();
    _painter.SetStyle(style);
    _painter.SetText(isEmpty && !_isEditing ? Placeholder : _text);
    _painter.Draw(ctx, area, (isEmpty && !_isEditing ? PlaceholderColor : TextColor) * state);
    // An empty field puts the caret at the left edge without measuring, since the painter may be
    // holding the placeholder.
    float caretX = area.Min.x + (isEmpty ? 0.0f : _painter.Size().x);
    if (!_composition.empty()) {
        _compositionPainter.SetStyle(style);
        _compositionPainter.SetText(_composition);
        const float width = _compositionPainter.Size().x;
        _compositionPainter.Draw(ctx, {{caretX, area.Min.y}, {width, area.Size.y}},
                                 TextColor * state);
        // Canvas y points up, so subtracting puts the underline below the centre: 19.2 pixels
        // lower at size 32.
        const float lineY = rect.Center().y - static_cast<float>(style.PixelSize) * 0.6f;
        UiMesh::AddRect(ctx, {{caretX, lineY}, {width, 2.0f}}, TextColor * state);
        caretX += width;
    }
    if (_isEditing) {
        const float height = static_cast<float>(style.PixelSize) * 1.1f;
        UiMesh::AddRect(ctx, {{caretX + 1.0f, rect.Center().y - height * 0.5f}, {3.0f, height}},
                        TextColor * state);
    }
}

} // namespace engine
