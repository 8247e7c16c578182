// In-memory storage for the provider's sessions, grants, codes and tokens (everything is lost on
// restart, which suits a development provider). Besides the adapter interface the provider
// needs, it can forget everything that belongs to one account, so that deleting an account
// also ends its sessions and revokes what was issued to it.

const GRANT_BOUND = new Set(['AccessToken', 'AuthorizationCode', 'RefreshToken', 'DeviceCode', 'BackchannelAuthenticationRequest']);
const now = () => Math.floor(Date.now() / 1000);

export class MemoryStore {
  #entries = new Map(); // "Model:id" -> { payload, expiresAt }
  #index = new Map(); // "sessionUid:uid" | "userCode:code" -> "Model:id"; "grant:id" -> Set of keys

  constructor() {
    setInterval(() => this.#sweep(), 60_000).unref();
  }

  // The adapter class oidc-provider instantiates once per model name.
  adapter() {
    const store = this;
    return class Adapter {
      constructor(model) { this.model = model; }

      key(id) { return `${this.model}:${id}`; }

      async upsert(id, payload, expiresIn) {
        const key = this.key(id);
        store.#entries.set(key, { payload, expiresAt: expiresIn ? now() + expiresIn : Infinity });
        if (this.model === 'Session' && payload.uid) store.#index.set(`sessionUid:${payload.uid}`, key);
        if (payload.userCode) store.#index.set(`userCode:${payload.userCode}`, key);
        if (GRANT_BOUND.has(this.model) && payload.grantId) {
          const grantKey = `grant:${payload.grantId}`;
          if (!store.#index.has(grantKey)) store.#index.set(grantKey, new Set());
          store.#index.get(grantKey).add(key);
        }
      }

      async find(id) { return store.#get(this.key(id)); }

      async findByUid(uid) { return store.#get(store.#index.get(`sessionUid:${uid}`)); }

      async findByUserCode(userCode) { return store.#get(store.#index.get(`userCode:${userCode}`)); }

      async consume(id) {
        const payload = store.#get(this.key(id));
        if (payload) payload.consumed = now();
      }

      async destroy(id) { store.#entries.delete(this.key(id)); }

      async revokeByGrantId(grantId) { store.#revokeGrant(grantId); }
    };
  }

  // Removes the sessions and grants of an account and everything issued under those grants.
  forgetAccount(accountId) {
    for (const [key, { payload }] of this.#entries) {
      if (payload.accountId !== accountId) continue;
      if (key.startsWith('Grant:')) this.#revokeGrant(key.slice('Grant:'.length));
      this.#entries.delete(key);
    }
  }

  #get(key) {
    const entry = key && this.#entries.get(key);
    if (!entry) return undefined;
    if (entry.expiresAt <= now()) {
      this.#entries.delete(key);
      return undefined;
    }
    return entry.payload;
  }

  #revokeGrant(grantId) {
    const grantKey = `grant:${grantId}`;
    for (const key of this.#index.get(grantKey) ?? []) this.#entries.delete(key);
    this.#index.delete(grantKey);
    this.#entries.delete(`Grant:${grantId}`);
  }

  #sweep() {
    const t = now();
    for (const [key, entry] of this.#entries) if (entry.expiresAt <= t) this.#entries.delete(key);
    for (const [key, value] of this.#index) {
      if (value instanceof Set) {
        for (const k of value) if (!this.#entries.has(k)) value.delete(k);
        if (value.size === 0) this.#index.delete(key);
      } else if (!this.#entries.has(value)) {
        this.#index.delete(key);
      }
    }
  }
}
