// The application's backend: Parse Server with PostgreSQL behind it,
// application id "morvik", hardened for the application's records (see
// record_classes.js, request_guard.js and cloud/main.js). The test suite runs
// it on loopback through scripts/backend/start.sh; a deployment runs it the
// same way behind an https reverse proxy, under systemd (morvik-backend.service,
// settings in backend.env.example). Configured only by the environment:
//   PARSE_DATABASE_URI   postgres://user:password@host:port/database (required)
//   PARSE_MASTER_KEY     the master key, accepted from loopback only (required)
//   PARSE_PORT           port to listen on (default 1337)
//   PARSE_HOST           address to listen on (default 127.0.0.1)
//   PARSE_PUBLIC_URL     the address clients use, e.g. https://<your host>/parse
//                        (default http://127.0.0.1:<port>/parse)
//   PARSE_TRUST_PROXY    which proxies may name the client's address in
//                        X-Forwarded-For: "loopback" (default: a proxy on this
//                        host), "false" (no proxy), or addresses / subnets
//                        separated by commas
//   PARSE_LOCKOUT_THRESHOLD  failed logins that lock an account (default 10)
//   PARSE_LOCKOUT_MINUTES    how long it stays locked (default 15)
//   PARSE_RATE_WINDOW_SECONDS  the window of the rate limits (default 900)
//   PARSE_RATE_LOGIN     log-in requests per client address and window (default 30)
//   PARSE_RATE_SIGNUP    sign-ups per client address and window (default 10)
//   PARSE_RATE_RESET     password-reset and verification mails per client
//                        address and window (default 5)
//   PARSE_FILES_DIR      folder under which uploaded files are kept (default: here)
//   PARSE_LOGS_FOLDER    folder of the server's log files (default: none)
//   PARSE_LOG_LEVEL      default "warn"
//   PARSE_MAIL_LOG       test harness only: mails are appended to this file
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const FSFilesAdapter = require('@parse/fs-files-adapter');
const RecordingMailAdapter = require('./recording_mail_adapter');
const { DEFINITIONS, schemaDifferences } = require('./record_classes');
const { requestGuard } = require('./request_guard');
const { securityCheckGroups } = require('./security_checks');

function die(message) {
  console.error(`server.js: ${message}`);
  process.exit(2);
}

// A positive number from the environment, or the default.
function numberSetting(name, fallback, { integer = false } = {}) {
  const text = process.env[name];
  if (text === undefined || text === '') return fallback;
  const value = Number(text);
  if (!Number.isFinite(value) || value <= 0 || (integer && !Number.isInteger(value))) {
    die(`${name} must be a positive ${integer ? 'whole ' : ''}number, not "${text}"`);
  }
  return value;
}

// Express's "trust proxy" value.
function trustProxySetting() {
  const text = (process.env.PARSE_TRUST_PROXY ?? 'loopback').trim();
  if (text === '' || text === 'false') return false;
  return text.split(',').map((s) => s.trim()).filter(Boolean);
}

const port = Number(process.env.PARSE_PORT || 1337);
const host = process.env.PARSE_HOST || '127.0.0.1';
const databaseURI = process.env.PARSE_DATABASE_URI;
const masterKey = process.env.PARSE_MASTER_KEY;
const mailLog = process.env.PARSE_MAIL_LOG;
// Uploaded files go below this folder (the default adapter needs MongoDB).
const filesDir = process.env.PARSE_FILES_DIR;
const maxUploadSize = '20mb';

if (!databaseURI || !masterKey) die('PARSE_DATABASE_URI and PARSE_MASTER_KEY must be set');

const lockoutThreshold = numberSetting('PARSE_LOCKOUT_THRESHOLD', 10, { integer: true });
const lockoutMinutes = numberSetting('PARSE_LOCKOUT_MINUTES', 15);
const rateWindowMs = numberSetting('PARSE_RATE_WINDOW_SECONDS', 900) * 1000;
const rateLogin = numberSetting('PARSE_RATE_LOGIN', 30, { integer: true });
const rateSignup = numberSetting('PARSE_RATE_SIGNUP', 10, { integer: true });
const rateReset = numberSetting('PARSE_RATE_RESET', 5, { integer: true });

// The server's own calls (cloud code) go straight to this process.
const ownHost = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host.includes(':') ? `[${host}]` : host;
const serverURL = `http://${ownHost}:${port}/parse`;
const publicServerURL = (process.env.PARSE_PUBLIC_URL || serverURL).replace(/\/+$/, '');

// Per client address. `path` follows Parse Server's rate-limit paths; the
// trailing "(.*)" also covers the same path with a query string.
function rateLimit(requestPath, requestCount, requestMethods) {
  return {
    requestPath,
    requestTimeWindow: rateWindowMs,
    requestCount,
    requestMethods,
    errorResponseMessage: 'Too many requests, please try again later.',
  };
}

async function main() {
  // Uploaded files and their folders are the server user's alone.
  process.umask(0o077);
  const cloud = path.join(__dirname, 'cloud', 'main.js');
  // The file adapter writes to "files/" under the working folder.
  if (filesDir) process.chdir(filesDir);
  if (fs.existsSync('files')) fs.chmodSync('files', 0o700);
  const server = new ParseServer({
    appId: 'morvik',
    appName: 'Morvik',
    masterKey,
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI,
    serverURL,
    publicServerURL,
    cloud,
    // Cloud code reaches the server over loopback HTTP: the in-process
    // shortcut cannot route requests with this version's router.
    directAccess: false,
    verifyUserEmails: false,
    emailAdapter: mailLog ? new RecordingMailAdapter(mailLog) : undefined,
    filesAdapter: new FSFilesAdapter(),
    maxUploadSize,
    // Classes and fields come from this set-up only.
    allowClientClassCreation: false,
    schema: {
      definitions: DEFINITIONS,
      lockSchemas: true,
      strict: false,
      deleteExtraFields: false,
      recreateModifiedFields: false,
    },
    enforcePrivateUsers: true,
    enableInsecureAuthAdapters: false,
    graphQLPublicIntrospection: false,
    databaseOptions: { allowPublicExplain: false },
    requestComplexity: {
      includeDepth: 3,
      includeCount: 10,
      subqueryDepth: 2,
      queryDepth: 4,
      graphQLDepth: 10,
      graphQLFields: 100,
    },
    accountLockout: {
      threshold: lockoutThreshold,
      duration: lockoutMinutes,
      unlockOnPasswordReset: true,
    },
    rateLimit: [
      rateLimit('/login(.*)', rateLogin),
      rateLimit('/users(.*)', rateSignup, ['POST']),
      rateLimit('/classes/_User(.*)', rateSignup, ['POST']),
      rateLimit('/requestPasswordReset(.*)', rateReset),
      rateLimit('/verificationEmailRequest(.*)', rateReset),
    ],
    // The security report is for the master key (GET /parse/security).
    security: { enableCheck: true, enableCheckLog: false, checkGroups: securityCheckGroups(databaseURI) },
    logLevel: process.env.PARSE_LOG_LEVEL || 'warn',
    logsFolder: process.env.PARSE_LOGS_FOLDER || null,
  });
  await server.start();
  const app = express();
  app.disable('x-powered-by');
  // Behind a proxy the client's address is in X-Forwarded-For; without this
  // every request would come from the proxy, master key included, and the
  // rate limits would never apply. Parse Server's app, mounted below,
  // inherits it.
  app.set('trust proxy', trustProxySetting());
  // Until the classes are checked, only the set-up's own requests pass
  // (the health check answers 503 meanwhile): a server whose classes are
  // not as declared must never have run open.
  const setUpToken = crypto.randomBytes(24).toString('hex');
  let ready = false;
  app.use('/parse', (req, res, next) => {
    if (ready || req.get('X-Morvik-Set-Up') === setUpToken) return next();
    res.status(503).json({ code: Parse.Error.INTERNAL_SERVER_ERROR, error: 'the server is starting' });
  });
  app.use('/parse', requestGuard({ maxUploadSize }));
  app.use('/parse', server.app);
  await new Promise((resolve, reject) => {
    const listener = app.listen(port, host, resolve);
    listener.on('error', reject);
  });
  await checkClasses(setUpToken);
  ready = true;
  console.log(`parse-server listening on ${host}:${port}, public address ${publicServerURL}`);
}

// Reads the classes back through the schema endpoint: Parse Server applies
// the declared schema at start but only logs when that fails.
async function checkClasses(setUpToken) {
  const response = await fetch(`${serverURL}/schemas`, {
    headers: { 'X-Parse-Application-Id': 'morvik', 'X-Parse-Master-Key': masterKey, 'X-Morvik-Set-Up': setUpToken },
  });
  const answer = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(`GET /schemas: ${response.status} ${JSON.stringify(answer)}`);
  const problems = schemaDifferences(answer.results || []);
  if (problems.length > 0) {
    throw new Error(
      'the classes in the database are not as declared in record_classes.js ' +
        '(a field of another type must be removed from the database first):\n  ' +
        problems.join('\n  ')
    );
  }
}

main().catch((err) => {
  console.error('server.js: cannot start:', err);
  process.exit(1);
});
