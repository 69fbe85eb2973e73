// The demo's directory between runs (file name -> bytes): the bundled models at first, then
// whatever dropped files made of it. Adoptions run one after the other, each on the directory
// the one before left, so two quick drops both count.
export class ModelDirectory {
  constructor() {
    this.files = new Map();
    // The file shown alone in the big box, or '' for the scene of four models.
    this.singleModel = '';
    this.bundled = new Map();
    this.adopted = new Map();  // each dropped file as it came
    this.queue = Promise.resolve();
  }

  // The bundled models, listed beside them (models/index.json: [{name, url}]).
  async loadBundled(indexUrl) {
    const response = await fetch(indexUrl);
    if (!response.ok) throw new Error(`${indexUrl.pathname}: ${response.status}`);
    const models = await response.json();
    await Promise.all(models.map(async ({name, url}) => {
      const model = await fetch(new URL(url, indexUrl));
      if (model.ok) this.files.set(name, new Uint8Array(await model.arrayBuffer()));
    }));
  }

  // The bundled models as they came, for going back to them.
  keepBundled() {
    this.bundled = new Map(this.files);
  }

  // The file `name` as it came: dropped, bundled, or a new one's nothing.
  original(name) {
    return this.adopted.get(name) || this.bundled.get(name) || new Uint8Array();
  }

  restoreBundled() {
    this.files = new Map(this.bundled);
    this.singleModel = '';
  }

  // `name` holds `bytes` now, in place of any namesake in another case.
  put(name, bytes) {
    for (const other of [...this.files.keys()]) {
      if (other !== name && other.toLowerCase() === name.toLowerCase()) this.files.delete(other);
    }
    this.files.set(name, bytes);
  }

  // Runs `task` after every adoption queued before it; its failure does not stop the queue.
  enqueue(task) {
    const done = this.queue.then(task);
    this.queue = done.catch(() => {});
    return done;
  }
}
