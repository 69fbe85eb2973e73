// Which key presses are the demo's and which stay the browser's. Any key ends the demo, as it
// did on the PC, except the few a visitor needs to keep the browser in hand: Tab moves the
// focus, and the browser's own shortcuts (reload, zoom, tabs, address bar, developer tools,
// fullscreen...) do what they always do. Ctrl+C stays the demo's: it is its break.

// Keys that are the browser's alone, without modifiers.
const kBrowserKeys = new Set(['Tab', 'F5', 'F11', 'F12']);

// With Ctrl (or Meta, every one): the browser's shortcuts, by lower-case key. Ctrl+C is
// missing on purpose.
const kCtrlShortcuts = new Set([
  'r', 'l', 't', 'w', 'n', 'q', 'd', 'f', 'g', 'h', 'j', 'k', 'e', 'p', 's', 'o', 'u',
  '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', '=',
  'tab', 'pageup', 'pagedown', 'f4', 'f5',
]);
// With Ctrl+Shift: developer tools, reopening tabs and windows, clearing data.
const kCtrlShiftShortcuts = new Set(['i', 'j', 'c', 't', 'n', 'b', 'r', 'delete']);
// With Alt: history, the address bar, the browser's menus, closing the window.
const kAltShortcuts = new Set(['arrowleft', 'arrowright', 'home', 'd', 'e', 'f', 'f4']);

// Keys that alone are no keystroke on the PC either, and so do not restart an ended demo.
const kModifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'CapsLock',
                            'NumLock', 'ScrollLock', 'Fn', 'Dead']);

export function isBrowserKey(event) {
  if (kBrowserKeys.has(event.key) || event.metaKey) return true;
  const key = event.key.toLowerCase();
  if (event.ctrlKey && event.shiftKey && kCtrlShiftShortcuts.has(key)) return true;
  if (event.ctrlKey && !event.shiftKey && kCtrlShortcuts.has(key)) return true;
  return event.altKey && !event.ctrlKey && kAltShortcuts.has(key);
}

export function isModifierOnly(event) {
  return kModifiers.has(event.key);
}

// What is typed into a text field (the studio's pane) is text, not the demo's keys.
export function typesText(event) {
  return event.target instanceof Element && event.target.matches('textarea, input, select');
}

// Enter or Space on a focused control works that control, while the demo runs too.
export function activatesControl(event) {
  const control = event.target;
  return (event.key === 'Enter' || event.key === ' ') && control instanceof Element &&
         control.matches('button, a[href], input, select, textarea, summary');
}
