// Key material of the local provider: one RS256 signing key (private JWK) and the cookie
// signing keys. Both are generated on first use and kept in a folder that is not under
// version control, so that tokens and browser sessions survive a restart.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const defaultKeysDir = path.join(path.dirname(fileURLToPath(import.meta.url)), 'keys');

const SIGNING_FILE = 'signing-key.json';
const COOKIE_FILE = 'cookie-keys.json';

// RFC 7638 thumbprint: a kid that is stable for the key and says nothing else about it.
function thumbprint({ e, kty, n }) {
  return crypto.createHash('sha256').update(JSON.stringify({ e, kty, n })).digest('base64url');
}

function newSigningKey() {
  const { privateKey } = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 });
  const jwk = privateKey.export({ format: 'jwk' });
  return { ...jwk, kid: thumbprint(jwk), alg: 'RS256', use: 'sig' };
}

function newCookieKeys() {
  return { keys: [crypto.randomBytes(32).toString('base64url')] };
}

// Reads `file`, creating it with `make()` when absent. The file is written under a temporary
// name and linked into place, so two processes starting at once agree on one key.
function readOrCreate(dir, name, make) {
  const file = path.join(dir, name);
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (err) {
    if (err.code !== 'ENOENT') throw new Error(`cannot read ${file}: ${err.message}`);
  }
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  const tmp = `${file}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`;
  fs.writeFileSync(tmp, `${JSON.stringify(make(), null, 2)}\n`, { mode: 0o600, flag: 'wx' });
  try {
    fs.linkSync(tmp, file);
  } catch (err) {
    if (err.code !== 'EEXIST') throw err;
  } finally {
    fs.unlinkSync(tmp);
  }
  return JSON.parse(fs.readFileSync(file, 'utf8'));
}

export function loadOrCreateKeys(dir = defaultKeysDir) {
  const signingKey = readOrCreate(dir, SIGNING_FILE, newSigningKey);
  const { keys: cookieKeys } = readOrCreate(dir, COOKIE_FILE, newCookieKeys);
  if (!signingKey.kid || !signingKey.d) throw new Error(`${path.join(dir, SIGNING_FILE)} holds no private key with a kid`);
  if (!Array.isArray(cookieKeys) || cookieKeys.length === 0) throw new Error(`${path.join(dir, COOKIE_FILE)} holds no keys`);
  return { signingKey, cookieKeys };
}

// The signing key only; never creates one (a key nobody serves is of no use to a test).
export function loadSigningKey(dir = defaultKeysDir) {
  const file = path.join(dir, SIGNING_FILE);
  let jwk;
  try {
    jwk = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (err) {
    throw new Error(`cannot read ${file} (start the provider once to create it): ${err.message}`);
  }
  return jwk;
}
