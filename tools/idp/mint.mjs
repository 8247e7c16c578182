// For tests only: signs an arbitrary claims object with the local provider's own signing key,
// so that tests can present expired, wrongly addressed or otherwise odd tokens that still carry
// a genuine signature.
//
//   node mint.mjs --claims '{"iss":"http://localhost:9011","sub":"anna","exp":1}' [--keys DIR]
//                 [--alg RS256|none] [--kid KID]
//
// The claims are signed exactly as given (nothing is added). --alg none yields an unsigned
// token ("alg":"none", empty signature); --kid puts another key id in the header while still
// signing with the provider's key. Prints the compact serialization on stdout.
import crypto from 'node:crypto';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { defaultKeysDir, loadSigningKey } from './keys.mjs';

const USAGE = "usage: node mint.mjs --claims '{...}' [--keys DIR] [--alg RS256|none] [--kid KID]";

const b64 = (value) => Buffer.from(JSON.stringify(value)).toString('base64url');

function mint(claims, { keysDir = defaultKeysDir, alg = 'RS256', kid } = {}) {
  if (alg === 'none') {
    const header = kid ? { alg, typ: 'JWT', kid } : { alg, typ: 'JWT' };
    return `${b64(header)}.${b64(claims)}.`;
  }
  if (alg !== 'RS256') throw new Error(`unsupported --alg "${alg}" (RS256 or none)`);
  const jwk = loadSigningKey(keysDir);
  const input = `${b64({ alg, typ: 'JWT', kid: kid ?? jwk.kid })}.${b64(claims)}`;
  const key = crypto.createPrivateKey({ key: jwk, format: 'jwk' });
  return `${input}.${crypto.sign('sha256', Buffer.from(input), key).toString('base64url')}`;
}

let values;
try {
  ({ values } = parseArgs({
    strict: true,
    options: {
      claims: { type: 'string' },
      keys: { type: 'string', default: defaultKeysDir },
      alg: { type: 'string', default: 'RS256' },
      kid: { type: 'string' },
    },
  }));
  if (values.claims === undefined) throw new Error('--claims is required');
} catch (err) {
  console.error(`mint: ${err.message}\n${USAGE}`);
  process.exit(2);
}

try {
  const claims = JSON.parse(values.claims);
  if (claims === null || typeof claims !== 'object' || Array.isArray(claims)) throw new Error('--claims must be a JSON object');
  process.stdout.write(`${mint(claims, { keysDir: path.resolve(values.keys), alg: values.alg, kid: values.kid })}\n`);
} catch (err) {
  console.error(`mint: ${err.message}`);
  process.exit(1);
}
