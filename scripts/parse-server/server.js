// The test backend: Parse Server on loopback, application id "morvik",
// PostgreSQL behind it. Configured only by the environment that
// scripts/test.sh sets; never exposed beyond 127.0.0.1.
'use strict';

const express = require('express');
const { ParseServer } = require('parse-server');
const FSFilesAdapter = require('@parse/fs-files-adapter');
const RecordingMailAdapter = require('./recording_mail_adapter');

const port = Number(process.env.PARSE_PORT || 1337);
const databaseURI = process.env.PARSE_DATABASE_URI;
const masterKey = process.env.PARSE_MASTER_KEY;
const mailLog = process.env.PARSE_MAIL_LOG;
// Uploaded files go below this folder (the default adapter needs MongoDB).
const filesDir = process.env.PARSE_FILES_DIR;

if (!databaseURI || !masterKey || !mailLog) {
  console.error('server.js: PARSE_DATABASE_URI, PARSE_MASTER_KEY and PARSE_MAIL_LOG must be set');
  process.exit(2);
}

const serverURL = `http://127.0.0.1:${port}/parse`;

async function main() {
  // The file adapter writes to "files/" under the working folder.
  if (filesDir) process.chdir(filesDir);
  const server = new ParseServer({
    appId: 'morvik',
    appName: 'Morvik',
    masterKey,
    masterKeyIps: ['127.0.0.1', '::1'],
    databaseURI,
    serverURL,
    publicServerURL: serverURL,
    verifyUserEmails: false,
    emailAdapter: new RecordingMailAdapter(mailLog),
    filesAdapter: new FSFilesAdapter(),
    allowClientClassCreation: true,
    enforcePrivateUsers: true,
    logLevel: process.env.PARSE_LOG_LEVEL || 'warn',
    logsFolder: process.env.PARSE_LOGS_FOLDER || null,
  });
  await server.start();
  const app = express();
  app.use('/parse', server.app);
  app.listen(port, '127.0.0.1', () => {
    console.log(`parse-server listening on ${serverURL}`);
  });
}

main().catch((err) => {
  console.error('server.js: cannot start:', err);
  process.exit(1);
});
