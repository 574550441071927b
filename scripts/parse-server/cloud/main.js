// Cloud code: a record is accepted only when it is readable and writable by
// the requesting user alone, so no client can plant an object in another
// user's data or share one with everybody. The master key (administration,
// the test harness) is not held to this.
'use strict';

const { RECORD_CLASSES } = require('../record_classes');

function ownerOnly(request) {
  if (request.master) return;
  const user = request.user;
  if (!user) {
    throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'a session is required');
  }
  const className = request.object.className;
  const acl = request.object.getACL();
  const entries = acl ? acl.toJSON() : {};
  const keys = Object.keys(entries);
  const own = entries[user.id];
  const ownerAlone =
    keys.length === 1 &&
    own !== undefined &&
    own.read === true &&
    own.write === true &&
    Object.keys(own).length === 2;
  if (!ownerAlone) {
    throw new Parse.Error(
      Parse.Error.OPERATION_FORBIDDEN,
      `${className} objects must be readable and writable by their owner alone`
    );
  }
}

for (const className of RECORD_CLASSES) {
  Parse.Cloud.beforeSave(className, ownerOnly);
}
