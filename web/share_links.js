// A model shared as a link that holds it: `#model=NAME&z=DEFLATED`, the file's bytes
// compressed (deflate-raw) and written in base64url in the address's fragment, which no
// server ever sees.

// Browsers carry far longer addresses; many chat programs cut messages at 32,000 characters
// or soon after. About 1,300 points at scattered places fit (bench/web_studio.py).
export const kShareLimitChars = 32000;

function base64url(bytes) {
  let binary = '';
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function unbase64url(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

async function through(stream, bytes) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

// What a link holds once inflated, at most: a link of a few thousand characters can inflate
// to gigabytes, so the reading stops there. A model at the format's limits, 16,380 points and
// 16,380 lines in fmt's columns (45 and 25 bytes a record with CR LF), is 1,146,600 bytes;
// the rest is room for a title and comments.
export const kInflatedLimitBytes = 1280 * 1024;

export class TooLarge extends Error {
  constructor(limit) {
    super(`more than ${limit} bytes`);
    this.limit = limit;
  }
}

// `bytes` inflated, read piece by piece and given up on past `limit` bytes (TooLarge).
async function inflated(bytes, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'))
    .getReader();
  const pieces = [];
  let size = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      reader.cancel().catch(() => {});
      throw new TooLarge(limit);
    }
    pieces.push(value);
  }
  const whole = new Uint8Array(size);
  let at = 0;
  for (const piece of pieces) {
    whole.set(piece, at);
    at += piece.length;
  }
  return whole;
}

// The page's own address with the model `name` (`bytes`) in it: {link}, or {tooLong: its
// length} when it would be longer than a link carries.
export async function linkTo(address, name, bytes) {
  const packed = await through(new CompressionStream('deflate-raw'), bytes);
  const link = address.split('#')[0] + '#model=' + encodeURIComponent(name) + '&z=' +
               base64url(packed);
  return link.length > kShareLimitChars ? {tooLong: link.length} : {link};
}

// The model a link's fragment holds: null when it holds none, otherwise {name, bytes}; throws
// TooLarge past kInflatedLimitBytes, and another error when what it holds cannot be read.
export async function modelOfLink(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  const name = fields.get('model');
  const packed = fields.get('z');
  if (!name || packed === null) return null;
  return {name, bytes: await inflated(unbase64url(packed), kInflatedLimitBytes)};
}

export function withoutModel(address) {
  return address.split('#')[0];
}
