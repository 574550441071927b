// The application's backend: Parse Server with PostgreSQL behind it,
// application id "morvik", hardened for the application's records (see
// record_classes.js and cloud/main.js). The test suite runs it on loopback
// through scripts/backend/start.sh; a deployment runs it the same way behind
// an https reverse proxy. Configured only by the environment:
//   PARSE_DATABASE_URI   postgres://user:password@host:port/database (required)
//   PARSE_MASTER_KEY     the master key, accepted from loopback only (required)
//   PARSE_PORT           port to listen on (default 1337)
//   PARSE_HOST           address to listen on (default 127.0.0.1)
//   PARSE_PUBLIC_URL     the address clients use, e.g. https://<your host>/parse
//                        (default http://127.0.0.1:<port>/parse)
//   PARSE_FILES_DIR      folder under which uploaded files are kept (default: here)
//   PARSE_LOGS_FOLDER    folder of the server's log files (default: none)
//   PARSE_LOG_LEVEL      default "warn"
//   PARSE_MAIL_LOG       test harness only: mails are appended to this file
'use strict';

const crypto = require('crypto');
const path = require('path');
const express = require('express');
const { ParseServer } = require('parse-server');
const FSFilesAdapter = require('@parse/fs-files-adapter');
const RecordingMailAdapter = require('./recording_mail_adapter');
const { applyClassPermissions } = require('./record_classes');

const port = Number(process.env.PARSE_PORT || 1337);
const host = process.env.PARSE_HOST || '127.0.0.1';
const databaseURI = process.env.PARSE_DATABASE_URI;
const masterKey = process.env.PARSE_MASTER_KEY;
const mailLog = process.env.PARSE_MAIL_LOG;
// Uploaded files go below this folder (the default adapter needs MongoDB).
const filesDir = process.env.PARSE_FILES_DIR;

if (!databaseURI || !masterKey) {
  console.error('server.js: PARSE_DATABASE_URI and PARSE_MASTER_KEY must be set');
  process.exit(2);
}

// The server's own calls (cloud code) go straight to this process.
const ownHost = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host.includes(':') ? `[${host}]` : host;
const serverURL = `http://${ownHost}:${port}/parse`;
const publicServerURL = (process.env.PARSE_PUBLIC_URL || serverURL).replace(/\/+$/, '');

async function main() {
  const cloud = path.join(__dirname, 'cloud', 'main.js');
  // The file adapter writes to "files/" under the working folder.
  if (filesDir) process.chdir(filesDir);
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
    // Classes come from this set-up only; clients cannot make new ones.
    allowClientClassCreation: false,
    enforcePrivateUsers: true,
    logLevel: process.env.PARSE_LOG_LEVEL || 'warn',
    logsFolder: process.env.PARSE_LOGS_FOLDER || null,
  });
  await server.start();
  const app = express();
  // Until the permissions are set, only the set-up's own requests pass
  // (the health check answers 503 meanwhile): a server that could not set
  // them must never have run open.
  const setUpToken = crypto.randomBytes(24).toString('hex');
  let ready = false;
  app.use('/parse', (req, res, next) => {
    if (ready || req.get('X-Morvik-Set-Up') === setUpToken) return next();
    res.status(503).json({ code: Parse.Error.INTERNAL_SERVER_ERROR, error: 'the server is starting' });
  });
  app.use('/parse', server.app);
  await new Promise((resolve, reject) => {
    const listener = app.listen(port, host, resolve);
    listener.on('error', reject);
  });
  await applyClassPermissions(serverURL, masterKey, { 'X-Morvik-Set-Up': setUpToken });
  ready = true;
  console.log(`parse-server listening on ${host}:${port}, public address ${publicServerURL}`);
}

main().catch((err) => {
  console.error('server.js: cannot start:', err);
  process.exit(1);
});
