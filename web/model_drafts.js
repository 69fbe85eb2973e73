// What the author typed, model by model, kept in the browser's own storage: across switches
// between models, "Back to the four models" and reloads, until the author throws it away.
const kPrefix = 'wiredemo.draft.';

export class ModelDrafts {
  constructor(storage) {
    this.storage = storage;  // null where the browser keeps nothing (a private window)
  }

  // The text typed for `name`, or null.
  get(name) {
    try {
      return this.storage ? this.storage.getItem(kPrefix + name) : null;
    } catch (error) {
      return null;
    }
  }

  // Keeps `text` for `name`; returns false when the browser would not keep it (full).
  put(name, text) {
    try {
      if (this.storage) this.storage.setItem(kPrefix + name, text);
      return this.storage !== null;
    } catch (error) {
      return false;
    }
  }

  drop(name) {
    try {
      if (this.storage) this.storage.removeItem(kPrefix + name);
    } catch (error) {
      // Nothing kept, nothing to drop.
    }
  }

  // The names that have a draft.
  names() {
    const names = [];
    if (!this.storage) return names;
    for (let i = 0; i < this.storage.length; ++i) {
      const key = this.storage.key(i);
      if (key.startsWith(kPrefix)) names.push(key.slice(kPrefix.length));
    }
    return names;
  }
}

// The page's storage, or null where the browser refuses it.
export function browserStorage() {
  try {
    return window.localStorage;
  } catch (error) {
    return null;
  }
}
