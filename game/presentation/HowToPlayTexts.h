#pragma once
// ---------------------------------------------------------------------------------------
// Texts the player reads, added with the how-to-play help (English). They are kept here,
// together, to move into the string tables (English, Korean, Japanese) as one piece.
// {left}, {right}, {sprint}, {surprise} and {interact} are filled in with the keys or
// gamepad buttons the input bindings give, so a rebinding shows in the help.
// ---------------------------------------------------------------------------------------

namespace game::HowToPlayTexts {

inline constexpr const char* TITLE = "How to play";

inline constexpr const char* KEYBOARD_MOVE = "{left} / {right}: sneak  ·  hold {sprint}: sprint";
inline constexpr const char* GAMEPAD_MOVE = "Left stick: sneak  ·  all the way or {sprint}: sprint";
inline constexpr const char* POINTER_MOVE = "Drag the stick: sneak  ·  to its rim: sprint";

inline constexpr const char* KEYS_SURPRISE = "{surprise}: jump out with \"Trick AND Treat!!\"";
inline constexpr const char* POINTER_SURPRISE =
    "Pumpkin button: jump out with \"Trick AND Treat!!\"";

inline constexpr const char* KEYS_HIDE = "{interact}: hide behind a tree, and again to step out";
inline constexpr const char* POINTER_HIDE =
    "Hand button: hide behind a tree, and again to step out";

inline constexpr const char* TIP =
    "A \"!\" means you were seen: come from behind, or wait behind a tree.";

} // namespace game::HowToPlayTexts
