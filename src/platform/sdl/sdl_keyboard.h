#pragma once

#include "platform/dos/machine_keys.h"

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

// What the press of `key` is among the keys the PC kept to itself and the breaks (see
// MachineKeyPresses): Ctrl-Pause is Ctrl-Break, a break, not a pause.
MachineKey MachineKeyOf(const SDL_Keysym& key);

}  // namespace wire
