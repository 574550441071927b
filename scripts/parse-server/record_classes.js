// The record classes of the application and who may touch them. Shared by
// the server's start-up (class-level permissions) and the cloud code
// (beforeSave triggers), so both always name the same classes.
'use strict';

// The classes the application writes, each object owned by one user.
const RECORD_CLASSES = ['Task', 'Tomato', 'Schedule', 'DailySummary', 'Note'];

// Fields the application looks records up by. A query on a field that no
// object has brought yet fails on PostgreSQL, and the classes now exist
// before their first object, so these are declared up front.
const RECORD_FIELDS = {
  createdTime: { type: 'Date' },
  updateTime: { type: 'Date' },
};

// Nothing without a session; with one, the objects' ACLs decide.
const SIGNED_IN = { requiresAuthentication: true };
const RECORD_PERMISSIONS = {
  find: SIGNED_IN,
  count: SIGNED_IN,
  get: SIGNED_IN,
  create: SIGNED_IN,
  update: SIGNED_IN,
  delete: SIGNED_IN,
  addField: SIGNED_IN,
  protectedFields: { '*': [] },
};

// Sign-up stays open; nobody but the master key lists the users.
const USER_PERMISSIONS = {
  find: {},
  count: {},
  get: { '*': true },
  create: { '*': true },
  update: { '*': true },
  delete: { '*': true },
  addField: { '*': true },
  protectedFields: { '*': [] },
};

// Creates the record classes when missing and sets the permissions of
// every class above, through the schema endpoint with the master key. Run at
// each start before the server takes requests, so an existing database is
// hardened too. `headers` go with every request.
async function applyClassPermissions(serverURL, masterKey, headers = {}) {
  const call = async (method, path, body) => {
    const response = await fetch(`${serverURL}${path}`, {
      method,
      headers: {
        'X-Parse-Application-Id': 'morvik',
        'X-Parse-Master-Key': masterKey,
        'Content-Type': 'application/json',
        ...headers,
      },
      body: body ? JSON.stringify(body) : undefined,
    });
    const answer = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(`${method} ${path}: ${response.status} ${JSON.stringify(answer)}`);
    return answer;
  };
  const existing = new Map(((await call('GET', '/schemas')).results || []).map((s) => [s.className, s.fields || {}]));
  const wanted = RECORD_CLASSES.map((name) => [name, RECORD_PERMISSIONS, RECORD_FIELDS]);
  wanted.push(['_User', USER_PERMISSIONS, {}]);
  for (const [className, classLevelPermissions, fields] of wanted) {
    const present = existing.get(className);
    // Only the missing fields: the schema endpoint refuses to redeclare one.
    const missing = Object.fromEntries(Object.entries(fields).filter(([name]) => !present || !(name in present)));
    await call(present ? 'PUT' : 'POST', `/schemas/${className}`, { className, classLevelPermissions, fields: missing });
  }
}

module.exports = { RECORD_CLASSES, RECORD_FIELDS, RECORD_PERMISSIONS, USER_PERMISSIONS, applyClassPermissions };
