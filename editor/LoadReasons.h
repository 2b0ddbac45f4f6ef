#pragma once

#include <optional>
#include <string>

#include "formats/LoadPicture.h"

namespace editor {

// What the error box says when a file the user chose is not loaded: the four checks of the BMP
// reader keep their own texts; every other refusal names the file and says why, in Russian.
std::string refusalText(const std::string& path, const formats::LoadedPicture& file);

// For a name the load path passes over: a regular file of a kind that is not read gets a text
// saying which kinds are; a missing name, a folder or anything else that is not a regular file
// gets none, as before.
std::optional<std::string> passedOverText(const std::string& path);

// For a name given outside the dialog (the command line, a drop): why nothing is read from it
// when no file has that name or it names a folder, a FIFO, a device or a socket. None for a
// regular file, or for a name the system will not look up for us (the reader then says why).
std::optional<std::string> notAFileText(const std::string& path);

}  // namespace editor
