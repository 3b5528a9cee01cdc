// The page's folder: a request is served only a file that lies inside it
// once every link on the way is followed, so that a link laid in the folder
// does not serve what it points to elsewhere.
#pragma once

#include <string>
#include <string_view>

// `folder` is a real path (no link, no . or ..); `path` the request's, from
// its / on, as lws cleaned it up; `index` the file a folder's path serves.
// A path that names nothing is inside: it finds nothing to serve either.
bool InsideFolder(const std::string& folder, std::string_view path, std::string_view index);
