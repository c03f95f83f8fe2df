#pragma once
// The backup that a sort of the names index takes first, when the disk filled or the program
// was killed before it held a byte: an empty POINTER.SAV beside an index that is not empty is
// a backup of nothing. The next hold of the database removes it (the recovery of a change
// removes the other working files); a backup that holds anything is never touched.
namespace celestra::database {

// Removes POINTER.SAV when it is an empty regular file while POINTER.ZOD is a regular file that
// is not. Called with the database held, shared or exclusive: no sort is under way then. An
// error (a read-only directory) only leaves the file there.
void RemoveEmptySortBackup();

}  // namespace celestra::database
