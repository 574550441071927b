// The classes of the application, every field it sends with its type, and
// who may touch each class. The server hands these to Parse Server as its
// schema and locks it: no client can add a field or change a field's type,
// so no user can make another user's saves fail. Shared by the server's
// start-up and the cloud code (beforeSave triggers), so both always name the
// same classes.
'use strict';

// The classes the application writes, each object owned by one user.
const RECORD_CLASSES = ['Task', 'Tomato', 'Schedule', 'DailySummary', 'Note'];

const type = (name) => ({ type: name });

// Fields every record class carries besides Parse Server's own.
const COMMON_FIELDS = {
  createdTime: type('Date'),
  updateTime: type('Date'),
  note: type('String'),
};

// The fields the application sends, class by class (enumerations as their
// index, times as dates).
const RECORD_FIELDS = {
  Task: {
    name: type('String'),
    picture: type('File'),
    actionDate: type('Date'),
    reminder: type('Number'),
    completedDates: type('Array'),
    sortIndex: type('Number'),
    level: type('Number'),
    startTime: type('Date'),
    endTime: type('Date'),
    isAllDay: type('Boolean'),
    repeatRule: type('String'),
    tags: type('Array'),
    tomatoes: type('Array'),
    test: type('Boolean'),
    deleted: type('Boolean'),
    pinned: type('Boolean'),
  },
  Tomato: {
    startDate: type('Date'),
    endDate: type('Date'),
    isInterrupt: type('Boolean'),
    status: type('Number'),
    type: type('Number'),
    mode: type('Number'),
    workDuration: type('Number'),
    task: { type: 'Pointer', targetClass: 'Task' },
    count: type('Number'),
    which: type('Number'),
  },
  Schedule: {
    items: type('Array'),
    notice: type('Boolean'),
    weekly: type('Number'),
  },
  DailySummary: {
    items: type('Array'),
    weekly: type('Number'),
    rating: type('Number'),
    summary: type('String'),
  },
  Note: {
    title: type('String'),
    content: type('String'),
  },
};

// The user's own fields, written at sign-in and by the tag manager.
const USER_FIELDS = {
  tags: type('Array'),
  nickname: type('String'),
  displayPicture: type('String'),
  platform: type('String'),
  aplIdToken: type('String'),
  aplUserId: type('String'),
  note: type('String'),
};

const NOBODY = {};
const EVERYONE = { '*': true };
// Nothing without a session; with one, the objects' ACLs decide.
const SIGNED_IN = { requiresAuthentication: true };

// Class-level permissions: who may list and count the class, and who may
// get, create, change and delete its objects (their ACLs permitting). No
// client adds a field.
function permissions(listing, objects) {
  return {
    find: listing,
    count: listing,
    get: objects,
    create: objects,
    update: objects,
    delete: objects,
    addField: NOBODY,
    protectedFields: { '*': [] },
  };
}

const RECORD_PERMISSIONS = permissions(SIGNED_IN, SIGNED_IN);
// Sign-up stays open; nobody but the master key lists the users. Every
// client keeps its installation the same way (Parse Server itself refuses to
// list installations to clients).
const USER_PERMISSIONS = permissions(NOBODY, EVERYONE);
const INSTALLATION_PERMISSIONS = permissions(NOBODY, EVERYONE);
// The application has no roles: the class is for the master key alone.
const MASTER_ONLY = permissions(NOBODY, NOBODY);

// Parse Server's `schema.definitions`.
const DEFINITIONS = [
  ...RECORD_CLASSES.map((className) => ({
    className,
    fields: { ...COMMON_FIELDS, ...RECORD_FIELDS[className] },
    classLevelPermissions: RECORD_PERMISSIONS,
  })),
  { className: '_User', fields: USER_FIELDS, classLevelPermissions: USER_PERMISSIONS },
  { className: '_Installation', fields: {}, classLevelPermissions: INSTALLATION_PERMISSIONS },
  { className: '_Role', fields: {}, classLevelPermissions: MASTER_ONLY },
];

const sameJson = (a, b) => JSON.stringify(sortKeys(a)) === JSON.stringify(sortKeys(b));
function sortKeys(value) {
  if (Array.isArray(value)) return value.map(sortKeys);
  if (value && typeof value === 'object') {
    return Object.fromEntries(Object.keys(value).sort().map((k) => [k, sortKeys(value[k])]));
  }
  return value;
}

// What differs between the classes as the server holds them (the schema
// endpoint's answer) and DEFINITIONS: an empty list when every class has
// its permissions and every field its type.
function schemaDifferences(serverSchemas) {
  const held = new Map(serverSchemas.map((s) => [s.className, s]));
  const problems = [];
  for (const wanted of DEFINITIONS) {
    const schema = held.get(wanted.className);
    if (!schema) {
      problems.push(`${wanted.className}: the class is missing`);
      continue;
    }
    const clp = schema.classLevelPermissions || {};
    for (const [operation, permission] of Object.entries(wanted.classLevelPermissions)) {
      if (!sameJson(clp[operation] || {}, permission)) {
        problems.push(`${wanted.className}: ${operation} is ${JSON.stringify(clp[operation])}, not ${JSON.stringify(permission)}`);
      }
    }
    for (const [field, declared] of Object.entries(wanted.fields)) {
      const present = (schema.fields || {})[field];
      if (!present || present.type !== declared.type || present.targetClass !== declared.targetClass) {
        problems.push(`${wanted.className}.${field} is ${present ? JSON.stringify(present) : 'missing'}, not ${JSON.stringify(declared)}`);
      }
    }
  }
  return problems;
}

module.exports = { RECORD_CLASSES, DEFINITIONS, schemaDifferences };
