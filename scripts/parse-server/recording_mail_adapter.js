// An e-mail adapter that sends nothing: every message is appended to a
// JSON-lines file, so tests can read the password-reset and verification
// links the server would have mailed.
'use strict';

const fs = require('fs');

class RecordingMailAdapter {
  constructor(file) {
    this.file = file;
  }

  record(entry) {
    fs.appendFileSync(this.file, JSON.stringify({ at: new Date().toISOString(), ...entry }) + '\n');
  }

  sendMail({ to, subject, text }) {
    this.record({ kind: 'mail', to, subject, text });
    return Promise.resolve();
  }

  sendVerificationEmail({ link, appName, user }) {
    this.record({ kind: 'verification', to: user.get('email'), link, appName });
    return Promise.resolve();
  }

  sendPasswordResetEmail({ link, appName, user }) {
    this.record({ kind: 'passwordReset', to: user.get('email') || user.get('username'), link, appName });
    return Promise.resolve();
  }
}

module.exports = RecordingMailAdapter;
