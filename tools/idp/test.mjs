// Tests of the local provider: runs the real server, get-token and mint as child processes.
//   node --test test.mjs   (or npm test)
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import { once } from 'node:events';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { createRemoteJWKSet, decodeProtectedHeader, jwtVerify } from 'jose';

import { getToken } from './get-token.mjs';
import { MemoryStore } from './memory-store.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const accounts = JSON.parse(fs.readFileSync(path.join(here, 'accounts.json'), 'utf8'));
const REDIRECT_URI = 'http://localhost:51239/callback';
const MANAGEMENT_TOKEN = crypto.randomBytes(24).toString('base64url');
const ID_TOKEN_TTL = 120;

const keysDir = fs.mkdtempSync(path.join(os.tmpdir(), 'idp-test-'));
let idp;
let jwks;

async function startIdp(args, env) {
  const child = spawn(process.execPath, [path.join(here, 'server.mjs'), '--port', '0', ...args], {
    env, stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const issuer = await new Promise((resolve, reject) => {
    let stdout = '';
    const timer = setTimeout(() => reject(new Error(`provider not ready after 10 s: ${stderr}`)), 10_000);
    child.stdout.on('data', (d) => {
      stdout += d;
      const match = /^idp: listening on (http:\/\/localhost:\d+)\n/.exec(stdout);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    child.on('exit', (code) => reject(new Error(`provider exited (${code}): ${stderr}`)));
  });
  return {
    issuer,
    stderr: () => stderr,
    async stop() {
      child.kill('SIGTERM');
      const [code, signal] = await once(child, 'exit');
      return { code, signal };
    },
  };
}

function run(script, args) {
  return new Promise((resolve) => {
    execFile(process.execPath, [path.join(here, script), ...args], (err, stdout, stderr) => {
      resolve({ code: err ? err.code : 0, stdout, stderr });
    });
  });
}

const signIn = (account, options = {}) => getToken({ issuer: idp.issuer, account, ...options });
const decodePart = (token, i) => JSON.parse(Buffer.from(token.split('.')[i], 'base64url').toString('utf8'));

before(async () => {
  idp = await startIdp(['--keys', keysDir, '--id-token-ttl', String(ID_TOKEN_TTL)], {
    ...process.env, IDP_MANAGEMENT_TOKEN: MANAGEMENT_TOKEN,
  });
  jwks = createRemoteJWKSet(new URL(`${idp.issuer}/jwks`));
});

after(async () => {
  await idp?.stop();
  fs.rmSync(keysDir, { recursive: true, force: true });
});

test('an unverified address is marked so in the ID token', async () => {
  const { code, stdout, stderr } = await run('get-token.mjs', ['--issuer', idp.issuer, '--account', 'gijs']);
  assert.equal(code, 0, stderr);
  const { payload } = await jwtVerify(stdout.trim(), jwks, { issuer: idp.issuer, audience: 'dazururare-desktop' });
  assert.equal(payload.email, 'gijs.deboer@example.com');
  assert.equal(payload.email_verified, false);
});

test('the ID token names the account, the issuer and the desktop client', async () => {
  const anna = accounts.find((a) => a.id === 'anna');
  const { code, stdout, stderr } = await run('get-token.mjs', ['--issuer', idp.issuer, '--account', 'anna']);
  assert.equal(code, 0, stderr);
  assert.match(stdout, /^[\w-]+\.[\w-]+\.[\w-]+\n$/, 'exactly one line holding a signed JWS');
  const token = stdout.trim();

  const { payload, protectedHeader } = await jwtVerify(token, jwks, {
    issuer: idp.issuer, audience: 'dazururare-desktop', algorithms: ['RS256'],
  });
  assert.equal(protectedHeader.alg, 'RS256');
  assert.equal(payload.iss, idp.issuer);
  assert.equal(payload.aud, 'dazururare-desktop');
  assert.equal(payload.sub, 'anna');
  assert.equal(payload.name, anna.name);
  assert.equal(payload.email, anna.email);
  assert.equal(payload.email_verified, true);
  assert.equal(payload.exp - payload.iat, ID_TOKEN_TTL);
  assert.ok(payload.exp > Date.now() / 1000);
});

test('the second client receives a token with its own audience', async () => {
  const token = await signIn('bram', { clientId: 'dazururare-other' });
  const { payload } = await jwtVerify(token, jwks, { issuer: idp.issuer, algorithms: ['RS256'] });
  assert.equal(payload.aud, 'dazururare-other');
  assert.equal(payload.sub, 'bram');
});

test('get-token fails with a message and no output for an unknown account', async () => {
  const { code, stdout, stderr } = await run('get-token.mjs', ['--issuer', idp.issuer, '--account', 'zoe']);
  assert.equal(code, 1, stderr);
  assert.equal(stdout, '');
  assert.match(stderr, /^get-token: login refused for account "zoe"/);
});

for (const { name, account, options, error } of [
  { name: 'an empty password', account: 'anna', options: { password: '' }, error: /login refused/ },
  { name: 'an unknown client', account: 'anna', options: { clientId: 'dazururare-unknown' }, error: /invalid_client/ },
]) {
  test(`sign-in is refused for ${name}`, async () => {
    await assert.rejects(signIn(account, options), error);
  });
}

for (const { name, pkce } of [
  { name: 'no code challenge', pkce: {} },
  { name: 'the plain method', pkce: { code_challenge: 'a'.repeat(43), code_challenge_method: 'plain' } },
]) {
  test(`an authorization request with ${name} is refused`, async () => {
    const url = new URL(`${idp.issuer}/auth`);
    url.search = new URLSearchParams({
      client_id: 'dazururare-desktop', response_type: 'code', redirect_uri: REDIRECT_URI, scope: 'openid', state: 's', ...pkce,
    });
    const response = await fetch(url, { redirect: 'manual' });
    assert.equal(response.status, 303);
    const location = new URL(response.headers.get('location'));
    assert.equal(`${location.origin}${location.pathname}`, REDIRECT_URI);
    assert.equal(location.searchParams.get('error'), 'invalid_request');
  });
}

test('mint signs the given claims with the provider key, or deliberately not', async () => {
  const now = Math.floor(Date.now() / 1000);
  const claims = { iss: idp.issuer, aud: 'dazururare-desktop', sub: 'anna', iat: now - 7200, exp: now - 3600, extra: ['x'] };
  const cases = [
    { name: 'signed', args: [], alg: 'RS256', kid: 'served', verifies: true },
    { name: 'foreign kid', args: ['--kid', 'other'], alg: 'RS256', kid: 'other', verifies: false },
    { name: 'alg none', args: ['--alg', 'none'], alg: 'none', kid: undefined, verifies: false },
  ];
  const servedKid = (await (await fetch(`${idp.issuer}/jwks`)).json()).keys[0].kid;
  for (const c of cases) {
    const { code, stdout, stderr } = await run('mint.mjs', ['--keys', keysDir, '--claims', JSON.stringify(claims), ...c.args]);
    assert.equal(code, 0, `${c.name}: ${stderr}`);
    const token = stdout.trim();
    const header = decodeProtectedHeader(token);
    assert.equal(header.alg, c.alg, c.name);
    assert.equal(header.kid, c.kid === 'served' ? servedKid : c.kid, c.name);
    assert.deepEqual(decodePart(token, 1), claims, `${c.name}: claims signed exactly as given`);
    if (c.alg === 'none') assert.ok(token.endsWith('.'), 'unsigned token has an empty signature');
    // The expiry lies in the past on purpose; only the signature is checked here.
    const verified = jwtVerify(token, jwks, { algorithms: ['RS256'], currentDate: new Date((now - 5000) * 1000) });
    if (c.verifies) await assert.doesNotReject(verified, c.name);
    else await assert.rejects(verified, c.name);
  }
});

test('the management route deletes an account, which can then no longer sign in', async () => {
  await signIn('dana'); // works before the delete
  const del = (userId, authorization, method = 'DELETE') => fetch(`${idp.issuer}/management/v1/users/${userId}`, {
    method, headers: authorization ? { authorization } : {},
  });
  const steps = [
    { name: 'no token', userId: 'dana', auth: undefined, status: 401 },
    { name: 'wrong token', userId: 'dana', auth: `Bearer ${MANAGEMENT_TOKEN}x`, status: 401 },
    { name: 'token without Bearer', userId: 'dana', auth: MANAGEMENT_TOKEN, status: 401 },
    { name: 'unknown user', userId: 'zoe', auth: `Bearer ${MANAGEMENT_TOKEN}`, status: 404 },
    { name: 'delete', userId: 'dana', auth: `Bearer ${MANAGEMENT_TOKEN}`, status: 200, body: {} },
    { name: 'delete again', userId: 'dana', auth: `Bearer ${MANAGEMENT_TOKEN}`, status: 404 },
  ];
  for (const s of steps) {
    const response = await del(s.userId, s.auth);
    assert.equal(response.status, s.status, s.name);
    if (s.body) assert.deepEqual(await response.json(), s.body, s.name);
  }
  await assert.rejects(signIn('dana'), /login refused/, 'a deleted account cannot sign in');
  await signIn('eva'); // other accounts are untouched
  assert.ok(!idp.stderr().includes(MANAGEMENT_TOKEN), 'the management token is never logged');
});

test('a restart reuses the keys; without IDP_MANAGEMENT_TOKEN the management route is off; SIGTERM stops', async () => {
  for (const file of fs.readdirSync(keysDir)) {
    assert.equal(fs.statSync(path.join(keysDir, file)).mode & 0o077, 0, `${file} is private to its owner`);
  }
  const env = { ...process.env };
  delete env.IDP_MANAGEMENT_TOKEN;
  const second = await startIdp(['--keys', keysDir], env);
  try {
    const kids = async (issuer) => (await (await fetch(`${issuer}/jwks`)).json()).keys.map((k) => k.kid);
    assert.deepEqual(await kids(second.issuer), await kids(idp.issuer));
    const response = await fetch(`${second.issuer}/management/v1/users/eva`, {
      method: 'DELETE', headers: { authorization: `Bearer ${MANAGEMENT_TOKEN}` },
    });
    assert.equal(response.status, 404);
  } finally {
    assert.deepEqual(await second.stop(), { code: 0, signal: null });
  }
});

test('forgetting an account drops its sessions, grants and tokens only', async () => {
  const store = new MemoryStore();
  const Adapter = store.adapter();
  const [session, grant, token] = ['Session', 'Grant', 'AccessToken'].map((m) => new Adapter(m));
  for (const who of ['a', 'b']) {
    await session.upsert(`s-${who}`, { accountId: who, uid: `u-${who}` }, 60);
    await grant.upsert(`g-${who}`, { accountId: who }, 60);
    await token.upsert(`t-${who}`, { accountId: who, grantId: `g-${who}` }, 60);
  }
  store.forgetAccount('a');
  assert.equal(await session.findByUid('u-a'), undefined);
  assert.equal(await grant.find('g-a'), undefined);
  assert.equal(await token.find('t-a'), undefined);
  assert.equal((await session.findByUid('u-b')).accountId, 'b');
  assert.equal((await grant.find('g-b')).accountId, 'b');
  assert.equal((await token.find('t-b')).accountId, 'b');
});
