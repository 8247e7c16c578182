// Signs in to the local provider as a test account without a browser and prints the ID token.
//
//   node get-token.mjs --issuer http://localhost:9011 --account anna [--client-id dazururare-desktop]
//
// Runs the authorization-code flow with PKCE (S256) the way a browser would: the authorization
// request, the login form, the consent form, the redirect to the client's loopback address
// (which is read, not contacted) and the token request. Prints only the ID token on stdout;
// errors go to stderr with a non-zero exit status. Node scripts may import getToken() instead.
import crypto from 'node:crypto';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const REDIRECT_URI = 'http://localhost:51239/callback';
const USAGE = 'usage: node get-token.mjs --issuer URL --account ID [--client-id ID] [--password TEXT]';
const MAX_STEPS = 12;

class CookieJar {
  #cookies = new Map(); // name -> { value, path }

  store(response) {
    for (const line of response.headers.getSetCookie()) {
      const [pair, ...attributes] = line.split(';');
      const eq = pair.indexOf('=');
      if (eq < 1) continue;
      const name = pair.slice(0, eq).trim();
      const value = pair.slice(eq + 1).trim();
      let cookiePath = '/';
      let expired = value === '';
      for (const attribute of attributes) {
        const [key, ...rest] = attribute.split('=');
        const v = rest.join('=').trim();
        switch (key.trim().toLowerCase()) {
          case 'path': cookiePath = v || '/'; break;
          case 'max-age': expired ||= Number(v) <= 0; break;
          case 'expires': expired ||= Date.parse(v) <= Date.now(); break;
          default: break;
        }
      }
      if (expired) this.#cookies.delete(name);
      else this.#cookies.set(name, { value, path: cookiePath });
    }
  }

  header(url) {
    const { pathname } = new URL(url);
    const matches = (p) => pathname === p || pathname.startsWith(p.endsWith('/') ? p : `${p}/`);
    return [...this.#cookies].filter(([, c]) => matches(c.path)).map(([n, c]) => `${n}=${c.value}`).join('; ');
  }
}

function randomToken() {
  return crypto.randomBytes(32).toString('base64url');
}

export async function getToken({ issuer, account, clientId = 'dazururare-desktop', password = 'x' }) {
  const discovery = await fetch(new URL('.well-known/openid-configuration', issuer.endsWith('/') ? issuer : `${issuer}/`));
  if (!discovery.ok) throw new Error(`discovery failed: HTTP ${discovery.status}`);
  const { authorization_endpoint: authorizationEndpoint, token_endpoint: tokenEndpoint } = await discovery.json();

  const verifier = randomToken();
  const state = randomToken();
  const nonce = randomToken();
  const authorizationUrl = new URL(authorizationEndpoint);
  authorizationUrl.search = new URLSearchParams({
    client_id: clientId,
    response_type: 'code',
    redirect_uri: REDIRECT_URI,
    scope: 'openid profile email',
    state,
    nonce,
    code_challenge: crypto.createHash('sha256').update(verifier).digest('base64url'),
    code_challenge_method: 'S256',
  }).toString();

  const jar = new CookieJar();
  const request = async (url, init = {}) => {
    const headers = { ...init.headers };
    const cookie = jar.header(url);
    if (cookie) headers.cookie = cookie;
    const response = await fetch(url, { ...init, headers, redirect: 'manual' });
    jar.store(response);
    return response;
  };
  const describe = async (response) => {
    const text = (await response.text())
      .replace(/<(head|style|script)\b[\s\S]*?<\/\1>/gi, ' ')
      .replace(/<[^>]*>/g, ' ').replace(/\s+/g, ' ').trim();
    return `HTTP ${response.status}${text ? `: ${text.slice(0, 300)}` : ''}`;
  };

  let url = authorizationUrl.href;
  let code;
  for (let step = 0; step < MAX_STEPS && !code; step += 1) {
    const response = await request(url);
    const location = response.headers.get('location');
    if (response.status < 300 || response.status >= 400 || !location) {
      throw new Error(`unexpected answer from ${new URL(url).pathname}: ${await describe(response)}`);
    }
    await response.body?.cancel();
    const next = new URL(location, url);

    if (next.href.startsWith(REDIRECT_URI)) {
      const error = next.searchParams.get('error');
      if (error) throw new Error(`authorization failed: ${error} ${next.searchParams.get('error_description') ?? ''}`.trim());
      if (next.searchParams.get('state') !== state) throw new Error('authorization answer carries a different state');
      code = next.searchParams.get('code');
      if (!code) throw new Error('authorization answer carries no code');
    } else if (next.pathname.startsWith('/interaction/')) {
      // The page names the form it expects: <input type="hidden" name="prompt" value="...">.
      const page = await request(next.href);
      const html = await page.text();
      const prompt = /name="prompt" value="([^"]+)"/.exec(html)?.[1];
      if (!page.ok || !prompt) throw new Error(`unexpected sign-in page at ${next.pathname}: HTTP ${page.status}`);
      const form = prompt === 'login'
        ? { prompt, login: account, password }
        : { prompt };
      const submitted = await request(next.href, {
        method: 'POST',
        headers: { 'content-type': 'application/x-www-form-urlencoded' },
        body: new URLSearchParams(form).toString(),
      });
      const resume = submitted.headers.get('location');
      if (submitted.status !== 303 || !resume) throw new Error(`${prompt} refused for account "${account}": ${await describe(submitted)}`);
      await submitted.body?.cancel();
      url = new URL(resume, next).href;
    } else {
      url = next.href;
    }
  }
  if (!code) throw new Error(`no authorization code after ${MAX_STEPS} redirects`);

  const tokenResponse = await fetch(tokenEndpoint, {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({
      grant_type: 'authorization_code', code, redirect_uri: REDIRECT_URI, client_id: clientId, code_verifier: verifier,
    }).toString(),
  });
  const body = await tokenResponse.json().catch(() => ({}));
  if (!tokenResponse.ok) throw new Error(`token request failed: HTTP ${tokenResponse.status} ${body.error ?? ''} ${body.error_description ?? ''}`.trim());
  if (typeof body.id_token !== 'string') throw new Error('token answer has no id_token');
  const claims = JSON.parse(Buffer.from(body.id_token.split('.')[1] ?? '', 'base64url').toString('utf8'));
  if (claims.nonce !== nonce) throw new Error('ID token carries a different nonce');
  return body.id_token;
}

async function main() {
  let values;
  try {
    ({ values } = parseArgs({
      strict: true,
      options: {
        issuer: { type: 'string', default: 'http://localhost:9011' },
        account: { type: 'string' },
        'client-id': { type: 'string', default: 'dazururare-desktop' },
        password: { type: 'string', default: 'x' },
      },
    }));
    if (!values.account) throw new Error('--account is required');
  } catch (err) {
    console.error(`get-token: ${err.message}\n${USAGE}`);
    process.exit(2);
  }

  try {
    const token = await getToken({
      issuer: values.issuer, account: values.account, clientId: values['client-id'], password: values.password,
    });
    process.stdout.write(`${token}\n`);
  } catch (err) {
    console.error(`get-token: ${err.cause ? `${err.message}: ${err.cause.message}` : err.message}`);
    process.exit(1);
  }
}

const invokedDirectly = process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url);
if (invokedDirectly) await main();
