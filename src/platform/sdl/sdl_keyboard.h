#pragma once

// Declared only: SDL's headers stay inside the sdl_*.cpp files.
struct SDL_Keysym;

namespace wire {

class KeyBuffer;

// One key press as the PC keyboard service reports it: a character for keys that have one (in
// code page 437 for the letters of national layouts, '?' where it has none), 0
// and the scan code for extended keys (function keys, arrows, Home, Alt with a letter...), a
// break for Ctrl-C and Ctrl-Break, and nothing for modifiers alone, lock keys and keys the PC
// keyboard lacks.
void AddKeystroke(const SDL_Keysym& key, KeyBuffer& keys);

// The keys the PC kept to itself, which never reach the keyboard buffer and so never end the
// demo: Pause (also Ctrl-Num Lock) freezes it, Print Screen keeps a picture of the screen,
// Scroll Lock changes the look. Ctrl-Pause is Ctrl-Break, a break, not a pause.
enum class MachineKey { kNone, kPause, kPrintScreen, kScrollLock };
MachineKey MachineKeyOf(const SDL_Keysym& key);

}  // namespace wire
