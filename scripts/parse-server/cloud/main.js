// Cloud code: a record is accepted only when it is readable and writable by
// the requesting user alone, so no client can plant an object in another
// user's data or share one with everybody. The master key (administration,
// the test harness) is not held to this.
//
// Nothing of a deleted account stays behind: an event's picture goes with
// the last event that shows it, and when a user is deleted the records left
// that the user owned (with their pictures) and the user's sessions go too.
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

const MASTER = { useMasterKey: true };
const PAGE = 100;

// Deletes the picture file of a deleted event, unless another event still
// shows the same file.
async function dropPicture(file) {
  if (!file || typeof file.name !== 'function' || !file.name()) return;
  // PostgreSQL keeps a file field as the file's name and is queried by it.
  const others = await new Parse.Query('Task').equalTo('picture', file.name()).count(MASTER);
  if (others > 0) return;
  try {
    await file.destroy(MASTER);
  } catch (err) {
    // A file removed already is what we want.
    if (err && err.code !== Parse.Error.FILE_DELETE_UNNAMED_ERROR && err.code !== Parse.Error.OBJECT_NOT_FOUND) {
      console.error(`cloud: the picture ${file.name()} could not be deleted:`, err.message || err);
    }
  }
}

Parse.Cloud.afterDelete('Task', async (request) => {
  try {
    await dropPicture(request.object.get('picture'));
  } catch (err) {
    console.error('cloud: the picture of a deleted event could not be checked:', err);
  }
});

// One request per object: this server version cannot route batch requests.
async function destroyEach(objects) {
  for (const object of objects) await object.destroy(MASTER);
}

// Every object of `className` that `userId` may write (the owner), a page at a
// time; deleting a Task runs its own afterDelete, which drops its picture.
async function deleteOwned(className, userId) {
  for (;;) {
    const page = await new Parse.Query(className).containedIn('_wperm', [userId]).limit(PAGE).find(MASTER);
    if (page.length === 0) return;
    await destroyEach(page);
    if (page.length < PAGE) return;
  }
}

// Never fails: the user is deleted already, and an error here would tell
// the client otherwise.
Parse.Cloud.afterDelete(Parse.User, async (request) => {
  const userId = request.object.id;
  for (const className of RECORD_CLASSES) {
    try {
      await deleteOwned(className, userId);
    } catch (err) {
      console.error(`cloud: the ${className} records of the deleted user ${userId} could not all be deleted:`, err);
    }
  }
  try {
    // A deleted user's session must not open anything any more.
    const owner = Parse.User.createWithoutData(userId);
    const sessions = await new Parse.Query(Parse.Session).equalTo('user', owner).find(MASTER);
    await destroyEach(sessions);
  } catch (err) {
    console.error(`cloud: the sessions of the deleted user ${userId} could not be ended:`, err);
  }
});
