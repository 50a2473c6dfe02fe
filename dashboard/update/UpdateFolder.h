#pragma once

#include <QString>

// The folder that holds an update's files: the downloaded archive, the
// unpack folder and the updater's log. It is the temporary folder, unless
// that folder is shared with other users (writable by others, as /tmp is):
// then it is a private folder inside it, named for the operator's user id
// and readable by the operator only, so that no other user can plant a link
// under the fixed names or block them.
struct UpdateFolder {
    QString path;   // empty when it cannot be used
    QString error;  // why not, as a sentence part ("the private update folder ... is a link")
};

// create: make the private folder when it is missing (an update is starting);
// otherwise a missing folder is an error too (nothing to read there).
// Nothing is followed: a link in its place, or a folder of another user, is
// refused.
UpdateFolder updateFolder(bool create);

// The private folder's name inside a shared temporary folder.
QString privateUpdateFolderName();
