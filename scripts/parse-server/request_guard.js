// Refuses request bodies whose typed values Parse Server cannot encode,
// before they reach it. A File without its URL or a Date that does not parse
// makes Parse Server throw outside any request once a trigger has seen the
// object ("Tried to encode an unsaved file"), which ends the process; one
// signed-in user could stop the server for everybody. Such a body gets a 400
// here instead, and nothing else changes: well-formed bodies pass untouched.
'use strict';

const express = require('express');

// Deeper than any record the application writes (a list of schedule items
// is three levels down); bounds the walk below and Parse Server's own.
const MAX_DEPTH = 32;
const INVALID_JSON = 107;

class Malformed extends Error {}

const isString = (v) => typeof v === 'string';
const isNonEmptyString = (v) => isString(v) && v.length > 0;
const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);

function fail(where, what) {
  throw new Malformed(`${where || 'the body'}: ${what}`);
}

// Typed values of the Parse REST encoding, checked for what Parse Server's
// encoder relies on.
const TYPED = {
  Date: (v, where) => {
    if (!isString(v.iso) || !Number.isFinite(Date.parse(v.iso))) fail(where, 'a Date needs a valid "iso" text');
  },
  File: (v, where) => {
    if (!isNonEmptyString(v.name) || !isNonEmptyString(v.url)) fail(where, 'a File needs its "name" and "url"');
  },
  Pointer: (v, where) => {
    if (!isNonEmptyString(v.className) || !isNonEmptyString(v.objectId)) {
      fail(where, 'a Pointer needs "className" and "objectId"');
    }
  },
  Object: (v, where) => {
    if (!isNonEmptyString(v.className)) fail(where, 'an Object needs its "className"');
  },
  Relation: (v, where) => {
    if (!isNonEmptyString(v.className)) fail(where, 'a Relation needs its "className"');
  },
  Bytes: (v, where) => {
    if (!isString(v.base64)) fail(where, 'Bytes need a "base64" text');
  },
  GeoPoint: (v, where) => {
    const ok = isFiniteNumber(v.latitude) && isFiniteNumber(v.longitude) &&
      Math.abs(v.latitude) <= 90 && Math.abs(v.longitude) <= 180;
    if (!ok) fail(where, 'a GeoPoint needs a latitude and a longitude');
  },
  Polygon: (v, where) => {
    const ok = Array.isArray(v.coordinates) &&
      v.coordinates.every((p) => Array.isArray(p) && p.length === 2 && p.every(isFiniteNumber));
    if (!ok) fail(where, 'a Polygon needs a list of coordinate pairs');
  },
};

// Update operations, checked for the operands Parse Server takes as given.
const OPERATIONS = {
  Delete: () => {},
  Increment: (v, where) => {
    if (!isFiniteNumber(v.amount)) fail(where, 'Increment needs a number "amount"');
  },
  Add: (v, where) => listOperand(v, where),
  AddUnique: (v, where) => listOperand(v, where),
  Remove: (v, where) => listOperand(v, where),
  AddRelation: (v, where) => listOperand(v, where),
  RemoveRelation: (v, where) => listOperand(v, where),
  Batch: (v, where) => {
    if (!Array.isArray(v.ops) || !v.ops.every((op) => isPlainObject(op) && isString(op.__op))) {
      fail(where, 'Batch needs a list of operations "ops"');
    }
  },
};
function listOperand(v, where) {
  if (!Array.isArray(v.objects)) fail(where, `${v.__op} needs a list "objects"`);
}

const lookUp = (table, name) =>
  isString(name) && Object.prototype.hasOwnProperty.call(table, name) ? table[name] : null;

function checkAcl(acl, where) {
  if (!isPlainObject(acl)) fail(where, 'an ACL must be an object');
  for (const [who, rights] of Object.entries(acl)) {
    if (!isPlainObject(rights)) fail(`${where}.${who}`, 'ACL rights must be an object');
    for (const [right, granted] of Object.entries(rights)) {
      if ((right !== 'read' && right !== 'write') || typeof granted !== 'boolean') {
        fail(`${where}.${who}`, 'ACL rights are "read" and "write", true or false');
      }
    }
  }
}

function check(value, where, depth) {
  if (value === null || typeof value !== 'object') return;
  if (depth > MAX_DEPTH) fail(where, `nested deeper than ${MAX_DEPTH} levels`);
  if (Array.isArray(value)) {
    value.forEach((item, i) => check(item, `${where}[${i}]`, depth + 1));
    return;
  }
  if ('__type' in value) {
    const checkType = lookUp(TYPED, value.__type);
    if (!checkType) fail(where, `unknown __type ${JSON.stringify(value.__type)}`);
    checkType(value, where);
  }
  if ('__op' in value) {
    const checkOperation = lookUp(OPERATIONS, value.__op);
    if (!checkOperation) fail(where, `unknown __op ${JSON.stringify(value.__op)}`);
    checkOperation(value, where);
  }
  for (const [key, item] of Object.entries(value)) {
    const at = where ? `${where}.${key}` : key;
    if (key === 'ACL' && !('__type' in value)) checkAcl(item, at);
    check(item, at, depth + 1);
  }
}

// The `where` of a query may come in the query string.
function checkQueryString(query) {
  if (!isString(query.where)) return;
  let where;
  try {
    where = JSON.parse(query.where);
  } catch {
    return; // Parse Server answers a malformed where itself.
  }
  check(where, 'where', 0);
}

function refuse(res, status, message) {
  res.status(status).json({ code: INVALID_JSON, error: message });
}

// Middleware for the `/parse` mount, before Parse Server's own. It parses
// JSON bodies as Parse Server would (any content type, same size limit) so
// Parse Server takes the parsed body as it is; file uploads and the forms of
// the password-reset pages pass unread.
function requestGuard({ maxUploadSize }) {
  const parseJson = express.json({ type: () => true, limit: maxUploadSize });
  return [
    (req, res, next) => {
      if (req.path.startsWith('/files/') || req.is('urlencoded', 'multipart')) return next();
      return parseJson(req, res, (err) => {
        if (!err) return next();
        if (err.type === 'entity.too.large') return refuse(res, 413, 'the request is too large');
        return refuse(res, 400, 'the request body is not valid JSON');
      });
    },
    (req, res, next) => {
      try {
        check(req.body, '', 0);
        checkQueryString(req.query);
      } catch (err) {
        if (err instanceof Malformed) return refuse(res, 400, `malformed value at ${err.message}`);
        return next(err);
      }
      return next();
    },
  ];
}

module.exports = { requestGuard };
