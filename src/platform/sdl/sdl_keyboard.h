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

}  // namespace wire
