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

// The page's own address with the model `name` (`bytes`) in it: {link}, or {tooLong: its
// length} when it would be longer than a link carries.
export async function linkTo(address, name, bytes) {
  const packed = await through(new CompressionStream('deflate-raw'), bytes);
  const link = address.split('#')[0] + '#model=' + encodeURIComponent(name) + '&z=' +
               base64url(packed);
  return link.length > kShareLimitChars ? {tooLong: link.length} : {link};
}

// The model a link's fragment holds: null when it holds none, otherwise {name, bytes}; throws
// when what it holds cannot be read.
export async function modelOfLink(fragment) {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  const name = fields.get('model');
  const packed = fields.get('z');
  if (!name || packed === null) return null;
  return {name, bytes: await through(new DecompressionStream('deflate-raw'), unbase64url(packed))};
}

export function withoutModel(address) {
  return address.split('#')[0];
}
