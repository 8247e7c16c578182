// Local OpenID Connect provider for development and tests.
//
//   node server.mjs [--port 9011] [--client-id dazururare-desktop] [--keys DIR]
//                   [--id-token-ttl SECONDS] [--accounts FILE]
//
// Listens on 127.0.0.1 only; the issuer is http://localhost:PORT. With --port 0 the system
// picks a free port and the ready line names it. Besides the OpenID endpoints it serves the
// sign-in pages under /interaction/ and, when IDP_MANAGEMENT_TOKEN is set, a small user
// management route (DELETE /management/v1/users/{userId}).
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import Provider from 'oidc-provider';

import { defaultKeysDir, loadOrCreateKeys } from './keys.mjs';
import { MemoryStore } from './memory-store.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const REDIRECT_URI = 'http://localhost:51239/callback';
const OTHER_CLIENT_ID = 'dazururare-other';
const MAX_FORM_BYTES = 16 * 1024;
const HOUR = 60 * 60;
const DAY = 24 * HOUR;

const USAGE = 'usage: start [--port N] [--client-id ID] [--keys DIR] [--id-token-ttl SECONDS] [--accounts FILE]';

function fail(message) {
  console.error(`idp: ${message}`);
  process.exit(2);
}

function parseOptions(argv) {
  let values;
  try {
    ({ values } = parseArgs({
      args: argv,
      strict: true,
      options: {
        port: { type: 'string', default: '9011' },
        'client-id': { type: 'string', default: 'dazururare-desktop' },
        keys: { type: 'string', default: defaultKeysDir },
        'id-token-ttl': { type: 'string' },
        accounts: { type: 'string', default: path.join(here, 'accounts.json') },
        help: { type: 'boolean', short: 'h' },
      },
    }));
  } catch (err) {
    fail(`${err.message}\n${USAGE}`);
  }
  if (values.help) {
    console.log(USAGE);
    process.exit(0);
  }
  const port = Number(values.port);
  if (!/^\d+$/.test(values.port) || port > 65535) fail(`--port must be a port number, not "${values.port}"`);
  const clientId = values['client-id'];
  if (!clientId || clientId === OTHER_CLIENT_ID) fail(`--client-id must be non-empty and not "${OTHER_CLIENT_ID}"`);
  let idTokenTtl;
  if (values['id-token-ttl'] !== undefined) {
    idTokenTtl = Number(values['id-token-ttl']);
    if (!/^\d+$/.test(values['id-token-ttl']) || idTokenTtl < 1) fail('--id-token-ttl must be a whole number of seconds, at least 1');
  }
  return { port, clientId, keysDir: path.resolve(values.keys), idTokenTtl, accountsFile: values.accounts };
}

// accounts.json: [{ "id", "name", "email", "email_verified" }]. The id is the subject (sub).
function loadAccounts(file) {
  let list;
  try {
    list = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (err) {
    fail(`cannot read accounts from ${file}: ${err.message}`);
  }
  if (!Array.isArray(list)) fail(`${file}: expected an array of accounts`);
  const accounts = new Map();
  for (const a of list) {
    if (typeof a?.id !== 'string' || !a.id || typeof a.name !== 'string' || typeof a.email !== 'string') {
      fail(`${file}: every account needs string "id", "name" and "email"`);
    }
    if (accounts.has(a.id)) fail(`${file}: account "${a.id}" appears twice`);
    accounts.set(a.id, { name: a.name, email: a.email, email_verified: a.email_verified !== false });
  }
  return accounts;
}

function createProvider({ issuer, clientId, idTokenTtl, accounts, store, signingKey, cookieKeys }) {
  const client = (id) => ({
    client_id: id,
    application_type: 'native',
    token_endpoint_auth_method: 'none',
    redirect_uris: [REDIRECT_URI],
    grant_types: ['authorization_code'],
    response_types: ['code'],
    id_token_signed_response_alg: 'RS256',
  });
  // Browsers drop SameSite=None cookies that are not Secure, and this provider speaks plain http.
  const cookie = { signed: true, httpOnly: true, sameSite: 'lax' };

  const provider = new Provider(issuer, {
    clients: [client(clientId), client(OTHER_CLIENT_ID)],
    async findAccount(ctx, id) {
      const account = accounts.get(id);
      if (!account) return undefined;
      return {
        accountId: id,
        async claims() {
          return { sub: id, name: account.name, email: account.email, email_verified: account.email_verified };
        },
      };
    },
    claims: { openid: ['sub'], profile: ['name'], email: ['email', 'email_verified'] },
    scopes: ['openid', 'profile', 'email'],
    responseTypes: ['code'],
    pkce: { methods: ['S256'], required: () => true },
    conformIdTokenClaims: false,
    enabledJWA: { idTokenSigningAlgValues: ['RS256'] },
    jwks: { keys: [signingKey] },
    cookies: { keys: cookieKeys, long: { ...cookie }, short: { ...cookie } },
    interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
    features: { devInteractions: { enabled: false } },
    adapter: store.adapter(),
    ttl: {
      AccessToken: HOUR,
      AuthorizationCode: 60,
      IdToken: idTokenTtl ?? HOUR,
      Interaction: HOUR,
      Session: 14 * DAY,
      Grant: 14 * DAY,
    },
    async renderError(ctx, out) {
      ctx.type = 'html';
      ctx.body = page('Sign-in failed', Object.entries(out).map(([k, v]) => `<p><b>${esc(k)}</b>: ${esc(v)}</p>`).join(''));
    },
  });
  // Only the message: error objects may carry request data.
  provider.on('server_error', (ctx, err) => console.error(`idp: server error: ${err.message}`));
  return provider;
}

// ---- small HTTP helpers ----

function sendJson(res, status, body, headers = {}) {
  res.writeHead(status, { 'content-type': 'application/json; charset=utf-8', 'cache-control': 'no-store', ...headers });
  res.end(JSON.stringify(body));
}

function page(title, body) {
  return `<!doctype html><html><head><meta charset="utf-8"><title>${esc(title)}</title>
<style>body{font-family:sans-serif;max-width:28em;margin:4em auto}input,button{display:block;margin:.5em 0;padding:.4em;width:100%}.error{color:#b23b3b}</style>
</head><body><h1>${esc(title)}</h1>${body}</body></html>`;
}

function sendHtml(res, status, title, body) {
  res.writeHead(status, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
  res.end(page(title, body));
}

function esc(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

async function readForm(req) {
  if (!/^application\/x-www-form-urlencoded\b/i.test(req.headers['content-type'] ?? '')) {
    throw Object.assign(new Error('expected a form (application/x-www-form-urlencoded)'), { status: 415 });
  }
  let size = 0;
  const chunks = [];
  for await (const chunk of req) {
    size += chunk.length;
    if (size > MAX_FORM_BYTES) throw Object.assign(new Error('form too large'), { status: 413 });
    chunks.push(chunk);
  }
  return Object.fromEntries(new URLSearchParams(Buffer.concat(chunks).toString('utf8')));
}

// ---- sign-in pages: login (any password for a known account) and consent ----

function loginPage(uid, accounts, { login = '', error } = {}) {
  return `${error ? `<p class="error">${esc(error)}</p>` : ''}
<form method="post" action="/interaction/${esc(uid)}" autocomplete="off">
  <input type="hidden" name="prompt" value="login">
  <input required name="login" placeholder="account" value="${esc(login)}" autofocus>
  <input required type="password" name="password" placeholder="password (anything)">
  <button type="submit">Sign in</button>
</form>
<p>Test accounts: ${[...accounts.keys()].map(esc).join(', ')}. Any password is accepted.</p>`;
}

function consentPage(uid, clientId, scopes) {
  return `<p>${esc(clientId)} asks for: ${esc(scopes)}</p>
<form method="post" action="/interaction/${esc(uid)}">
  <input type="hidden" name="prompt" value="consent">
  <button type="submit" autofocus>Continue</button>
</form>
<form method="post" action="/interaction/${esc(uid)}/abort"><button type="submit">Cancel</button></form>`;
}

async function handleInteraction(provider, accounts, req, res, uid, abort) {
  const details = await provider.interactionDetails(req, res);
  if (details.uid !== uid) throw Object.assign(new Error('interaction does not match this browser session'), { status: 400 });
  const { prompt, params, session, grantId } = details;

  if (req.method === 'GET' && !abort) {
    if (prompt.name === 'login') return sendHtml(res, 200, 'Sign in', loginPage(uid, accounts, { login: params.login_hint ?? '' }));
    if (prompt.name === 'consent') return sendHtml(res, 200, 'Authorize', consentPage(uid, params.client_id, params.scope));
    throw Object.assign(new Error(`prompt "${prompt.name}" is not supported`), { status: 501 });
  }
  if (req.method !== 'POST') throw Object.assign(new Error('method not allowed'), { status: 405 });

  if (abort) {
    req.resume();
    return provider.interactionFinished(req, res, {
      error: 'access_denied', error_description: 'End-User aborted interaction',
    }, { mergeWithLastSubmission: false });
  }

  const form = await readForm(req);
  if (form.prompt !== prompt.name) throw Object.assign(new Error(`expected the ${prompt.name} form`), { status: 400 });

  if (prompt.name === 'login') {
    if (!accounts.has(form.login) || !form.password) {
      return sendHtml(res, 401, 'Sign in', loginPage(uid, accounts, { login: form.login ?? '', error: 'Unknown account or empty password.' }));
    }
    return provider.interactionFinished(req, res, { login: { accountId: form.login } }, { mergeWithLastSubmission: false });
  }

  if (prompt.name === 'consent') {
    const grant = grantId
      ? await provider.Grant.find(grantId)
      : new provider.Grant({ accountId: session.accountId, clientId: params.client_id });
    const { missingOIDCScope, missingOIDCClaims, missingResourceScopes } = prompt.details;
    if (missingOIDCScope) grant.addOIDCScope(missingOIDCScope.join(' '));
    if (missingOIDCClaims) grant.addOIDCClaims(missingOIDCClaims);
    for (const [indicator, scopes] of Object.entries(missingResourceScopes ?? {})) {
      grant.addResourceScope(indicator, scopes.join(' '));
    }
    return provider.interactionFinished(req, res, { consent: { grantId: await grant.save() } }, { mergeWithLastSubmission: true });
  }
  throw Object.assign(new Error(`prompt "${prompt.name}" is not supported`), { status: 501 });
}

// ---- user management, shaped like Zitadel's: DELETE /management/v1/users/{userId} ----

function bearerMatches(header, expected) {
  const match = /^Bearer\s+(\S+)\s*$/i.exec(header ?? '');
  if (!match) return false;
  const digest = (s) => crypto.createHash('sha256').update(s).digest();
  return crypto.timingSafeEqual(digest(match[1]), digest(expected));
}

function handleManagement(accounts, store, managementToken, req, res, pathname) {
  req.resume();
  if (!managementToken) return sendJson(res, 404, { code: 5, message: 'management interface disabled' });
  if (!bearerMatches(req.headers.authorization, managementToken)) {
    return sendJson(res, 401, { code: 16, message: 'Unauthenticated' }, { 'www-authenticate': 'Bearer' });
  }
  const match = /^\/management\/v1\/users\/([^/]+)$/.exec(pathname);
  if (!match) return sendJson(res, 404, { code: 5, message: 'Not Found' });
  if (req.method !== 'DELETE') return sendJson(res, 405, { code: 12, message: 'Method Not Allowed' }, { allow: 'DELETE' });
  let userId;
  try {
    userId = decodeURIComponent(match[1]);
  } catch {
    return sendJson(res, 400, { code: 3, message: 'invalid user id' });
  }
  if (!accounts.delete(userId)) return sendJson(res, 404, { code: 5, message: 'User could not be found' });
  store.forgetAccount(userId);
  console.error(`idp: deleted account ${userId}`);
  return sendJson(res, 200, {});
}

// ---- main ----

const options = parseOptions(process.argv.slice(2));
const accounts = loadAccounts(options.accountsFile);
let keys;
try {
  keys = loadOrCreateKeys(options.keysDir);
} catch (err) {
  fail(err.message);
}
const managementToken = process.env.IDP_MANAGEMENT_TOKEN || undefined;
const store = new MemoryStore();

let provider; // created once the port is known, since the issuer names it
let providerCallback;

const server = http.createServer(async (req, res) => {
  try {
    if (!provider) return sendJson(res, 503, { error: 'starting' });
    const { pathname } = new URL(req.url, 'http://localhost');
    if (pathname === '/management' || pathname.startsWith('/management/')) {
      return handleManagement(accounts, store, managementToken, req, res, pathname);
    }
    const interaction = /^\/interaction\/([\w-]+)(\/abort)?$/.exec(pathname);
    if (interaction) return await handleInteraction(provider, accounts, req, res, interaction[1], !!interaction[2]);
    return providerCallback(req, res);
  } catch (err) {
    const status = err.status ?? err.statusCode ?? 500;
    if (status >= 500) console.error(`idp: ${req.method} ${new URL(req.url, 'http://localhost').pathname}: ${err.message}`);
    if (res.headersSent) return res.destroy();
    return sendHtml(res, status, 'Error', `<p>${esc(err.error_description ?? err.message)}</p>`);
  }
});

server.on('error', (err) => {
  console.error(`idp: cannot listen on 127.0.0.1:${options.port}: ${err.message}`);
  process.exit(1);
});

server.listen(options.port, '127.0.0.1', () => {
  const issuer = `http://localhost:${server.address().port}`;
  provider = createProvider({ issuer, ...options, accounts, store, ...keys });
  providerCallback = provider.callback();
  console.log(`idp: listening on ${issuer}`);
});

function stop() {
  server.close(() => process.exit(0));
  server.closeAllConnections();
}
process.on('SIGTERM', stop);
process.on('SIGINT', stop);
