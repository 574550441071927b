// The groups of Parse Server's security report (GET /parse/security with the
// master key). Parse Server's own database group reads the password from an
// attribute that only its MongoDB adapter has, so on PostgreSQL it always
// reports a weak password; ours asks the same of the password in
// PARSE_DATABASE_URI.
'use strict';

const { Check } = require('parse-server/lib/Security/Check');
const CheckGroup = require('parse-server/lib/Security/CheckGroup');
const CheckGroupServerConfig = require('parse-server/lib/Security/CheckGroups/CheckGroupServerConfig');

// At least 14 characters with three of: upper case, lower case, digits, others.
function isStrong(secret) {
  const kinds = [/[A-Z]/, /[a-z]/, /\d/, /\W/].filter((re) => re.test(secret)).length;
  return secret.length >= 14 && kinds >= 3;
}

function securityCheckGroups(databaseURI) {
  class DatabaseGroup extends CheckGroup {
    setName() {
      return 'Database';
    }
    setChecks() {
      return [
        new Check({
          title: 'Secure database password',
          warning: 'The database password is insecure and vulnerable to brute force attacks.',
          solution: 'Choose a longer and/or more complex password in PARSE_DATABASE_URI.',
          check: () => {
            if (!isStrong(decodeURIComponent(new URL(databaseURI).password))) throw 1;
          },
        }),
      ];
    }
  }
  return [DatabaseGroup, CheckGroupServerConfig];
}

module.exports = { securityCheckGroups };
