// The path rules of the Open dialog: POSIX paths, made absolute and tidied
// without touching the disk ("a/../b" is "b"), "~" for the home folder,
// the chain of a folder's ancestors, and the folder the process last
// opened a file from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace layer::comdlg {

// $HOME, else the user's entry in the password database, else "/".
std::string home_folder();

// An absolute path without ".", ".." or doubled slashes, and without a
// trailing slash but for "/" itself.
std::string normalise(std::string_view absolute);

// A typed path made absolute: "~" and "~/..." are in the home folder, a
// path starting with '/' stands as it is, anything else is relative to
// `folder` (absolute).
std::string resolve(std::string_view typed, const std::string& folder);

// The folder holding `path`: "/" for "/a" and for "/".
std::string parent_of(const std::string& path);
// The last part of `path`; "/" for "/".
std::string name_of(const std::string& path);
// "/", "/home", "/home/me" for "/home/me".
std::vector<std::string> ancestors(const std::string& folder);

bool is_folder(const std::string& path);
bool exists(const std::string& path);

// The folder of the last file this process chose in an Open dialog; empty
// before the first. Shared by every thread.
void remember_folder(const std::string& folder);
std::string remembered_folder();
void forget_remembered_folder();

} // namespace layer::comdlg
