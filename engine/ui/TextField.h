#pragma once
// A single-line text entry. A click or Enter starts editing; typed text (including text an
// IME composes for Korean or Japanese, shown underlined until it is committed) is inserted
// at the end, up to CharacterLimit characters (0: no limit). Backspace removes the last
// character, Enter or Escape or a press elsewhere ends editing and fires OnEndEdit(text).
// Every change fires OnValueChanged(text); SetTextWithoutNotify changes it silently.
// Scenes bind "onValueChanged" and "onEndEdit".

#include "engine/core/SceneEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextPainter.h"

#include <string>
#include <string_view>

namespace engine {

class TextField final : public Selectable {
public:
    int CharacterLimit = 0;
    std::string Placeholder;
    int FontSize = 32;
    Color BoxColor{0.15f, 0.12f, 0.25f, 1.0f};
    Color TextColor = Color::White();
    Color PlaceholderColor{1.0f, 1.0f, 1.0f, 0.45f};
    Event<std::string> OnValueChanged;
    Event<std::string> OnEndEdit;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;

    const std::string& Text() const { return _text; }
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);

    bool IsEditing() const { return _isEditing; }
    void BeginEdit();
    void EndEdit();
    // Typing, as the UI system feeds it: text is cleaned (no control characters, broken
    // UTF-8 becomes U+FFFD) and cut at the limit.
    void Type(std::string_view typed);
    void Backspace();
    void SetComposition(std::string_view composition);
    const std::string& Composition() const { return _composition; }

    void OnClick(Vector2) override { BeginEdit(); }
    void OnSubmit() override;
    bool OnCancel() override;
    void OnFocusChanged(bool bFocused) override;
    // Switched off (or destroyed) while edited: editing stops without an end-of-edit event,
    // and the system's text input goes off with it.
    void OnDisable() override;
    void AppendUi(UiDrawContext& ctx) override;

    // Code points in text.
    static size_t Length(std::string_view text);
    // Printable characters of text, at most maxLength of them (0: all).
    static std::string Clean(std::string_view text, size_t maxLength);
    // text without its last code point.
    static std::string WithoutLast(std::string_view text);

private:
    void Change(std::string text);

    std::string _text;
    std::string _composition;
    bool _isEditing = false;
    TextPainter _painter;
    TextPainter _compositionPainter;
};

} // namespace engine
